// The player's progress through the situations that lose it on many pages: two tabs
// saving at once (and one's open settings following the other's), a store too big for the storage, a storage with no room left, two
// copies of the page on one
// host, a new version deployed during a game; and the music left alone while the
// sound is off. Each situation prints what it saw before its checks, so a run
// against an older page (--page) tells how that one fared.

import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const COPIES = { main: '/games/cubetumble/', beta: '/beta/cubetumble/', update: '/update/cubetumble/' };
const GARBAGE_BYTES = 3 * 1024 * 1024;

// A copy of the page as a later build would differ: one more line in its HTML and a
// worker of another version (the gzip copies of both dropped, so the server sends these).
function makeBuild(folder, build) {
  const index = path.join(folder, 'index.html');
  const html = fs.readFileSync(index, 'utf8')
    .replace(/<meta name="cubetumble-build"[^>]*>\n?/, '')
    .replace('<meta charset="utf-8">', `<meta charset="utf-8">\n<meta name="cubetumble-build" content="${build}">`);
  fs.writeFileSync(index, html);
  const worker = path.join(folder, 'service-worker.js');
  const text = fs.readFileSync(worker, 'utf8').replace(/const VERSION = '([0-9a-f]+)[^']*'/,
                                                       `const VERSION = '$1-${build}'`);
  fs.writeFileSync(worker, text);
  for (const file of [index, worker]) fs.rmSync(`${file}.gz`, { force: true });
}

function copyPage(from, to, build) {
  fs.cpSync(from, to, { recursive: true });
  if (build) makeBuild(to, build);
}

function startServer(root, folders) {
  const args = [path.join(root, 'scripts/web/serve.py'), '--port', '0', '--under', COPIES.main, '--quiet'];
  for (const [name, under] of Object.entries(COPIES)) {
    if (name !== 'main') args.push('--also', `${under}=${folders[name]}`);
  }
  const server = spawn('python3', [...args, folders.main], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/serving (http:\/\/[^/\s]+)/);
      if (found) resolve({ server, origin: found[1] });
    });
    server.on('exit', (code) => reject(new Error(`progress: the server stopped (${code})`)));
  });
}

const build = (game) => game.page.evaluate(
  () => (document.querySelector('meta[name=cubetumble-build]') || { content: 'first' }).content);

async function controlled(game) {
  return game.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    }
    return navigator.serviceWorker.controller.scriptURL;
  });
}

// The built-in player, careless so games end soon, until the classic mode has a best score.
async function bestByAutoplay(game, url, seed) {
  await game.open(`${url}?autoplay&autoplay-style=careless&mode=classic&seed=${seed}`);
  return (await game.waitFor((s) => s.best[0] > 0, 'a best score by the built-in player', 12000)).best[0];
}

// From the menu into a classic game with a falling piece (the first game's help closed).
async function startGame(game) {
  await game.tap('playButton');
  await game.frames(6);
  const offered = await game.node('newGameButton');
  if (offered.found && offered.visible) await game.tap('newGameButton');
  await game.tap('modeMenu#0');
  let helped = false;
  for (let frame = 0; frame < 600; frame += 2) {
    const state = await game.state();
    if (state.piece && state.gameState === 1) return state;
    const help = await game.node('arrowButton');
    if (!helped && help.found && help.visible) {
      helped = true;
      await game.tap('arrowButton');
    } else {
      await game.frames(2);
    }
  }
  throw new Error('progress: no game started');
}

async function dropPieces(game, count) {
  let state = await game.state();
  for (let i = 0; i < count; ++i) {
    const score = state.score;
    await game.tap('downButton');
    state = await game.waitFor((s) => s.score > score && s.piece, 'the next piece');
  }
  return state;
}

async function toggleSound(game) {
  const before = (await game.state()).settings.sound;
  await game.tap('soundButton');
  return (await game.waitFor((s) => s.settings.sound !== before, 'the sound switch')).settings.sound;
}

