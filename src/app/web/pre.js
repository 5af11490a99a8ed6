// Runs inside the game's module before main: the saved progress comes back from IndexedDB, the web fonts
// are loaded before the first text is drawn, and every write to the data folder is saved back.
(function() {
  var dataDir = '/tileduel';
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function() {
    // One page at a time owns the saves: a second tab would load them and then overwrite the first's. A
    // page that finds them taken waits (a reload's old page lets go a moment later; another tab when closed).
    if (navigator.locks && navigator.locks.request) {
      addRunDependency('tileduel-lock');
      var status = document.getElementById('status');
      var own = function() {
        if (status) status.textContent = 'Loading Tile Duel\u2026';
        removeRunDependency('tileduel-lock');
        return new Promise(function() {});  // held while the page lives
      };
      navigator.locks.request('tileduel-data', {ifAvailable: true}, function(lock) {
        if (lock) return own();
        if (status) status.textContent = 'Tile Duel is open in another tab of this browser: close it to play here.';
        console.warn('tileduel: another page holds the saved progress; waiting for it');
        navigator.locks.request('tileduel-data', own);
      });
    }
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('tileduel-saves');
    FS.syncfs(true, function(err) {
      if (err) console.error('tileduel: the saved progress could not be read (' + err + '); starting fresh');
      removeRunDependency('tileduel-saves');
    });
    if (document.fonts && document.fonts.load) {
      addRunDependency('tileduel-fonts');
      var done = function() { removeRunDependency('tileduel-fonts'); };
      Promise.all([document.fonts.load('500 32px Quicksand'), document.fonts.load('700 32px Quicksand')]).then(done, function(e) {
        console.warn('tileduel: the rounded font did not load (' + e + '); texts use the browser\'s sans-serif');
        done();
      });
    }

    // Any change under the data folder marks it for the next save.
    var dirty = false, saving = false;
    var inData = function(path) { return typeof path === 'string' && path.indexOf(dataDir + '/') === 0; };
    var watch = function(name, pathOf) {
      var original = FS[name];
      FS[name] = function() {
        if (inData(pathOf.apply(null, arguments))) dirty = true;
        return original.apply(FS, arguments);
      };
    };
    watch('write', function(stream) { return stream && stream.path; });
    watch('truncate', function(path) { return typeof path === 'string' ? path : path && path.path; });
    watch('ftruncate', function(fd) { var s = FS.getStream(fd); return s && s.path; });
    watch('unlink', function(path) { return path; });
    watch('rename', function(from) { return from; });

    Module.tileduelSave = function() {
      if (!dirty || saving) return;
      dirty = false;
      saving = true;
      FS.syncfs(false, function(err) {
        saving = false;
        if (err) {
          console.error('tileduel: saving progress failed (' + err + '); trying again');
          dirty = true;
          setTimeout(Module.tileduelSave, 1000);
        } else if (dirty) {
          // Written while this save ran: saved now, since a still page runs no frame that would.
          Module.tileduelSave();
        }
      });
    };
    // Also when the page goes away or to the background, where frames stop.
    var saveNow = function() { Module.tileduelSave(); };
    window.addEventListener('pagehide', saveNow);
    document.addEventListener('visibilitychange', function() { if (document.hidden) saveNow(); });
  });
})();
