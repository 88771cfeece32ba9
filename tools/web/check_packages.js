// Checks the browser's room packages against the game as it is played: the story's walkthrough
// (tests/story) runs in the desktop's gloam-replay with a dump of the frame's draws and the
// sounds after every line of input, and every picture, sprite and sound the game used must be in
// the start-up download or in a package of the room it was used in (the intro and the title: in
// the start-up download only). A miss would not break the browser build — the file is fetched
// when it is first drawn and shows a moment late — but it tells that the split missed a name.
// Usage: node tools/web/check_packages.js RELEASE_DIR PACKAGES_JSON ASSETS_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const release = path.resolve(process.argv[2] || 'build/release');
const indexFile = path.resolve(process.argv[3] || 'build/web-cmake/web-start/assets/packages.json');
const assets = path.resolve(process.argv[4] || 'assets');
const story = path.resolve(__dirname, '..', '..', 'tests', 'story');

const index = JSON.parse(fs.readFileSync(indexFile, 'utf8'));
const manifest = JSON.parse(fs.readFileSync(path.join(assets, 'manifest.json'), 'utf8'));
const fileOf = new Map();
for (const sec of ['sprites', 'pictures', 'sounds'])
  for (const [name, e] of Object.entries(manifest[sec] || {})) if (e && e.file) fileOf.set(name, e.file);
const packageOf = new Map();
index.packages.forEach((p, i) => { for (const f of p.files) packageOf.set(f[0], i); });

// The script with a dump after every line that lets time pass.
function withDumps(lines) {
  const out = [];
  for (const l of lines) {
    out.push(l);
    if (/^(step|until|click)\b/.test(l.trim())) out.push('dump draws');
  }
  return out;
}

function run(dir, lines) {
  const script = path.join(dir, 'check.replay');
  fs.writeFileSync(script, lines.join('\n') + '\n');
  const env = { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' };
  return execFileSync(path.join(release, 'gloam-replay'), ['--data', dir, script],
                      { env, cwd: dir, maxBuffer: 1 << 30, encoding: 'utf8' });
}

const misses = new Map();  // "room asset" -> package name
let dumps = 0;
function check(output) {
  for (const line of output.split('\n')) {
    if (!line.startsWith('{')) continue;
    const d = JSON.parse(line);
    const c = d.controller || {};
    let room;
    if (d.room === 'room_intro' || d.room === 'room_title') room = null;  // start-up only
    else if (d.room === 'room_default' && c.ROOM_LOADED === 1 && typeof c.ROOM === 'string') room = c.ROOM;
    else continue;
    dumps++;
    const needs = room && index.rooms[room] ? index.rooms[room].needs : [];
    const played = (d.sounds || []).filter((x) => x.op === 'play' || x.op === 'loop');
    const used = (d.draws || []).map((x) => x.asset).concat(played.map((x) => x.sound));
    for (const asset of used) {
      const file = fileOf.get(asset);
      if (!file || !packageOf.has(file)) continue;  // in the start-up download
      const p = packageOf.get(file);
      if (!needs.includes(p)) misses.set(`${room || d.room} ${asset}`, index.packages[p].name);
    }
  }
}

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gloam-check-packages-'));
try {
  fs.cpSync(path.join(release, 'data'), dir, { recursive: true });
  fs.rmSync(path.join(dir, 'save'), { recursive: true, force: true });
  const read = (f) => fs.readFileSync(path.join(story, f), 'utf8').split('\n');
  check(run(dir, withDumps(read('new_game.replay'))));
  check(run(dir, withDumps([...read('continue.replay'), ...read('from_stairwell.replay')])));
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}
for (const [k, p] of misses) console.log(`check_packages: ${k} is in the package ${p}, which that room does not name`);
console.log(`check_packages: ${dumps} frames of the walkthrough, ${misses.size} assets outside their room's packages`);
process.exit(misses.size === 0 ? 0 : 1);
