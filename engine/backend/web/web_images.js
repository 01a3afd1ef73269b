// Pictures for the engine (WebImageCodec.cpp), decoded by the browser. Decoding
// is asynchronous, so prepare() decodes every PNG of the resources before the game
// starts; pixels() then reads one out at once.
var Module = typeof Module != 'undefined' ? Module : {};
Module.web = Module.web || {};

Module.web.images = (function () {
  const decoded = new Map();  // file path -> ImageBitmap
  let scratch = null;

  function pngFilesUnder(folder) {
    const found = [];
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      const mode = FS.stat(path).mode;
      if (FS.isDir(mode)) found.push(...pngFilesUnder(path));
      else if (/\.png$/i.test(name)) found.push(path);
    }
    return found;
  }

  async function decode(path) {
    try {
      const blob = new Blob([FS.readFile(path)], { type: 'image/png' });
      const bitmap = await createImageBitmap(blob, {
        premultiplyAlpha: 'none',
        colorSpaceConversion: 'none',
      });
      decoded.set(path, bitmap);
    } catch (error) {
      // Broken or unreadable: the picture shows empty, as a missing one does.
      console.warn('images: cannot decode ' + path + ': ' + error);
    }
  }

  function context(width, height) {
    if (!scratch) {
      scratch = typeof OffscreenCanvas != 'undefined'
        ? new OffscreenCanvas(width, height) : document.createElement('canvas');
    }
    if (scratch.width < width) scratch.width = width;
    if (scratch.height < height) scratch.height = height;
    return scratch.getContext('2d', { willReadFrequently: true });
  }

  return {
    prepare(folder) {
      let files = [];
      try {
        files = pngFilesUnder(folder);
      } catch (error) {
        console.warn('images: no resources at ' + folder);
      }
      return Promise.all(files.map(decode));
    },
    size(path) {
      const bitmap = decoded.get(path);
      return bitmap ? { width: bitmap.width, height: bitmap.height } : null;
    },
    pixels(path, out) {
      const bitmap = decoded.get(path);
      if (!bitmap || out.length !== bitmap.width * bitmap.height * 4) return false;
      const ctx = context(bitmap.width, bitmap.height);
      ctx.globalCompositeOperation = 'copy';
      ctx.drawImage(bitmap, 0, 0);
      out.set(ctx.getImageData(0, 0, bitmap.width, bitmap.height).data);
      return true;
    },
  };
})();
