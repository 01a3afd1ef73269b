// A phone's own gestures on the page: a pinch or a double tap anywhere, the notch band
// beside the game included, never zooms it; held sideways, where the upright game
// shows small, a line in the band beside it says to turn the phone, and the game
// plays on. Each check prints what it saw first, so a run against an older page
// (--page) tells how that one fared.

const INSETS = { top: 47, bottom: 34, left: 0, right: 0 };

async function zoomOf(page) {
  return page.evaluate(() => (window.visualViewport ? window.visualViewport.scale : 1));
}

// Pinches and double taps through the browser's own gesture pipeline, as a finger would.
async function noZoom(browser, phone, GamePage, check, url) {
  const context = await browser.newContext(phone);
  try {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: INSETS });
    const game = new GamePage(page, check);
    await game.open(url);
    const middle = phone.viewport.width / 2;
    const places = { 'the notch band': [middle, INSETS.top / 2],
                     'the home bar band': [middle, phone.viewport.height - INSETS.bottom / 2],
                     'the game': [middle, phone.viewport.height / 2] };
    const seen = {};
    // Two fingers from 10 px apart to 150 px apart, around (x, y).
    const pinch = async (x, y) => {
      const fingers = (spread) => [{ x: x - spread / 2, y, id: 1 }, { x: x + spread / 2, y, id: 2 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(10) });
      for (let step = 1; step <= 10; ++step) {
        await game.frames(1);
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(10 + 14 * step) });
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    };
    // Each gesture on a fresh page: a zoom left behind would move every later place.
    for (const [where, [x, y]] of Object.entries(places)) {
      seen[where] = {};
      for (const [gesture, make] of [['pinch', () => pinch(x, y)],
                                     ['doubleTap', () => cdp.send('Input.synthesizeTapGesture',
                                                                  { x, y, tapCount: 2, gestureSourceType: 'touch' })]]) {
        await game.open(url);
        await make();
        await game.frames(10);
        seen[where][gesture] = await zoomOf(page);
      }
    }
    const viewport = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
    console.log(`  zoom: ${JSON.stringify(seen)}; viewport ${viewport}`);
    for (const [where, zoom] of Object.entries(seen)) {
      check.that(zoom.pinch === 1 && zoom.doubleTap === 1, `no pinch or double-tap zoom on ${where}`, zoom);
    }
    check.that(!/user-scalable|maximum-scale/.test(viewport), 'the viewport itself stays scalable', viewport);
  } finally {
    await context.close();
  }
}

async function turnLine(page) {
  return page.evaluate(() => {
    const line = document.getElementById('turn');
    if (!line || line.hidden) return null;
    const r = line.getBoundingClientRect();
    const c = document.getElementById('canvas').getBoundingClientRect();
    return { text: line.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom,
             canvas: { left: c.left, right: c.right, width: c.width, height: c.height } };
  });
}

// Sideways, upright and sideways again, in each language of the game: the line shows
// only sideways, in the band beside the game, and a game starts through it.
async function sideways(browser, phone, GamePage, check, url) {
  const { width, height } = phone.viewport;
  const turned = { ...phone, viewport: { width: height, height: width } };
  const context = await browser.newContext(turned);
  try {
    const game = new GamePage(await context.newPage(), check);
    const texts = {};
    for (const lang of ['en', 'zh', 'fr', 'ru', 'ko', 'ja']) {
      await game.open(`${url}?lang=${lang}`);
      await game.frames(4);
      const line = await turnLine(game.page);
      texts[lang] = line && line.text;
      if (lang === 'en' || lang === 'ja') await game.screenshot(`sideways-${lang}`);
      if (lang !== 'en') continue;
      console.log(`  sideways: ${JSON.stringify(line)}`);
      check.that(!!line, 'sideways, the page says to turn the phone', line);
      const scale = Math.min(line.canvas.width / 750, line.canvas.height / 1334);
      const gameRight = line.canvas.left + (line.canvas.width + 750 * scale) / 2;
      check.that(line.left >= gameRight && line.right <= line.canvas.right,
                 'the line stays in the band beside the game', line);
      await game.tap('playButton');
      await game.waitForNode('modeMenu#0');
      check.that(true, 'and the game plays on: play opens the modes');
    }
    console.log(`  sideways texts: ${JSON.stringify(texts)}`);
    check.that(Object.values(texts).every((text) => text && text.length > 0) &&
               new Set(Object.values(texts)).size === 6, 'the line is in the six languages', texts);
    await game.page.setViewportSize(phone.viewport);
    await game.frames(4);
    const upright = await turnLine(game.page);
    check.that(upright === null, 'upright, no line', upright);
  } finally {
    await context.close();
  }
}

export async function run({ browser, phone, GamePage, check, url }) {
  const failures = [];
  for (const [name, situation] of [['zoom', noZoom], ['sideways', sideways]]) {
    try {
      await situation(browser, phone, GamePage, check, url);
    } catch (error) {
      console.log(`  FAILED ${name}: ${error.message}`);
      failures.push(`${name}: ${error.message}`);
    }
  }
  if (failures.length) throw new Error(`phone: ${failures.join('; ')}`);
}
