// Before the game starts: ICU finds its data in the packed files, and the store's folder /store
// is the browser's persistent storage (IndexedDB), read back in full before main() runs.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.ICU_DATA = '/icu';
  FS.mkdir('/store');
  FS.mount(IDBFS, {}, '/store');
  addRunDependency('store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('store: the browser storage could not be read (' + err + '); the game starts anew');
    removeRunDependency('store');
  });
});

// Called after every frame (sirFrames counts them): when a file of /store changed, it is copied to IndexedDB. One copy
// runs at a time; changes made meanwhile go in the next. sirStoreSaved() resolves once
// everything written so far is in IndexedDB.
(function () {
  var seen = null, busy = false, again = false, waiting = [];
  function stamp() {
    var s = '';
    FS.readdir('/store').forEach(function (name) {
      if (name === '.' || name === '..') return;
      var st = FS.stat('/store/' + name);
      s += name + ':' + st.mtime.getTime() + ':' + st.size + ';';
    });
    return s;
  }
  function copy() {
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('store: could not save to the browser storage: ' + err);
      if (again) { again = false; copy(); return; }
      var done = waiting; waiting = [];
      done.forEach(function (f) { f(); });
    });
  }
  Module.sirFrames = 0;
  Module.sirAfterFrame = function () {
    Module.sirFrames++;
    Module.sirPersist();
  };
  Module.sirPersist = function () {
    var now = stamp();
    if (now === seen) return;
    seen = now;
    if (busy) again = true; else copy();
  };
  Module.sirStoreSaved = function () {
    Module.sirPersist();
    return new Promise(function (resolve) { if (busy) waiting.push(resolve); else resolve(); });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && Module.calledRun) Module.sirPersist();
  });
})();

// The playing game's stream lines ({time, line}), the last few thousand, for tests and for
// looking at a page from the browser's console.
Module.sirStream = [];
Module.sirStreamLine = function (time, line) {
  Module.sirStream.push({ time: time, line: line });
  if (Module.sirStream.length > 5000) Module.sirStream.splice(0, 1000);
};
