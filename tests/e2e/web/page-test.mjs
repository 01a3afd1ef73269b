// The browser page, played end to end in Debian's Chromium on a phone-sized portrait
// screen with touch: the menu, a mode, taps on the buttons and swipes on the board,
// the back key and the browser's back, the page hidden and shown, a game to its end,
// and reloads that must find the settings, the best score and the interrupted game.
// Each step checks the game through the page's own hooks (window.cubetumble) and
// leaves a screenshot. The page is served from a sub-path of the host, as a static
// host may; it must also come back after a loss of its WebGL context, play offline
// once loaded, and take a gamepad. Also measures the page's weight, the time to the
// menu's first frame, the frame times while the built-in player plays, and
// Lighthouse's four scores, which must reach their targets. The page must look like
// the desktop (look.mjs): its frames of fixed states beside the desktop's offscreen
// frames. A second Chromium with WebGL turned off plays the menu and a game drawn by
// the software device on a 2D canvas, and looks like the desktop too; with no 2D
// canvas either the page says why, in its language.
//
// Usage: node page-test.mjs [--page DIR] [--out DIR] [--chromium PATH] [--autoplay-seconds N]
//                           [--first-loads N]   (fresh loads measured; the median is reported)
//                           [--lighthouse-runs N]  (0 leaves Lighthouse out; medians reported)
//                           [--only progress|phone]  (only the situations of progress.mjs
//                                                     or of phone.mjs)
//                           [--desktop PATH]  (the desktop's executable, for the frames compared)

import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import * as lighthouse from './lighthouse.mjs';
import * as phone from './phone.mjs';
import * as progress from './progress.mjs';
import { TOLERANCE, compareWithDesktop } from './look.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const options = parseArguments(process.argv.slice(2));
const DESIGN = { width: 750, height: 1334 };
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true,
                hasTouch: true, locale: 'en-US' };
const GAME_OVER_STATES = [2, 4];
// Where the page is served on the host: a sub-path, as on a static host of several sites.
const UNDER = '/games/cubetumble/';
const WEIGHT_LIMIT = 700 * 1000;  // bytes on the wire

function parseArguments(args) {
  const parsed = {
    page: path.join(root, 'build/web/page'),
    out: path.join(root, 'build/web/e2e'),
    chromium: process.env.CHROMIUM || '',
    autoplaySeconds: 10,
    firstLoads: 3,
    lighthouseRuns: 3,
    only: '',
    desktop: path.join(root, 'build/release/cubetumble'),
  };
  for (let i = 0; i < args.length; i += 2) {
    const [name, value] = [args[i], args[i + 1]];
    if (name === '--page') parsed.page = path.resolve(value);
    else if (name === '--out') parsed.out = path.resolve(value);
    else if (name === '--chromium') parsed.chromium = value;
    else if (name === '--autoplay-seconds') parsed.autoplaySeconds = Number(value);
    else if (name === '--first-loads') parsed.firstLoads = Math.max(1, Number(value));
    else if (name === '--lighthouse-runs') parsed.lighthouseRuns = Math.max(0, Number(value));
    else if (name === '--only' && ['progress', 'phone'].includes(value)) parsed.only = value;
    else if (name === '--desktop') parsed.desktop = path.resolve(value);
    else throw new Error(`page-test: unknown argument ${name}`);
  }
  return parsed;
}

function findChromium() {
  if (options.chromium) return options.chromium;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('page-test: no chromium on PATH (Debian package chromium)');
}

// The page's own server (scripts/web/serve.py) on a free port; resolves to its address.
function startServer() {
  const server = spawn('python3', [path.join(root, 'scripts/web/serve.py'), '--port', '0',
                                   '--under', UNDER, '--quiet', options.page],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/serving (http:\/\/\S+)/);
      if (found) resolve({ server, url: found[1] });
    });
    server.on('exit', (code) => reject(new Error(`page-test: the server stopped (${code})`)));
  });
}

class Check {
  constructor() {
    this.steps = [];
    this.shot = 0;
  }
  that(ok, what, detail) {
    if (!ok) throw new Error(`${what}: ${detail === undefined ? 'failed' : JSON.stringify(detail)}`);
    console.log(`  ok  ${what}`);
  }
}

// One page of the game and the test's hands on it.
class GamePage {
  constructor(page, check) {
    this.page = page;
    this.check = check;
    this.logs = [];
    page.on('console', (message) => this.logs.push(message.text()));
    page.on('pageerror', (error) => this.logs.push(`pageerror: ${error.message}`));
  }

  state() { return this.page.evaluate(() => window.cubetumble.state()); }
  audio() { return this.page.evaluate(() => window.cubetumble.audio()); }
  node(name) { return this.page.evaluate((n) => window.cubetumble.node(n), name); }

  async screenshot(name) {
    const file = path.join(options.out, `${String(++this.check.shot).padStart(2, '0')}-${name}.png`);
    await this.page.screenshot({ path: file });
    this.check.steps.push({ step: name, screenshot: path.relative(options.out, file) });
  }

  // Polls every other frame, for at most maxFrames frames of the page.
  async waitFor(predicate, what, maxFrames = 900) {
    let last = null;
    for (let frame = 0; frame < maxFrames; frame += 2) {
      last = await this.state();
      if (predicate(last)) return last;
      await this.frames(2);
    }
    throw new Error(`gave up waiting for ${what} after ${maxFrames} frames; last state ` +
                    JSON.stringify(last));
  }

  async waitForAudio(predicate, what, maxFrames = 900) {
    let last = null;
    for (let frame = 0; frame < maxFrames; frame += 2) {
      last = await this.audio();
      if (predicate(last)) return last;
      await this.frames(2);
    }
    throw new Error(`gave up waiting for ${what}; last audio ${JSON.stringify(last)}`);
  }

  async waitForNode(name, maxFrames = 600) {
    for (let frame = 0; frame < maxFrames; frame += 2) {
      const node = await this.node(name);
      if (node.found && node.visible) return node;
      await this.frames(2);
    }
    throw new Error(`gave up waiting for the node ${name} after ${maxFrames} frames`);
  }

  // The page up to its menu's first frame and, unless told not to wait, until what
  // only a game needs is in place too (input before it waits; see heldUntilTheGameIsHere).
  async open(url, { rest = true } = {}) {
    await this.page.goto(url);
    await this.page.waitForFunction((waitForRest) => window.cubetumble && window.cubetumble.firstFrameAt &&
                                      (!waitForRest || window.cubetumble.restReady()),
                                    rest, { timeout: 30000 });
  }

