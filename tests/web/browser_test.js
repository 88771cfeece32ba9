// The browser build played in headless chromium, served from 127.0.0.1 and driven through the
// DevTools protocol: title → New Game → the corridor → the ward, once with the mouse on a
// desktop-sized page and once with touch on a phone-sized one (with a held touch as a right
// press); pixel checks on screenshots, no console errors, and Continue after a reload. The
// network log shows the start-up download without the rooms' pictures and each room's packages
// fetched as it is entered; a room whose package is refused plays on without it.
// Usage: node --experimental-websocket tests/web/browser_test.js [BUILD_DIR] [SHOTS_DIR]
'use strict';
const fs = require('fs');
const path = require('path');
const { Browser, sleep } = require('../../tools/web/browser.js');
const { serve } = require('../../tools/web/serve.js');
const { decodePng, meanLuma, brightShare, sceneDifference } = require('./png.js');

const root = process.argv[2] || 'build/web';
const shots = process.argv[3] || path.join(root, '..', 'web-test');
fs.mkdirSync(shots, { recursive: true });

let passed = 0, failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ' — ' + detail : ''}`);
  return ok;
}

// The game's view (1920 × 1080) letter-boxed into the page: a view point in page pixels.
async function pagePoint(b, vx, vy) {
  return b.eval(`(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const s = Math.min(r.width / 1920, r.height / 1080);
    const x0 = r.left + (r.width - 1920 * s) / 2, y0 = r.top + (r.height - 1080 * s) / 2;
    return [x0 + ${vx} * s, y0 + ${vy} * s];
  })()`);
}

const status = (b) => b.eval('Module.gloamStatus()');

async function waitStatus(b, test, what, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await status(b);
    if (test(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (status ${JSON.stringify(s)})`);
    await sleep(100);
  }
}

async function shot(b, name) {
  const file = path.join(shots, name + '.png');
  return decodePng(await b.screenshot(file));
}

// Input by the run's means: the mouse's left/right buttons, or a finger (a long hold is right).
async function press(b, touch, vx, vy, right = false) {
  const [x, y] = await pagePoint(b, vx, vy);
  if (touch) await b.tap(x, y, right ? 800 : 80);
  else await b.click(x, y, right ? 'right' : 'left');
}

async function toTitle(b) {
  await b.waitFor('window.gloamPage && gloamPage.firstFrame > 0', 90000, 'the first frame');
  await waitStatus(b, (s) => s.room === 'room_title', 'the title room');
  await sleep(2000);  // the menu fades in
}

async function enter(b, room, ms = 60000) {
  return waitStatus(b, (s) => s.ROOM === room && s.ROOM_LOADED === 1 && s.FX === '' && s.WAIT === 0,
                    `the room ${room}`, ms);
}

// Advances every dialog line until none is open for a second.
async function talk(b, touch) {
  let quiet = 0;
  for (let i = 0; i < 60 && quiet < 10; i++) {
    const s = await status(b);
    if (s.dialog && s.WAIT === 0) {
      quiet = 0;
      // Space with the keyboard; a finger taps the floor at the left, where no room of the run
      // has a hotspot, in case the dialog closes on its own first.
      if (touch) await press(b, true, 300, 930);
      else await b.key(' ', 'Space', 32);
      await sleep(400);
    } else {
      quiet++;
      await sleep(100);
    }
  }
}

// From the title: New Game, the corridor's opening lines, then the ward's door (the ward itself
// may still be loading when this returns).
async function towardTheWard(b) {
  await press(b, false, 1568, 600);
  await enter(b, 'corridor');
  await talk(b, false);
  await press(b, false, 620, 650);
}

function consoleErrors(b) {
  return b.console.filter((c) => c.level === 'error').map((c) => c.text);
}

function titleDrawn(img) {
  // The title's lit letters in the upper middle, on a scene that is not black.
  return brightShare(img, 140, 0.25, 0.2, 0.75, 0.5) > 0.01 && meanLuma(img) > 8;
}