// Tab B has the settings of its paused game open when tab A switches the sound on its
// menu: B's open switch turns to show it, with no reload and no tap in B.
async function settingsOfAnotherTab(context, GamePage, check, url) {
  const b = new GamePage(await context.newPage(), check);
  await b.open(url);
  await startGame(b);
  await b.tap('pauseButton');
  await b.waitFor((s) => s.paused, 'tab B paused');
  await b.tap('settingsButton');
  const before = await b.settled('soundSwitch');
  const a = new GamePage(await context.newPage(), check);
  await a.open(url);
  const sound = await toggleSound(a);
  await b.waitFor((s) => s.settings.sound === sound, "tab B to read tab A's sound switch");
  let after = await b.node('soundSwitch');
  for (let frame = 0; frame < 60 && after.selected !== sound; frame += 2) {
    await b.frames(2);
    after = await b.node('soundSwitch');
  }
  await b.screenshot('settings-after-another-tab');
  const seen = { sound, before: before.selected, after: after.selected };
  console.log(`  settings of another tab: ${JSON.stringify(seen)}`);
  check.that(before.selected === !sound && after.selected === sound,
             'two tabs: the open settings show the sound switched in the other tab', seen);
}

// Tab A's built-in player sets a best score while tab B, opened before, switches the
// sound off and plays a game of its own; a reload of each must find both.
async function twoTabs(context, GamePage, check, url) {
  const b = new GamePage(await context.newPage(), check);
  await b.open(url);
  const a = new GamePage(await context.newPage(), check);
  const bestA = await bestByAutoplay(a, url, 5);
  const sound = await toggleSound(b);
  await startGame(b);
  const board = await dropPieces(b, 2);
  await b.key('Escape');
  await b.waitFor((s) => s.paused, 'tab B paused');
  const endsBefore = (await a.state()).best[0];
  // Tab A's player goes on: its next game's end is a save of its own.
  await a.waitFor((s) => [2, 4].includes(s.gameState), 'the end of a game in tab A', 12000);
  const ownBoard = await b.state();
  await a.open(url);
  const afterA = await a.state();
  await b.open(url);
  const afterB = await b.state();
  const seen = { bestA, sound, endsBefore, bestsAfter: [afterA.best[0], afterB.best[0]],
                 soundAfter: [afterA.settings.sound, afterB.settings.sound],
                 boardB: [board.score, ownBoard.score] };
  console.log(`  two tabs: ${JSON.stringify(seen)}`);
  check.that(afterA.best[0] >= bestA && afterB.best[0] >= bestA,
             'two tabs: the best score of one survives a reload of each', seen);
  check.that(afterA.settings.sound === sound && afterB.settings.sound === sound,
             'two tabs: the setting changed in the other survives a reload of each', seen);
  check.that(ownBoard.score === board.score, 'two tabs: each keeps its own game board', seen);
}

// 3 MiB of garbage where the store is kept: the next save must land and a reload keep it;
// reloads must not pile up copies of the garbage.
async function fullStore(context, GamePage, check, url) {
  const game = new GamePage(await context.newPage(), check);
  await game.open(url);
  await toggleSound(game);  // a save, so there is a store
  // Planted from another file of the page's folder, so the game cannot save over it.
  await game.page.goto(new URL('manifest.webmanifest', url).href);
  const planted = await game.page.evaluate((bytes) => {
    const key = Object.keys(localStorage).find((name) => /cubetumble.*:file:.*store/.test(name));
    if (!key) return null;
    localStorage.setItem(key, 'x'.repeat(bytes));
    return key;
  }, GARBAGE_BYTES);
  check.that(!!planted, 'full store: the store is kept in localStorage', planted);
  await game.open(url);
  const listKeys = () => game.page.evaluate(() => Object.keys(localStorage).sort()
    .map((name) => `${name.replace(/^.*:file:/, '')}=${localStorage.getItem(name).length}`));
  const read = await listKeys();
  const sound = await toggleSound(game);
  const logs = game.logs.filter((line) => /store:/.test(line));
  await game.open(url);
  const after = await game.state();
  await game.open(url);
  await game.open(url);
  const aside = (await listKeys()).filter((name) => /broken/.test(name));
  const seen = { planted, read, sound, soundAfter: after.settings.sound, aside, logs };
  console.log(`  full store: ${JSON.stringify(seen)}`);
  check.that(after.settings.sound === sound, 'full store: the next save lands and a reload keeps it', seen);
  check.that(aside.length <= 1, 'full store: the damaged store is kept aside at most once', aside);
  await game.page.close();
}