  // What the loading screen shows: whether it is up, its message, its button.
  loadingScreen() {
    return this.page.evaluate(() => ({
      shown: !document.getElementById('loading').hidden,
      status: document.getElementById('status').textContent,
      retry: !document.getElementById('retry').hidden,
      bar: !document.getElementById('progress').hidden,
    }));
  }

  // Design points (y up) to page pixels. The canvas covers the window; the design area
  // is the largest rectangle of its shape in it, centred (the margins show a backdrop).
  async toPage(x, y) {
    const rect = await this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const scale = Math.min(rect.width / DESIGN.width, rect.height / DESIGN.height);
    const left = rect.left + (rect.width - DESIGN.width * scale) / 2;
    const top = rect.top + (rect.height - DESIGN.height * scale) / 2;
    return [left + x * scale, top + (DESIGN.height - y) * scale];
  }

  async centreOf(name) {
    const node = await this.waitForNode(name);
    return this.toPage(node.x + node.width / 2, node.y + node.height / 2);
  }

  // The node once it has stopped moving (panels grow and slide in).
  async settled(name) {
    let node = await this.waitForNode(name);
    for (let i = 0; i < 120; ++i) {
      await this.frames(3);
      const now = await this.node(name);
      const still = ['x', 'y', 'width', 'height'].every((k) => Math.abs(now[k] - node[k]) < 0.5);
      node = now;
      if (still && now.visible) break;
    }
    return node;
  }

  // Taps the centre of a node once it has settled (a click where there is no touch).
  async tap(name) {
    const node = await this.settled(name);
    const [x, y] = await this.toPage(node.x + node.width / 2, node.y + node.height / 2);
    if (this.mouse) await this.page.mouse.click(x, y);
    else await this.page.touchscreen.tap(x, y);
    await this.frames(2);
  }

