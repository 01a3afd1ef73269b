// Pictures for the engine (WebImageCodec.cpp, WebRenderDevice.cpp), decoded by the
// browser. The page's package holds them as WebP; the game asks for them by their
// ".png" names, which prepare() links to the WebP files. Decoding is asynchronous
// (off the main thread), so prepare() decodes every picture before the game starts;
// upload() then hands the decoded bitmap straight to WebGL, and again after the
// context was lost, so the bitmaps are kept. pixels() reads a bitmap back through a
// 2D canvas, for the game's own drawing in software and for softened backdrops.
var Module = typeof Module != 'undefined' ? Module : {};
Module.web = Module.web || {};

Module.web.images = (function () {
  const decoded = new Map();  // the game's path of a picture (".png") -> ImageBitmap
  const TYPES = { webp: 'image/webp', png: 'image/png' };
  let scratch = null;  // the canvas pictures are read back through

  function picturesUnder(folder) {
    const found = [];
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const path = folder + '/' + name;
      const mode = FS.stat(path).mode;
      if (FS.isDir(mode)) found.push(...picturesUnder(path));
      else if (/\.(webp|png)$/i.test(name)) found.push(path);
    }
    return found;
  }

  // The name the game knows: the file is found under it from then on.
  function gameName(path) {
    const name = path.replace(/\.webp$/i, '.png');
    if (name !== path && !FS.analyzePath(name).exists) FS.symlink(path, name);
    return name;
  }

  async function decode(path) {
    try {
      const type = TYPES[path.slice(path.lastIndexOf('.') + 1).toLowerCase()];
      const blob = new Blob([FS.readFile(path)], { type });
      const bitmap = await createImageBitmap(blob, {
        premultiplyAlpha: 'none',
        colorSpaceConversion: 'none',
      });
      decoded.set(gameName(path), bitmap);
    } catch (error) {
      // Broken or unreadable: the picture shows empty, as a missing one does.
      console.warn('images: cannot decode ' + path + ': ' + error);
    }
  }

  return {
    prepare(folder) {
      let files = [];
      try {
        files = picturesUnder(folder);
      } catch (error) {
        console.warn('images: no resources at ' + folder);
      }
      return Promise.all(files.map(decode));
    },
    // Pictures written in later (what follows the menu), decoded the same way.
    prepareFiles(paths) {
      return Promise.all(paths.filter((path) => /\.(webp|png)$/i.test(path)).map(decode));
    },
    size(path) {
      const bitmap = decoded.get(path);
      return bitmap ? { width: bitmap.width, height: bitmap.height } : null;
    },
    // The picture's straight RGBA pixels, top row first, or null when the page cannot
    // read them (no 2D canvas). A canvas keeps its pixels premultiplied: colours under
    // a low alpha come back a little rounded, which no blend shows.
    pixels(path, width, height) {
      const bitmap = decoded.get(path);
      if (!bitmap || bitmap.width !== width || bitmap.height !== height) return null;
      scratch = scratch || document.createElement('canvas');
      scratch.width = width;
      scratch.height = height;
      const context = scratch.getContext('2d', { willReadFrequently: true });
      if (!context) return null;
      context.clearRect(0, 0, width, height);
      context.drawImage(bitmap, 0, 0);
      const data = context.getImageData(0, 0, width, height).data;
      // The canvas's own memory is not kept between pictures.
      scratch.width = scratch.height = 1;
      return data;
    },
    // Into the texture bound on the current context; straight alpha, top row first.
    upload(path) {
      const bitmap = decoded.get(path);
      if (!bitmap) return false;
      GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, bitmap);
      // Sent off now: the GPU makes the texture while the page goes on, not in the
      // first frame that needs it.
      GLctx.flush();
      return true;
    },
  };
})();
