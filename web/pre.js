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
  // The page is going (a reload, a closed tab): a sync reads IndexedDB before it writes, and
  // the page may be gone before that read returns. Every file of the folder is put in one
  // transaction made now, in IDBFS's own form (so a later sync sees it current), and
  // committed at once. Needs the database IDBFS opened when it loaded the folder.
  Module['qmxStoreNow'] = function () {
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