async function playRun(url, touch) {
  const kind = touch ? 'touch' : 'mouse';
  const b = touch ? await Browser.launch({ width: 844, height: 390, mobile: true, autoplay: false })
                  : await Browser.launch({ width: 1280, height: 720 });
  try {
    if (!touch) await b.recordNetwork();
    await b.goto(url);
    if (touch) {
      await b.eval(`window.gloamMouseDowns = 0; document.getElementById('canvas')
        .addEventListener('mousedown', () => window.gloamMouseDowns++, true); true`);
    }
    await toTitle(b);
    if (!touch) await firstDownload(b);
    const title = await shot(b, `${kind}_title`);
    check(`${kind}: the title is drawn`, titleDrawn(title), `bright share ${brightShare(title, 140, 0.25, 0.2, 0.75, 0.5).toFixed(3)}`);

    const audioBefore = await b.eval(`Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'`);
    await press(b, touch, 1568, 600);  // New Game
    await enter(b, 'corridor');
    check(`${kind}: New Game enters the corridor`, true);
    if (!touch) await roomFetched(b, 'corridor');
    if (touch) {
      const st = await b.eval(`({ audio: Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none',
        full: !!document.fullscreenElement, scroll: window.scrollX + window.scrollY })`);
      check('touch: sound runs after the first tap', st.audio === 'running', `audio ${audioBefore} -> ${st.audio}`);
      check('touch: the first tap asks for full screen', st.full, `fullscreen ${st.full}`);
      check('touch: the page does not scroll', st.scroll === 0);
    }
    await talk(b, touch);
    const corridor = await shot(b, `${kind}_corridor`);

    if (touch) {
      // A right press opens the game's one-second single-tap window (single_tap 0): a short tap
      // must not, a finger held still for half a second must.
      const rightWithin = async (hold) => {
        const [x, y] = await pagePoint(b, 960, 300);
        const seen = b.page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] })
          .then(async () => {
            let right = false;
            const end = Date.now() + hold + 700;
            let lifted = false;
            while (Date.now() < end) {
              if (!lifted && Date.now() > end - 700) {
                await b.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
                lifted = true;
              }
              if ((await status(b)).single_tap === 0) right = true;
              await sleep(40);
            }
            if (!lifted) await b.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
            return right;
          });
        return seen;
      };
      await sleep(1200);
      check('touch: a short tap is no right press', !(await rightWithin(80)));
      await sleep(1200);
      check('touch: a touch held still is a right press', await rightWithin(800));
      await sleep(1200);
      await talk(b, true);
    }

    await press(b, touch, 620, 650);  // the ward's door
    await enter(b, 'ward');
    await sleep(1500);
    const ward = await shot(b, `${kind}_ward`);
    const diff = sceneDifference(corridor, ward);
    check(`${kind}: the picture changes with the room`, diff > 6, `difference ${diff.toFixed(1)}`);
    if (!touch) {
      await roomFetched(b, 'ward');
      await onlyNamedPackages(b, ['corridor', 'ward']);
    }
    if (touch) {
      const downs = await b.eval('window.gloamMouseDowns');
      check('touch: no mouse presses besides the touches', downs === 0, `${downs} mouse presses`);
    }
    return { b, ward, corridor };
  } catch (e) {
    check(`${kind}: the run plays through`, false, e.message);
    await b.screenshot(path.join(shots, `${kind}_failure.png`)).catch(() => {});
    return { b };
  }
}

// The packages of the page's index (Module.FS holds it at /assets/packages.json).
const packageIndex = (b) => b.eval(`JSON.parse(Module.FS.readFile('/assets/packages.json', { encoding: 'utf8' }))`);
const isPackage = (u) => /\/packs\/[^/]+\.bin$/.test(new URL(u).pathname);

// The title comes with the start-up download alone: the rooms' pictures are not in it, and the
// only packages fetched by then are those of the rooms the title leads to, in the background.
async function firstDownload(b) {
  const index = await packageIndex(b);
  const start = b.requests.filter((r) => !isPackage(r.url));
  const startBytes = start.reduce((n, r) => n + r.bytes, 0);
  const packBytes = index.packages.reduce((n, p) => n + p.bytes, 0);
  const data = start.find((r) => /gloam\.data$/.test(r.url));
  check('mouse: the start-up download holds no room packages', start.every((r) => r.done && !r.failed) && data && data.status === 200,
        `${start.length} requests, ${(startBytes / 1048576).toFixed(1)} MiB`);
  check('mouse: the first download is under half of the whole game', startBytes < 0.5 * (startBytes + packBytes),
        `${(startBytes / 1048576).toFixed(1)} MiB of ${((startBytes + packBytes) / 1048576).toFixed(1)} MiB`);
  const ahead = new Set();
  for (const room of ['corridor', 'reality']) for (const i of index.rooms[room].needs) ahead.add(index.packages[i].url);
  const early = b.requests.filter((r) => isPackage(r.url)).map((r) => new URL(r.url).pathname.slice(1));
  check('mouse: the title fetches only the rooms it leads to', early.every((u) => ahead.has(u)), early.join(' '));
}

