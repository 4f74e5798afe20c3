// The page side of the browser build: the Module object qmx.js picks up, the loading bar, and
// the canvas kept at its CSS size x devicePixelRatio (the game reads it every frame).
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var statusText = document.getElementById('status');
  var fill = document.getElementById('fill');

  function fitCanvas() {
    var dpr = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    var h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  window.addEventListener('resize', fitCanvas);
  window.addEventListener('orientationchange', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  fitCanvas();

  // The safe-area insets in CSS pixels: top, right, bottom, left.
  var safeArea = document.getElementById('safe-area');
  function safeInsets() {
    var st = getComputedStyle(safeArea);
    return [st.paddingTop, st.paddingRight, st.paddingBottom, st.paddingLeft].map(function (v) {
      return parseFloat(v) || 0;
    });
  }

  function showError(text) {
    loading.style.display = '';
    loading.className = 'error';
    statusText.textContent = text;
  }

  // A tab cannot close itself: when the game quits ("Quit", refusing the terms) the page
  // becomes a plain closing page, the game's last picture gone.
  function showClosed(text) {
    canvas.style.display = 'none';
    loading.style.display = '';
    loading.className = 'closed';
    statusText.textContent = text;
  }

  // The hidden text input: the game calls begin() when a text field's edit starts (and when
  // the game changed its text), end() when it ends. Its keys stay its own (the game's window
  // listeners would type them a second time); the value goes to the game whole, with the caret.
  var textInput = document.getElementById('text-input');
  var editing = false;
  var encoder = new TextEncoder();
  function utf8Length(s) { return encoder.encode(s).length; }
  function sendText() {
    var v = textInput.value;
    var caret = textInput.selectionStart == null ? v.length : textInput.selectionStart;
    Module.ccall('qmx_text_changed', null, ['string', 'number'], [v, utf8Length(v.slice(0, caret))]);
  }
  function finish(keep) {
    if (!editing) return;
    editing = false;
    sendText();
    Module.ccall('qmx_text_done', null, ['number'], [keep ? 1 : 0]);
    textInput.blur();
  }
  textInput.addEventListener('input', function () { if (editing) sendText(); });
  textInput.addEventListener('keydown', function (e) {
    e.stopPropagation();
    if (!editing || e.isComposing) return;  // Enter while composing commits the composition
    if (e.key === 'Enter') { e.preventDefault(); finish(true); }
    else if (e.key === 'Escape') { e.preventDefault(); finish(false); }
  });
  // Caret moves (arrows, a tap in the text) change no value: send them as they settle.
  textInput.addEventListener('keyup', function (e) { e.stopPropagation(); if (editing) sendText(); });
  textInput.addEventListener('keypress', function (e) { e.stopPropagation(); });
  // The keyboard closed ("Done" on some phones, the back button): the edit ends, text kept.
  textInput.addEventListener('blur', function () { finish(true); });
  function placeInput(x, y, w, h) {
    textInput.style.left = x + 'px';
    textInput.style.top = y + 'px';
    textInput.style.width = Math.max(10, w) + 'px';
    textInput.style.height = Math.max(10, h) + 'px';
  }
  // The field moves when the screen is laid out again (the keyboard shrinks the viewport, the
  // phone turns): the input follows it every frame of the edit, so the browser keeps the
  // field, not the old place, in view above the keyboard.
  function followField() {
    if (!editing) return;
    var r = Module.ccall('qmx_text_field_rect', 'string', [], []);
    if (r) placeInput.apply(null, r.split(',').map(Number));
    requestAnimationFrame(followField);
  }
  var textApi = {
    begin: function (text, limit, caretBytes, x, y, w, h) {
      var fresh = !editing;
      editing = true;
      textInput.maxLength = limit > 0 ? limit : 524288;
      if (textInput.value !== text) textInput.value = text;
      placeInput(x, y, w, h);
      if (document.activeElement !== textInput) textInput.focus({ preventScroll: true });
      if (fresh) {
        // A new edit selects the whole text, as desktop fields do: what the keyboard types
        // replaces the prefilled name instead of joining it.
        textInput.setSelectionRange(0, textInput.value.length);
        requestAnimationFrame(followField);
        return;
      }
      // Byte offset -> UTF-16 index.
      var i = 0;
      while (i < text.length && utf8Length(text.slice(0, i)) < caretBytes) i++;
      textInput.setSelectionRange(i, i);
    },
    end: function () {
      editing = false;
      if (document.activeElement === textInput) textInput.blur();
    },
    active: function () { return editing && document.activeElement === textInput; },
  };

  // Full screen is the page's, and browsers grant it only inside the player's gesture.
  function toggleFullScreen() {
    var el = document.documentElement;
    var request = el.requestFullscreen || el.webkitRequestFullscreen;
    var exit = document.exitFullscreen || document.webkitExitFullscreen;
    var full = document.fullscreenElement || document.webkitFullscreenElement;
    try {
      var p = full ? exit.call(document) : request.call(el, { navigationUI: 'hide' });
      if (p && p.catch) p.catch(function (e) { console.log('[warning] Full screen: ' + e); });
    } catch (e) {
      console.log('[warning] Full screen: ' + e);  // not offered here (an iPhone's Safari)
    }
  }

  // A finger lifted (or the mouse released) on one of the game's controls that the page must
  // answer itself, here, inside the gesture's handler. On a text field the input takes the
  // focus: the only place a phone opens its keyboard for. The game starts the edit on its
  // next frame (begin()); if it does not (the tap did not click the field after all), the
  // focus is given back. On the full-screen box, the page goes full screen (or back); the box
  // follows the page's real state.
  function pageGesture(clientX, clientY) {
    if (!window.Module.qmxRunning || editing) return;
    var r = canvas.getBoundingClientRect();
    var action = Module.ccall('qmx_page_action_at', 'string', ['number', 'number'], [clientX - r.left, clientY - r.top]);
    if (action === 'fullScreen') toggleFullScreen();
    if (action !== 'text') return;
    textInput.focus({ preventScroll: true });
    var frames = 0;
    var check = function () {
      if (editing) return;
      if (++frames < 10) requestAnimationFrame(check);
      else if (document.activeElement === textInput) textInput.blur();
    };
    requestAnimationFrame(check);
  }
  window.addEventListener('touchend', function (e) {
    var t = e.changedTouches[0];
    if (t && e.touches.length === 0) pageGesture(t.clientX, t.clientY);
  }, true);
  window.addEventListener('mouseup', function (e) {
    if (e.button === 0) pageGesture(e.clientX, e.clientY);
  }, true);

  // Hidden (another app, the tab switcher) or going (reload, a closed tab): nothing later is
  // sure to run. A name being typed goes into its field, the game pauses now (which records a
  // finished run and saves it), and the saved folder is written to IndexedDB at once.
  function leaving() {
    if (!window.Module.qmxRunning) return;
    if (editing) {
      editing = false;
      var v = textInput.value;
      var caret = textInput.selectionStart == null ? v.length : textInput.selectionStart;
      Module.ccall('qmx_text_commit', null, ['string', 'number'], [v, utf8Length(v.slice(0, caret))]);
      textInput.blur();
    }
    Module.ccall('qmx_page_hidden', null, [], []);
    if (Module.qmxStoreNow) Module.qmxStoreNow();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  }, true);
  window.addEventListener('pagehide', leaving);

  // ?scene=NAME starts in that scene, ?seed=N seeds every run (as on the command line).
  var args = ['--data-dir', '/save', '--content-dir', '/data'];
  var query = new URLSearchParams(location.search);
  if (query.get('scene')) args.push('--scene', query.get('scene'));
  if (query.get('seed')) args.push('--track-seed', query.get('seed'));

  window.Module = {
    canvas: canvas,
    // The persistent folder is IndexedDB-backed at /save; content is preloaded at /data.
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    // Emscripten reports "Downloading data... (12/345)" while it fetches qmx.data.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) fill.style.width = (100 * parseFloat(m[1]) / parseFloat(m[2])).toFixed(1) + '%';
      if (text) statusText.textContent = text.replace(/\s*\(.*\)\s*$/, '');
    },
    monitorRunDependencies: function (left) {
      if (left === 0) fill.style.width = '100%';
    },
    onRuntimeInitialized: function () { fitCanvas(); },
    // Called by the game after its first frame is drawn.
    onFirstFrame: function () {
      loading.style.display = 'none';
      window.qmxFirstFrameTime = performance.now();
      // The offline copy (sw.js), once the game runs, so it does not slow the first load.
      if ('serviceWorker' in navigator && window.isSecureContext) {
        window.qmxServiceWorker = navigator.serviceWorker.register('sw.js').catch(function (e) {
          console.log('[warning] No offline copy: ' + e);
        });
      }
    },
    // main returns at once in the browser; without a running game it could not start.
    postRun: [function () {
      if (!window.Module.qmxRunning) showError('The game could not start (the console says why).');
    }],
    onQuit: function () { showClosed('Thanks for playing. Reload the page to play again.'); },
    onAbort: function (what) { showError('The game stopped: ' + what); },
    fitCanvas: fitCanvas,
    qmxTextInput: textApi,
    qmxSafeInsets: safeInsets,
  };
  window.addEventListener('error', function (e) {
    if (loading.style.display !== 'none') showError('Error: ' + e.message);
  });
})();