  async frames(count) {
    await this.page.evaluate((n) => new Promise((resolve) => {
      const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), count);
  }

  // Touches through the browser's input pipeline (real touch events on the canvas).
  async touch(type, points) {
    if (!this.cdp) this.cdp = await this.page.context().newCDPSession(this.page);
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }

  async swipe(fromDesign, toDesign, steps = 8) {
    const [x0, y0] = await this.toPage(...fromDesign);
    const [x1, y1] = await this.toPage(...toDesign);
    await this.touch('touchStart', [{ x: x0, y: y0, id: 1 }]);
    for (let i = 1; i <= steps; ++i) {
      await this.frames(1);
      const t = i / steps;
      await this.touch('touchMove', [{ x: x0 + (x1 - x0) * t, y: y0 + (y1 - y0) * t, id: 1 }]);
    }
    await this.touch('touchEnd', []);
    await this.frames(2);
  }

  async key(code) {
    await this.page.keyboard.press(code);
    await this.frames(2);
  }

  async setHidden(hidden) {
    await this.page.evaluate((value) => {
      Object.defineProperty(document, 'hidden', { value, configurable: true });
      Object.defineProperty(document, 'visibilityState',
                            { value: value ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  }
}

async function measureFirstLoad(context, url) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  const bytes = new Map();
  const urls = new Map();
  cdp.on('Network.responseReceived', (event) => urls.set(event.requestId, event.response.url));
  cdp.on('Network.loadingFinished', (event) => bytes.set(event.requestId, event.encodedDataLength));
  const game = new GamePage(page, new Check());
  await game.open(url);
  await game.frames(20);
  const files = {};
  let total = 0;
  // (The page's own blobs, such as the game's script handed to the browser, are no requests.)
  const outside = [...urls.values()].filter((address) => !address.startsWith(url) &&
                                                         !address.startsWith('blob:'));
  for (const [id, size] of bytes) {
    if ((urls.get(id) || '').startsWith('blob:')) continue;
    const address = new URL(urls.get(id) || 'http://x/unknown').pathname;
    const name = address.endsWith('/') ? 'index.html' : path.basename(address);
    files[name] = (files[name] || 0) + size;
    total += size;
  }
  const firstFrameMs = await page.evaluate(() => window.cubetumble.firstFrameAt);
  const steps = await page.evaluate(() => window.cubetumble.timings);
  await page.close();
  return { total, files, firstFrameMs, steps, outside };
}

async function measureAutoplay(context, url) {
  const page = await context.newPage();
  const game = new GamePage(page, new Check());
  await game.open(`${url}?autoplay&mode=classic&seed=7`);
  const started = await game.waitFor((s) => s.scene === 'game' && s.piece, 'the built-in player');
  await page.evaluate(() => window.cubetumble.clearFrameTimes());
  await game.frames(Math.round(options.autoplaySeconds * 60));
  const times = await page.evaluate(() => window.cubetumble.frameTimes());
  const end = await game.state();
  await page.close();
  return { times, scoreFrom: started.score, scoreTo: end.score,
           drawnFrames: end.frames.drawn - started.frames.drawn };
}

async function play(context, url, check) {
  const game = new GamePage(await context.newPage(), check);
  await game.open(url);
  let state = await game.state();
  check.that(state.scene === 'menu', 'the page opens on the menu', state);
  await game.screenshot('menu');

  let audio = await game.audio();
  check.that(!audio.laterArrived && !audio.laterRequested,
             'the music is not fetched before the first touch', audio);
  await game.tap('playButton');
  audio = await game.waitForAudio((a) => a.laterArrived && a.sources > 0,
                                  'the music to arrive and play after the first touch');
  check.that(true, 'the first touch fetches the music and it plays', audio);
  await game.waitForNode('modeMenu#0');
  await game.frames(24);  // the panel grows in
  await game.screenshot('modes');

  await game.tap('modeMenu#0');
  state = await game.waitFor((s) => s.scene === 'game', 'the game screen');
  check.that(state.mode === 0, 'the classic mode was chosen', state.mode);
  // The first game opens with its help; its arrow closes it and starts the game.
  await game.settled('arrowButton');
  await game.screenshot('first-game-help');
  await game.tap('arrowButton');
  state = await game.waitFor((s) => s.piece && s.gameState === 1, 'a falling piece');
  await game.screenshot('game');

  let piece = state.piece;
  await game.tap('leftButton');
  state = await game.state();
  check.that(state.piece.x === piece.x - 1, 'the left button moves the piece one column left',
             [piece, state.piece]);
  await game.tap('rightButton');
  await game.tap('rightButton');
  state = await game.state();
  check.that(state.piece.x === piece.x + 1, 'the right button moves it back and one further',
             [piece, state.piece]);
  await game.screenshot('buttons');

  const board = await game.node('gameBoard');
  const middle = [board.x + board.width * 0.5, board.y + board.height * 0.5];
  piece = state.piece;
  await game.swipe(middle, [middle[0] - 160, middle[1]]);
  state = await game.state();
  check.that(state.piece.x < piece.x, 'a swipe to the left moves the piece left', [piece, state.piece]);
  piece = state.piece;
  await game.swipe(middle, [middle[0] + 160, middle[1]]);
  state = await game.state();
  check.that(state.piece.x > piece.x, 'a swipe to the right moves it right', [piece, state.piece]);
  await game.screenshot('swipes');

  // A second finger is ignored while the first is down: its tap on the left button does nothing.
  piece = state.piece;
  const [bx, by] = await game.toPage(board.x + 20, board.y + 20);
  const [lx, ly] = await game.centreOf('leftButton');
  await game.touch('touchStart', [{ x: bx, y: by, id: 1 }]);
  await game.touch('touchStart', [{ x: bx, y: by, id: 1 }, { x: lx, y: ly, id: 2 }]);
  await game.frames(2);
  await game.touch('touchEnd', [{ x: bx, y: by, id: 1 }]);
  await game.touch('touchEnd', []);
  await game.frames(2);
  state = await game.state();
  check.that(state.piece.x === piece.x, 'a second finger on the left button is ignored',
             [piece, state.piece]);

  piece = state.piece;
  await game.tap('transformButton');
  state = await game.state();
  check.that(piece.width === piece.height ||
             (state.piece.width === piece.height && state.piece.height === piece.width),
             'the turn button turns the piece', [piece, state.piece]);
  await game.screenshot('turned');

  const scoreBefore = state.score;
  await game.tap('downButton');
  state = await game.waitFor((s) => s.score > scoreBefore, 'the score to grow after a drop');
  check.that(state.cells >= 4, 'the dropped piece lies on the board', state.cells);
  await game.screenshot('dropped');

  // Escape is the back key: it pauses; back again resumes.
  await game.key('Escape');
  state = await game.waitFor((s) => s.paused, 'Escape to pause the game');
  await game.waitForNode('settingsButton');
  await game.frames(24);
  await game.screenshot('paused');
  await loseContext(game, check);
  await game.tap('settingsButton');
  await game.waitForNode('shadowSwitch');
  await game.frames(42);  // the card turns over
  await game.tap('shadowSwitch');
  state = await game.waitFor((s) => !s.settings.shadow, 'the shadow switch to turn off');
  await game.screenshot('settings');
  // Back on an open panel resumes the game.
  await game.key('Escape');
  state = await game.waitFor((s) => !s.paused, 'Escape on the settings to resume the game');

  // The browser's back is the back key too.
  await game.page.goBack();
  state = await game.waitFor((s) => s.paused, 'the browser back to pause the game');
  check.that(game.page.url().startsWith(url), 'the browser back stays on the page', game.page.url());
  await game.frames(24);
  await game.tap('continueButton');
  await game.waitFor((s) => !s.paused, 'the game to resume');

  // Hidden, the page stops its frames; shown again, they go on.
  await game.setHidden(true);
  const hidden = await game.state();
  await game.frames(18);
  state = await game.state();
  check.that(state.frames.stepped === hidden.frames.stepped, 'no frames run while the page is hidden',
             [hidden.frames, state.frames]);
  await game.setHidden(false);
  await game.frames(5);
  state = await game.state();
  check.that(state.frames.stepped > hidden.frames.stepped, 'frames run again once it is shown',
             [hidden.frames, state.frames]);
  // The page may never have come back: the game was paused, which saved it.
  check.that(state.paused, 'hiding the page paused the game', state);
  await game.screenshot('shown-again');
  await game.tap('continueButton');
  state = await game.waitFor((s) => !s.paused, 'the game to resume after the page came back');

  // Drops until the board fills: the game ends and records its best score.
  for (let i = 0; i < 80 && !GAME_OVER_STATES.includes(state.gameState); ++i) {
    if (state.piece) await game.tap('downButton');
    await game.frames(4);
    state = await game.state();
  }
  check.that(GAME_OVER_STATES.includes(state.gameState), 'dropping pieces ends the game', state);
  const finalScore = state.score;
  state = await game.waitFor((s) => s.best[0] > 0, 'the best score of the classic mode');
  check.that(state.best[0] >= finalScore && finalScore > 0, 'the best score is the game\'s score',
             [finalScore, state.best]);
  await game.frames(90);
  await game.screenshot('game-over');
  const best = state.best[0];

  // A reload finds the settings and the best score.
  await game.open(url);
  state = await game.state();
  check.that(state.best[0] === best, 'the best score survives a reload', state.best);
  check.that(state.settings.shadow === false, 'the shadow setting survives a reload', state.settings);
  await game.screenshot('reloaded-menu');

  // An interrupted game: two pieces down, a reload, and play offers to continue it.
  await game.tap('playButton');
  await game.tap('modeMenu#0');
  state = await game.waitFor((s) => s.scene === 'game' && s.piece && s.gameState === 1,
                             'a new game without the help');
  for (let i = 0; i < 2; ++i) {
    const score = state.score;
    await game.tap('downButton');
    state = await game.waitFor((s) => s.score > score && s.piece, 'the next piece');
  }
  const cells = state.cells;
  await game.open(url);
  await game.tap('playButton');
  await game.waitForNode('continueButton');
  await game.frames(24);
  await game.screenshot('continue-offered');
  await game.tap('continueButton');
  state = await game.waitFor((s) => s.scene === 'game' && s.gameState >= 0, 'the continued game');
  state = await game.waitFor((s) => s.cells >= cells - 4, 'the board of the interrupted game');
  check.that(state.cells >= cells - 4 && state.score > 0, 'the interrupted game comes back',
             [cells, state.cells, state.score]);
  await game.frames(30);
  await game.screenshot('continued');

  // A save that localStorage refuses keeps the last good one.
  const gestureBefore = state.settings.gesture;
  await game.page.evaluate(() => {
    Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
  });
  await game.key('Escape');
  await game.waitForNode('settingsButton');
  await game.frames(24);
  await game.tap('settingsButton');
  await game.waitForNode('gestureSwitch');
  await game.frames(42);
  await game.tap('gestureSwitch');
  state = await game.waitFor((s) => s.settings.gesture !== gestureBefore, 'the gesture switch');
  check.that(game.logs.some((line) => /store: cannot save/.test(line)),
             'a refused save is reported', game.logs.slice(-5));
  await game.open(url);
  state = await game.state();
  check.that(state.settings.gesture === gestureBefore && state.best[0] === best,
             'after a refused save the last good store is read', state);
  const errors = game.logs.filter((line) => /pageerror|Aborted|RuntimeError/.test(line));
  check.that(errors.length === 0, 'no script errors on the page', errors);
  await game.page.close();
}

// A desktop browser: a landscape window, the mouse and the keyboard.
async function desktop(context, url, check) {
  const game = new GamePage(await context.newPage(), check);
  game.mouse = true;
  await game.open(url);
  await game.tap('playButton');
  await game.tap('modeMenu#1');
  await game.settled('arrowButton');
  await game.tap('arrowButton');
  let state = await game.waitFor((s) => s.piece && s.gameState === 1, 'a piece on the desktop');
  check.that(state.mode === 1, 'the mouse chooses the rising-rows mode', state.mode);
  const piece = state.piece;
  await game.key('ArrowLeft');
  state = await game.state();
  check.that(state.piece.x === piece.x - 1, 'the left arrow key moves the piece', [piece, state.piece]);
  await game.screenshot('desktop-game');
  await connectGamepad(game.page);
  const PAD = { A: 0, START: 9, LEFT: 14, RIGHT: 15 };
  await pressPadButton(game, PAD.RIGHT);
  await pressPadButton(game, PAD.RIGHT);
  state = await game.state();
  check.that(state.piece.x === piece.x + 1, 'the gamepad\'s right button moves the piece', [piece, state.piece]);
  const turned = state.piece;
  await pressPadButton(game, PAD.A);
  state = await game.state();
  check.that(turned.width === turned.height ||
             (state.piece.width === turned.height && state.piece.height === turned.width),
             'the gamepad\'s A turns the piece', [turned, state.piece]);
  await pressPadButton(game, PAD.START);
  state = await game.waitFor((s) => s.paused, 'the gamepad\'s start to pause the game');
  await game.page.close();
}

// A new player on a desktop window works the menus with keys alone, then another with a
// gamepad alone (its left stick too): the focus shows at the first press, moves to the
// second mode, the first game's help goes by the back button, the piece moves, the
// game pauses and resumes from the panel's focused button.
async function menusWithoutPointer(browser, url, check) {
  const PAD = { A: 0, B: 1, START: 9 };
  for (const way of ['keys', 'pad']) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US' });
    try {
      const game = new GamePage(await context.newPage(), check);
      await game.open(url);
      const use = way === 'keys'
        ? { press: () => game.key('Enter'), back: () => game.key('Escape'),
            down: () => game.key('ArrowDown'), left: () => game.key('ArrowLeft'),
            pause: () => game.key('Escape') }
        : { press: () => pressPadButton(game, PAD.A), back: () => pressPadButton(game, PAD.B),
            down: () => moveStick(game, 1, 1), left: () => moveStick(game, 0, -1),
            pause: () => pressPadButton(game, PAD.START) };
      if (way === 'pad') await connectGamepad(game.page);
      await game.settled('playButton');
      await use.press();  // shows the focus on Play
      await game.screenshot(`${way}-menu-focus`);
      await use.press();
      await game.settled('modeMenu');
      await use.down();  // the second mode
      await game.screenshot(`${way}-mode-focus`);
      await use.press();
      await game.settled('arrowButton');  // the first game's help
      await use.back();
      let state = await game.waitFor((s) => s.piece && s.gameState === 1, `a game started by ${way}`);
      check.that(state.mode === 1, `${way} alone choose the rising-rows mode`, state.mode);
      const piece = state.piece;
      await use.left();
      state = await game.state();
      check.that(state.piece.x === piece.x - 1, `${way}: left moves the piece`, [piece, state.piece]);
      await use.pause();
      state = await game.waitFor((s) => s.paused, `${way} to pause the game`);
      await game.settled('continueButton');  // the focus already on Resume: a key opened it
      await game.screenshot(`${way}-pause-focus`);
      await use.press();
      state = await game.waitFor((s) => !s.paused && s.gameState === 1, `${way} to resume the game`);
    } finally {
      await context.close();
    }
  }
}

// The WebGL context lost and given back in the middle of a game, as phones do to a
// page in the background: the game goes on through the loss, and once the context
// is back every texture is made again and the same screen is drawn.
async function loseContext(game, check) {
  const before = await game.state();
  const picture = await game.page.screenshot();
  await game.page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl');
    window.lostContext = gl.getExtension('WEBGL_lose_context');
    window.lostContext.loseContext();
  });
  await game.frames(12);
  let state = await game.state();
  check.that(state.frames.stepped > before.frames.stepped, 'the game goes on while the context is lost',
             [before.frames, state.frames]);
  await game.page.evaluate(() => window.lostContext.restoreContext());
  await game.frames(12);
  state = await game.state();
  const same = (s) => JSON.stringify([s.scene, s.mode, s.piece, s.score, s.cells, s.paused]);
  check.that(same(state) === same(before), 'the same game after the context came back',
             [same(before), same(state)]);
  check.that(state.frames.drawn > before.frames.drawn, 'frames are drawn again', state.frames);
  check.that(game.logs.some((line) => /context is back; \d+ textures/.test(line)),
             'the textures were made again', game.logs.slice(-3));
  await game.screenshot('context-restored');
  const again = await game.page.screenshot();
  check.that(again.equals(picture), 'the screen after the loss is the one before it',
             `${picture.length} and ${again.length} bytes of PNG differ`);
}

// A gamepad of the Gamepad API's standard layout, faked on the page.
async function connectGamepad(page) {
  await page.evaluate(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { index: 0, id: 'page test pad', connected: true, mapping: 'standard', buttons,
                  axes: [0, 0, 0, 0], timestamp: 0 };
    window.testPad = pad;
    navigator.getGamepads = () => [pad];
    window.dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: pad }));
  });
}

