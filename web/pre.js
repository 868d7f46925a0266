// The game's glue to the browser, run inside the module before the game starts: saved
// progress in IndexedDB, the share sheet and the clipboard, the device's orientation, and
// the end of a run. The page (index.html) sets Module up and handles the first tap.

// The data directory (--data-dir /save) is an IndexedDB file system, read in before main().
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('th-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('timber-haul: the saved progress could not be read from the browser: ' + err);
    removeRunDependency('th-saves');
  });
});

// Every save is copied to IndexedDB, one copy at a time; thSaves counts the finished ones.
Module.thSaves = 0;
var thPersisting = false, thPersistAgain = false;
Module.thPersist = function () {
  if (thPersisting) { thPersistAgain = true; return; }
  thPersisting = true;
  FS.syncfs(false, function (err) {
    thPersisting = false;
    if (err) console.error('timber-haul: the progress could not be stored in the browser: ' + err);
    else Module.thSaves++;
    if (thPersistAgain) { thPersistAgain = false; Module.thPersist(); }
  });
};
Module.thSaving = function () { return thPersisting || thPersistAgain; };

// A hidden page may be dropped without another word: what is not saved yet is saved now.
function thSaveNow() {
  if (Module.calledRun && Module._th_save_progress) Module._th_save_progress();
}
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') thSaveNow();
});
window.addEventListener('pagehide', thSaveNow);

// The clipboard, through the asynchronous API where the page may use it, else a selection.
Module.thCopy = function (text) {
  Module.thCopied = text;
  function bySelection() {
    var area = document.createElement('textarea');
    area.value = text;
    area.style.position = 'fixed';
    area.style.opacity = '0';
    document.body.appendChild(area);
    area.select();
    try { document.execCommand('copy'); } catch (e) { /* nothing more to try */ }
    area.remove();
  }
  if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).catch(bySelection);
  else bySelection();
};

// The share sheet where the browser has one (1), else the clipboard (0).
Module.thShare = function (text) {
  if (!navigator.share) { Module.thCopy(text); return 0; }
  navigator.share({ text: text }).catch(function (e) {
    if (e && e.name !== 'AbortError') Module.thCopy(text);
  });
  return 1;
};

// The latest device orientation, read by the game each frame (count moves with each event).
Module.thOrientation = null;
window.addEventListener('deviceorientation', function (e) {
  if (e.beta === null || e.gamma === null) return;
  var o = Module.thOrientation || (Module.thOrientation = { count: 0 });
  o.beta = e.beta;
  o.gamma = e.gamma;
  o.angle = screen.orientation ? screen.orientation.angle : (window.orientation || 0);
  o.count++;
});

// The run has ended with this exit status (0: a normal end).
Module.thExit = Module.thExit || function (status) {};
