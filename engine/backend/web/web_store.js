// The store's files kept in localStorage (WebStoreFiles.cpp). The files live in
// the in-memory file system while the page runs; keepFolder() copies a folder's
// files into localStorage when the store syncs the folder after a save, and
// restore() puts them back before the game starts. One key a file, its bytes as
// one character each: a file is replaced whole or not at all.
var Module = typeof Module != 'undefined' ? Module : {};
Module.web = Module.web || {};

Module.web.store = (function () {
  const PREFIX = 'cubetumble:file:';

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

  // The saved files: every regular file of the folder but the store's temporary ones.
  function filesOf(folder) {
    const files = new Map();
    for (const name of FS.readdir(folder)) {
      const path = folder + '/' + name;
      if (name === '.' || name === '..' || /\.tmp$/.test(name)) continue;
      if (FS.isFile(FS.stat(path).mode)) files.set(path, toText(FS.readFile(path)));
    }
    return files;
  }

  function keptPathsUnder(store, folder) {
    const paths = [];
    for (let i = 0; i < store.length; ++i) {
      const key = store.key(i);
      if (!key || !key.startsWith(PREFIX)) continue;
      const path = key.slice(PREFIX.length);
      if (path.startsWith(folder + '/') && path.indexOf('/', folder.length + 1) < 0) paths.push(path);
    }
    return paths;
  }

  return {
    // Writes the kept files of folder into the file system; returns how many.
    restore(folder) {
      const store = storage();
      if (!store) {
        console.warn('store: localStorage is not available; this page will not remember games');
        return 0;
      }
      FS.mkdirTree(folder);
      let count = 0;
      for (const path of keptPathsUnder(store, folder)) {
        FS.writeFile(path, toBytes(store.getItem(PREFIX + path) || ''));
        ++count;
      }
      return count;
    },
    // Copies the folder's files into localStorage; false when it refused one.
    keepFolder(folder) {
      const store = storage();
      if (!store) return false;
      try {
        const files = filesOf(folder);
        files.forEach((text, path) => {
          if (store.getItem(PREFIX + path) !== text) store.setItem(PREFIX + path, text);
        });
        for (const path of keptPathsUnder(store, folder)) {
          if (!files.has(path)) store.removeItem(PREFIX + path);
        }
        return true;
      } catch (error) {
        console.warn('store: localStorage refused the save: ' + error);
        return false;
      }
    },
  };
})();
