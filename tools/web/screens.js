// The same moments of the game shot in the browser build and in the desktop build
// (gloam-replay --render gl) for a side-by-side look: the title, the corridor, its inventory,
// the ward's dialog, and the dark washroom in the flashlight (reached by Continue from a save
// the desktop's walkthrough leaves at its door). Writes OUT/{web,desktop}_<name>.png.
// Usage: node --experimental-websocket tools/web/screens.js BUILD_WEB RELEASE_DIR OUT [--web-only]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { Browser, sleep } = require('./browser.js');
const { serve } = require('./serve.js');

const web = path.resolve(process.argv[2] || 'build/web');
const release = path.resolve(process.argv[3] || 'build/release');
const out = path.resolve(process.argv[4] || 'build/web-screens');
const story = path.resolve(__dirname, '..', '..', 'tests', 'story');
fs.mkdirSync(out, { recursive: true });

const ENV = { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', LP_NUM_THREADS: '4' };
const enter = (room) => [`until controller.ROOM=="${room}" 900`, 'until controller.ROOM_LOADED==1 900',
  'until controller.FX=="" 900', 'until controller.WAIT==0 600', 'step 2'];
const talk = () => [...Array(8)].flatMap(() => ['key tap Space', 'step 25']).concat(['until dialog==null 1500']);
const click = (x, y) => [`mouse ${x} ${y}`, 'step 1', 'click', 'step 10'];
const CONTINUE = ['until room=="room_title" 2000', 'step 60', ...click(1568, 676)];

function freshData() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gloam-screens-'));
  fs.cpSync(path.join(release, 'data'), dir, { recursive: true });
  fs.rmSync(path.join(dir, 'save'), { recursive: true, force: true });
  fs.rmSync(path.join(dir, 'config.ini'), { force: true });
  return dir;
}

function replay(dir, lines, gl = true) {
  const script = path.join(dir, 'screens.replay');
  fs.writeFileSync(script, lines.join('\n') + '\n');
  execFileSync(path.join(release, 'gloam-replay'), ['--data', dir, ...(gl ? ['--render', 'gl'] : []), script],
               { env: ENV, stdio: 'ignore', cwd: dir });
}

// The save the walkthrough leaves as it enters the washroom, as files by path.
function washroomSave() {
  const dir = freshData();
  const walk = fs.readFileSync(path.join(story, 'new_game.replay'), 'utf8').split('\n');
  const at = walk.findIndex((l) => l.startsWith('until controller.ROOM=="washroom"'));
  replay(dir, [...walk.slice(0, at + 4), 'step 30'], false);
  const files = {};
  for (const n of fs.readdirSync(path.join(dir, 'save')))
    files['save/' + n] = fs.readFileSync(path.join(dir, 'save', n)).toString('base64');
  fs.rmSync(dir, { recursive: true, force: true });
  return files;
}

function desktop(save) {
  let dir = freshData();
  const shot = (n) => `screenshot ${path.join(out, 'desktop_' + n + '.png')}`;
  replay(dir, ['until room=="room_title" 2000', 'step 120', shot('title'), ...click(1568, 600),
    ...enter('corridor'), ...talk(), 'step 30', shot('corridor'), 'key tap Escape', 'step 40', shot('inventory'),
    'key tap Escape', 'step 20', ...click(620, 650), ...enter('ward'), 'step 90', shot('dialog')]);
  fs.rmSync(dir, { recursive: true, force: true });
  dir = freshData();
  fs.mkdirSync(path.join(dir, 'save'));
  for (const k in save) fs.writeFileSync(path.join(dir, k), Buffer.from(save[k], 'base64'));
  replay(dir, [...CONTINUE, ...enter('washroom'), 'key tap F', 'step 5', 'mouse 960 560', 'step 300',
    'until controller.FX=="" 900', 'step 10', shot('flashlight')]);
  fs.rmSync(dir, { recursive: true, force: true });
}

async function browser(url, save) {
  const b = await Browser.launch({ width: 1280, height: 720 });
  const status = () => b.eval('Module.gloamStatus()');
  const point = (vx, vy) => b.eval(`(() => { const r = canvas.getBoundingClientRect(); const s = Math.min(r.width / 1920, r.height / 1080);
    return [r.left + (r.width - 1920 * s) / 2 + ${vx} * s, r.top + (r.height - 1080 * s) / 2 + ${vy} * s]; })()`);
  const press = async (vx, vy) => { const [x, y] = await point(vx, vy); await b.click(x, y); };
  const inRoom = (room) => b.waitFor(`(s => s.ROOM === "${room}" && s.ROOM_LOADED === 1 && s.FX === "" && s.WAIT === 0)(Module.gloamStatus())`, 60000, room);
  const shot = (n) => b.screenshot(path.join(out, 'web_' + n + '.png'));
  const space = () => b.key(' ', 'Space', 32);
  try {
    await b.goto(url);
    await b.waitFor('window.gloamPage && gloamPage.firstFrame > 0 && Module.gloamStatus().room === "room_title"', 90000, 'the title');
    await sleep(2500);
    await shot('title');
    await press(1568, 600);
    await inRoom('corridor');
    for (let i = 0; i < 40 && (await status()).dialog; i++) { await space(); await sleep(400); }
    await sleep(800);
    await shot('corridor');
    await b.key('Escape', 'Escape', 27);
    await sleep(900);
    await shot('inventory');
    await b.key('Escape', 'Escape', 27);
    await sleep(500);
    await press(620, 650);
    await inRoom('ward');
    await sleep(1800);
    await shot('dialog');
    // The washroom: the save put into the page's storage, then Continue.
    await b.eval(`new Promise((resolve, reject) => {
      const req = indexedDB.open('gloam', 1);
      req.onsuccess = () => { const tx = req.result.transaction(['files'], 'readwrite'); const st = tx.objectStore('files');
        st.clear(); const files = ${JSON.stringify(save)};
        for (const k in files) st.put(Uint8Array.from(atob(files[k]), (c) => c.charCodeAt(0)), k);
        tx.oncomplete = () => { req.result.close(); resolve(true); }; tx.onerror = () => reject(tx.error); };
      req.onerror = () => reject(req.error);
    })`);
    await b.reload();
    await b.waitFor('window.gloamPage && gloamPage.firstFrame > 0 && Module.gloamStatus().room === "room_title"', 90000, 'the title');
    await sleep(2000);
    await press(1568, 676);
    await inRoom('washroom');
    await b.key('f', 'KeyF', 70);
    const [x, y] = await point(960, 560);
    await b.move(x, y);
    await sleep(5000);  // the phantom's flash in the mirror comes and goes
    await b.waitFor('Module.gloamStatus().FX === ""', 20000, 'the flash to end');
    await sleep(300);
    await shot('flashlight');
    const errors = b.console.filter((c) => c.level === 'error');
    if (errors.length) console.log('console errors:', errors.map((e) => e.text).join(' | '));
  } finally {
    await b.close();
  }
}

serve(web, 0, async (server, url) => {
  try {
    const save = washroomSave();
    if (!process.argv.includes('--web-only')) desktop(save);
    await browser(url, save);
    console.log(`screens in ${out}`);
  } catch (e) {
    console.error('screens: ' + (e.stack || e.message));
    process.exitCode = 1;
  }
  server.close();
});
