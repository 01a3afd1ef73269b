// The store's files kept in localStorage (WebStoreFiles.cpp). The files live in
// the in-memory file system while the page runs; keepFolder() copies a folder's
// files into localStorage when the store syncs the folder after a save, and
// restore() puts them back before the game starts. One key a file, its bytes as
// one character each: a file is replaced whole or not at all.
//
// The keys are named after the page's own folder on its host, so two copies of the
// page on one host keep their games apart. Other tabs of the same copy save into the
// same keys: pull() fetches a file afresh before the store reads it, and a save in
// another tab (the storage event) is pulled at once and the game told to read it.
//
// A damaged store the game moved aside is kept, but only the newest one, and never at
// the cost of a save: when localStorage is full it goes first.
var Module = typeof Module != 'undefined' ? Module : {};
Module.web = Module.web || {};

Module.web.store = (function () {
  // What every copy of the page used before keys had the page's folder in them.
  const SHARED_PREFIX = 'cubetumble:file:';
  const PREFIX = 'cubetumble@' + location.pathname.replace(/[^/]*$/, '') + ':file:';
  const ASIDE = /\.broken-\d{8}-\d{6}(-\d+)?$/;
  const kept = [];  // the folders restored, whose files are kept

  function storage() {
    try {
      return window.localStorage;
    } catch (error) {
      return null;  // switched off, or a sandboxed frame
    }
  }

  function toText(bytes) {
    let text = '';
    const chunk = 0x8000;
    for (let i = 0; i < bytes.length; i += chunk) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
    }
    return text;
  }

  function toBytes(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
    return bytes;
  }

  function folderOf(path) {
    return path.slice(0, path.lastIndexOf('/'));
  }

  function isKept(path) {
    return kept.indexOf(folderOf(path)) >= 0;
  }

  // The saved files: every regular file of the folder but the store's temporary ones.
  function filesOf(folder) {
    const files = new Map();
    for (const name of FS.readdir(folder)) {
      const path = folder + '/' + name;
      if (name === '.' || name === '..' || /\.tmp(-\d+-\d+)?$/.test(name)) continue;
      if (FS.isFile(FS.stat(path).mode)) files.set(path, toText(FS.readFile(path)));
    }
    return files;
  }

  function keptPathsUnder(store, prefix, folder) {
    const paths = [];
    for (let i = 0; i < store.length; ++i) {
      const key = store.key(i);
      if (!key || !key.startsWith(prefix)) continue;
      const path = key.slice(prefix.length);
      if (folderOf(path) === folder) paths.push(path);
    }
    return paths;
  }

  // The newest first: by the time in the name, then by the number after it.
  function newestFirst(a, b) {
    const order = (path) => {
      const found = path.match(/\.broken-(\d{8}-\d{6})(?:-(\d+))?$/);
      return [found[1], Number(found[2] || 0)];
    };
    const [x, y] = [order(a), order(b)];
    if (x[0] !== y[0]) return x[0] < y[0] ? 1 : -1;
    return y[1] - x[1];
  }

  function isFull(error) {
    return error && (error.name === 'QuotaExceededError' || error.code === 22);
  }

  // The saves of a page that named no folder in its keys become this copy's, once (left
  // where they are for a copy still on that page); a damaged copy kept aside stays there.
  function adoptShared(store, folder) {
    if (keptPathsUnder(store, PREFIX, folder).length > 0) return;
    for (const path of keptPathsUnder(store, SHARED_PREFIX, folder)) {
      if (ASIDE.test(path)) continue;
      try {
        store.setItem(PREFIX + path, store.getItem(SHARED_PREFIX + path) || '');
      } catch (error) {
        console.warn('store: cannot take over the saves of the earlier page: ' + error);
        return;
      }
    }
  }

  function writeFile(path, text) {
    if (text === null) {
      if (FS.analyzePath(path).exists) FS.unlink(path);
    } else {
      FS.writeFile(path, toBytes(text));
    }
  }

  // Puts a saved file down; a full storage gives up the damaged copies first. True when
  // it had to.
  function put(store, path, text) {
    if (store.getItem(PREFIX + path) === text) return false;
    try {
      store.setItem(PREFIX + path, text);
      return false;
    } catch (error) {
      if (!isFull(error)) throw error;
      const dropped = dropAside(store, folderOf(path), null);
      if (dropped === 0) throw error;
      console.warn('store: the storage is full: dropped the damaged store kept aside so the save fits');
      store.setItem(PREFIX + path, text);
      return true;
    }
  }

  // Removes every copy kept aside in the folder but keep; returns how many went.
  function dropAside(store, folder, keep) {
    let dropped = 0;
    for (const path of keptPathsUnder(store, PREFIX, folder)) {
      if (!ASIDE.test(path) || path === keep) continue;
      store.removeItem(PREFIX + path);
      ++dropped;
    }
    return dropped;
  }

  // The newest damaged copy, when there is room for it (none when a save had to drop
  // them for room); the older ones go in any case.
  function keepAside(store, folder, files, noRoom) {
    const aside = [...files.keys()].filter((path) => ASIDE.test(path)).sort(newestFirst);
    for (const old of aside.slice(noRoom ? 0 : 1)) FS.unlink(old);
    if (noRoom) return;
    const newest = aside[0] || null;
    dropAside(store, folder, newest);
    if (!newest || store.getItem(PREFIX + newest) !== null) return;
    try {
      store.setItem(PREFIX + newest, files.get(newest));
    } catch (error) {
      if (!isFull(error)) throw error;
      console.warn('store: the storage is full: the damaged store ' + newest + ' (' +
                   files.get(newest).length + ' bytes) is not kept');
      FS.unlink(newest);
    }
  }

  window.addEventListener('storage', (event) => {
    if (event.storageArea !== storage()) return;
    if (event.key !== null && !event.key.startsWith(PREFIX)) return;
    const path = event.key === null ? null : event.key.slice(PREFIX.length);
    if (path !== null && (!isKept(path) || ASIDE.test(path))) return;
    if (path !== null) writeFile(path, event.newValue);
    if (Module._cubetumble_web_store_changed) Module._cubetumble_web_store_changed();
  });

  return {
    // Writes the kept files of folder into the file system; returns how many.
    restore(folder) {
      const store = storage();
      if (!store) {
        console.warn('store: localStorage is not available; this page will not remember games');
        return 0;
      }
      FS.mkdirTree(folder);
      if (kept.indexOf(folder) < 0) kept.push(folder);
      adoptShared(store, folder);
      let count = 0;
      for (const path of keptPathsUnder(store, PREFIX, folder)) {
        FS.writeFile(path, toBytes(store.getItem(PREFIX + path) || ''));
        ++count;
      }
      return count;
    },
    // The file as the last save of any tab left it, before the store reads it.
    pull(path) {
      const store = storage();
      if (!store || !isKept(path) || ASIDE.test(path)) return;
      try {
        writeFile(path, store.getItem(PREFIX + path));
      } catch (error) {
        console.warn('store: cannot read ' + path + ' again: ' + error);
      }
    },
    // Copies the folder's files into localStorage; false when it refused one.
    keepFolder(folder) {
      const store = storage();
      if (!store) return false;
      try {
        const files = filesOf(folder);
        let noRoom = false;
        files.forEach((text, path) => {
          if (!ASIDE.test(path) && put(store, path, text)) noRoom = true;
        });
        for (const path of keptPathsUnder(store, PREFIX, folder)) {
          if (!files.has(path) && !ASIDE.test(path)) store.removeItem(PREFIX + path);
        }
        keepAside(store, folder, files, noRoom);
        return true;
      } catch (error) {
        console.warn('store: localStorage refused the save: ' + error);
        return false;
      }
    },
  };
})();
