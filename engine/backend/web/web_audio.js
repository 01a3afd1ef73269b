// Sound for the engine (WebAudioDevice.cpp) through Web Audio. Each file is
// decoded once, on its first play, and kept. Browsers keep a page's audio
// suspended until the player first touches it: unlock() is called on every
// touch, click and key, and resumes it unless the game has paused everything.
//
// The music is not in the page's first download: it could not be heard before
// that first touch anyway, and with the sound switched off it is never heard. Its
// files are named in Module.web.later (written by the build) and are empty until
// then; a play of one waits, and its package is fetched and written over them
// once the player has touched the page and the game still wants it a few
// frames after the touch (a first touch on "Sound Off" stops it first).
var Module = typeof Module != 'undefined' ? Module : {};
Module.web = Module.web || {};

Module.web.audio = (function () {
  let context = null;
  let paused = false;
  const buffers = new Map();   // path -> Promise of an AudioBuffer (null when undecodable)
  const playing = new Map();   // handle -> { source, gain } or { pending: true }
  let laterArrived = null;     // Promise: the later files are in the file system
  let releaseLater = null;
  let touched = false;         // the player has touched the page: sound may start
  let settling = 0;            // frames left before a waiting play of the music fetches it
  const SETTLE_FRAMES = 10;

  function comesLater(path) {
    const later = Module.web.later;
    return !!later && !later.arrived && later.files.indexOf(path) >= 0;
  }

  function waitForLater() {
    if (!laterArrived) laterArrived = new Promise((resolve) => { releaseLater = resolve; });
    return laterArrived;
  }

  function arrived() {
    Module.web.later.arrived = true;
    releaseLater();
  }

  // Fetches the later files' package once and writes its files over their stand-ins.
  function fetchLater() {
    const later = Module.web.later;
    if (!later || later.requested) return;
    later.requested = true;
    waitForLater();
    fetch(later.package)
      .then((response) => {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      })
      .then((buffer) => Module.web.page.writePackage(buffer, '/resources'))
      .catch((error) => console.warn('audio: cannot fetch ' + later.package + ' (' + error +
                                     '); the music stays silent'))
      .then(arrived);
  }

  function musicWaits() {
    for (const entry of playing.values()) {
      if (entry.pending && entry.later) return true;
    }
    return false;
  }

  // Counts frames down from the last touch; the game has handled the touch by then.
  function fetchOnceSettled() {
    if (--settling > 0) {
      requestAnimationFrame(fetchOnceSettled);
    } else if (musicWaits()) {
      fetchLater();
    }
  }

  function audioContext() {
    if (context) return context;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      context = new Context();
    } catch (error) {
      console.warn('audio: no Web Audio: ' + error);
    }
    return context;
  }

  function decode(path) {
    const ctx = audioContext();
    if (!ctx || !FS.analyzePath(path).exists) return Promise.resolve(null);
    const bytes = FS.readFile(path);
    return ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
      .catch((error) => {
        console.warn('audio: cannot decode ' + path + ': ' + error);
        return null;
      });
  }

  function bufferFor(path) {
    if (!buffers.has(path)) {
      buffers.set(path, comesLater(path) ? waitForLater().then(() => decode(path)) : decode(path));
    }
    return buffers.get(path);
  }

  function start(handle, buffer, loop, volume) {
    const entry = playing.get(handle);
    if (!entry || !entry.pending) return;  // stopped while it was decoding
    if (!buffer) {
      playing.delete(handle);
      return;
    }
    const source = context.createBufferSource();
    const gain = context.createGain();
    source.buffer = buffer;
    source.loop = loop;
    gain.gain.value = volume;
    source.connect(gain).connect(context.destination);
    source.onended = () => {
      if (playing.get(handle) && playing.get(handle).source === source) playing.delete(handle);
    };
    playing.set(handle, { source, gain });
    source.start();
  }

  function end(handle) {
    const entry = playing.get(handle);
    playing.delete(handle);
    if (entry && entry.source) {
      try {
        entry.source.stop();
      } catch (error) {
        // already ended
      }
    }
  }

  return {
    play(handle, path, loop, volume) {
      const later = comesLater(path);
      playing.set(handle, { pending: true, later });
      if (touched && later) fetchLater();
      bufferFor(path).then((buffer) => start(handle, buffer, loop, volume));
    },
    stop: end,
    stopAll() {
      for (const handle of [...playing.keys()]) end(handle);
    },
    pauseAll() {
      paused = true;
      if (context) context.suspend();
    },
    resumeAll() {
      paused = false;
      if (context) context.resume();
    },
    isPlaying(handle) {
      return playing.has(handle);
    },
    // A file that is not here yet but will be (the music).
    comesLater,
    unlock() {
      touched = true;
      const later = Module.web.later;
      if (later && !later.requested) {
        if (settling <= 0) requestAnimationFrame(fetchOnceSettled);
        settling = SETTLE_FRAMES;
      }
      const ctx = audioContext();
      if (ctx && !paused && ctx.state === 'suspended') ctx.resume();
    },
    // For the page's test hooks.
    report() {
      const later = Module.web.later;
      let sources = 0;
      playing.forEach((entry) => { if (entry.source) ++sources; });
      return { context: context ? context.state : 'none', playing: playing.size, sources,
               laterRequested: !!(later && later.requested),
               laterArrived: !!(later && later.arrived) };
    },
  };
})();
