// The page in the three browser engines a phone may have, each from Debian's
// packages: Chromium (through playwright-core), WebKit (WebKitGTK's MiniBrowser through
// its WebDriver, driven by selenium-webdriver) and Gecko (Firefox ESR through WebDriver
// BiDi, driven by puppeteer-core). One scenario for all three: the menu, Play, a mode,
// a move, a drop, pause, a reload that offers to continue the game, and a reload with
// the server gone (the service worker's copy). Each engine gets a fresh profile and a
// server of its own; a screenshot of each step goes to OUT/ENGINE-NN-step.png.
//
// Usage: node engines.mjs [--page DIR] [--out DIR] [--engines chromium,webkit,gecko]
// WebKit and Gecko draw WebGL through the X display (run it under xvfb-run).

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../../..');
const DESIGN = { width: 750, height: 1334 };
const WINDOW = { width: 390, height: 844 };
const UNDER = '/games/cubetumble/';

function parseArguments(args) {
  const parsed = { page: path.join(root, 'build/web/page'), out: path.join(root, 'build/web/engines'),
                   engines: ['chromium', 'webkit', 'gecko'] };
  for (let i = 0; i < args.length; i += 2) {
    const [name, value] = [args[i], args[i + 1]];
    if (name === '--page') parsed.page = path.resolve(value);
    else if (name === '--out') parsed.out = path.resolve(value);
    else if (name === '--engines') parsed.engines = value.split(',');
    else throw new Error(`engines: unknown argument ${name}`);
  }
  return parsed;
}

const options = parseArguments(process.argv.slice(2));

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Resolves once something listens on the port (a driver just started), by trying to connect.
async function listening(port, child) {
  for (let attempt = 0; attempt < 20000; ++attempt) {
    if (child.exitCode !== null) throw new Error(`engines: the driver exited (${child.exitCode})`);
    const connected = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.end(); resolve(true); });
      socket.on('error', () => resolve(false));
    });
    if (connected) return;
  }
  throw new Error(`engines: nothing listens on port ${port}`);
}

// The page's own server on a free port, under a sub-path; resolves to { server, url }.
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
    server.on('exit', (code) => reject(new Error(`engines: the server stopped (${code})`)));
  });
}

function stopped(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', resolve);
    child.kill();
  });
}

// ---- the three drivers: the same few hands on a page --------------------------------
// evaluate(source, arg): runs `async (arg) => { source }` in the page, returns its value.

async function chromiumDriver() {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                          args: ['--enable-unsafe-swiftshader'] });
  const context = await browser.newContext({ viewport: WINDOW, locale: 'en-US' });
  const page = await context.newPage();
  return {
    version: `Chromium ${browser.version()}`,
    goto: (url) => page.goto(url),
    evaluate: (source, arg) => page.evaluate(`(async (arg) => { ${source} })(${JSON.stringify(arg)})`),
    click: (x, y) => page.mouse.click(x, y),
    key: (name) => page.keyboard.press(name),
    screenshot: (file) => page.screenshot({ path: file }),
    close: () => browser.close(),
  };
}

