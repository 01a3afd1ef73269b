// Sound for the engine (WebAudioDevice.cpp) through Web Audio. Each file is
// decoded once, on its first play, and kept. Browsers keep a page's audio
// suspended until the player first touches it: unlock() is called on every
// touch, click and key, and resumes it unless the game has paused everything.
var Module = typeof Module != 'undefined' ? Module : {};
Module.web = Module.web || {};

Module.web.audio = (function () {
  let context = null;
  let paused = false;
  const buffers = new Map();   // path -> Promise of an AudioBuffer (null when undecodable)
  const playing = new Map();   // handle -> { source, gain } or { pending: true }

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

  function bufferFor(path) {
    if (!buffers.has(path)) {
      const ctx = audioContext();
      let decoding = Promise.resolve(null);
      if (ctx) {
        const bytes = FS.readFile(path);
        decoding = ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset,
                                                          bytes.byteOffset + bytes.length))
          .catch((error) => {
            console.warn('audio: cannot decode ' + path + ': ' + error);
            return null;
          });
      }
      buffers.set(path, decoding);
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
      playing.set(handle, { pending: true });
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
    unlock() {
      const ctx = audioContext();
      if (ctx && !paused && ctx.state === 'suspended') ctx.resume();
    },
  };
})();
