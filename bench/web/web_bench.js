// The browser build's benchmark (not a test): page load to the first frame and to the title,
// frames per second in the cellar (worms, water, darkness) over ten seconds of real time, the
// sizes of what the page downloads first and of the rooms' packages (raw and gzipped), the wait
// of a room change in the browser, the first frame over a 20 Mbit/s network, and the desktop
// build's start-up beside.
// Usage: node --experimental-websocket bench/web/web_bench.js BUILD_WEB RELEASE_DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { Browser, sleep } = require('../../tools/web/browser.js');
const { serve } = require('../../tools/web/serve.js');

const web = path.resolve(process.argv[2] || 'build/web');
const release = path.resolve(process.argv[3] || 'build/release');
const source = path.resolve(__dirname, '..', '..');
const LOADS = 5;

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kb = (n) => (n / 1024).toFixed(0) + ' KiB';

// A saved game that stands in the cellar, made by the desktop's replay runner from the story's
// walkthrough: the files of its save folder, by path under the data folder.
function cellarSave() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gloam-bench-'));
  fs.cpSync(path.join(release, 'data'), dir, { recursive: true });
  fs.rmSync(path.join(dir, 'save'), { recursive: true, force: true });
  const replay = path.join(release, 'gloam-replay');
  const story = path.join(source, 'tests', 'story');
  const env = { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' };
  execFileSync(replay, ['--data', dir, path.join(story, 'new_game.replay')], { env, stdio: 'ignore' });
  const from = fs.readFileSync(path.join(story, 'from_stairwell.replay'), 'utf8').split('\n');
  const cut = from.findIndex((l) => l.startsWith('until controller.ROOM=="cellar"'));
  const script = path.join(dir, 'to_cellar.replay');
  fs.writeFileSync(script, fs.readFileSync(path.join(story, 'continue.replay'), 'utf8') + '\n' +
                   from.slice(0, cut + 2).join('\n') + '\nstep 120\n');
  execFileSync(replay, ['--data', dir, script], { env, stdio: 'ignore' });
  const files = {};
  for (const name of fs.readdirSync(path.join(dir, 'save')))
    files['save/' + name] = fs.readFileSync(path.join(dir, 'save', name)).toString('base64');
  fs.rmSync(dir, { recursive: true, force: true });
  if (!/room=cellar/.test(Buffer.from(files['save/game.ini'] || '', 'base64').toString()))
    throw new Error('the walkthrough did not save in the cellar');
  return files;
}

