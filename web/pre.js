// Runs inside qmx.js before main: the persistent folder /save lives in IndexedDB (IDBFS). It is
// loaded before the game starts and written back after each completed write (the game calls
// Module.qmxSyncData through Application::onDataWritten), so a reload or a closed tab keeps the
// profile. Also the test hook: window.qmx.probe(name), scene(), profile(), verifyReplay(bytes).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('qmx-save');
  FS.syncfs(true, function (err) {
    if (err) console.log('[warning] Cannot load the saved data: ' + err);
    // Files the last page kept as it went (see qmxStoreNow) and IndexedDB may lack.
    if (Module['qmxRestorePending']()) Module['qmxSyncData']();
    removeRunDependency('qmx-save');
  });
});

(function () {
  // One sync at a time; writes that land during a sync are picked up by one more sync after it.
  var syncing = false;
  var again = false;
  // When the last sync that completed began: files changed since may not be in IndexedDB.
  var syncedFrom = 0;
  var PENDING = 'qmx-pending:';
  Module['qmxSyncCount'] = 0;
  Module['qmxSyncData'] = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    var began = Date.now();
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.log('[warning] Cannot store the saved data: ' + err);
      else {
        Module['qmxSyncCount']++;
        syncedFrom = began;
        // What was kept by hand before this sync began is in IndexedDB now.
        try {
          for (var i = localStorage.length - 1; i >= 0; i--) {
            var k = localStorage.key(i);
            if (k && k.indexOf(PENDING) === 0 && JSON.parse(localStorage.getItem(k)).mtime < began)
              localStorage.removeItem(k);
          }
        } catch (e) {}
      }
      if (again) {
        again = false;
        Module['qmxSyncData']();
      }
    });
  };
  Module['qmxSyncIdle'] = function () { return !syncing && !again; };
  // The page is going (a reload, a closed tab): a sync reads IndexedDB before it writes, and
  // the page is gone before that read returns; a transaction begun now may be dropped with the
  // page too. So every file changed since the last completed sync (the profile, the options:
  // small) is also kept in localStorage, which is written before the handler returns; the next
  // page puts them back where IndexedDB has an older copy, and drops them once synced.
  function keepPending() {
    var kept = 0;
    var walk = function (dir) {
      FS.readdir(dir).forEach(function (n) {
        if (n === '.' || n === '..') return;
        var path = dir + '/' + n;
        var st = FS.stat(path);
        if (FS.isDir(st.mode)) return walk(path);
        if (st.mtime.getTime() < syncedFrom || st.size > 262144) return;
        var bytes = FS.readFile(path);
        var text = '';
        for (var i = 0; i < bytes.length; i += 8192)
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
        localStorage.setItem(PENDING + path, JSON.stringify({ mtime: st.mtime.getTime(), data: btoa(text) }));
        kept++;
      });
    };
    try {
      walk('/save');
    } catch (e) {
      console.log('[warning] Cannot keep the saved data: ' + e);
    }
    return kept;
  }
  // Back from localStorage: a kept file newer than the loaded one replaces it. True when any did.
  Module['qmxRestorePending'] = function () {
    var restored = false;
    try {
      for (var i = 0; i < localStorage.length; i++) {
        var k = localStorage.key(i);
        if (!k || k.indexOf(PENDING + '/save/') !== 0) continue;
        var path = k.slice(PENDING.length);
        if (path.indexOf('..') >= 0) continue;
        try {
          var entry = JSON.parse(localStorage.getItem(k));
          var have = null;
          try { have = FS.stat(path).mtime.getTime(); } catch (e) {}
          if (have !== null && have >= entry.mtime) continue;
          var text = atob(entry.data);
          var bytes = new Uint8Array(text.length);
          for (var j = 0; j < text.length; j++) bytes[j] = text.charCodeAt(j);
          FS.writeFile(path, bytes);
          FS.utime(path, entry.mtime, entry.mtime);
          restored = true;
        } catch (e) {
          console.log('[warning] Cannot restore ' + path + ': ' + e);
        }
      }
    } catch (e) {
      console.log('[warning] Cannot restore the kept data: ' + e);
    }
    return restored;
  };
  // Also into IndexedDB, in one transaction made now, in IDBFS's own form (so a later sync sees
  // it current), committed at once, for when the page is only hidden and lives on.
  Module['qmxStoreNow'] = function () {
    keepPending();
    var db = IDBFS.dbs['/save'];
    if (!db) {
      Module['qmxSyncData']();
      return false;
    }
    try {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      var walk = function (dir) {
        FS.readdir(dir).forEach(function (n) {
          if (n === '.' || n === '..') return;
          var path = dir + '/' + n;
          IDBFS.loadLocalEntry(path, function (err, entry) {
            if (err) return;
            store.put(entry, path);
            if (FS.isDir(entry['mode'])) walk(path);
          });
        });
      };
      walk('/save');
      if (tx.commit) tx.commit();
      Module['qmxStoredNow'] = (Module['qmxStoredNow'] || 0) + 1;
      return true;
    } catch (e) {
      console.log('[warning] Cannot store the saved data now: ' + e);
      return false;
    }
  };
})();

