// Headless chromium driven through the DevTools protocol over node's own WebSocket (node 20:
// run with --experimental-websocket). One page per Browser; events are kept for the caller.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// Node 20 has a WebSocket of its own (with --experimental-websocket); older ones use Debian's ws.
const WebSocketClass = globalThis.WebSocket || require('ws');

const FLAGS = ['--headless=new', '--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
  '--remote-debugging-port=0', '--no-first-run', '--no-default-browser-check',
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-backgrounding-occluded-windows', '--disable-dev-shm-usage'];

class Browser {
  // mobile: a phone held sideways (touch screen, device pixel ratio 2); autoplay: false holds
  // sound until a gesture, as browsers do by default.
  static async launch({ width = 1280, height = 720, mobile = false, autoplay = true, extraFlags = [],
                        binary = process.env.CHROMIUM || 'chromium' } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gloam-chromium-'));
    const flags = FLAGS.filter((f) => autoplay || !f.startsWith('--autoplay-policy'));
    const proc = spawn(binary, [...flags, ...extraFlags, `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
      'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
    const wsUrl = await new Promise((resolve, reject) => {
      let err = '';
      const timer = setTimeout(() => reject(new Error('chromium did not start:\n' + err)), 30000);
      proc.stderr.on('data', (d) => {
        err += d;
        const m = /DevTools listening on (ws:\/\/\S+)/.exec(err);
        if (m) { clearTimeout(timer); resolve(m[1]); }
      });
      proc.on('exit', (code) => { clearTimeout(timer); reject(new Error(`chromium exited (${code}):\n${err}`)); });
    });
    const b = new Browser(proc, profile, new WebSocketClass(wsUrl));
    await new Promise((resolve, reject) => { b.ws.onopen = resolve; b.ws.onerror = reject; });
    const { targetId } = await b.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await b.send('Target.attachToTarget', { targetId, flatten: true });
    b.session = sessionId;
    b.targetId = targetId;
    await b.page('Page.enable');
    await b.page('Runtime.enable');
    await b.page('Log.enable');
    await b.page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: mobile ? 2 : 1, mobile,
      screenOrientation: { type: width >= height ? 'landscapePrimary' : 'portraitPrimary', angle: width >= height ? 90 : 0 } });
    if (mobile) await b.page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return b;
  }

  constructor(proc, profile, ws) {
    this.proc = proc;
    this.profile = profile;
    this.ws = ws;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.console = [];  // {level, text}
    ws.onmessage = (ev) => {
      const msg = JSON.parse(ev.data);
      if (msg.id && this.waiting.has(msg.id)) {
        const { resolve, reject } = this.waiting.get(msg.id);
        this.waiting.delete(msg.id);
        if (msg.error) reject(new Error(`${msg.error.message} (${msg.error.code})`));
        else resolve(msg.result);
        return;
      }
      if (msg.method) this.event(msg.method, msg.params || {});
    };
  }

  event(method, p) {
    if (method === 'Runtime.consoleAPICalled') {
      const text = (p.args || []).map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
      this.console.push({ level: p.type, text });
    } else if (method === 'Runtime.exceptionThrown') {
      const d = p.exceptionDetails || {};
      this.console.push({ level: 'error', text: 'uncaught: ' + ((d.exception && d.exception.description) || d.text) });
    } else if (method === 'Log.entryAdded') {
      this.console.push({ level: p.entry.level, text: p.entry.text + (p.entry.url ? ' ' + p.entry.url : '') });
    }
    for (const l of this.listeners) l(method, p);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.ws.send(JSON.stringify(msg));
    });
  }

  page(method, params) { return this.send(method, params, this.session); }

  // Keeps every request of the page from now on in `this.requests`: { url, status, bytes (as
  // sent over the wire), done, failed, error, at (ms, the page's clock) }. `block` lists URL
  // patterns ("*packs/ward.*") the browser refuses to fetch, as a failed network would.
  async recordNetwork(block = []) {
    this.requests = [];
    const byId = new Map();
    this.listeners.push((m, p) => {
      if (m === 'Network.requestWillBeSent') {
        const r = { url: p.request.url, status: 0, bytes: 0, done: false, failed: false, error: '', at: p.timestamp * 1000 };
        byId.set(p.requestId, r);
        this.requests.push(r);
      } else if (m === 'Network.responseReceived' && byId.has(p.requestId)) {
        byId.get(p.requestId).status = p.response.status;
      } else if (m === 'Network.loadingFinished' && byId.has(p.requestId)) {
        Object.assign(byId.get(p.requestId), { done: true, bytes: p.encodedDataLength });
      } else if (m === 'Network.loadingFailed' && byId.has(p.requestId)) {
        Object.assign(byId.get(p.requestId), { done: true, failed: true, error: p.errorText });
      }
    });
    await this.page('Network.enable', {});
    if (!block.length) return;
    this.listeners.push((m, p) => {
      if (m === 'Fetch.requestPaused')
        this.page('Fetch.failRequest', { requestId: p.requestId, errorReason: 'BlockedByClient' }).catch(() => {});
    });
    await this.page('Fetch.enable', { patterns: block.map((urlPattern) => ({ urlPattern })) });
  }

  // Holds back the requests matching the patterns, as a slow network would, until the returned
  // function lets them go on.
  async holdRequests(patterns) {
    const held = [];
    let released = false;
    this.listeners.push((m, p) => {
      if (m !== 'Fetch.requestPaused') return;
      if (released) this.page('Fetch.continueRequest', { requestId: p.requestId }).catch(() => {});
      else held.push(p.requestId);
    });
    await this.page('Fetch.enable', { patterns: patterns.map((urlPattern) => ({ urlPattern })) });
    return async () => {
      released = true;
      for (const requestId of held.splice(0)) await this.page('Fetch.continueRequest', { requestId }).catch(() => {});
      await this.page('Fetch.disable', {});
    };
  }

  async eval(expression) {
    const r = await this.page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error('evaluate: ' + (r.exceptionDetails.exception?.description || r.exceptionDetails.text));
    return r.result.value;
  }

  async goto(url) {
    const loaded = new Promise((resolve) => {
      const l = (m) => { if (m === 'Page.loadEventFired') { this.listeners.splice(this.listeners.indexOf(l), 1); resolve(); } };
      this.listeners.push(l);
    });
    await this.page('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = new Promise((resolve) => {
      const l = (m) => { if (m === 'Page.loadEventFired') { this.listeners.splice(this.listeners.indexOf(l), 1); resolve(); } };
      this.listeners.push(l);
    });
    await this.page('Page.reload', { ignoreCache: true });
    await loaded;
  }

  // Polls an expression until it is truthy; its value, or an error after `ms`.
  async waitFor(expression, ms = 60000, what = expression) {
    const end = Date.now() + ms;
    for (;;) {
      const v = await this.eval(expression);
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(100);
    }
  }

  async screenshot(file) {
    const { data } = await this.page('Page.captureScreenshot', { format: 'png' });
    const buf = Buffer.from(data, 'base64');
    if (file) fs.writeFileSync(file, buf);
    return buf;
  }

  // Mouse: a move, then a press and release of a button ('left', 'right', 'middle').
  async click(x, y, button = 'left', holdMs = 60) {
    await this.page('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await sleep(50);
    await this.page('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button, clickCount: 1 });
    await sleep(holdMs);
    await this.page('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button, clickCount: 1 });
  }

  async move(x, y) { await this.page('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y }); }

  // Touch: one finger down at (x, y), held for `holdMs`, lifted.
  async tap(x, y, holdMs = 80) {
    await this.page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await sleep(holdMs);
    await this.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async key(key, code, keyCode) {
    await this.page('Input.dispatchKeyEvent', { type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode });
    await sleep(60);
    await this.page('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode });
  }

  async close() {
    try { await this.send('Browser.close'); } catch (e) { /* already gone */ }
    await new Promise((resolve) => {
      if (this.proc.exitCode !== null) return resolve();
      const t = setTimeout(() => { this.proc.kill('SIGKILL'); resolve(); }, 5000);
      this.proc.on('exit', () => { clearTimeout(t); resolve(); });
    });
    try { this.ws.close(); } catch (e) { /* closed */ }
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

module.exports = { Browser, sleep, FLAGS };
