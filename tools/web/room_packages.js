// Splits the game's pictures and sounds for the browser: what the page needs at once (fonts,
// shaders, the title's pictures, the interface, the sounds that no single room owns) goes into
// the start-up download; each room's backgrounds, sprites, character strips, voice lines and
// ambience go into packages fetched when the room is entered, or ahead of it from a room that
// leads there.
//
// Which room needs what is read from the scrambled content itself (decoded by encrypt_all): every
// name a room file or its dialog file mentions — object sprites and backgrounds, sprites and
// sounds in command strings, dialog characters (their portrait, front and side strips from the
// database) — is looked up as "spr_", "bg_", "sound_" and "voice_" in the asset manifest. Files
// that several rooms name share a package. A large strip that only the code names joins the rooms
// that name a sprite of its family (worm_out with worm_move). What neither names stays in the
// start-up download; a file that a room draws although the content never named it there is still
// fetched, on demand, from the package that holds it.
//
// Usage: node tools/web/room_packages.js --assets DIR --content DIR --encrypt-all BIN
//                                         --stage DIR --out DIR
//   --stage DIR  receives assets/ (the start-up files, the manifest and packages.json, the index
//                the game reads) for the page's preloaded package
//   --out DIR    receives packs/<name>.<hash>.bin, each a plain concatenation of its files
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

// Strips smaller than this that only the code names stay in the start-up download.
const FAMILY_MIN_BYTES = 32 * 1024;
// Files smaller than this stay in the start-up download whoever names them: together they weigh
// little, and the code draws some of them in any room (the keypads' digits, the gun's spark).
const SMALL_BYTES = 16 * 1024;
// Files shared by the same rooms form a package of their own from this size on; smaller groups
// go together into the one package "shared".
const OWN_PACKAGE_MIN_BYTES = 192 * 1024;
const SECTIONS = ['sprites', 'pictures', 'sounds'];  // of the manifest; fonts and shaders stay at start

function args(argv) {
  const out = {};
  for (let i = 2; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--') || i + 1 >= argv.length) throw new Error(`bad argument ${argv[i]}`);
    out[argv[i].slice(2)] = argv[i + 1];
  }
  for (const k of ['assets', 'content', 'encrypt-all', 'stage', 'out'])
    if (!out[k]) throw new Error(`--${k} is missing`);
  return out;
}

function decode(encryptAll, file) {
  let text;
  try {
    text = execFileSync(encryptAll, ['--decrypt', file], { encoding: 'utf8', maxBuffer: 64 << 20 });
  } catch (e) {
    throw new Error(`${file} could not be decoded: ${(e.stderr || e.message).toString().trim()}`);
  }
  try {
    return JSON.parse(text);
  } catch (e) {
    throw new Error(`${file} is no JSON: ${e.message}`);
  }
}

// Keys whose texts are prose for the player (names, lines, descriptions), never asset names.
const PROSE = new Set(['name', 'text', 'look', 'title', 'label', 'question']);

// The asset names a tree of content mentions, as `visit(kind, word)` calls: kind "sprite" for an
// object's sprite keys, "background" for its picture, "sound" for a dialog line's voice, "char"
// for a dialog character, and "field" for each field of a statement in a command string (with
// nested statements unfolded: "@" stands for "=", ":" for ";", "+" for ","), or "dialog" for
// those of a dialog statement, which name dialog files, kinds and texts. The fields of a "room"
// statement name a room and those of a "shader" statement a shader, not the pictures that happen
// to share their names: they are left out.
const NOT_ASSETS = new Set(['room', 'shader']);

function names(tree, visit, key = '') {
  if (typeof tree === 'string') {
    if (PROSE.has(key)) return;
    if (key === 'sprite' || key.startsWith('sprite.')) return visit('sprite', tree);
    if (key === 'background') return visit('background', tree);
    if (key === 'sound') return visit('sound', tree);
    if (/^char\.\d+$/.test(key)) return visit('char', tree.split(',')[0].trim());
    const flat = tree.replace(/@/g, '=').replace(/:/g, ';').replace(/\+/g, ',');
    for (const st of flat.split(';')) {
      const eq = st.indexOf('=');
      const keyword = st.slice(0, eq).trim();
      if (eq < 0 || NOT_ASSETS.has(keyword)) continue;
      const kind = keyword === 'dialog' ? 'dialog' : 'field';
      for (const f of st.slice(eq + 1).split(/[,=]/)) if (f.trim()) visit(kind, f.trim());
    }
  } else if (Array.isArray(tree)) {
    for (const v of tree) names(v, visit, key);
  } else if (tree && typeof tree === 'object') {
    for (const [k, v] of Object.entries(tree)) names(v, visit, k);
  }
}