// Every package the room needs was fetched, whole, by the time the room is entered.
async function roomFetched(b, room) {
  const index = await packageIndex(b);
  const needs = index.rooms[room].needs.map((i) => index.packages[i]);
  const missing = needs.filter((p) => !b.requests.some((r) => r.url.endsWith('/' + p.url) && r.done && r.status === 200));
  const log = await b.eval('Module.gloamPackageLog.filter((e) => !e.ok).map((e) => e.url + " " + e.why)');
  check(`mouse: entering the ${room} fetched its packages`, missing.length === 0 && log.length === 0,
        `${needs.map((p) => p.name).join(', ')}${missing.length ? '; missing ' + missing.map((p) => p.name).join(', ') : ''}${log.length ? '; failed ' + log.join(' | ') : ''}`);
}

// What the rooms drew came with the packages their content names: no draw had to send for a
// package of a room neither entered nor ahead (the title's rooms, and those the rooms lead to).
async function onlyNamedPackages(b, visited) {
  const index = await packageIndex(b);
  const rooms = new Set(['corridor', 'reality', ...visited]);
  for (const r of visited) for (const n of index.rooms[r].next) rooms.add(n);
  const named = new Set();
  for (const r of rooms) for (const i of index.rooms[r].needs) named.add(index.packages[i].url);
  const other = (await b.eval('Module.gloamPackageLog.map((e) => e.url)')).filter((u) => !named.has(u));
  check('mouse: every picture drawn came with a package its room names', other.length === 0, other.join(' '));
}

// The ward's own package cannot be fetched (the browser refuses it, as a dropped network would):
// the page says so, the game enters the ward and plays on without its picture, nothing is
// logged as an error, and once the network is back entering the ward again brings it.
async function blockedPackage(url) {
  const b = await Browser.launch();
  try {
    await b.recordNetwork(['*packs/ward.*']);
    await b.goto(url);
    await toTitle(b);
    await towardTheWard(b);
    await enter(b, 'ward');
    const notice = await b.waitFor('gloamPage.notices.find((n) => /could not be loaded/.test(n))', 20000, 'the notice');
    check('package blocked: the page names the room and the cause', /ward/.test(notice) && /connection failed|Failed|blocked/i.test(notice),
          notice.slice(0, 120));
    const failed = b.requests.filter((r) => /packs\/ward\./.test(r.url));
    check('package blocked: the request was refused', failed.length > 0 && failed.every((r) => r.failed), `${failed.length} requests`);
    const s0 = (await status(b)).steps;
    await sleep(1500);
    const s1 = await status(b);
    check('package blocked: the game goes on in the ward', s1.ROOM === 'ward' && s1.steps > s0 + 30 && s1.waiting === '',
          `ROOM ${s1.ROOM}, ${s1.steps - s0} steps in 1.5 s`);
    const without = await shot(b, 'blocked_ward');
    await talk(b, false);
    // Back to the corridor with one press, with the notice at the page's foot over the arrow (on a
    // slow run it may have gone: the page shows it again): the notice only tells, the press goes
    // through it to the game.
    const [ax, ay] = await pagePoint(b, 960, 1050);
    const covers = `(() => { const n = document.getElementById('notice'), r = n.getBoundingClientRect();
      return !n.classList.contains('hidden') && ${ax} >= r.left && ${ax} <= r.right && ${ay} >= r.top && ${ay} <= r.bottom; })()`;
    if (!(await b.eval(covers))) await b.eval(`Module.gloamNotice(gloamPage.notices[gloamPage.notices.length - 1], 'error'), true`);
    const under = await b.eval(covers);
    await press(b, false, 960, 1050);
    await enter(b, 'corridor', 8000);
    check('package blocked: the back arrow takes one press under the notice', under, `notice over the arrow: ${under}`);
    await b.page('Fetch.disable', {});
    await press(b, false, 620, 650);
    await enter(b, 'ward');
    await sleep(1500);
    const again = b.requests.filter((r) => /packs\/ward\./.test(r.url)).pop();
    const withPicture = await shot(b, 'blocked_ward_again');
    const d = sceneDifference(without, withPicture);
    check('package blocked: entering the ward again brings its picture', again && again.status === 200 && d > 6,
          `difference ${d.toFixed(1)}`);
  } catch (e) {
    check('package blocked: the game plays on', false, e.message);
    await b.screenshot(path.join(shots, 'blocked_failure.png')).catch(() => {});
  }
  // The browser's own line for the refused request is expected; the game writes no error.
  const errs = consoleErrors(b).filter((t) => !/ERR_BLOCKED_BY_CLIENT.*packs\/ward\./.test(t));
  check('package blocked: no console errors', errs.length === 0, errs.slice(0, 3).join(' | '));
  await b.close();
}

