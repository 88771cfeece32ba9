// Runs inside the game's script before main. The folder /data is the player's folder, the
// game's working directory (saves, settings); the content is read from the preloaded package
// at /content. The player's files are copied into IndexedDB after every change and restored
// from it before the game starts.
var gloamStorage = (function () {
  var DB_NAME = 'gloam';
  var STORE = 'files';
  var db = null;          // null: no persistent storage (refused, or not offered)
  var pending = false;    // a copy is due once the current frame's writes are in
  var busy = false;       // a transaction is running
  var again = false;      // changes came while it ran

  function notice(text, kind) {
    if (Module.gloamNotice) Module.gloamNotice(text, kind); else console.warn(text);
  }

  // The player's files: every regular file of /data (links are not followed).
  function playerFiles() {
    var out = {};
    function walk(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name;
        var st = FS.lstat(path);
        if (FS.isLink(st.mode)) return;
        if (FS.isDir(st.mode)) walk(path);
        else if (FS.isFile(st.mode)) out[path.slice('/data/'.length)] = FS.readFile(path);
      });
    }
    walk('/data');
    return out;
  }

  function open(done) {
    var req;
    try {
      if (typeof indexedDB === 'undefined') throw new Error('IndexedDB is not offered');
      req = indexedDB.open(DB_NAME, 1);
    } catch (e) {
      return done(e);
    }
    req.onupgradeneeded = function () { req.result.createObjectStore(STORE); };
    req.onsuccess = function () { done(null, req.result); };
    req.onerror = function () { done(req.error || new Error('IndexedDB refused')); };
    req.onblocked = function () { done(new Error('IndexedDB is blocked by another tab')); };
  }

  // Writes the whole set of player files as one transaction: a reload or a full disk before it
  // completes leaves the previous set, whole.
  function copyOut() {
    pending = false;
    if (!db) return;
    if (busy) { again = true; return; }
    busy = true;
    var files = playerFiles();
    var tx;
    try {
      tx = db.transaction([STORE], 'readwrite');
    } catch (e) {
      busy = false;
      notice('Saving to the browser failed (' + e.message + '). The game goes on; the last save kept stays.', 'error');
      return;
    }
    var store = tx.objectStore(STORE);
    var keys = store.getAllKeys();
    var thrown = null;  // some browsers refuse a write at once instead of failing the transaction
    keys.onsuccess = function () {
      try {
        keys.result.forEach(function (k) { if (!(k in files)) store.delete(k); });
        Object.keys(files).forEach(function (k) { store.put(files[k], k); });
      } catch (e) {
        thrown = e;
        try { tx.abort(); } catch (ignored) { /* it has ended already */ }
      }
    };
    function finish() {
      busy = false;
      if (again) { again = false; copyOut(); }
    }
    tx.oncomplete = function () {
      if (Module.gloamSaved) Module.gloamSaved();
      finish();
    };
    tx.onabort = function () {
      var err = tx.error || thrown;
      var full = err && (err.name === 'QuotaExceededError');
      notice(full ? 'Saving failed: the browser\'s storage for this page is full. The game goes on; the last save kept stays.'
                  : 'Saving to the browser failed (' + (err ? err.name + ': ' + err.message : 'aborted') +
                    '). The game goes on; the last save kept stays.', 'error');
      finish();
    };
  }

  // Restores the player's files into /data; then links the content in.
  function restore(done) {
    open(function (err, opened) {
      if (err) {
        notice('This browser refused to keep data for the page (' + (err.message || err) +
               '): the game plays, but saves and settings are lost when the page closes.', 'warn');
        return done();
      }
      db = opened;
      var tx = db.transaction([STORE], 'readonly');
      var store = tx.objectStore(STORE);
      var keys = store.getAllKeys();
      var values = store.getAll();
      tx.oncomplete = function () {
        keys.result.forEach(function (k, i) {
          if (typeof k !== 'string' || k.indexOf('..') >= 0 || k.charAt(0) === '/') return;
          var path = '/data/' + k;
          try {
            FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
            FS.writeFile(path, values.result[i]);
          } catch (e) {
            console.warn('gloam: a stored file could not be restored: ' + k);
          }
        });
        done();
      };
      tx.onabort = tx.onerror = function () {
        notice('The saved games could not be read from the browser (' + (tx.error ? tx.error.message : 'error') +
               '). The game starts fresh; nothing stored was changed.', 'warn');
        db = null;  // never overwrite what could not be read
        done();
      };
    });
  }

  return {
    start: function () {
      FS.mkdirTree('/data');
      Module.addRunDependency('gloam-storage');
      restore(function () { Module.removeRunDependency('gloam-storage'); });
    },
    changed: function () {
      if (pending) return;
      pending = true;
      setTimeout(copyOut, 0);
    },
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () { gloamStorage.start(); });
Module.gloamStorageChanged = gloamStorage.changed;
// The game's state for the page's scripts (tests, benchmark): see gloam_status in web_main.cpp.
Module.gloamStatus = function () {
  if (!Module['_gloam_status']) return {};
  return JSON.parse(UTF8ToString(Module['_gloam_status']()));
};

// The rooms' packages (see src/app/web/room_packages.h): fetched when the game asks, their files
// written into the asset folder, and the game told. A fetch that fails or hangs is reported to
// the game, which shows why and goes on; the player's files are never touched by it.
Module.gloamPackageLog = [];  // { url, ok, bytes, ms, why } of every fetch, for tests and benchmarks
Module.gloamFetchPackage = (function () {
  var TIMEOUT_MS = 30000;
  var index = null;
  function files(url) {
    if (!index) index = JSON.parse(FS.readFile('/assets/packages.json', { encoding: 'utf8' }));
    for (var i = 0; i < index.packages.length; i++) if (index.packages[i].url === url) return index.packages[i].files;
    return null;
  }
  function tell(id, ok, why, entry) {
    entry.ok = ok;
    entry.why = why;
    entry.ms = performance.now() - entry.start;
    Module.gloamPackageLog.push(entry);
    Module.ccall('gloam_package_arrived', null, ['number', 'number', 'string'], [id, ok ? 1 : 0, why]);
  }
  return function (id, url, dir) {
    var entry = { url: url, start: performance.now(), bytes: 0 };
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var timer = setTimeout(function () { if (controller) controller.abort(); }, TIMEOUT_MS);
    fetch(url, controller ? { signal: controller.signal } : {}).then(function (res) {
      if (!res.ok) throw new Error(res.status + ' ' + res.statusText);
      return res.arrayBuffer();
    }).then(function (buf) {
      clearTimeout(timer);
      entry.bytes = buf.byteLength;
      var list = files(url);
      if (!list) throw new Error('the package is not in the index');
      // Checked whole before anything is written: a short package writes nothing.
      list.forEach(function (f) {
        if (f[1] + f[2] > buf.byteLength) throw new Error('the package is shorter than its index (' + buf.byteLength + ' bytes)');
      });
      list.forEach(function (f) {
        var path = dir + '/' + f[0];
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, new Uint8Array(buf, f[1], f[2]));
      });
      tell(id, true, '', entry);
    }).catch(function (e) {
      clearTimeout(timer);
      var why = e && e.name === 'AbortError' ? 'no answer in ' + TIMEOUT_MS / 1000 + ' s'
              : e && e.name === 'TypeError' ? 'the connection failed' : (e && e.message) || String(e);
      tell(id, false, why, entry);
    });
  };
})();