// The left stick pushed all the way along axis (0 across, 1 down) to side, and let go.
async function moveStick(game, axis, side) {
  await game.page.evaluate(([a, v]) => { window.testPad.axes[a] = v; }, [axis, side]);
  await game.frames(3);
  await game.page.evaluate((a) => { window.testPad.axes[a] = 0; }, axis);
  await game.frames(3);
}

async function pressPadButton(game, index) {
  await game.page.evaluate((i) => { window.testPad.buttons[i].pressed = true; }, index);
  await game.frames(3);
  await game.page.evaluate((i) => { window.testPad.buttons[i].pressed = false; }, index);
  await game.frames(3);
}

// A phone with a notch and a home bar: the page covers the screen, the game keeps
// inside the safe area, and zooming is left to the canvas's own touches.
async function safeArea(browser, url, check) {
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    const insets = { top: 47, bottom: 34, left: 0, right: 0 };
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    const game = new GamePage(page, check);
    await game.open(url);
    const seen = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { top: r.top, bottom: r.bottom, left: r.left, right: r.right,
               touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
               viewport: document.querySelector('meta[name=viewport]').content,
               description: (document.querySelector('meta[name=description]') || {}).content };
    });
    const { width, height } = PHONE.viewport;
    check.that(seen.top >= insets.top - 0.5 && seen.bottom <= height - insets.bottom + 0.5 &&
               seen.left >= 0 && seen.right <= width,
               'the game keeps inside the safe area', seen);
    check.that(Math.abs(seen.bottom - seen.top - (height - insets.top - insets.bottom)) < 1.5 ||
               Math.abs(seen.right - seen.left - width) < 1.5,
               'and is as large as the safe area allows', seen);
    check.that(/viewport-fit=cover/.test(seen.viewport) && !/user-scalable|maximum-scale/.test(seen.viewport) &&
               seen.touchAction === 'none', 'the canvas, not the viewport, keeps zooming off', seen);
    check.that(!!seen.description, 'the page describes the game', seen.description);
    await game.screenshot('safe-area');
  } finally {
    await context.close();
  }
}

