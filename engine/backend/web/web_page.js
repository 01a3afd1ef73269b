// The page's side of start-up (host/main_web.cpp), and the hooks a page test reads:
// window.cubetumble.state(), .node(name), .frameTimes(), .clearFrameTimes(), .audio(),
// .ready, .firstFrameAt, .timings (ms since the page began loading), .restReady() and
// .drawing ('webgl', 'software' or 'none' once the game has chosen).
var Module = typeof Module != 'undefined' ? Module : {};
Module.web = Module.web || {};

Module.web.page = (function () {
  function json(pointer) {
    return JSON.parse(UTF8ToString(pointer));
  }

  const hooks = {
    ready: false,
    ended: null,
    firstFrameAt: null,
    // When start-up reached each step (ms since the page began loading).
    timings: {},
    state: () => json(Module._cubetumble_web_state()),
    node: (name) => Module.web.withString(name, (text) => json(Module._cubetumble_web_node(text))),
    frameTimes: () => json(Module._cubetumble_web_frame_times()),
    clearFrameTimes: () => Module._cubetumble_web_clear_frame_times(),
    audio: () => Module.web.audio.report(),
    // Whether what only a game needs is in place.
    restReady: () => rest.ready,
    // The labels drawn before the whole font came, drawn again with it (web_text.js).
    firstCutCheck: () => Module.web.text.firstCutCheck(),
  };
  window.cubetumble = hooks;

  // Lets the browser run what waits (painting, input) and comes back at once:
  // scheduler.yield where there is one, else a message to the page itself (a timer
  // would wait at least 4 ms each time).
  function nextTask() {
    if (globalThis.scheduler && typeof scheduler.yield === 'function') return scheduler.yield();
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve();
      channel.port2.postMessage(null);
    });
  }

  // Set once the page knows it cannot show the game: no later step hides it.
  let cannotShow = false;

  // A message on the loading screen (without its progress bar), or the screen gone.
  // The lines of the page's own: their texts come from the game's text files.
  function text(key) {
    return Module.web.withString(key, (pointer) => UTF8ToString(Module._cubetumble_web_text(pointer)));
  }

  // The game's area on the page: the design's shape, as large as fits, centred in the canvas.
  function gameArea() {
    const canvas = document.getElementById('canvas');
    const design = Module.web.input.design();
    const box = canvas.getBoundingClientRect();
    const scale = Math.min(box.width / design.width, box.height / design.height);
    const width = design.width * scale;
    const height = design.height * scale;
    return { box, scale, left: box.left + (box.width - width) / 2, top: box.top + (box.height - height) / 2,
             width, height, design };
  }

  // On the menu after an update: one line under the play button, until the first touch.
  function showUpdated() {
    const line = document.getElementById('notice');
    if (!line) return;
    line.textContent = text('page_updated_str');
    const place = () => {
      const area = gameArea();
      line.style.maxWidth = area.width * 0.9 + 'px';
      line.style.left = area.left + area.width / 2 + 'px';
      line.style.top = area.top + area.height * 0.6 + 'px';
    };
    place();
    line.hidden = false;
    const hide = () => {
      line.hidden = true;
      for (const type of ['pointerdown', 'keydown', 'resize']) window.removeEventListener(type, hide, true);
    };
    for (const type of ['pointerdown', 'keydown', 'resize']) window.addEventListener(type, hide, true);
  }

  // Which version of the page the service worker serves, kept for this copy of the page:
  // a start on a version other than the last one's says so. The first version seen
  // (the worker has just taken the page) is only kept.
  function noteVersion(mayTell) {
    const worker = navigator.serviceWorker && navigator.serviceWorker.controller;
    if (!worker) return;
    const channel = new MessageChannel();
    channel.port1.onmessage = (event) => {
      const key = 'cubetumble@' + location.pathname.replace(/[^/]*$/, '') + ':version';
      let before = null;
      try {
        before = localStorage.getItem(key);
        if (before !== null && !mayTell) return;
        localStorage.setItem(key, event.data);
      } catch (error) {
        return;  // no storage: nothing to compare with
      }
      if (mayTell && before !== null && before !== event.data) showUpdated();
    };
    worker.postMessage('version', [channel.port2]);
  }

  // A phone held sideways draws the upright game small: when it shows at less than half
  // the area it would have upright, a line in the band beside it says to turn the phone.
  // The game plays on either way.
  function turnHint() {
    const line = document.getElementById('turn');
    if (!line) return;
    const coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    const area = gameArea();
    const { width, height } = area.box;
    const upright = Math.min(height / area.design.width, width / area.design.height);
    const band = (width - area.width) / 2;
    const show = coarse && width > height && area.scale * area.scale < 0.5 * upright * upright && band > 60;
    line.hidden = !show;
    if (!show) return;
    if (!line.textContent) line.textContent = text('page_turn_phone_str');
    line.style.maxWidth = Math.min(band - 32, 260) + 'px';  // a small line, clear of the edges
    line.style.left = area.left + area.width + band / 2 + 'px';
    line.style.top = area.top + area.height / 2 + 'px';
  }

  function status(text) {
    if (cannotShow) return;
    const element = document.getElementById('status');
    if (element) element.textContent = text;
    const loading = document.getElementById('loading');
    if (loading) loading.hidden = !text;
    const progress = document.getElementById('progress');
    if (progress) progress.hidden = true;
  }

  // Menu first: what only a game needs (its pictures, help and sounds) comes in a
  // package of its own once the menu shows, with the whole font of the page's language
  // (the menu starts on a cut of it: the characters of its first screen). Until both
  // are in place, decoded, the player's input waits (the loading screen's bar over the
  // menu), so no game or panel ever starts without its pictures or characters; then
  // the input held is given to the game in order.
  const rest = { name: 'cubetumble-rest.data', ready: false, fetching: null, held: [],
                 waiting: false, resources: '', font: '' };
  const FONT_PATH = '/fonts/font_jbt.ttc';

  // The files that follow the menu: the package, and the whole font when the menu's is a cut.
  function restFiles() {
    return rest.font ? [rest.name, rest.font] : [rest.name];
  }
  const GATED = ['_cubetumble_web_finger', '_cubetumble_web_mouse', '_cubetumble_web_key',
                 '_cubetumble_web_back'];
  const passed = {};

  // A press (a touch or button down, a key down, the back) makes the menu wait; a
  // move or a release is kept only after a press that waits.
  function presses(name, args) {
    if (name === '_cubetumble_web_back') return true;
    if (name === '_cubetumble_web_key') return args[1] === 1;
    return args[0] === 0;
  }

  function holdInput() {
    for (const name of GATED) {
      passed[name] = Module[name];
      Module[name] = (...args) => {
        if (!presses(name, args) && rest.held.length === 0) return 0;
        // A key's name is in memory freed after this call: kept as text.
        if (name === '_cubetumble_web_key') args = [UTF8ToString(args[0]), args[1], args[2]];
        rest.held.push([name, args]);
        waitForRest();
        return 1;
      };
    }
  }

  function releaseInput() {
    for (const name of GATED) Module[name] = passed[name];
    // (No destructuring in for-of: the build's minifier loses it.)
    for (const entry of rest.held.splice(0)) {
      const name = entry[0], args = entry[1];
      if (name !== '_cubetumble_web_key') Module[name](...args);
      else Module.web.withString(args[0], (text) => Module[name](text, args[1], args[2]));
    }
  }

  // A package (scripts/web/pack-files.py): a 32-bit length, the JSON list of
  // [path, start, size], the bytes. Its files are written under the folder; their
  // paths are returned.
  function writePackage(buffer, folder) {
    const length = new DataView(buffer).getUint32(0, true);
    const list = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
    const paths = [];
    for (const entry of list) {
      const name = entry[0], start = entry[1], size = entry[2];
      const path = folder + '/' + name;
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, new Uint8Array(buffer, 4 + length + start, size));
      paths.push(path);
    }
    return paths;
  }

  function unpack(files) {
    return Promise.all([
      Module.web.images.prepareFiles(writePackage(files[rest.name], rest.resources)),
      rest.font ? Module.web.text.complete(rest.resources + FONT_PATH, files[rest.font]) : null,
    ]);
  }

  function fetchRest() {
    const loader = Module.pageLoader;
    if (!rest.fetching) {
      rest.fetching = loader.fetchAll(restFiles())
        .then(unpack)
        .then(() => {
          rest.ready = true;
          hooks.timings.rest = performance.now();
          if (rest.waiting) loader.hide();
          releaseInput();
          if (hooks.firstFrameAt) keepOffline();
        }, (error) => {
          console.warn('page: what the game needs did not arrive: ' + error);
          rest.fetching = null;
          if (rest.waiting) loader.failed(retryRest);
        });
    }
    return rest.fetching;
  }

  function retryRest() {
    Module.pageLoader.show(restFiles());
    fetchRest();
  }

  function waitForRest() {
    if (rest.waiting || rest.ready) return;
    rest.waiting = true;
    if (rest.fetching) Module.pageLoader.show(restFiles());
    else Module.pageLoader.failed(retryRest);
  }

  // Offline play: the service worker keeps the page's files. Registered once the menu
  // shows and what a game needs has arrived, so its downloads delay neither.
  let offline = false;
  function keepOffline() {
    if (offline || !('serviceWorker' in navigator) || location.protocol === 'file:') return;
    offline = true;
    navigator.serviceWorker.register('service-worker.js').then(
      (registration) => { hooks.serviceWorker = registration.scope; },
      (error) => console.warn('page: no offline play: ' + error));
  }

  // What the menu needs, fetched by the page with the game, and the font and texts of
  // the page's language, fetched beside it, where the game looks for them.
  function putFirstFilesInPlace(resources) {
    if (Module.pageData) writePackage(Module.pageData, resources);
    Module.pageData = null;
    const texts = Module.pageTextFile;
    if (texts) FS.writeFile(resources + '/' + texts.name, new Uint8Array(texts.bytes));
    Module.pageTextFile = null;
    if (!Module.pageFont) return;
    FS.mkdirTree(resources + '/fonts');
    FS.writeFile(resources + FONT_PATH, new Uint8Array(Module.pageFont));
    Module.pageFont = null;
    // The menu's cut: the whole font follows with the rest.
    rest.font = Module.pageWholeFont || '';
  }

  // Said when the canvas gives the page neither WebGL nor a 2D context.
  const CANNOT_DRAW = {
    en: 'This browser cannot show Cubetumble: it gives the page neither WebGL nor a 2D canvas to draw on.',
    zh: '此浏览器无法显示 Cubetumble：它既不给网页 WebGL，也不给可供绘制的 2D 画布。',
    fr: 'Ce navigateur ne peut pas afficher Cubetumble : il ne donne à la page ni WebGL ni canevas 2D où dessiner.',
    ru: 'Этот браузер не может показать Cubetumble: он не даёт странице ни WebGL, ни 2D-холста для рисования.',
    ko: '이 브라우저는 Cubetumble을 보여 줄 수 없습니다. 페이지에 WebGL도 그림을 그릴 2D 캔버스도 주지 않습니다.',
    ja: 'このブラウザでは Cubetumble を表示できません。ページに WebGL も描画用の 2D キャンバスも与えられていません。',
  };

  // Counts the runs of frames: a step of a run that was stopped asks for no more.
  const frames = { run: 0 };

  // The page's language, as its loading screen chose it.
  function language() {
    return (Module.pageTexts && Module.pageTexts.language) || 'en';
  }

  return {
    writePackage,
    // Puts the saved files back, decodes pictures and fonts, then starts the game,
    // each step a task of its own so the page stays responsive while it loads.
    prepare(dataFolder, resources) {
      hooks.timings.main = performance.now();
      Module.web.store.restore(dataFolder);
      putFirstFilesInPlace(resources);
      rest.resources = resources;
      const paged = !!Module.pageLoader;
      if (paged) holdInput();
      else rest.ready = true;
      // The built-in player chooses a game by itself: it starts once the game's files are here.
      const autoplay = paged && (Module.arguments || []).indexOf('--autoplay') >= 0;
      Promise.resolve()
        .then(() => (autoplay ? fetchRest() : null))
        .then(nextTask)
        .then(() => Promise.all([
          Module.web.images.prepare(resources),
          Module.web.text.prepare(resources + '/fonts', rest.font ? [resources + FONT_PATH] : []),
        ]))
        .then(nextTask)
        .then(async () => {
          hooks.timings.decoded = performance.now();
          Module._cubetumble_web_configure();
          await nextTask();
          Module._cubetumble_web_prepare_drawing();
          await nextTask();
          hooks.ready = true;
          Module._cubetumble_web_start();
          hooks.timings.started = performance.now();
        })
        .catch((error) => status('Cubetumble could not start: ' + error));
    },
    firstFrame() {
      hooks.firstFrameAt = hooks.timings.firstFrame = performance.now();
      status('');
      // The tab's icon, not fetched before the menu (index.html).
      const icon = document.getElementById('icon');
      if (icon) icon.href = 'icon-48.png';
      if (rest.ready) keepOffline();
      else fetchRest();
      // Which version serves the page; said on the menu when it changed since last time.
      if ('serviceWorker' in navigator && location.protocol !== 'file:') {
        noteVersion(true);
        navigator.serviceWorker.addEventListener('controllerchange', () => noteVersion(false));
      }
      turnHint();
      window.addEventListener('resize', turnHint);
      window.addEventListener('orientationchange', turnHint);
    },
    // How the game draws; 'none' when the canvas gives neither WebGL nor a 2D context.
    drawingWith(kind) {
      hooks.drawing = kind;
      if (kind !== 'none') return;
      status(CANNOT_DRAW[language()] || CANNOT_DRAW.en);
      cannotShow = true;
    },
    // The game's frames: one per animation frame of the browser, the next asked for
    // once this one is done (as the runtime's own loop does), none once stopped.
    runFrames() {
      const run = ++frames.run;
      const step = () => {
        if (frames.run !== run) return;
        Module._cubetumble_web_frame();
        if (frames.run === run) requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    },
    stopFrames() {
      ++frames.run;
    },
    ended(code) {
      hooks.ended = code;
      if (code === 0) Module.web.input.leave();
      else status('Cubetumble stopped (status ' + code + ').');
    },
  };
})();