// The ward's package comes slowly: entering the ward holds the game (no steps run) with
// "Loading…" on the page over the last frame, and the ward follows once it has come.
async function slowPackage(url) {
  const b = await Browser.launch();
  try {
    await b.recordNetwork();
    const release = await b.holdRequests(['*packs/ward.*']);
    await b.goto(url);
    await toTitle(b);
    await towardTheWard(b);
    await waitStatus(b, (s) => s.waiting === 'ward', 'the wait for the ward', 20000);
    await sleep(800);
    const LOADING = `!document.getElementById('room-loading').classList.contains('hidden')`;
    const s0 = await status(b);
    await sleep(1000);
    const s1 = await status(b);
    const shown = await b.eval(LOADING);
    await shot(b, 'waiting_ward');
    check('package slow: the game holds at the door with "Loading…" shown', shown && s1.steps === s0.steps && s1.waiting === 'ward',
          `loading ${shown}, ${s1.steps - s0.steps} steps while waiting`);
    await release();
    await enter(b, 'ward');
    const s2 = await status(b);
    check('package slow: the ward follows once its package is in', !(await b.eval(LOADING)) && s2.held_ms > 1000,
          `held ${s2.held_ms.toFixed(0)} ms`);
  } catch (e) {
    check('package slow: the ward follows its package', false, e.message);
    await b.screenshot(path.join(shots, 'slow_failure.png')).catch(() => {});
  }
  const errs = consoleErrors(b);
  check('package slow: no console errors', errs.length === 0, errs.slice(0, 3).join(' | '));
  await b.close();
}

async function continueAfterReload(b, ward, corridor) {
  try {
    await b.waitFor('gloamPage.saves > 0', 20000, 'the save reaching IndexedDB');
    await b.reload();
    await toTitle(b);
    await press(b, false, 1568, 676);  // Continue
    await enter(b, 'ward');
    check('mouse: Continue after a reload resumes the ward', true);
    await sleep(1500);
    const again = await shot(b, 'mouse_continued');
    const dWard = sceneDifference(ward, again), dCorridor = sceneDifference(corridor, again);
    check('mouse: Continue after a reload shows the ward', dWard < dCorridor,
          `difference to the ward ${dWard.toFixed(1)}, to the corridor ${dCorridor.toFixed(1)}`);
  } catch (e) {
    check('mouse: Continue after a reload resumes the saved room', false, e.message);
  }
}

// The page's message box's text, once shown.
const MESSAGE = `(() => { const m = document.getElementById('message');
  return m.classList.contains('hidden') ? '' : m.textContent; })()`;