// Loaded once online, the page plays with the network cut: the menu, the music
// (played online before) and a game.
async function offline(browser, url, check) {
  const context = await browser.newContext(PHONE);
  try {
    const game = new GamePage(await context.newPage(), check);
    await game.open(url);
    const scope = await game.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
      }
      return registration.scope;
    });
    check.that(scope === url, 'the service worker keeps the page at its own sub-path', scope);
    await game.tap('playButton');
    await game.waitForAudio((a) => a.laterArrived && a.sources > 0, 'the music online');
    await context.setOffline(true);
    await game.open(url);
    let state = await game.state();
    check.that(state.scene === 'menu', 'offline, a reload shows the menu', state);
    await game.screenshot('offline-menu');
    await game.tap('playButton');
    const audio = await game.waitForAudio((a) => a.laterArrived && a.sources > 0, 'the music offline');
    check.that(true, 'offline, the music played online before plays', audio);
    await game.tap('modeMenu#0');
    await game.settled('arrowButton');
    await game.tap('arrowButton');
    state = await game.waitFor((s) => s.piece && s.gameState === 1, 'a piece offline');
    const score = state.score;
    await game.tap('downButton');
    state = await game.waitFor((s) => s.score > score, 'the score to grow offline');
    await game.screenshot('offline-game');
    const errors = game.logs.filter((line) => /pageerror|Aborted|RuntimeError/.test(line));
    check.that(errors.length === 0, 'no script errors offline', errors);
  } finally {
    await context.close();
  }
}

// The back key on the menu asks whether to quit: no stays, yes leaves the page.
async function quitFromMenu(context, url, check) {
  const game = new GamePage(await context.newPage(), check);
  await game.page.goto('about:blank');
  await game.open(url);
  let answer = 'dismiss';
  const questions = [];
  game.page.on('dialog', async (dialog) => {
    questions.push(dialog.message());
    await (answer === 'accept' ? dialog.accept() : dialog.dismiss());
  });
  await game.key('Escape');
  check.that(questions.length === 1 && game.page.url().startsWith(url),
             'back on the menu asks whether to quit, and no stays', [questions, game.page.url()]);
  answer = 'accept';
  await Promise.all([game.page.waitForURL('about:blank'), game.page.keyboard.press('Escape')]);
  check.that(questions.length === 2, 'yes leaves the page', game.page.url());
  await game.page.close();
}

// The texts the loading screen says a download failed with (web/index.html).
const FAILED_TEXT = {
  en: 'The game could not be downloaded. Check the connection and try again.',
  fr: 'Le jeu n’a pas pu être téléchargé. Vérifiez la connexion et réessayez.',
  ja: 'ゲームをダウンロードできませんでした。接続を確認して、もう一度お試しください。',
};

// Fails the first request for the file, lets every later one through.
async function failOnce(page, name) {
  let failed = false;
  await page.route(`**/${name}`, (route) => {
    if (failed) return route.continue();
    failed = true;
    return route.abort('internetdisconnected');
  });
}

// A file the game needs that could not be downloaded: the loading screen says so in
// the page's language, with a button that fetches it again, and the game starts.
async function failedDownloads(browser, url, check) {
  const cases = [['cubetumble.js', 'en'], ['cubetumble.wasm', 'fr'], ['cubetumble.data', 'ja'],
                 ['font-en.woff2', 'en']];
  for (const [name, language] of cases) {
    const context = await browser.newContext(PHONE);
    try {
      const game = new GamePage(await context.newPage(), check);
      await failOnce(game.page, name);
      await game.page.goto(language === 'en' ? url : `${url}?lang=${language}`);
      await game.page.waitForFunction(() => !document.getElementById('retry').hidden, null,
                                      { timeout: 30000 });
      const screen = await game.loadingScreen();
      check.that(screen.shown && screen.status === FAILED_TEXT[language] && !screen.bar,
                 `a failed ${name} is said in the page's language (${language})`, screen);
      if (name === 'cubetumble.wasm') await game.screenshot('download-failed');
      await game.page.click('#retry');
      await game.page.waitForFunction(() => window.cubetumble && window.cubetumble.firstFrameAt, null,
                                      { timeout: 30000 });
      const state = await game.state();
      check.that(state.scene === 'menu' && !(await game.loadingScreen()).shown,
                 `and its button fetches ${name} again: the menu shows`, state);
    } finally {
      await context.close();
    }
  }
}

// Menu first: what only a game needs comes after the menu. A touch before it is here
// waits with the loading screen over the menu (here its download fails once: the
// screen says so and its button fetches it again), then counts: Play opens the modes.
async function heldUntilTheGameIsHere(browser, url, check) {
  // What follows the menu: the package of what only a game needs, and the whole font of
  // the page's language (the menu's is a cut of it).
  const cases = [['cubetumble-rest.data', 'en'], ['font-ja-full.woff2', 'ja']];
  for (const [name, language] of cases) {
    const context = await browser.newContext(PHONE);
    try {
      const game = new GamePage(await context.newPage(), check);
      await failOnce(game.page, name);
      await game.open(language === 'en' ? url : `${url}?lang=${language}`, { rest: false });
      await game.tap('playButton');
      await game.page.waitForFunction(() => !document.getElementById('retry').hidden, null,
                                      { timeout: 30000 });
      let state = await game.state();
      check.that(state.scene === 'menu' && !(await game.node('modeMenu#0')).visible,
                 `a touch before ${name} is here waits on the menu`, state);
      check.that((await game.loadingScreen()).status === FAILED_TEXT[language],
                 'its failed download is said over the menu', await game.loadingScreen());
      await game.page.click('#retry');
      await game.waitForNode('modeMenu#0');
      check.that(!(await game.loadingScreen()).shown, 'once it is here the touch counts: the modes show',
                 await game.loadingScreen());
      await game.tap('modeMenu#0');
      await game.settled('arrowButton');
      await game.tap('arrowButton');
      state = await game.waitFor((s) => s.piece && s.gameState === 1, 'a piece after the wait');
      await game.screenshot(language === 'en' ? 'game-after-wait' : `game-after-wait-${language}`);
    } finally {
      await context.close();
    }
  }
}

