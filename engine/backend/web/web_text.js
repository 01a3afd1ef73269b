// Text for the engine (WebTextRasterizer.cpp), drawn by a canvas with the game's
// own font. prepare() loads every font file of the resources as a FontFace first,
// so that text is never drawn in a fallback font. The page may start on a cut of a
// font (the characters its first screen writes) and complete it later: complete()
// loads the whole of it, which then draws every character the cut lacks. A character
// the cut has is still drawn from the cut: the rasterizer may grid-fit one font's
// outlines a little otherwise than the same outlines in another, so a label looks
// the same whenever it is drawn. firstCutCheck() draws again what was drawn before
// the whole font came, to show that nothing drawn then missed a character.
var Module = typeof Module != 'undefined' ? Module : {};
Module.web = Module.web || {};

Module.web.text = (function () {
  const faces = [];  // face number - 1 -> { path, family, cut }
  const wholes = {};  // path of a cut -> the family of its whole font, once loaded
  const drawnBeforeWhole = [];  // what render() was asked before, with a hash of its pixels
  let wholeCount = 0;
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

  // The face's family, and once loaded its whole font for what that lacks.
  function font(face, pixelSize) {
    const entry = faces[face - 1];
    const whole = wholes[entry.path];
    return pixelSize + 'px "' + entry.family + '"' + (whole ? ', "' + whole + '"' : '');
  }

  function hash(bytes) {
    let h = 2166136261;
    for (let i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 16777619);
    return h >>> 0;
  }

  function css(rgba) {
    const r = (rgba >>> 24) & 255, g = (rgba >>> 16) & 255, b = (rgba >>> 8) & 255;
    return 'rgba(' + r + ',' + g + ',' + b + ',' + ((rgba & 255) / 255) + ')';
  }

  // A line of text, drawn on the canvas; its pixels (RGBA).
  function draw(fontName, text, ascent, width, height, fill, outline, outlineColor) {
    const c = ctx(width, height);
    c.font = fontName;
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
    return c.getImageData(0, 0, width, height).data;
  }

  async function load(path, index, cut) {
    const family = 'cubetumble-font-' + index;
    try {
      const face = new FontFace(family, FS.readFile(path));
      await face.load();
      document.fonts.add(face);
      faces.push({ path, family, cut });
    } catch (error) {
      console.warn('text: cannot load the font ' + path + ': ' + error);
    }
  }

  return {
    // cuts: the paths of the files that are cuts of a font, to be completed.
    prepare(folder, cuts = []) {
      let names = [];
      try {
        names = FS.readdir(folder).filter((name) => /\.(ttf|ttc|otf|woff)$/i.test(name));
      } catch (error) {
        console.warn('text: no fonts at ' + folder);
      }
      return Promise.all(names.map((name, i) => {
        const path = folder + '/' + name;
        return load(path, i, cuts.indexOf(path) >= 0);
      }));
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
      const pixels = draw(font(face, pixelSize), text, ascent, width, height, fill, outline, outlineColor);
      out.set(pixels);
      if (faces[face - 1].cut && !wholes[faces[face - 1].path]) {
        drawnBeforeWhole.push({ face, pixelSize, text, ascent, width, height, fill, outline, outlineColor,
                                hash: hash(pixels) });
      }
      return true;
    },
    // Loads the whole font of the cut at path (before or after the cut itself).
    async complete(path, bytes) {
      const family = 'cubetumble-whole-' + ++wholeCount;
      try {
        const face = new FontFace(family, bytes);
        await face.load();
        document.fonts.add(face);
        wholes[path] = family;
      } catch (error) {
        console.warn('text: cannot load the whole font for ' + path + ': ' + error);
      }
    },
    // What was drawn before the whole font came, drawn again now: the texts that came
    // out otherwise (a character the cut lacks, drawn in a fallback font before), and
    // how many were checked.
    firstCutCheck() {
      const differ = [];
      for (const e of drawnBeforeWhole) {
        const whole = wholes[faces[e.face - 1].path];
        const again = whole && hash(draw(font(e.face, e.pixelSize), e.text, e.ascent, e.width, e.height,
                                         e.fill, e.outline, e.outlineColor));
        if (again !== e.hash) differ.push(e.text);
      }
      return { checked: drawnBeforeWhole.length, differ };
    },
  };

})();