// Browsers start audio suspended until a user gesture. Emscripten's own resume listens to
// touchstart, which is no gesture on phones (touchend is): resume OpenAL's contexts on every
// gesture until they run.
if (typeof window !== 'undefined') {
  var qmxResumeAudio = function () {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    var waiting = false;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state !== 'running') {
        waiting = true;
        c.audioCtx.resume();
      }
    }
    if (!waiting && Object.keys(AL.contexts).length) {
      ['touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function (t) {
        window.removeEventListener(t, qmxResumeAudio, true);
      });
    }
  };
  ['touchend', 'mousedown', 'keydown', 'pointerup'].forEach(function (t) {
    window.addEventListener(t, qmxResumeAudio, true);
  });
  Module['qmxAudioState'] = function () {
    if (typeof AL === 'undefined' || !AL.contexts) return 'none';
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx) return c.audioCtx.state;
    }
    return 'none';
  };
}

if (typeof window !== 'undefined') {
  window.qmx = {
    audio: function () { return Module['qmxAudioState'](); },
    // Any probe the game publishes ("topState", "scene", "profile" ...); '' when none.
    probe: function (name) { return Module.ccall('qmx_probe', 'string', ['string'], [name]); },
    topState: function () { return window.qmx.probe('topState'); },
    scene: function () { return window.qmx.probe('scene'); },
    profile: function () {
      var text = window.qmx.probe('profile');
      return text ? JSON.parse(text) : null;
    },
    control: function (text, within) {
      var j = Module.ccall('qmx_control', 'string', ['string', 'string'], [text, within || '']);
      return j ? JSON.parse(j) : null;
    },
    report: function () { return JSON.parse(Module.ccall('qmx_report', 'string', [], [])); },
    state: function () { return JSON.parse(Module.ccall('qmx_state', 'string', [], [])); },
    // Plays a replay (its bytes: an array or Uint8Array) through at once from the loadout and
    // returns what it came to: {matches, line, score, distance, fruit, premium, stateHash,
    // claimedStateHash, steps}, or {refused: why} / {error: why}.
    verifyReplay: function (bytes) {
      var path = '/tmp/qmx-verify.qrp';
      FS.writeFile(path, bytes instanceof Uint8Array ? bytes : new Uint8Array(bytes));
      var j = Module.ccall('qmx_command', 'string', ['string', 'string'], ['verifyReplay', path]);
      FS.unlink(path);
      return j ? JSON.parse(j) : null;
    },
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
    // Tests: puts a file (base64) into the persistent folder and stores it; the game reads it
    // on the next page load. Resolves once stored.
    putDataFile: function (name, base64) {
      var text = atob(base64);
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      FS.writeFile('/save/' + name, bytes);
      return new Promise(function (resolve, reject) {
        FS.syncfs(false, function (err) { if (err) reject(err); else resolve(); });
      });
    },
    // A file of the persistent folder as a list of bytes, and written back (tests start the
    // game from a given profile this way, as a copied save file would).
    readData: function (name) { return Array.from(FS.readFile('/save/' + name)); },
    writeData: function (name, bytes) { FS.writeFile('/save/' + name, new Uint8Array(bytes)); },
  };
}