// The menu's first screen is drawn from the cut of the font fetched first, the rest of
// the language's characters from its whole font fetched after: what was drawn before the
// whole font came is drawn again once it is here, and must come out the same (a
// character the cut lacked was drawn in a fallback font before).
async function menuFontCut(browser, url, check) {
  for (const language of ['en', 'zh', 'ja', 'ko', 'ru', 'fr']) {
    const context = await browser.newContext(PHONE);
    try {
      const tab = new GamePage(await context.newPage(), check);
      await tab.open(`${url}?lang=${language}`);
      const drawn = await tab.page.evaluate(() => window.cubetumble.firstCutCheck());
      check.that(drawn.checked > 0 && drawn.differ.length === 0,
                 `the menu's first screen in '${language}' needs no character outside its font cut`, drawn);
      await tab.screenshot(`menu-${language}`);
    } finally {
      await context.close();
    }
  }
  // And the check sees a cut that lacks the menu's characters: the Chinese page given
  // the English cut.
  const context = await browser.newContext(PHONE);
  try {
    const tab = new GamePage(await context.newPage(), check);
    const english = fs.readFileSync(path.join(options.page, 'font-en.woff2'));
    await tab.page.route('**/font-zh.woff2', (route) => route.fulfill({ body: english }));
    await tab.open(`${url}?lang=zh`);
    const drawn = await tab.page.evaluate(() => window.cubetumble.firstCutCheck());
    check.that(drawn.differ.length > 0, 'and a cut without them fails it', drawn);
  } finally {
    await context.close();
  }
}

// The Play button's text in the languages below.
const PLAY_TEXT = { en: 'Play', zh: '开始', fr: 'Jouer' };

// The browser's language and the address come from outside: none of them may stop
// the page. A language string that is not one reads English; a bad option in the
// address is left out with one line in the console.
async function fromOutside(browser, url, check) {
  const languages = [['C', 'en', 'en'], ['', 'en', 'en'], ['x-klingon', '', 'en'],
                     ['zh-Hant-TW', 'zh', 'zh'], ['fr-FR', 'fr', 'fr']];
  for (const [browserLanguage, game, page] of languages) {
    const context = await browser.newContext(PHONE);
    try {
      await context.addInitScript((value) => {
        Object.defineProperty(navigator, 'language', { get: () => value });
        Object.defineProperty(navigator, 'languages', { get: () => (value ? [value] : []) });
      }, browserLanguage);
      const tab = new GamePage(await context.newPage(), check);
      await tab.open(url);
      const state = await tab.state();
      const pageLanguage = await tab.page.evaluate(() => document.documentElement.lang);
      check.that(state.scene === 'menu' && state.language === game && pageLanguage === page,
                 `the browser language '${browserLanguage}' opens the menu in '${game || 'English'}'`,
                 [state.scene, state.language, pageLanguage]);
      // The texts of the language come beside the game: the menu reads them.
      const play = await tab.page.evaluate(() => Module.web.withString('btn_play_str',
          (key) => Module.UTF8ToString(Module._cubetumble_web_text(key))));
      check.that(play === PLAY_TEXT[page], `and its Play button reads '${PLAY_TEXT[page]}'`, play);
    } finally {
      await context.close();
    }
  }
  const context = await browser.newContext(PHONE);
  try {
    const tab = new GamePage(await context.newPage(), check);
    const bad = { seed: 'abc', mode: 'tetris', lang: '../x', 'autoplay-pause-every': '-5',
                  'autoplay-style': 'careless' };
    const query = Object.entries(bad).map(([name, value]) => `${name}=${encodeURIComponent(value)}`);
    await tab.open(`${url}?${query.join('&')}&verbose&utm_source=x`);
    const state = await tab.state();
    const lines = tab.logs.filter((line) => /^page: ignored/.test(line));
    const named = lines.map((line) => line.match(/^page: ignored --([\w-]+)/)[1]).sort();
    check.that(state.scene === 'menu' && JSON.stringify(named) === JSON.stringify(Object.keys(bad).sort()),
               'bad options in the address are left out, one console line each', [state.scene, lines]);
    await tab.open(`${url}?lang=fr&seed=-1`);
    check.that((await tab.state()).language === 'fr', 'and the good ones are kept', await tab.state());
  } finally {
    await context.close();
  }
}

// The loading screen is the page's own first paint: in the HTML, and painted before
// the first byte of the game is asked for.
async function firstPaint(browser, url, check) {
  const context = await browser.newContext(PHONE);
  try {
    const game = new GamePage(await context.newPage(), check);
    await game.open(url);
    const seen = await game.page.evaluate(() => {
      const paint = performance.getEntriesByName('first-contentful-paint')[0];
      const downloads = performance.getEntriesByType('resource')
        .filter((entry) => /cubetumble[^/]*\.(js|wasm|data)$|font-\w+\.woff2$/.test(entry.name))
        .map((entry) => ({ name: entry.name.split('/').pop(), start: entry.startTime }));
      return { paint: paint && paint.startTime, downloads };
    });
    check.that(seen.paint > 0 && seen.downloads.length >= 4 &&
               seen.downloads.every((download) => download.start >= seen.paint),
               'the loading screen is painted before any of the game\'s downloads starts', seen);
    // The largest paint is the loading screen's title, from the HTML: the game's canvas
    // and the page's scripts change nothing of it.
    const largest = await game.page.evaluate(() => new Promise((resolve) => {
      new PerformanceObserver((list) => {
        const last = list.getEntries().pop();
        resolve({ element: last.element && last.element.outerHTML.slice(0, 40), at: last.startTime });
      }).observe({ type: 'largest-contentful-paint', buffered: true });
    }));
    check.that(largest.element === '<h1>Cubetumble</h1>' && largest.at <= Math.min(...seen.downloads.map((download) => download.start)),
               'the largest paint is the loading screen\'s title, before the downloads', largest);
    const html = await (await fetch(url)).text();
    check.that(/<div id="loading">[\s\S]*<h1>Cubetumble<\/h1>[\s\S]*id="progress"/.test(html),
               'the loading screen and its progress bar are in the page\'s HTML');
  } finally {
    await context.close();
  }
}