// A storage left with no room at all beside a damaged copy kept aside from before: the
// first save, which needs room, gives up the copy, says so, and lands.
async function noRoom(context, GamePage, check, url) {
  const game = new GamePage(await context.newPage(), check);
  await game.page.goto(new URL('manifest.webmanifest', url).href);
  const aside = `cubetumble@${new URL(url).pathname}:file:/cubetumble/cubetumble.store.broken-20270101-000000`;
  const filler = await game.page.evaluate(([key, bytes]) => {
    localStorage.setItem(key, 'x'.repeat(bytes));
    // The largest filler that fits: not one more character of anything does.
    let low = 0;
    let high = 8 * 1024 * 1024;
    while (low < high) {
      const middle = Math.ceil((low + high) / 2);
      try {
        localStorage.setItem('filler', 'f'.repeat(middle));
        low = middle;
      } catch (error) {
        high = middle - 1;
      }
    }
    localStorage.setItem('filler', 'f'.repeat(low));
    return low;
  }, [aside, GARBAGE_BYTES]);
  await game.open(url);
  const sound = await toggleSound(game);
  const logs = game.logs.filter((line) => /store:/.test(line));
  await game.open(url);
  const after = await game.state();
  const left = await game.page.evaluate(() => Object.keys(localStorage).filter((name) => /broken/.test(name)));
  const seen = { filler, logs, aside: left, sound, soundAfter: after.settings.sound };
  console.log(`  no room: ${JSON.stringify(seen)}`);
  check.that(logs.some((line) => /full: dropped the damaged store/.test(line)) && left.length === 0,
             'no room: the copy aside goes first, with a line in the console', seen);
  check.that(after.settings.sound === sound, 'no room: the save lands and a reload keeps it', seen);
  await game.page.close();
}

// Two copies of two builds on one host: each keeps its own best score and reloads offline.
async function twoCopies(browser, phone, GamePage, check, origin) {
  const context = await browser.newContext(phone);
  try {
    const main = new GamePage(await context.newPage(), check);
    await main.open(`${origin}${COPIES.main}`);
    await controlled(main);
    const bestMain = await bestByAutoplay(main, `${origin}${COPIES.main}`, 5);
    const beta = new GamePage(await context.newPage(), check);
    await beta.open(`${origin}${COPIES.beta}`);
    await controlled(beta);
    const sharedAtStart = (await beta.state()).best[0];
    const bestBeta = await bestByAutoplay(beta, `${origin}${COPIES.beta}`, 11);
    const caches = await beta.page.evaluate(() => caches.keys());
    await context.setOffline(true);
    const seen = { bestMain, bestBeta, sharedAtStart, caches };
    for (const [game, under] of [[main, COPIES.main], [beta, COPIES.beta]]) {
      try {
        await game.open(`${origin}${under}`);
        seen[under] = (await game.state()).best[0];
      } catch (error) {
        seen[under] = `offline reload failed: ${error.message.split('\n')[0]}`;
      }
    }
    console.log(`  two copies: ${JSON.stringify(seen)}`);
    check.that(sharedAtStart === 0, 'two copies: the second copy does not share the first\'s progress', seen);
    check.that(Number.isInteger(seen[COPIES.main]) && Number.isInteger(seen[COPIES.beta]),
               'two copies: each reloads offline', seen);
    check.that(seen[COPIES.main] >= bestMain && seen[COPIES.beta] >= bestBeta &&
               seen[COPIES.main] !== seen[COPIES.beta],
               'two copies: each keeps its own best score', seen);
  } finally {
    await context.close();
  }
}

