// The page around the game: a progress bar while the package loads, readable messages when the
// browser lacks WebGL 2 or loading fails, notices from the storage layer, and on a phone's first
// tap full screen, landscape and sound (browsers hold all three until a gesture).
(function () {
  'use strict';
  var loading = document.getElementById('loading');
  var barFill = document.getElementById('bar-fill');
  var loadingText = document.getElementById('loading-text');
  var messageBox = document.getElementById('message');
  var noticeBox = document.getElementById('notice');
  var roomLoading = document.getElementById('room-loading');
  var canvas = document.getElementById('canvas');
  var started = false;
  var noticeTimer = 0;

  window.gloamPage = { loadStart: performance.now(), firstFrame: 0, saves: 0, notices: [], roomWaits: 0 };

  var shown = false;
  // The first message stays: it names the cause, what follows is its echo.
  function showMessage(text) {
    if (shown) return;
    shown = true;
    loading.classList.add('hidden');
    messageBox.textContent = '';
    var p = document.createElement('p');
    p.textContent = text;
    messageBox.appendChild(p);
    messageBox.classList.remove('hidden');
  }

  // A line at the bottom that fades after a while; the game keeps running under it.
  function notice(text, kind) {
    window.gloamPage.notices.push(text);
    (kind === 'error' ? console.warn : console.info)('gloam: ' + text);
    noticeBox.textContent = text;
    noticeBox.classList.remove('hidden');
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(function () { noticeBox.classList.add('hidden'); }, 8000);
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  if (!hasWebGL2()) {
    showMessage('gloam needs WebGL 2, and this browser does not offer it (or has it switched off). ' +
                'Try a current Firefox, Chrome, Edge or Safari, with hardware acceleration on.');
    return;
  }

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    // The game's log: warnings, not errors; a fatal error reaches the page as a message.
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && +m[2] > 0) {
        var frac = Math.min(1, +m[1] / +m[2]);
        barFill.style.width = (frac * 100).toFixed(1) + '%';
        loadingText.textContent = 'Loading… ' + Math.floor(+m[1] / 1048576) + ' of ' +
                                  Math.round(+m[2] / 1048576) + ' MB';
      } else if (text) {
        loadingText.textContent = text.replace(/\.\.\./g, '…');
      }
    },
    monitorRunDependencies: function (left) {
      if (left === 0) loadingText.textContent = 'Starting…';
    },
    onAbort: function (what) {
      showMessage('The game stopped: ' + what + '. Reload the page to try again.');
    },
    gloamShowMessage: showMessage,
    // The game's full-screen setting: the page itself, when the browser allows it.
    gloamFullscreen: function (on) {
      var root = document.documentElement;
      try {
        var active = !navigator.userActivation || navigator.userActivation.isActive;
        if (on && active && !document.fullscreenElement && root.requestFullscreen) {
          root.requestFullscreen({ navigationUI: 'hide' }).then(lockLandscape, function () {});
        } else if (!on && document.fullscreenElement && document.exitFullscreen) {
          document.exitFullscreen().catch(function () {});
        }
      } catch (e) { /* refused: the page stays as it is */ }
    },
    gloamNotice: notice,
    // The game waits for a room's pictures (1) or has them (0).
    gloamLoading: function (on) {
      roomLoading.classList.toggle('hidden', !on);
      if (on) window.gloamPage.roomWaits++;
    },
    gloamSaved: function () { window.gloamPage.saves++; },
    gloamFirstFrame: function () {
      started = true;
      window.gloamPage.firstFrame = performance.now();
      loading.classList.add('hidden');
      canvas.focus();
    },
  };

  // Loading failures reach here too, a moment before the request that failed is reported.
  window.addEventListener('error', function (e) {
    if (started) return;
    setTimeout(function () {
      showMessage('The game could not load: ' + (e.message || 'an error') + '. Reload the page to try again.');
    }, 200);
  });

  // The package's download fails without a word from the browser: report it.
  var xhrOpen = XMLHttpRequest.prototype.open;
  XMLHttpRequest.prototype.open = function (method, url) {
    this.addEventListener('load', function () {
      if (this.status >= 400) showMessage('The game\'s data (' + url + ') could not be loaded: ' +
                                          this.status + ' ' + this.statusText + '.');
    });
    this.addEventListener('error', function () {
      showMessage('The game\'s data (' + url + ') could not be loaded: the connection failed.');
    });
    return xhrOpen.apply(this, arguments);
  };

  // The first touch: full screen, held sideways, and sound. Mouse users keep their window.
  var asked = false;
  function firstTouch() {
    if (asked) return;
    asked = true;
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request && !document.fullscreenElement) {
      try {
        var p = request.call(root, { navigationUI: 'hide' });
        if (p && p.then) p.then(lockLandscape, function () {});
      } catch (e) { /* refused: the page still fills the screen */ }
    }
  }
  function lockLandscape() {
    if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
  }
  function resumeSound() {
    var sdl = window.Module && window.Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  document.addEventListener('touchend', function () { firstTouch(); resumeSound(); }, { capture: true, passive: true });
  document.addEventListener('mousedown', resumeSound, { capture: true, passive: true });
  document.addEventListener('keydown', resumeSound, { capture: true, passive: true });
  // No page gestures: pinch, double-tap zoom, the long-press menu, dragging the page.
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('touchmove', function (e) { e.preventDefault(); }, { passive: false });

  var script = document.createElement('script');
  script.src = 'gloam.js';
  script.async = true;
  script.onerror = function () { showMessage('The game\'s script (gloam.js) could not be loaded.'); };
  document.body.appendChild(script);
})();
