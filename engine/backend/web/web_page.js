// The page's side of start-up (host/main_web.cpp), and the hooks a page test reads:
// window.cubetumble.state(), .node(name), .frameTimes(), .clearFrameTimes(), .audio(),
// .ready, .firstFrameAt and .timings (ms since the page began loading).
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

  // A message on the loading screen (without its progress bar), or the screen gone.
  function status(text) {
    const element = document.getElementById('status');
    if (element) element.textContent = text;
    const loading = document.getElementById('loading');
    if (loading) loading.hidden = !text;
    const progress = document.getElementById('progress');
    if (progress) progress.hidden = true;
  }

  return {
    // Puts the saved files back, decodes pictures and fonts, then starts the game,
    // each step a task of its own so the page stays responsive while it loads.
    prepare(dataFolder, resources) {
      hooks.timings.main = performance.now();
      Module.web.store.restore(dataFolder);
      Promise.resolve()
        .then(nextTask)
        .then(() => Promise.all([
          Module.web.images.prepare(resources),
          Module.web.text.prepare(resources + '/fonts'),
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
      // Offline play: the service worker keeps the page's files. Registered once the
      // menu shows, so its downloads never delay the first frame.
      if ('serviceWorker' in navigator && location.protocol !== 'file:') {
        navigator.serviceWorker.register('service-worker.js').then(
          (registration) => { hooks.serviceWorker = registration.scope; },
          (error) => console.warn('page: no offline play: ' + error));
      }
    },
    ended(code) {
      hooks.ended = code;
      if (code === 0) Module.web.input.leave();
      else status('Cubetumble stopped (status ' + code + ').');
    },
  };
})();
