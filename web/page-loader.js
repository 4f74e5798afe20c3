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
  fitCanvas();

  function showError(text) {
    loading.style.display = '';
    loading.className = 'error';
    statusText.textContent = text;
  }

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
    },
    // main returns at once in the browser; without a running game it could not start.
    postRun: [function () {
      if (!window.Module.qmxRunning) showError('The game could not start (the console says why).');
    }],
    onQuit: function () { showError('Thanks for playing. Reload the page to play again.'); },
    onAbort: function (what) { showError('The game stopped: ' + what); },
    fitCanvas: fitCanvas,
  };
  window.addEventListener('error', function (e) {
    if (loading.style.display !== 'none') showError('Error: ' + e.message);
  });
})();
