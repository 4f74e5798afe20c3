// Runs inside qmx.js before main: the persistent folder /save lives in IndexedDB (IDBFS). It is
// loaded before the game starts and written back after each completed write (the game calls
// Module.qmxSyncData through Application::onDataWritten), so a reload or a closed tab keeps the
// profile. Also the test hook: window.qmx.probe(name), scene(), profile().
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('qmx-save');
  FS.syncfs(true, function (err) {
    if (err) console.log('[warning] Cannot load the saved data: ' + err);
    removeRunDependency('qmx-save');
  });
});

(function () {
  // One sync at a time; writes that land during a sync are picked up by one more sync after it.
  var syncing = false;
  var again = false;
  Module['qmxSyncCount'] = 0;
  Module['qmxSyncData'] = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.log('[warning] Cannot store the saved data: ' + err);
      else Module['qmxSyncCount']++;
      if (again) {
        again = false;
        Module['qmxSyncData']();
      }
    });
  };
  Module['qmxSyncIdle'] = function () { return !syncing && !again; };
})();

if (typeof window !== 'undefined') {
  window.qmx = {
    // Any probe the game publishes ("topState", "scene", "profile" ...); '' when none.
    probe: function (name) { return Module.ccall('qmx_probe', 'string', ['string'], [name]); },
    topState: function () { return window.qmx.probe('topState'); },
    scene: function () { return window.qmx.probe('scene'); },
    profile: function () {
      var text = window.qmx.probe('profile');
      return text ? JSON.parse(text) : null;
    },
    control: function (text) {
      var j = Module.ccall('qmx_control', 'string', ['string'], [text]);
      return j ? JSON.parse(j) : null;
    },
    state: function () { return JSON.parse(Module.ccall('qmx_state', 'string', [], [])); },
    // Files in the persistent folder: name -> {size, mtime (ms)}.
    dataFiles: function () {
      var out = {};
      FS.readdir('/save').forEach(function (n) {
        if (n === '.' || n === '..') return;
        var st = FS.stat('/save/' + n);
        out[n] = { size: st.size, mtime: st.mtime.getTime() };
      });
      return out;
    },
    synced: function () { return Module['qmxSyncIdle'](); },
  };
}