// Chromium with WebGL turned off: the software device draws the menu and a game on
// a 2D canvas, the page looks like the desktop, and with no 2D context either the
// page says why in its language.
async function withoutWebgl(url, check, report) {
  const browser = await chromium.launch({ executablePath: findChromium(),
                                          args: ['--autoplay-policy=no-user-gesture-required',
                                                 '--disable-webgl', '--disable-3d-apis'] });
  try {
    const context = await browser.newContext(PHONE);
    try {
      await playInSoftware(context, url, check);
    } catch (error) {
      const pages = context.pages();
      if (pages.length) await pages[pages.length - 1].screenshot({ path: path.join(options.out, 'failed.png') });
      throw error;
    } finally {
      await context.close();
    }
    report.look.software = await compareWithDesktop({ browser, url, desktop: options.desktop,
                                                      out: options.out, label: 'software', check });
    await cannotDraw(browser, url, check);
  } finally {
    await browser.close();
  }
}

async function playInSoftware(context, url, check) {
  // Counts what the page puts on its 2D canvas.
  await context.addInitScript(() => {
    window.putOnCanvas = { calls: 0, pixels: 0 };
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (data, ...rest) {
      window.putOnCanvas.calls += 1;
      window.putOnCanvas.pixels += data.width * data.height;
      return put.call(this, data, ...rest);
    };
  });
  const game = new GamePage(await context.newPage(), check);
  await game.open(url);
  const drawing = await game.page.evaluate(() => ({
    kind: window.cubetumble.drawing,
    twoD: !!document.getElementById('canvas').getContext('2d'),
  }));
  check.that(drawing.kind === 'software' && drawing.twoD,
             'without WebGL the software device draws on the canvas\'s 2D context', drawing);
  let state = await game.state();
  check.that(state.scene === 'menu', 'without WebGL the page opens on the menu', state);
  await game.screenshot('software-menu');
  await game.tap('playButton');
  await game.waitForNode('modeMenu#0');
  await game.frames(24);
  await game.tap('modeMenu#0');
  await game.settled('arrowButton');
  await game.tap('arrowButton');
  state = await game.waitFor((s) => s.piece && s.gameState === 1, 'a falling piece without WebGL');
  const piece = state.piece;
  await game.tap('leftButton');
  state = await game.state();
  check.that(state.piece.x === piece.x - 1, 'without WebGL the left button moves the piece',
             [piece, state.piece]);
  await game.screenshot('software-game');

  // While a piece falls only what changed goes to the canvas.
  const canvasPixels = await game.page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    window.putOnCanvas = { calls: 0, pixels: 0 };
    return canvas.width * canvas.height;
  });
  const before = await game.state();
  await game.frames(60);
  const put = await game.page.evaluate(() => window.putOnCanvas);
  state = await game.state();
  const drawn = state.frames.drawn - before.frames.drawn;
  check.that(drawn > 0 && put.calls > 0 && put.pixels / drawn < canvasPixels / 4,
             'without WebGL a frame puts only its changed rectangles on the canvas',
             { drawn, put, canvasPixels });

  const score = state.score;
  await game.tap('downButton');
  state = await game.waitFor((s) => s.score > score, 'the score to grow after a drop without WebGL');
  await game.screenshot('software-dropped');

  // The rectangles put frame after frame add up to what a whole frame draws.
  await game.key('Escape');
  await game.waitFor((s) => s.paused, 'Escape to pause without WebGL');
  await game.waitForNode('settingsButton');
  await game.frames(30);
  const pieced = await game.page.screenshot();
  await game.page.evaluate(() => Module._cubetumble_web_repaint());
  await game.frames(4);
  const whole = await game.page.screenshot();
  check.that(whole.equals(pieced), 'the changed rectangles leave the picture a whole frame draws',
             `${pieced.length} and ${whole.length} bytes of PNG differ`);
  const errors = game.logs.filter((line) => /pageerror|Aborted|RuntimeError/.test(line));
  check.that(errors.length === 0, 'no script errors without WebGL', errors);
  await game.page.close();
}

// No WebGL and no 2D canvas: the page says so, in the browser's language (French here).
async function cannotDraw(browser, url, check) {
  const context = await browser.newContext({ ...PHONE, locale: 'fr-FR' });
  try {
    await context.addInitScript(() => {
      HTMLCanvasElement.prototype.getContext = () => null;
    });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.cubetumble && window.cubetumble.drawing, null,
                               { timeout: 30000 });
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
    const seen = await page.evaluate(() => {
      const status = document.getElementById('status');
      return { drawing: window.cubetumble.drawing, text: status.textContent, hidden: status.hidden };
    });
    check.that(seen.drawing === 'none' && !seen.hidden &&
               /^Ce navigateur ne peut pas afficher Cubetumble/.test(seen.text),
               'with no way to draw the page says why, in its language', seen);
    await page.screenshot({ path: path.join(options.out, 'cannot-draw.png') });
  } finally {
    await context.close();
  }
}

function launchChromium() {
  return chromium.launch({ executablePath: findChromium(),
                           // WebGL on the CPU where there is no GPU (a CI machine).
                           // (Playwright turns Chromium's sandbox off itself.)
                           args: ['--autoplay-policy=no-user-gesture-required',
                                  '--enable-unsafe-swiftshader'] });
}

// Tabs, a full store, two copies on one host and an update (progress.mjs), which start
// servers of their own.
function progressSituations(browser, check) {
  return progress.run({ browser, phone: PHONE, GamePage, check, root, pageFolder: options.page });
}

// Pinches and double taps, and a phone held sideways (phone.mjs).
function phoneSituations(browser, url, check) {
  return phone.run({ browser, phone: PHONE, GamePage, check, url });
}

async function situationsOnly() {
  fs.mkdirSync(options.out, { recursive: true });
  const { server, url } = await startServer();
  const browser = await launchChromium();
  try {
    if (options.only === 'progress') await progressSituations(browser, new Check());
    else await phoneSituations(browser, url, new Check());
  } finally {
    await browser.close();
    server.kill();
  }
  console.log(`page-test: the ${options.only} situations passed`);
}

