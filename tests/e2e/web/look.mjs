// The page looks like the desktop: a screenshot of the page on a phone's screen
// (390 x 844, one device pixel per CSS pixel) of a fixed state (a seed, a mode, a
// number of frames of fixed length) beside the desktop's offscreen frame of the same
// state and size, pixel by pixel, the bands above and below the game included.
//
// Tolerance: the two draw with other code (WebGL or the software device on the page,
// the desktop's own), the page's pictures are WebP and its text is the browser's, so
// edges, scaled pictures and glyphs differ a little. A pixel's difference is the
// largest of its three channel differences to the nearest match within one pixel in
// the other picture, both ways. The bands must match closely on average, the game's
// area nearly so; few of its pixels may differ by much; and no 16 x 16 tile may differ
// much in its average colour (a glyph drawn a little otherwise keeps its tile's
// average, a missing or misplaced picture does not). Each run also tampers with the
// page's screenshot (bands black, a picture gone, the colours shifted by 12 levels) and
// checks that every one of those fails, so the tolerance stays tight.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const PHONE_AT_ONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1,
                              isMobile: true, hasTouch: true, locale: 'en-US' };

// Each state as the page's address asks for it and as the desktop's command line does.
export const STATES = [
  { name: 'menu', frames: 120, picture: 'playButton' },
  { name: 'game', frames: 900, autoplay: true, mode: 'classic', seed: 7, picture: 'pauseButton' },
];

export const TOLERANCE = {
  bandsMean: 2.0,      // mean difference in the bands, levels
  largeDifference: 40, // a pixel differs by more than this...
  differingShare: 0.01,// ...in at most this share of the game's area
  areaMean: 4.0,       // mean difference in the game's area, levels
  tileSide: 16,
  tileGap: 24,         // the worst tile's average colour, levels
};

function pageQuery(state) {
  const parts = ['fast', `frames=${state.frames}`, 'lang=en'];
  if (state.autoplay) parts.push('autoplay', `mode=${state.mode}`, `seed=${state.seed}`);
  return parts.join('&');
}

function desktopArguments(state, size, screenshot, dataDir) {
  const args = ['--offscreen', '--fast', '--frames', String(state.frames), '--lang', 'en',
                '--size', `${size.width}x${size.height}`, '--data-dir', dataDir,
                '--screenshot', screenshot];
  if (state.autoplay) args.push('--autoplay', '--mode', state.mode, '--seed', String(state.seed));
  return args;
}

