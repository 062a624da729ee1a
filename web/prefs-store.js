// The game's preferences, kept where the browser keeps them. The program reads and writes them
// in local storage, synchronously, under keys starting "tintwell." (engine/prefs). Local storage
// alone is not safe: a browser may clear a site's local storage after some days without a visit.
// So this script asks for persistent storage, keeps a copy of every "tintwell." key in IndexedDB
// (one record per key, the same keys and values), and before the program starts puts that copy
// back when local storage has lost the store. The page starts the program only once `ready`
// has settled, so the program's first read already sees the restored values; `ready` waits for
// IndexedDB only when local storage has lost the store (or never had it).
'use strict';
(() => {
  const PREFIX = 'tintwell.';
  // Set in local storage once it holds the store: its absence means local storage was cleared
  // (or this is the first visit), and only then does the copy win over local storage.
  const MARK = 'tintwell-store';
  const DB_NAME = 'tintwell';
  const STORE = 'prefs';
  // The copy is a safety net against an eviction days away, so it trails the store by up to
  // this long: a volume slider that stores every frame of a drag costs one copy, not sixty.
  const COPY_DELAY_MS = 1000;
  let db = null;
  let timer = null;

  const local = () => {
    try {
      return globalThis.localStorage || null;
    } catch (e) {
      return null;  // storage disabled for this page
    }
  };

  const openDb = () => new Promise(resolve => {
    let request;
    try {
      request = indexedDB.open(DB_NAME, 1);
    } catch (e) {
      resolve(null);
      return;
    }
    request.onupgradeneeded = () => request.result.createObjectStore(STORE);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
    request.onblocked = () => resolve(null);
  });

  const readCopy = () => new Promise(resolve => {
    const out = [];
    try {
      const tx = db.transaction(STORE, 'readonly');
      const cursor = tx.objectStore(STORE).openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        out.push([c.key, c.value]);
        c.continue();
      };
      tx.oncomplete = () => resolve(out);
      tx.onerror = tx.onabort = () => resolve([]);
    } catch (e) {
      resolve([]);
    }
  });

  // Makes the copy equal local storage's values in one transaction, so the copy, like the
  // store's own batches, holds one whole state or the one before it. Resolves when it is kept.
  const copy = () => new Promise(resolve => {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    const s = local();
    if (!db || !s) {
      resolve(false);
      return;
    }
    const values = [];
    for (let i = 0; i < s.length; i++) {
      const key = s.key(i);
      if (key !== null && key.startsWith(PREFIX)) values.push([key, s.getItem(key)]);
    }
    try {
      const tx = db.transaction(STORE, 'readwrite');
      const store = tx.objectStore(STORE);
      store.clear();
      for (const [key, value] of values) store.put(value, key);
      tx.oncomplete = () => resolve(true);
      tx.onerror = tx.onabort = () => {
        console.warn('prefs: the copy in IndexedDB could not be updated: ' + tx.error);
        resolve(false);
      };
    } catch (e) {
      console.warn('prefs: the copy in IndexedDB could not be updated: ' + e);
      resolve(false);
    }
  });

  const ready = (async () => {
    // Asked, not awaited for long: the answer only changes what the browser may evict.
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().catch(() => {});
    }
    if (!globalThis.indexedDB) return;
    const s = local();
    const opening = openDb();
    // Local storage that holds the store needs nothing from the copy: the program starts
    // without waiting for IndexedDB, and the copy catches up beside it once it is open.
    if (s && s.getItem(MARK) !== null) {
      opening.then(opened => {
        db = opened;
        copy();
      });
      return;
    }
    db = await opening;
    if (!db || !s) return;
    const kept = await readCopy();
    try {
      for (const [key, value] of kept) s.setItem(key, value);
      s.setItem(MARK, '1');
      if (kept.length > 0) console.log(`prefs: restored ${kept.length} preferences from IndexedDB`);
    } catch (e) {
      console.warn('prefs: local storage refused the restored preferences: ' + e);
      return;
    }
    copy();  // beside the program's start
  })().catch(e => console.warn('prefs: IndexedDB is not usable: ' + e));

  globalThis.tintwellStore = {
    ready,
    // Called by the program after every change it made; the copy follows within COPY_DELAY_MS.
    changed() {
      if (timer === null) timer = setTimeout(copy, COPY_DELAY_MS);
    },
    // Copies now; resolves once the copy holds what local storage holds (tests use it).
    flush: copy,
  };
  // A page hidden or going away may not run its timers again: what is pending is copied now.
  const copyPending = () => { if (timer !== null) copy(); };
  addEventListener('pagehide', copyPending);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') copyPending();
  });
})();