async function main() {
  if (options.only) return situationsOnly();
  fs.mkdirSync(options.out, { recursive: true });
  const { server, url } = await startServer();
  const browser = await launchChromium();
  const check = new Check();
  let failed = null;
  const report = { url, chromium: browser.version(), viewport: PHONE.viewport };
  try {
    console.log('page-test: first load');
    const loads = [];
    for (let i = 0; i < options.firstLoads; ++i) {
      const first = await browser.newContext(PHONE);  // empty cache and storage each time
      loads.push(await measureFirstLoad(first, url));
      await first.close();
    }
    const times = loads.map((load) => load.firstFrameMs).sort((a, b) => a - b);
    report.firstLoad = { ...loads[0], firstFrameMs: times[Math.floor(times.length / 2)],
                         firstFrameRunsMs: times };

    console.log('page-test: playing');
    const context = await browser.newContext(PHONE);
    try {
      await play(context, url, check);
    } catch (error) {
      failed = error;
      const pages = context.pages();
      if (pages.length) await pages[pages.length - 1].screenshot({ path: path.join(options.out, 'failed.png') });
    }
    await context.close();

    if (!failed) {
      console.log('page-test: a desktop window');
      const wide = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US' });
      try {
        await desktop(wide, url, check);
        await quitFromMenu(wide, url, check);
        console.log('page-test: the menus by keys alone and by a gamepad alone');
        await menusWithoutPointer(browser, url, check);
      } catch (error) {
        failed = error;
        const pages = wide.pages();
        if (pages.length) await pages[pages.length - 1].screenshot({ path: path.join(options.out, 'failed.png') });
      }
      await wide.close();
    }

    if (!failed) {
      console.log('page-test: first paint, failed downloads, menu first, outside input');
      try {
        await firstPaint(browser, url, check);
        await failedDownloads(browser, url, check);
        await heldUntilTheGameIsHere(browser, url, check);
        await fromOutside(browser, url, check);
        await menuFontCut(browser, url, check);
      } catch (error) {
        failed = error;
      }
    }

    if (!failed) {
      console.log('page-test: offline, and a phone with a notch');
      try {
        await safeArea(browser, url, check);
        await phoneSituations(browser, url, check);
        await offline(browser, url, check);
      } catch (error) {
        failed = error;
      }
    }

    if (!failed) {
      console.log('page-test: two tabs, a full store, two copies on one host, an update, silent music');
      try {
        await progressSituations(browser, check);
      } catch (error) {
        failed = error;
      }
    }

    if (!failed) {
      console.log('page-test: the page beside the desktop');
      try {
        report.look = { tolerance: TOLERANCE };
        report.look.webgl = await compareWithDesktop({ browser, url, desktop: options.desktop,
                                                       out: options.out, label: 'webgl', check });
      } catch (error) {
        failed = error;
      }
    }

    console.log('page-test: the built-in player');
    const autoplay = await browser.newContext(PHONE);
    try {
      report.autoplay = await measureAutoplay(autoplay, url);
    } catch (error) {
      failed = failed || error;
      console.error(`page-test: the built-in player: ${error.message}`);
    }
    await autoplay.close();
    await browser.close();
    if (!failed) {
      console.log('page-test: WebGL turned off');
      report.look = report.look || { tolerance: TOLERANCE };
      try {
        await withoutWebgl(url, check, report);
      } catch (error) {
        failed = error;
      }
    }
    if (options.lighthouseRuns > 0) {
      console.log(`page-test: Lighthouse, ${options.lighthouseRuns} runs`);
      report.lighthouse = await lighthouse.audit(url, { chromium: findChromium(),
                                                        runs: options.lighthouseRuns });
    }
  } catch (error) {
    failed = failed || error;
  } finally {
    await browser.close();
    server.kill();
  }
  report.steps = check.steps;
  report.passed = !failed;
  fs.writeFileSync(path.join(options.out, 'report.json'), JSON.stringify(report, null, 2));
  if (report.firstLoad) {
    const times = report.firstLoad.firstFrameRunsMs;
    console.log(`page weight on first load: ${report.firstLoad.total} bytes ${JSON.stringify(report.firstLoad.files)}`);
    console.log(`first menu frame: median ${report.firstLoad.firstFrameMs.toFixed(1)} ms after ` +
                `navigation over ${times.length} fresh loads (${times.map((t) => t.toFixed(0)).join(', ')}); ` +
                `first load: main at ${report.firstLoad.steps.main.toFixed(0)} ms, pictures and font ` +
                `decoded at ${report.firstLoad.steps.decoded.toFixed(0)}, game started at ` +
                `${report.firstLoad.steps.started.toFixed(0)}`);
  }
  if (report.firstLoad) {
    const load = report.firstLoad;
    if (load.outside.length) failed = failed || new Error(`requests outside ${UNDER}: ${load.outside}`);
    if (load.total > WEIGHT_LIMIT) {
      failed = failed || new Error(`the first load weighs ${load.total} bytes, over ${WEIGHT_LIMIT}`);
    }
  }
  if (report.lighthouse) {
    const { scores, metrics } = report.lighthouse;
    console.log(`lighthouse (mobile, simulated throttling; medians of ${options.lighthouseRuns}): ` +
                lighthouse.CATEGORIES.map((name) => `${name} ${scores[name]}`).join(', ') +
                `; ${JSON.stringify(metrics)}`);
    const short = lighthouse.shortfalls(scores);
    if (short.length) failed = failed || new Error(`Lighthouse below its targets: ${short.join(', ')}`);
  }
  if (report.autoplay) {
    const t = report.autoplay.times;
    console.log(`autoplay (${t.frames} frames, ${options.autoplaySeconds} s): work per frame mean ` +
                `${t.work.mean} ms, p95 ${t.work.p95} ms, max ${t.work.max} ms; between frames mean ` +
                `${t.interval.mean} ms, p95 ${t.interval.p95} ms; drawn ${report.autoplay.drawnFrames}; ` +
                `score ${report.autoplay.scoreFrom} -> ${report.autoplay.scoreTo}`);
    if (!(report.autoplay.scoreTo > report.autoplay.scoreFrom)) {
      failed = failed || new Error('the built-in player did not score');
    }
  }
  if (report.look) {
    for (const label of ['webgl', 'software']) {
      if (!report.look[label]) continue;
      const figures = ['menu', 'game'].map((name) => `${name} ${JSON.stringify(report.look[label][name])}`);
      console.log(`page beside the desktop (${label}): ${figures.join('; ')}`);
    }
    console.log(`  tolerance: ${JSON.stringify(TOLERANCE)}`);
  }
  if (failed) {
    console.error(`page-test: FAILED: ${failed.message}`);
    process.exit(1);
  }
  console.log(`page-test: passed (${check.steps.length} screenshots in ${options.out})`);
}

main().catch((error) => {
  console.error(`page-test: ${error.stack || error}`);
  process.exit(1);
});
