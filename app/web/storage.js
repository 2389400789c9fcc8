// The game's lasting store in a browser, set up before the game starts (linked in as a pre-js).
//
// The data folder "/data" is an in-memory file system mirrored to IndexedDB (IDBFS): it is
// filled from IndexedDB before main runs, and Module.spStorage.flush() copies changes back
// (the game calls it after every save). One tab of the game owns the store, through a Web Lock
// held for the life of the tab; a second tab plays without saving, as a second game on the
// desktop does. A browser that refuses IndexedDB (private mode, quota, disabled) leaves the
// game playing without saving; Module.spStorage.refusal says why, and nothing stored earlier is
// overwritten (no flush runs).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var storage = {
    ownsData: false,
    refusal: "",
    flushing: false,
    again: false,
    retried: false,
    // True while a save has not reached IndexedDB yet (tests wait on it).
    pending: function () {
      return storage.flushing || storage.again;
    },
    flush: function () {
      if (!storage.ownsData || storage.refusal) return;
      if (storage.flushing) {
        storage.again = true;
        return;
      }
      storage.flushing = true;
      FS.syncfs(false, function (error) {
        storage.flushing = false;
        // A file SQLite removed while the copy ran fails it; the next copy sees the folder as
        // it is now, so it is tried once more before a warning.
        if (error && !storage.retried) {
          storage.retried = true;
          storage.again = true;
        } else if (error) {
          console.warn("STORAGE: saving to the browser's store failed: " + error);
        }
        if (!error) storage.retried = false;
        if (storage.again) {
          storage.again = false;
          storage.flush();
        }
      });
    },
  };
  Module.spStorage = storage;
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("sp-storage");

  function load() {
    FS.syncfs(true, function (error) {
      if (error) storage.refusal = "IndexedDB unavailable: " + (error.message || error);
      removeRunDependency("sp-storage");
    });
  }

  function refuse(why) {
    storage.refusal = why;
    removeRunDependency("sp-storage");
  }

  if (typeof indexedDB === "undefined" || indexedDB === null) {
    storage.ownsData = true;
    refuse("IndexedDB is not available");
    return;
  }
  if (!navigator.locks) {
    // No Web Locks (an old browser): this tab owns the store.
    storage.ownsData = true;
    load();
    return;
  }
  navigator.locks.request("shape-puzzle-data", { ifAvailable: true }, function (lock) {
    storage.ownsData = lock !== null;
    load();
    // Held until the tab closes.
    return lock ? new Promise(function () {}) : undefined;
  });
});
