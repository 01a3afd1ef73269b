// Text for the engine (WebTextRasterizer.cpp), drawn by a canvas with the game's
// own font. prepare() loads every font file of the resources as a FontFace first,
// so that text is never drawn in a fallback font.
var Module = typeof Module != 'undefined' ? Module : {};
Module.web = Module.web || {};

Module.web.text = (function () {
  const faces = [];  // face number - 1 -> { path, family }
  let canvas = null;

  function ctx(width, height) {
    // A canvas of the document (not an OffscreenCanvas): it sees the document's fonts.
    if (!canvas) canvas = document.createElement('canvas');
    if (width && height) {
      // Sized for each line: a resize also clears it and resets its state.
      canvas.width = width;
      canvas.height = height;
    }
    return canvas.getContext('2d', { willReadFrequently: true });
  }

  function font(face, pixelSize) {
    return pixelSize + 'px "' + faces[face - 1].family + '"';
  }

  function css(rgba) {
    const r = (rgba >>> 24) & 255, g = (rgba >>> 16) & 255, b = (rgba >>> 8) & 255;
    return 'rgba(' + r + ',' + g + ',' + b + ',' + ((rgba & 255) / 255) + ')';
  }

  async function load(path, index) {
    const family = 'cubetumble-font-' + index;
    try {
      const face = new FontFace(family, FS.readFile(path));
      await face.load();
      document.fonts.add(face);
      faces.push({ path, family });
    } catch (error) {
      console.warn('text: cannot load the font ' + path + ': ' + error);
    }
  }

  return {
    prepare(folder) {
      let names = [];
      try {
        names = FS.readdir(folder).filter((name) => /\.(ttf|ttc|otf|woff)$/i.test(name));
      } catch (error) {
        console.warn('text: no fonts at ' + folder);
      }
      return Promise.all(names.map((name, i) => load(folder + '/' + name, i)));
    },
    // The face number of a loaded font file, or 0.
    face(path) {
      const index = faces.findIndex((face) => face.path === path);
      return index + 1;
    },
    metrics(face, pixelSize) {
      const c = ctx();
      c.font = font(face, pixelSize);
      const m = c.measureText('Hg');
      const ascent = Math.ceil(m.fontBoundingBoxAscent);
      const descent = Math.ceil(m.fontBoundingBoxDescent);
      return { ascent, descent: -descent, lineSkip: ascent + descent };
    },
    width(face, pixelSize, text) {
      const c = ctx();
      c.font = font(face, pixelSize);
      return Math.ceil(c.measureText(text).width);
    },
    render(face, pixelSize, text, ascent, width, height, fill, outline, outlineColor, out) {
      const c = ctx(width, height);
      c.font = font(face, pixelSize);
      c.textBaseline = 'alphabetic';
      const x = outline, y = outline + ascent;
      if (outline > 0) {
        c.lineJoin = 'round';
        c.lineWidth = outline * 2;
        c.strokeStyle = css(outlineColor);
        c.strokeText(text, x, y);
      }
      c.fillStyle = css(fill);
      c.fillText(text, x, y);
      out.set(c.getImageData(0, 0, width, height).data);
      return true;
    },
  };
})();