// The desktop's start-up: gloam-replay with the GL renderer, from its start to the first frame
// of the title room drawn and read back, in milliseconds (median of LOADS).
function desktopStartup() {
  const script = path.join(os.tmpdir(), 'gloam-bench-title.replay');
  fs.writeFileSync(script, 'until room=="room_title" 2000\nstep 1\n');
  const env = { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', LP_NUM_THREADS: '4' };
  const times = [];
  for (let i = 0; i < LOADS; i++) {
    const t0 = process.hrtime.bigint();
    execFileSync(path.join(release, 'gloam-replay'), ['--render', 'gl', script],
                 { env, stdio: 'ignore', cwd: path.join(release, 'data') });
    times.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  return median(times);
}

const gz = (buf) => zlib.gzipSync(buf, { level: 9 }).length;
const mb = (n) => (n / 1048576).toFixed(1) + ' MiB';

// The sizes: what the page downloads before the title (page, script, wasm, start-up data) and
// the rooms' packages, fetched later.
function sizes() {
  console.log('== sizes of the download');
  let raw = 0, zipped = 0;
  for (const f of ['index.html', 'page.js', 'page.css', 'gloam.js', 'gloam.wasm', 'gloam.data']) {
    const buf = fs.readFileSync(path.join(web, f));
    raw += buf.length;
    zipped += gz(buf);
    if (/^gloam/.test(f)) console.log(`${f.padEnd(11)} ${kb(buf.length).padStart(10)} raw, ${kb(gz(buf)).padStart(10)} gzipped`);
  }
  console.log(`first download (page, script, wasm, data): ${mb(raw)} raw, ${mb(zipped)} gzipped`);
  const packs = path.join(web, 'packs');
  if (fs.existsSync(packs)) {
    const files = fs.readdirSync(packs);
    let pr = 0, pz = 0;
    const each = [];
    for (const f of files) {
      const buf = fs.readFileSync(path.join(packs, f));
      pr += buf.length;
      pz += gz(buf);
      each.push(buf.length);
    }
    console.log(`room packages: ${files.length}, ${mb(pr)} raw, ${mb(pz)} gzipped; median ${kb(median(each))}, largest ${kb(Math.max(...each))}`);
  } else {
    console.log('room packages: none (every picture is in the first download)');
  }
}

// A room change, timed in the page on every animation frame: from the press that leads there
// to the frame in which the room has been populated (ROOM is the room, ROOM_LOADED 1), which
// includes the door's fade; and the part of it the game held for the room's pictures.
function roomChange(b, room) {
  return b.eval(`new Promise((resolve) => {
    const t0 = performance.now(), held0 = Module.gloamStatus().held_ms || 0;
    const end = t0 + 60000;
    const tick = () => {
      const s = Module.gloamStatus();
      if (s.ROOM === ${JSON.stringify(room)} && s.ROOM_LOADED === 1 && s.room === 'room_default')
        return resolve({ ms: performance.now() - t0, held: (s.held_ms || 0) - held0 });
      if (performance.now() > end) return resolve({ ms: -1, held: -1 });
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  })`);
}

async function clickView(b, vx, vy) {
  const p = await b.eval(`(() => { const r = canvas.getBoundingClientRect(); const s = Math.min(r.width / 1920, r.height / 1080);
    return [r.left + (r.width - 1920 * s) / 2 + ${vx} * s, r.top + (r.height - 1080 * s) / 2 + ${vy} * s]; })()`);
  await b.click(p[0], p[1]);
}

// From the title (saves cleared): New Game, the corridor's intro, the ward's door. The two room
// changes' times and the page's package fetches.
async function playOnce(b, url) {
  await b.goto('about:blank');
  await b.goto(url);
  await b.eval(`new Promise((r) => { const q = indexedDB.deleteDatabase('gloam'); q.onsuccess = q.onerror = q.onblocked = () => r(true); })`);
  await b.reload();
  await b.waitFor('window.gloamPage && gloamPage.firstFrame > 0 && Module.gloamStatus().room === "room_title"', 180000, 'the title');
  const first = await b.eval('gloamPage.firstFrame');
  await sleep(2000);
  const c = roomChange(b, 'corridor');
  await clickView(b, 1568, 600);  // New Game
  const corridor = await c;
  await b.waitFor('(s => s.ROOM_LOADED === 1 && s.FX === "" && s.WAIT === 0)(Module.gloamStatus())', 30000, 'the corridor');
  for (let k = 0; k < 40; k++) {  // the intro's lines
    const s = await b.eval('Module.gloamStatus()');
    if (!s.dialog) { if (k > 10) break; } else await b.key(' ', 'Space', 32);
    await sleep(300);
  }
  const w = roomChange(b, 'ward');
  await clickView(b, 620, 650);
  const ward = await w;
  const log = await b.eval('Module.gloamPackageLog || []');
  return { first, corridor, ward, fetches: log.filter((e) => e.ok) };
}

const msList = (xs, k) => `median ${median(xs.map((x) => x[k])).toFixed(0)} ms (${xs.map((x) => x[k].toFixed(0)).join(', ')})`;

// Title → New Game → the corridor → the ward, LOADS times: the time of each room change, and
// the part the game held for pictures, with the rooms fetched ahead as in play; then the fetch
// times of the packages themselves, which is what a room change waits when its room was not
// fetched ahead.
async function roomChanges(url) {
  console.log(`== room changes in the browser (${LOADS} plays, from 127.0.0.1)`);
  const b = await Browser.launch({ width: 1280, height: 720 });
  const corridor = [], ward = [];
  let fetches = [];
  try {
    for (let i = 0; i < LOADS; i++) {
      const r = await playOnce(b, url);
      corridor.push(r.corridor);
      ward.push(r.ward);
      fetches = fetches.concat(r.fetches);
    }
  } finally {
    await b.close();
  }
  const waits = corridor.concat(ward).filter((x) => x.held > 0).length;
  console.log(`title -> corridor: press to populated ${msList(corridor, 'ms')}; held for pictures ${msList(corridor, 'held')}`);
  console.log(`corridor -> ward:  press to populated ${msList(ward, 'ms')}; held for pictures ${msList(ward, 'held')}`);
  console.log(`room changes that waited for pictures: ${waits} of ${2 * LOADS}`);
  if (fetches.length) {
    const rate = fetches.map((e) => e.bytes / 1048576 / (e.ms / 1000));
    console.log(`package fetches: ${fetches.length}, median ${median(fetches.map((e) => e.ms)).toFixed(0)} ms for median ` +
                `${kb(median(fetches.map((e) => e.bytes)))}, ${median(rate).toFixed(0)} MiB/s (the wait of a room not fetched ahead)`);
  }
}

// The same play over a slower network (DevTools' throttling: 20 Mbit/s down, 40 ms latency),
// where the size of the first download shows, and whether the rooms fetched ahead are in time.
async function slowPlay(url) {
  const b = await Browser.launch({ width: 1280, height: 720 });
  try {
    await b.page('Network.enable', {});
    await b.page('Network.emulateNetworkConditions', { offline: false, latency: 40,
      downloadThroughput: 20e6 / 8, uploadThroughput: 5e6 / 8 });
    await b.page('Network.setCacheDisabled', { cacheDisabled: true });
    const r = await playOnce(b, url);
    console.log(`== at 20 Mbit/s: first frame after ${r.first.toFixed(0)} ms; title -> corridor ${r.corridor.ms.toFixed(0)} ms ` +
                `(held ${r.corridor.held.toFixed(0)} ms), corridor -> ward ${r.ward.ms.toFixed(0)} ms (held ${r.ward.held.toFixed(0)} ms)`);
  } finally {
    await b.close();
  }
}

async function main(url) {
  sizes();

  const b = await Browser.launch({ width: 1280, height: 720 });
  try {
    console.log(`== page load (${LOADS} loads, from 127.0.0.1)`);
    const first = [], title = [];
    for (let i = 0; i < LOADS; i++) {
      if (i === 0) await b.goto(url); else await b.reload();
      await b.waitFor('window.gloamPage && gloamPage.firstFrame > 0', 90000, 'the first frame');
      first.push(await b.eval('gloamPage.firstFrame'));
      await b.waitFor('Module.gloamStatus().room === "room_title"', 30000, 'the title');
      title.push(await b.eval('performance.now()'));
    }
    console.log(`first frame   median ${median(first).toFixed(0)} ms   (${first.map((t) => t.toFixed(0)).join(', ')})`);
    console.log(`title room    median ${median(title).toFixed(0)} ms   (polled every 100 ms)`);

    console.log('== frames per second in the cellar, 10 s of real time');
    const files = cellarSave();
    await b.eval(`new Promise((resolve, reject) => {
      const req = indexedDB.open('gloam', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('files');
      req.onerror = () => reject(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(['files'], 'readwrite');
        const files = ${JSON.stringify(files)};
        for (const k in files) tx.objectStore('files').put(Uint8Array.from(atob(files[k]), (c) => c.charCodeAt(0)), k);
        tx.oncomplete = () => { req.result.close(); resolve(true); };
        tx.onerror = () => reject(tx.error);
      };
    })`);
    await b.reload();
    await b.waitFor('window.gloamPage && gloamPage.firstFrame > 0 && Module.gloamStatus().room === "room_title"', 90000, 'the title');
    await sleep(2000);
    const p = await b.eval(`(() => { const r = canvas.getBoundingClientRect(); const s = Math.min(r.width / 1920, r.height / 1080);
      return [r.left + (r.width - 1920 * s) / 2 + 1568 * s, r.top + (r.height - 1080 * s) / 2 + 676 * s]; })()`);
    await b.click(p[0], p[1]);  // Continue
    await b.waitFor('(s => s.ROOM === "cellar" && s.ROOM_LOADED === 1 && s.FX === "")(Module.gloamStatus())', 30000, 'the cellar');
    await sleep(1000);
    const r = await b.eval(`new Promise((resolve) => {
      const s0 = Module.gloamStatus().steps; let frames = 0; const t0 = performance.now();
      const tick = () => { frames++; if (performance.now() - t0 < 10000) requestAnimationFrame(tick);
        else resolve({ frames, ms: performance.now() - t0, steps: Module.gloamStatus().steps - s0, room: Module.gloamStatus().ROOM }); };
      requestAnimationFrame(tick);
    })`);
    const secs = r.ms / 1000;
    console.log(`animation frames ${(r.frames / secs).toFixed(1)} fps, game steps ${(r.steps / secs).toFixed(1)} per s ` +
                `(the game runs at 60), room ${r.room}, 1280 × 720 canvas, SwiftShader`);
    await b.screenshot(path.join(web, '..', 'web-bench-cellar.png'));
  } finally {
    await b.close();
  }

  await roomChanges(url);
  await slowPlay(url);

  console.log('== the desktop build, same machine');
  console.log(`gloam-replay --render gl to the title's first frame: median ${desktopStartup().toFixed(0)} ms (${LOADS} runs, llvmpipe)`);
}

serve(web, 0, (server, url) => {
  main(url).then(() => { server.close(); process.exit(0); },
                 (e) => { console.error('bench: ' + (e.stack || e.message)); server.close(); process.exit(1); });
});