async function webkitDriver() {
  const { Builder, Key } = await import('selenium-webdriver');
  const port = await freePort();
  const driverProcess = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`], { stdio: 'ignore' });
  const binary = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
  const capabilities = { browserName: 'MiniBrowser',
                         'webkitgtk:browserOptions': { binary, args: ['--automation'] } };
  await listening(port, driverProcess);
  const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities(capabilities).build();
  await driver.manage().window().setRect({ width: WINDOW.width, height: WINDOW.height });
  const keys = { Escape: Key.ESCAPE, ArrowLeft: Key.ARROW_LEFT };
  const version = (await driver.getCapabilities()).get('browserVersion');
  return {
    version: `WebKitGTK ${version}`,
    goto: (url) => driver.get(url),
    evaluate: (source, arg) =>
      driver.executeScript(`return (async (arg) => { ${source} })(arguments[0]);`, arg),
    click: (x, y) => driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: 'viewport' })
      .press().release().perform(),
    key: (name) => driver.actions().sendKeys(keys[name]).perform(),
    screenshot: async (file) => fs.writeFileSync(file, await driver.takeScreenshot(), 'base64'),
    close: async () => {
      await driver.quit().catch(() => {});
      await stopped(driverProcess);
    },
  };
}

async function geckoDriver() {
  const puppeteer = (await import('puppeteer-core')).default;
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: false,  // WebGL through the X display
    defaultViewport: WINDOW,
    extraPrefsFirefox: { 'intl.accept_languages': 'en-US' },
  });
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport(WINDOW);
  return {
    version: await browser.version(),
    goto: (url) => page.goto(url),
    evaluate: (source, arg) => page.evaluate(`(async (arg) => { ${source} })(${JSON.stringify(arg)})`),
    click: (x, y) => page.mouse.click(x, y),
    key: (name) => page.keyboard.press(name),
    screenshot: (file) => page.screenshot({ path: file }),
    close: () => browser.close(),
  };
}

const DRIVERS = { chromium: chromiumDriver, webkit: webkitDriver, gecko: geckoDriver };

// ---- the scenario, the same in every engine ------------------------------------------

class Player {
  constructor(engine, driver, check) {
    this.engine = engine;
    this.driver = driver;
    this.check = check;
    this.shot = 0;
  }

  state() { return this.driver.evaluate('return window.cubetumble.state();'); }
  node(name) { return this.driver.evaluate('return window.cubetumble.node(arg);', name); }

  // count frames of the page's own.
  frames(count) {
    return this.driver.evaluate(`await new Promise((resolve) => {
      let n = arg;
      const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }); return true;`, count);
  }

  async screenshot(step) {
    const name = `${this.engine}-${String(++this.shot).padStart(2, '0')}-${step}.png`;
    await this.driver.screenshot(path.join(options.out, name));
  }

  // The page up to the menu's first frame with what a game needs in place.
  async open(url) {
    await this.driver.goto(url);
    for (let frame = 0; ; frame += 2) {
      const ready = await this.driver.evaluate(
        'return !!(window.cubetumble && window.cubetumble.firstFrameAt && window.cubetumble.restReady());');
      if (ready) return;
      if (frame > 3000) throw new Error(`${this.engine}: the menu did not show`);
      // Before the game runs, the loading screen's frames are the page's.
      await this.frames(2);
    }
  }

  async waitFor(predicate, what, maxFrames = 900) {
    let last = null;
    for (let frame = 0; frame < maxFrames; frame += 2) {
      last = await this.state();
      if (predicate(last)) return last;
      await this.frames(2);
    }
    throw new Error(`${this.engine}: gave up waiting for ${what}; last state ${JSON.stringify(last)}`);
  }

  // The node once it is shown and has stopped moving (panels grow and slide in).
  async settled(name, maxFrames = 600) {
    let node = null;
    for (let frame = 0; frame < maxFrames; frame += 3) {
      const now = await this.node(name);
      const still = node && now.found && now.visible &&
        ['x', 'y', 'width', 'height'].every((k) => Math.abs(now[k] - node[k]) < 0.5);
      if (still) return now;
      node = now.found && now.visible ? now : null;
      await this.frames(3);
    }
    throw new Error(`${this.engine}: the node ${name} did not settle`);
  }

  // Design points (y up) to the page's CSS pixels: the design area is the largest
  // rectangle of its shape in the canvas, centred.
  async toPage(x, y) {
    const rect = await this.driver.evaluate(`const r = document.getElementById('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };`);
    const scale = Math.min(rect.width / DESIGN.width, rect.height / DESIGN.height);
    const left = rect.left + (rect.width - DESIGN.width * scale) / 2;
    const top = rect.top + (rect.height - DESIGN.height * scale) / 2;
    return [left + x * scale, top + (DESIGN.height - y) * scale];
  }

  async tap(name) {
    const node = await this.settled(name);
    const [x, y] = await this.toPage(node.x + node.width / 2, node.y + node.height / 2);
    await this.driver.click(x, y);
    await this.frames(2);
  }

  async key(name) {
    await this.driver.key(name);
    await this.frames(2);
  }
}