// The rooms a tree's command strings lead to ("room=ward", or "room@ward" inside a statement).
function roomsNamed(tree, rooms, into = new Set()) {
  if (typeof tree === 'string') {
    for (const m of tree.matchAll(/(?<![A-Za-z0-9_.])room[=@]([A-Za-z0-9_]+)/g))
      if (rooms.has(m[1])) into.add(m[1]);
  } else if (tree && typeof tree === 'object') {
    for (const v of Object.values(tree)) roomsNamed(v, rooms, into);
  }
  return into;
}

function listR(dir) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir).filter((f) => f.endsWith('.r')).map((f) => f.slice(0, -2)).sort();
}

function main() {
  const a = args(process.argv);
  const assetsDir = path.resolve(a.assets);
  const manifest = JSON.parse(fs.readFileSync(path.join(assetsDir, 'manifest.json'), 'utf8'));

  // Asset names to files, and each file's size; fonts and shaders are always at hand.
  const byName = new Map();
  const files = new Map();  // file -> { bytes, names: [], rooms: Set, global: bool }
  for (const section of SECTIONS) {
    for (const [name, entry] of Object.entries(manifest[section] || {})) {
      if (!entry || typeof entry.file !== 'string') continue;
      const full = path.join(assetsDir, entry.file);
      if (!fs.existsSync(full)) continue;  // the game leaves such an entry out itself
      byName.set(name, entry.file);
      if (!files.has(entry.file))
        files.set(entry.file, { bytes: fs.statSync(full).size, names: [], rooms: new Set(), global: false, section });
      const f = files.get(entry.file);
      f.names.push(name);
      // The game reads a sprite's or picture's size (and a sprite's box) from the file when the
      // manifest leaves them out, at start-up: such a file must be there at start.
      if ((section === 'sprites' && !(entry.size && entry.bbox)) || (section === 'pictures' && !entry.size)) f.global = true;
    }
  }
  const PREFIX = { sprite: ['spr_'], background: ['bg_'], sound: ['sound_', 'voice_'],
                   field: ['spr_', 'bg_', 'sound_', 'voice_'] };

  const content = path.resolve(a.content);
  const db = decode(a['encrypt-all'], path.join(content, 'db.r'));
  const roomNames = listR(path.join(content, 'rooms'));
  const dialogNames = new Set(listR(path.join(content, 'dialogs')));
  const rooms = new Set(roomNames);
  const dialogs = new Map();
  const dialog = (n) => {
    if (!dialogs.has(n)) dialogs.set(n, decode(a['encrypt-all'], path.join(content, 'dialogs', n + '.r')));
    return dialogs.get(n);
  };
  const characters = new Map();  // name -> its sprites' files
  for (const c of Array.isArray(db.characters) ? db.characters : []) {
    if (!c || typeof c.name !== 'string') continue;
    const own = [];
    names(c, (kind, word) => { if (kind === 'sprite' && byName.has('spr_' + word)) own.push(byName.get('spr_' + word)); });
    characters.set(c.name, own);
  }
  // The files a tree names, and the dialog files its statements name ("dialog=load,<name>").
  const filesNamed = (tree, into, dialogsInto) => {
    names(tree, (kind, word) => {
      if (kind === 'char') {
        for (const f of characters.get(word) || []) into.add(f);
        return;
      }
      if (kind === 'dialog') {
        if (dialogsInto && dialogNames.has(word)) dialogsInto.add(word);
        return;
      }
      for (const p of PREFIX[kind]) if (byName.has(p + word)) into.add(byName.get(p + word));
    });
    return into;
  };

  // What the database names (items, info texts) is needed anywhere: the start-up download.
  const { characters: _c, ...dbRest } = db;
  void _c;
  for (const f of filesNamed(dbRest, new Set())) files.get(f).global = true;

  const next = {};
  for (const room of roomNames) {
    const tree = decode(a['encrypt-all'], path.join(content, 'rooms', room + '.r'));
    const named = new Set();
    const more = new Set(dialogNames.has(room) ? [room] : []);
    filesNamed(tree, named, more);
    const trees = [tree, ...[...more].map(dialog)];
    for (const d of more) filesNamed(dialog(d), named);
    for (const f of named) files.get(f).rooms.add(room);
    const leads = new Set();
    for (const t of trees) roomsNamed(t, rooms, leads);
    leads.delete(room);
    next[room] = [...leads].sort();
  }

  // Large strips only the code names follow the rooms that name a sprite of their family.
  const stem = (name) => name.replace(/^(spr|bg|sound|voice)_/, '').split('_')[0];
  const familyRooms = new Map();
  for (const [, f] of files)
    if (f.rooms.size && f.section === 'sprites')
      for (const n of f.names) {
        const s = stem(n);
        if (!familyRooms.has(s)) familyRooms.set(s, new Set());
        for (const r of f.rooms) familyRooms.get(s).add(r);
      }
  for (const [, f] of files) {
    if (f.rooms.size || f.global || f.section !== 'sprites' || f.bytes < FAMILY_MIN_BYTES) continue;
    for (const n of f.names) for (const r of familyRooms.get(stem(n)) || []) f.rooms.add(r);
  }

  // Group the room files by the rooms that need them.
  const groups = new Map();  // signature -> { rooms, files: [], bytes }
  const startup = [];
  for (const [file, f] of [...files].sort((x, y) => (x[0] < y[0] ? -1 : 1))) {
    if (f.global || f.rooms.size === 0 || f.bytes < SMALL_BYTES) {
      startup.push(file);
      continue;
    }
    const sig = [...f.rooms].sort().join('+');
    if (!groups.has(sig)) groups.set(sig, { rooms: [...f.rooms].sort(), files: [], bytes: 0 });
    const g = groups.get(sig);
    g.files.push(file);
    g.bytes += f.bytes;
  }
  const packages = [];
  const shared = { name: 'shared', files: [], rooms: new Set() };
  let sharedNo = 0;
  for (const [sig, g] of [...groups].sort((x, y) => (x[0] < y[0] ? -1 : 1))) {
    if (g.rooms.length === 1) packages.push({ name: g.rooms[0], files: g.files, rooms: new Set(g.rooms) });
    else if (g.bytes >= OWN_PACKAGE_MIN_BYTES)
      packages.push({ name: `shared-${++sharedNo}`, files: g.files, rooms: new Set(g.rooms), sig });
    else {
      shared.files.push(...g.files);
      for (const r of g.rooms) shared.rooms.add(r);
    }
  }
  if (shared.files.length) packages.push(shared);

  // The packages, named by their contents so that a browser never keeps a stale one.
  const packs = path.join(path.resolve(a.out), 'packs');
  fs.rmSync(packs, { recursive: true, force: true });
  fs.mkdirSync(packs, { recursive: true });
  const index = { packages: [], rooms: {} };
  for (const p of packages) {
    const parts = [], list = [];
    let at = 0;
    for (const file of p.files) {
      const buf = fs.readFileSync(path.join(assetsDir, file));
      list.push([file, at, buf.length]);
      parts.push(buf);
      at += buf.length;
    }
    const body = Buffer.concat(parts);
    const hash = crypto.createHash('sha256').update(body).digest('hex').slice(0, 10);
    const url = `packs/${p.name}.${hash}.bin`;
    fs.writeFileSync(path.join(packs, `${p.name}.${hash}.bin`), body);
    index.packages.push({ name: p.name, url, bytes: body.length, files: list });
  }
  for (const room of roomNames) {
    const needs = [];
    index.packages.forEach((p, i) => { if (packages[i].rooms.has(room)) needs.push(i); });
    index.rooms[room] = { needs, next: next[room] };
  }

  // The start-up assets: the manifest, the index, fonts, shaders and the files kept at start.
  const stage = path.join(path.resolve(a.stage), 'assets');
  fs.rmSync(stage, { recursive: true, force: true });
  const keep = new Set(startup);
  for (const sec of ['fonts']) for (const e of Object.values(manifest[sec] || {})) if (e && e.file) keep.add(e.file);
  for (const e of Object.values(manifest.shaders || {})) for (const k of ['vertex', 'fragment']) if (e && e[k]) keep.add(e[k]);
  let startBytes = 0;
  for (const file of [...keep].sort()) {
    const from = path.join(assetsDir, file);
    if (!fs.existsSync(from)) continue;
    const to = path.join(stage, file);
    fs.mkdirSync(path.dirname(to), { recursive: true });
    fs.copyFileSync(from, to);
    startBytes += fs.statSync(from).size;
  }
  fs.copyFileSync(path.join(assetsDir, 'manifest.json'), path.join(stage, 'manifest.json'));
  fs.writeFileSync(path.join(stage, 'packages.json'), JSON.stringify(index, null, 1) + '\n');

  const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
  console.log(`room packages: start-up assets ${kib(startBytes)} in ${keep.size} files`);
  for (const p of index.packages) {
    const rs = roomNames.filter((r) => index.rooms[r].needs.includes(index.packages.indexOf(p)));
    console.log(`room packages: ${p.name.padEnd(10)} ${kib(p.bytes).padStart(9)} ${String(p.files.length).padStart(3)} files  for ${rs.join(' ')}`);
  }
}

try {
  main();
} catch (e) {
  console.error(`room_packages: ${e.message}`);
  process.exit(1);
}