// The desktop's frame of state as PNG bytes.
function desktopFrame(executable, state, size) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'cubetumble-look-'));
  try {
    const shot = path.join(folder, 'frame.png');
    execFileSync(executable, desktopArguments(state, size, shot, path.join(folder, 'data')),
                 { stdio: ['ignore', 'ignore', 'pipe'],
                   env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
    return fs.readFileSync(shot);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

const DESIGN = { width: 750, height: 1334 };

// Where the design area lies on an output of size (centred, its proportions kept).
function designBox(size) {
  const scale = Math.min(size.width / DESIGN.width, size.height / DESIGN.height);
  return { scale, left: (size.width - DESIGN.width * scale) / 2,
           top: (size.height - DESIGN.height * scale) / 2 };
}

// The page's frame of state as PNG bytes, once the page has stopped on it, and the
// pixels of the state's picture (a node of the scene, design points y up).
async function pageFrame(context, url, state, size) {
  const page = await context.newPage();
  try {
    await page.goto(`${url}?${pageQuery(state)}`);
    await page.waitForFunction((frames) => {
      const hooks = window.cubetumble;
      return hooks && hooks.ready && hooks.state().frames &&
             hooks.state().frames.stepped >= frames;
    }, state.frames, { timeout: 60000 });
    // Two animation frames: what the last step drew is on the screen.
    await page.evaluate(() => new Promise((resolve) =>
      requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const stepped = await page.evaluate(() => window.cubetumble.state().frames.stepped);
    if (stepped !== state.frames) throw new Error(`the page went on to frame ${stepped}`);
    const node = await page.evaluate((name) => window.cubetumble.node(name), state.picture);
    if (!node.found) throw new Error(`no ${state.picture} on the page`);
    const box = designBox(size);
    const rect = { left: Math.round(box.left + node.x * box.scale),
                   right: Math.round(box.left + (node.x + node.width) * box.scale),
                   top: Math.round(box.top + (DESIGN.height - node.y - node.height) * box.scale),
                   bottom: Math.round(box.top + (DESIGN.height - node.y) * box.scale) };
    return { png: await page.screenshot(), picture: rect };
  } finally {
    await page.close();
  }
}

// Runs in a browser page: decodes both PNGs, optionally tampers with the first,
// and measures how they differ. Returns the figures and a picture of the differences.
async function measureInBrowser({ first, second, bands, tileSide, largeDifference, tamper }) {
  async function pixels(base64) {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    return context.getImageData(0, 0, bitmap.width, bitmap.height);
  }
  const a = await pixels(first);
  const b = await pixels(second);
  if (a.width !== b.width || a.height !== b.height) {
    return { sizes: [[a.width, a.height], [b.width, b.height]] };
  }
  const { width, height } = a;
  const inBand = (y) => y < bands.top || y >= bands.bottom;
  if (tamper) {
    const p = a.data;
    const set = (x, y, rgb) => { const i = (y * width + x) * 4; p[i] = rgb[0]; p[i + 1] = rgb[1]; p[i + 2] = rgb[2]; };
    if (tamper.kind === 'black bands') {
      for (let y = 0; y < height; ++y) if (inBand(y)) for (let x = 0; x < width; ++x) set(x, y, [0, 0, 0]);
    } else if (tamper.kind === 'missing picture') {
      // The picture's rectangle takes the colour just outside its left edge.
      const { left, top, right, bottom } = tamper.rect;
      for (let y = top; y < bottom; ++y) {
        const i = (y * width + Math.max(0, left - 1)) * 4;
        const rgb = [p[i], p[i + 1], p[i + 2]];
        for (let x = left; x < right; ++x) set(x, y, rgb);
      }
    } else if (tamper.kind === 'wrong colour') {
      for (let i = 0; i < p.length; i += 4) p[i + 2] = Math.min(255, p[i + 2] + tamper.levels);
    }
  }
  // The difference at a pixel: the largest channel difference to the nearest match
  // within one pixel in the other picture, both ways (an edge a pixel off costs nothing,
  // a picture that is not there costs all of its difference).
  const channelGap = (p, i, q, j) => Math.max(Math.abs(p[i] - q[j]), Math.abs(p[i + 1] - q[j + 1]),
                                              Math.abs(p[i + 2] - q[j + 2]));
  const nearest = (p, q, x, y) => {
    const i = (y * width + x) * 4;
    let best = 255;
    for (let dy = -1; dy <= 1; ++dy) {
      const ny = y + dy;
      if (ny < 0 || ny >= height) continue;
      for (let dx = -1; dx <= 1; ++dx) {
        const nx = x + dx;
        if (nx < 0 || nx >= width) continue;
        best = Math.min(best, channelGap(p, i, q, (ny * width + nx) * 4));
      }
    }
    return best;
  };
  const diff = new Uint8Array(width * height);
  let bandSum = 0, bandCount = 0, areaSum = 0, areaCount = 0, large = 0, max = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const d = Math.max(nearest(a.data, b.data, x, y), nearest(b.data, a.data, x, y));
      diff[y * width + x] = d;
      max = Math.max(max, d);
      if (inBand(y)) {
        bandSum += d;
        ++bandCount;
      } else {
        areaSum += d;
        ++areaCount;
        if (d > largeDifference) ++large;
      }
    }
  }
  // Tiles compared by their average colour: a glyph drawn a little otherwise keeps its
  // tile's average, a picture that is missing or misplaced does not.
  let worstTile = { gap: 0, x: 0, y: 0 };
  for (let ty = 0; ty + tileSide <= height; ty += tileSide) {
    for (let tx = 0; tx + tileSide <= width; tx += tileSide) {
      const sums = [0, 0, 0, 0, 0, 0];
      for (let y = ty; y < ty + tileSide; ++y) {
        for (let x = tx; x < tx + tileSide; ++x) {
          const i = (y * width + x) * 4;
          for (let c = 0; c < 3; ++c) {
            sums[c] += a.data[i + c];
            sums[c + 3] += b.data[i + c];
          }
        }
      }
      const n = tileSide * tileSide;
      const gap = Math.max(...[0, 1, 2].map((c) => Math.abs(sums[c] - sums[c + 3]) / n));
      if (gap > worstTile.gap) worstTile = { gap, x: tx, y: ty };
    }
  }
  // The differences, four times as bright, on black.
  const picture = new ImageData(width, height);
  for (let j = 0; j < diff.length; ++j) {
    const v = Math.min(255, diff[j] * 4);
    picture.data.set([v, v, v, 255], j * 4);
  }
  const canvas = new OffscreenCanvas(width, height);
  canvas.getContext('2d').putImageData(picture, 0, 0);
  const blob = await canvas.convertToBlob({ type: 'image/png' });
  const buffer = new Uint8Array(await blob.arrayBuffer());
  let binary = '';
  for (let k = 0; k < buffer.length; k += 0x8000) binary += String.fromCharCode(...buffer.subarray(k, k + 0x8000));
  return { bandsMean: bandSum / Math.max(1, bandCount), areaMean: areaSum / Math.max(1, areaCount),
           differingShare: large / Math.max(1, areaCount),
           max, worstTile, diffPicture: btoa(binary) };
}

export function failures(figures) {
  const found = [];
  if (figures.sizes) return [`sizes differ: ${JSON.stringify(figures.sizes)}`];
  if (!(figures.bandsMean <= TOLERANCE.bandsMean)) found.push(`bands differ by ${figures.bandsMean.toFixed(2)} on average`);
  if (!(figures.differingShare <= TOLERANCE.differingShare)) {
    found.push(`${(figures.differingShare * 100).toFixed(2)} % of the game's pixels differ by more than ${TOLERANCE.largeDifference}`);
  }
  if (!(figures.areaMean <= TOLERANCE.areaMean)) found.push(`the game's area differs by ${figures.areaMean.toFixed(2)} on average`);
  if (!(figures.worstTile.gap <= TOLERANCE.tileGap)) {
    found.push(`the tile at ${figures.worstTile.x},${figures.worstTile.y} differs by ${figures.worstTile.gap.toFixed(1)} in its average colour`);
  }
  return found;
}

function rounded(figures) {
  return { bandsMean: Number(figures.bandsMean.toFixed(3)), areaMean: Number(figures.areaMean.toFixed(3)),
           differingPercent: Number((figures.differingShare * 100).toFixed(3)), max: figures.max,
           worstTile: { ...figures.worstTile, gap: Number(figures.worstTile.gap.toFixed(2)) } };
}

// Compares the page with the desktop in every state; label names the run ('webgl',
// 'software'). Screenshots, desktop frames and difference pictures go to out.
// Returns the figures of each state; throws on a difference beyond the tolerance, or
// when a tampered screenshot would pass.
export async function compareWithDesktop({ browser, url, desktop, out, label, check }) {
  const size = PHONE_AT_ONE.viewport;
  const context = await browser.newContext(PHONE_AT_ONE);
  const results = {};
  try {
    const scratch = await context.newPage();
    for (const state of STATES) {
      const { png: pagePng, picture } = await pageFrame(context, url, state, size);
      const desktopPng = desktopFrame(desktop, state, size);
      const stem = path.join(out, `look-${label}-${state.name}`);
      fs.writeFileSync(`${stem}-page.png`, pagePng);
      fs.writeFileSync(`${stem}-desktop.png`, desktopPng);
      // The design area's rows: the rest are the bands.
      const box = designBox(size);
      const bands = { top: Math.floor(box.top), bottom: Math.ceil(box.top + DESIGN.height * box.scale) };
      const measure = (tamper) => scratch.evaluate(measureInBrowser, {
        first: pagePng.toString('base64'), second: desktopPng.toString('base64'), bands,
        tileSide: TOLERANCE.tileSide, largeDifference: TOLERANCE.largeDifference, tamper });
      const figures = await measure(null);
      if (figures.diffPicture) fs.writeFileSync(`${stem}-difference.png`, Buffer.from(figures.diffPicture, 'base64'));
      results[state.name] = rounded(figures);
      console.log(`  look ${label} ${state.name}: ${JSON.stringify(results[state.name])}`);
      check.that(failures(figures).length === 0, `the page (${label}) looks like the desktop: ${state.name}`,
                 { failures: failures(figures), figures: results[state.name] });
      for (const tamper of [{ kind: 'black bands' }, { kind: 'missing picture', rect: picture },
                            { kind: 'wrong colour', levels: 12 }]) {
        const tampered = await measure(tamper);
        const found = failures(tampered);
        results[`${state.name} with ${tamper.kind}`] = found;
        console.log(`    with ${tamper.kind}: ${JSON.stringify(rounded(tampered))}`);
        check.that(found.length > 0, `and fails with ${tamper.kind} (${label}, ${state.name})`, rounded(tampered));
      }
    }
  } finally {
    await context.close();
  }
  return results;
}