// A new build deployed while a game is played: the game goes on; the next start runs the
// new build, says so on the menu, and offers the interrupted game.
async function update(browser, phone, GamePage, check, origin, folder) {
  const context = await browser.newContext(phone);
  const url = `${origin}${COPIES.update}`;
  try {
    const game = new GamePage(await context.newPage(), check);
    await game.open(url);
    await controlled(game);
    await startGame(game);
    const playing = await dropPieces(game, 2);
    await game.page.evaluate(() => { window.sameDocument = true; });
    makeBuild(folder, 'second');
    const waiting = await game.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
      const worker = registration.installing || registration.waiting;
      if (worker && worker.state !== 'installed') {
        await new Promise((resolve) => worker.addEventListener('statechange', () => {
          if (worker.state === 'installed' || worker.state === 'activated' || worker.state === 'redundant') resolve();
        }));
      }
      return !!registration.waiting;
    });
    await game.frames(30);
    const during = await game.state();
    const same = await game.page.evaluate(() => window.sameDocument === true);
    await game.key('Escape');
    await game.waitFor((s) => s.paused, 'the game paused before the next start');
    await game.open(url);
    const next = await build(game);
    let notice = null;
    for (let frame = 0; frame < 60 && !notice; frame += 2) {
      notice = await game.page.evaluate(() => {
        const line = document.getElementById('notice');
        return line && !line.hidden ? line.textContent : null;
      });
      if (!notice) await game.frames(2);
    }
    await game.screenshot('updated-menu');
    await game.tap('playButton');
    const offered = await game.node('continueButton');
    const seen = { waiting, during: [during.scene, during.frames.stepped > playing.frames.stepped, same],
                   nextStart: next, notice, continueOffered: offered.found && offered.visible };
    console.log(`  update: ${JSON.stringify(seen)}`);
    check.that(during.scene === 'game' && during.frames.stepped > playing.frames.stepped && same,
               'update: the game goes on while the new version arrives', seen);
    check.that(next === 'second', 'update: the next start runs the new version', seen);
    check.that(!!notice, 'update: the menu says the page was updated', seen);
    check.that(seen.continueOffered, 'update: the interrupted game is kept', seen);
  } finally {
    await context.close();
  }
}

// The sound switched off on the menu (that tap is the page's first touch), then a game:
// no music is asked for; switched on again, it comes.
async function silentMusic(context, GamePage, check, url) {
  const game = new GamePage(await context.newPage(), check);
  const asked = [];
  game.page.on('request', (request) => {
    if (/cubetumble-music/.test(request.url())) asked.push(path.basename(new URL(request.url()).pathname));
  });
  await game.open(url);
  const sound = await toggleSound(game);
  await startGame(game);
  await dropPieces(game, 1);
  await game.open(url);
  await startGame(game);
  const silent = asked.length;
  await game.key('Escape');
  await game.open(url);
  await toggleSound(game);
  const audio = await game.waitForAudio((a) => a.laterArrived && a.sources > 0, 'the music once sound is on');
  const seen = { sound, requestsWithSoundOff: silent, afterSwitchingOn: asked.length, audio };
  console.log(`  music with sound off: ${JSON.stringify(seen)}`);
  check.that(sound === false && silent === 0, 'music: no request for it while the sound is off', seen);
  await game.page.close();
}

export async function run({ browser, phone, GamePage, check, root, pageFolder }) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'cubetumble-progress-'));
  const folders = { main: pageFolder, beta: path.join(scratch, 'beta'), update: path.join(scratch, 'update') };
  copyPage(pageFolder, folders.beta, 'beta');
  copyPage(pageFolder, folders.update, null);
  const { server, origin } = await startServer(root, folders);
  const failures = [];
  const attempt = async (name, situation) => {
    try {
      await situation();
    } catch (error) {
      console.log(`  FAILED ${name}: ${error.message}`);
      failures.push(`${name}: ${error.message}`);
    }
  };
  // CUBETUMBLE_PROGRESS=tabs,settings,store,room,music,copies,update runs only those.
  const wanted = (name) => !process.env.CUBETUMBLE_PROGRESS ||
    process.env.CUBETUMBLE_PROGRESS.split(',').some((word) => name.includes(word));
  try {
    const url = `${origin}${COPIES.main}`;
    for (const [name, situation] of [['two tabs', twoTabs],
                                     ['settings of another tab', settingsOfAnotherTab],
                                     ['full store', fullStore],
                                     ['no room', noRoom], ['music with sound off', silentMusic]]) {
      if (!wanted(name)) continue;
      await attempt(name, async () => {
        const context = await browser.newContext(phone);
        try {
          await situation(context, GamePage, check, url);
        } finally {
          await context.close();
        }
      });
    }
    if (wanted('two copies')) await attempt('two copies', () => twoCopies(browser, phone, GamePage, check, origin));
    if (wanted('update')) await attempt('update', () => update(browser, phone, GamePage, check, origin, folders.update));
  } finally {
    server.kill();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  if (failures.length) throw new Error(`progress: ${failures.join('; ')}`);
}