// Bad input: no WebGL 2, the data missing, storage refused, a full quota while saving.
async function badInput(url, missingUrl) {
  let b = await Browser.launch({ extraFlags: ['--disable-webgl2'] });
  try {
    await b.goto(url);
    const m = await b.waitFor(MESSAGE, 20000, 'a message');
    check('no WebGL 2: the page says so', /WebGL 2/.test(m), m.slice(0, 80));
  } catch (e) {
    check('no WebGL 2: the page says so', false, e.message);
  }
  await b.close();

  // A phone held upright is asked to turn sideways; held sideways it is not.
  for (const [w, h, asked] of [[390, 844, true], [844, 390, false]]) {
    b = await Browser.launch({ width: w, height: h, mobile: true });
    try {
      await b.goto(url);
      const shown = await b.eval(`getComputedStyle(document.getElementById('rotate')).display !== 'none'`);
      check(`phone ${w} × ${h}: ${asked ? 'asked' : 'not asked'} to turn sideways`, shown === asked);
    } catch (e) {
      check(`phone ${w} × ${h}: the page loads`, false, e.message);
    }
    await b.close();
  }

  b = await Browser.launch();
  try {
    await b.goto(missingUrl);
    const m = await b.waitFor(MESSAGE, 30000, 'a message');
    check('data missing: the page says so', /gloam\.data.*could not be loaded/.test(m), m.slice(0, 90));
  } catch (e) {
    check('data missing: the page says so', false, e.message);
  }
  await b.close();

  b = await Browser.launch();
  try {
    await b.page('Page.addScriptToEvaluateOnNewDocument', { source:
      `Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });` });
    await b.goto(url);
    await toTitle(b);
    const notices = await b.eval('gloamPage.notices.join(" | ")');
    check('storage refused: a notice, and the game plays on', /refused to keep data/.test(notices), notices.slice(0, 90));
    await press(b, false, 1568, 600);
    await enter(b, 'corridor');
    check('storage refused: New Game still enters the corridor', true);
  } catch (e) {
    check('storage refused: the game plays on', false, e.message);
  }
  await b.close();

  // The ward's save is kept; then the storage is full (IndexedDB aborts the copy with a
  // QuotaExceededError, as a browser does at its quota) while the way back to the corridor is
  // saved: a notice, the game goes on, and after a reload Continue finds the ward.
  b = await Browser.launch();
  try {
    await b.page('Page.addScriptToEvaluateOnNewDocument', { source: `
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        const req = put.apply(this, args);
        if (window.gloamFullQuota) {
          const tx = this.transaction;
          Object.defineProperty(tx, 'error', { value: new DOMException('The quota has been exceeded.', 'QuotaExceededError') });
          tx.abort();
        }
        return req;
      };` });
    await b.goto(url);
    await toTitle(b);
    await towardTheWard(b);
    await enter(b, 'ward');
    await talk(b, false);
    await sleep(1000);
    const saved = await b.eval('gloamPage.saves');
    check('quota exceeded: the ward is saved first', saved > 0, `${saved} saves`);
    await b.eval('window.gloamFullQuota = true');
    await press(b, false, 960, 1050);  // back to the corridor
    await enter(b, 'corridor');
    const notice = await b.waitFor('gloamPage.notices.find((n) => /Saving/.test(n))', 20000, 'the failed save\'s notice');
    check('quota exceeded: the failed save is reported', /full/.test(notice), notice.slice(0, 90));
    await sleep(1000);
    check('quota exceeded: the game goes on', (await status(b)).ROOM === 'corridor' && (await b.eval('gloamPage.saves')) === saved);
    await b.reload();
    await toTitle(b);
    await press(b, false, 1568, 676);  // Continue
    const s = await waitStatus(b, (x) => x.ROOM_LOADED === 1 && x.room === 'room_default', 'a room after Continue');
    check('quota exceeded: Continue finds the last good save', s.ROOM === 'ward', `ROOM ${s.ROOM}`);
  } catch (e) {
    check('quota exceeded: the last good save is kept', false, e.message);
  }
  const errs = consoleErrors(b);
  check('quota exceeded: no console errors', errs.length === 0, errs.slice(0, 3).join(' | '));
  await b.close();
}

serve(root, 0, async (server, url) => {
  let code = 1;
  try {
    const mouse = await playRun(url, false);
    if (mouse.ward) await continueAfterReload(mouse.b, mouse.ward, mouse.corridor);
    const errs = consoleErrors(mouse.b);
    check('mouse: no console errors', errs.length === 0, errs.slice(0, 3).join(' | '));
    await mouse.b.close();

    const touch = await playRun(url, true);
    const terrs = consoleErrors(touch.b);
    check('touch: no console errors', terrs.length === 0, terrs.slice(0, 3).join(' | '));
    await touch.b.close();

    await blockedPackage(url);
    await slowPackage(url);

    const broken = await new Promise((resolve) => serve(root, 0, (srv, u) => resolve({ srv, u }), { missing: ['/gloam.data'] }));
    await badInput(url, broken.u);
    broken.srv.close();
    code = failed === 0 ? 0 : 1;
  } catch (e) {
    check('the browser test runs', false, e.stack || e.message);
  }
  console.log(`${passed} passed, ${failed} failed`);
  server.close();
  process.exit(failed === 0 ? code : 1);
}).on('error', (e) => {
  console.log(`serve: ${e.message}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