async function scenario(engine, driver, served, check) {
  const player = new Player(engine, driver, check);
  const { url } = served;
  await player.open(url);
  let state = await player.state();
  check(engine, state.scene === 'menu', 'the page opens on the menu', state);
  await player.screenshot('menu');
  // The loading screen is painted before the game's downloads begin (where the engine
  // tells when it painted; where not, the page waits a frame instead).
  const timing = await driver.evaluate(`const paint = performance.getEntriesByName('first-contentful-paint')[0];
    const starts = performance.getEntriesByType('resource')
      .filter((entry) => /cubetumble[^/]*[.](js|wasm|data)$/.test(entry.name)).map((entry) => entry.startTime);
    return { paint: paint ? paint.startTime : null, starts };`);
  if (timing.paint === null) console.log(`      ${engine}: tells no first paint`);
  else {
    check(engine, timing.starts.length >= 3 && timing.starts.every((start) => start >= timing.paint),
          'the loading screen was painted before the downloads began', timing);
  }

  await player.tap('playButton');
  await player.settled('modeMenu#0');
  await player.screenshot('modes');
  await player.tap('modeMenu#0');
  state = await player.waitFor((s) => s.scene === 'game', 'the game screen');
  check(engine, state.mode === 0, 'Play and a mode start the classic game', state.mode);
  await player.tap('arrowButton');  // the first game's help
  state = await player.waitFor((s) => s.piece && s.gameState === 1, 'a falling piece');

  const piece = state.piece;
  await player.tap('leftButton');
  state = await player.state();
  check(engine, state.piece.x === piece.x - 1, 'the left button moves the piece', [piece, state.piece]);
  await player.key('ArrowLeft');
  state = await player.state();
  check(engine, state.piece.x === piece.x - 2, 'so does the left arrow key', [piece, state.piece]);
  const score = state.score;
  await player.tap('downButton');
  state = await player.waitFor((s) => s.score > score && s.cells >= 4, 'the score to grow after a drop');
  check(engine, true, 'a drop lands the piece', [state.score, state.cells]);
  await player.screenshot('dropped');

  await player.key('Escape');
  state = await player.waitFor((s) => s.paused, 'Escape to pause');
  check(engine, state.paused, 'Escape pauses the game', state.paused);
  await player.settled('continueButton');
  await player.screenshot('paused');
  const cells = state.cells;

  await player.open(url);
  await player.tap('playButton');
  await player.settled('continueButton');
  await player.screenshot('continue-offered');
  await player.tap('continueButton');
  state = await player.waitFor((s) => s.scene === 'game' && s.cells >= cells, 'the continued game');
  check(engine, state.score >= score, 'after a reload, Play offers the game and it continues',
        [cells, state.cells, state.score]);

  // Offline: the service worker took the page over; with the server gone, a reload
  // still comes up from its copy.
  const scope = await driver.evaluate(`const registration = await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    }
    return registration.scope;`);
  check(engine, scope === url, 'the service worker keeps the page at its sub-path', scope);
  await stopped(served.server);
  await player.open(url);
  state = await player.state();
  check(engine, state.scene === 'menu', 'with the server gone, a reload shows the menu', state.scene);
  await player.screenshot('offline-menu');
}

async function main() {
  fs.mkdirSync(options.out, { recursive: true });
  const results = {};
  const check = (engine, ok, what, detail) => {
    if (!ok) throw new Error(`${engine}: ${what}: ${JSON.stringify(detail)}`);
    console.log(`  ok  ${engine}: ${what}`);
  };
  let failed = false;
  for (const engine of options.engines) {
    const served = await startServer();
    let driver = null;
    try {
      driver = await DRIVERS[engine]();
      console.log(`engines: ${engine} (${driver.version})`);
      await scenario(engine, driver, served, check);
      results[engine] = { passed: true, version: driver.version };
    } catch (error) {
      failed = true;
      results[engine] = { passed: false, error: String(error.message || error) };
      console.error(`engines: ${engine} FAILED: ${error.stack || error}`);
      if (driver) await driver.screenshot(path.join(options.out, `${engine}-failed.png`)).catch(() => {});
    } finally {
      if (driver) await driver.close().catch(() => {});
      await stopped(served.server);
    }
  }
  fs.writeFileSync(path.join(options.out, 'engines.json'), JSON.stringify(results, null, 1));
  console.log(`engines: ${Object.entries(results).map(([name, r]) => `${name} ${r.passed ? 'passed' : 'FAILED'}`).join(', ')}`);
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error(`engines: ${error.stack || error}`);
  process.exit(1);
});
