// The page's input for the engine (WebHost.cpp): pointer, keys, the back
// navigation, page visibility; and the canvas's place on the page.
var Module = typeof Module != 'undefined' ? Module : {};
Module.web = Module.web || {};

// Calls use with text copied into the game's memory as a C string, freed afterwards.
Module.web.withString = function (text, use) {
  const bytes = lengthBytesUTF8(text) + 1;
  const pointer = Module._malloc(bytes);
  stringToUTF8(text, pointer, bytes);
  try {
    return use(pointer);
  } finally {
    Module._free(pointer);
  }
};

Module.web.input = (function () {
  const PHASE = { began: 0, moved: 1, ended: 2, cancelled: 3 };
  let canvas = null;
  let design = { width: 1, height: 1 };  // the game gives its own when the canvas opens
  let listening = [];

  function listen(target, type, handler, options) {
    target.addEventListener(type, handler, options);
    listening.push(() => target.removeEventListener(type, handler, options));
  }

  // The screen's safe area (clear of notches and rounded corners) as insets in CSS
  // pixels, read from a probe the page's style pads with env(safe-area-inset-*).
  function safeInsets() {
    const probe = document.getElementById('safe-area');
    if (!probe) return { top: 0, right: 0, bottom: 0, left: 0 };
    const style = getComputedStyle(probe);
    const px = (value) => parseFloat(value) || 0;
    return { top: px(style.paddingTop), right: px(style.paddingRight),
             bottom: px(style.paddingBottom), left: px(style.paddingLeft) };
  }

  // The canvas covers the screen's safe area; the game letterboxes the design area
  // in it (its proportions kept, centred) and fills the margins with a backdrop of
  // the scene. The drawing buffer has the screen's own pixels, the design area up
  // to twice the design's.
  function layout() {
    if (!canvas) return;
    const inset = safeInsets();
    const cssWidth = Math.max(1, window.innerWidth - inset.left - inset.right);
    const cssHeight = Math.max(1, window.innerHeight - inset.top - inset.bottom);
    const scale = Math.min(cssWidth / design.width, cssHeight / design.height);
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    canvas.style.left = Math.round(inset.left) + 'px';
    canvas.style.top = Math.round(inset.top) + 'px';
    const ratio = Math.min(window.devicePixelRatio || 1, 2 / scale);
    const pixelWidth = Math.max(1, Math.round(cssWidth * ratio));
    const pixelHeight = Math.max(1, Math.round(cssHeight * ratio));
    if (canvas.width !== pixelWidth || canvas.height !== pixelHeight) {
      canvas.width = pixelWidth;
      canvas.height = pixelHeight;
      // A resized canvas is blank until the next frame draws it whole.
      if (Module._cubetumble_web_repaint) Module._cubetumble_web_repaint();
    }
  }

  function normalised(clientX, clientY) {
    const rect = canvas.getBoundingClientRect();
    return [(clientX - rect.left) / rect.width, (clientY - rect.top) / rect.height];
  }

  function touches(phase) {
    return (event) => {
      event.preventDefault();  // no scrolling, zooming or mouse events made up from it
      Module.web.audio.unlock();
      for (const touch of event.changedTouches) {
        const [x, y] = normalised(touch.clientX, touch.clientY);
        Module._cubetumble_web_finger(phase, touch.identifier, x, y);
      }
    };
  }

  function mouse(phase) {
    return (event) => {
      if (event.button !== 0 && phase !== PHASE.moved) return;
      if (phase === PHASE.began) Module.web.audio.unlock();
      const [x, y] = normalised(event.clientX, event.clientY);
      Module._cubetumble_web_mouse(phase, x, y);
    };
  }

  const held = new Set();  // codes of the keys down, for a release when focus goes

  function sendKey(code, down, repeat) {
    return Module.web.withString(code, (text) => Module._cubetumble_web_key(text, down ? 1 : 0, repeat ? 1 : 0));
  }

  function key(down) {
    return (event) => {
      if (event.ctrlKey || event.metaKey || event.altKey) return;  // the browser's own
      if (down) Module.web.audio.unlock();
      if (!sendKey(event.code, down, event.repeat)) return;
      event.preventDefault();
      if (down) held.add(event.code);
      else held.delete(event.code);
    };
  }

  // A window that loses focus never hears the release of a key held at the time.
  function releaseHeldKeys() {
    for (const code of held) sendKey(code, false, false);
    held.clear();
  }

  // Gamepads (the Gamepad API's standard layout) are polled each animation frame
  // while one is connected; a button's press and release go to the game as keys
  // named after it, which it maps as the desktop maps a controller's buttons.
  const PAD_BUTTONS = { 0: 'GamepadA', 1: 'GamepadB', 2: 'GamepadX', 3: 'GamepadY',
                        8: 'GamepadBack', 9: 'GamepadStart', 12: 'GamepadUp',
                        13: 'GamepadDown', 14: 'GamepadLeft', 15: 'GamepadRight' };
  const padsDown = new Map();  // gamepad index -> names of its buttons held
  let polling = false;

  // The left stick (axes 0 and 1) as four more buttons: pushed past half way it is held,
  // back inside a third it is let go, and in between it stays as it was.
  const STICK = [['GamepadStickLeft', 'GamepadStickRight'], ['GamepadStickUp', 'GamepadStickDown']];
  function stickDirections(pad, before, now) {
    for (let axis = 0; axis < 2; ++axis) {
      const value = pad.axes && typeof pad.axes[axis] === 'number' ? pad.axes[axis] : 0;
      const [negative, positive] = STICK[axis];
      if (value <= -0.5) now.add(negative);
      else if (value >= 0.5) now.add(positive);
      else if (Math.abs(value) >= 1 / 3) {
        if (before.has(negative)) now.add(negative);
        if (before.has(positive)) now.add(positive);
      }
    }
  }

  function pollGamepads() {
    const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
    let connected = false;
    for (const pad of pads) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      connected = true;
      const before = padsDown.get(pad.index) || new Set();
      const now = new Set();
      for (const index of Object.keys(PAD_BUTTONS)) {
        const button = pad.buttons[index];
        if (button && button.pressed) now.add(PAD_BUTTONS[index]);
      }
      stickDirections(pad, before, now);
      for (const name of now) {
        if (!before.has(name)) {
          Module.web.audio.unlock();
          sendKey(name, true, false);
        }
      }
      for (const name of before) if (!now.has(name)) sendKey(name, false, false);
      padsDown.set(pad.index, now);
    }
    polling = connected && !!canvas;
    if (polling) requestAnimationFrame(pollGamepads);
  }

  function gamepadConnected() {
    if (!polling) {
      polling = true;
      requestAnimationFrame(pollGamepads);
    }
  }

  function gamepadGone(event) {
    for (const name of padsDown.get(event.gamepad.index) || []) sendKey(name, false, false);
    padsDown.delete(event.gamepad.index);
  }

  // The browser's back goes to the game as its back key: a guard entry in the
  // history takes the navigation, and is put back each time.
  function guardHistory() {
    if (!history.state || !history.state.cubetumble) {
      history.pushState({ cubetumble: true }, '');
    }
  }

  function visibility(hidden) {
    return () => Module._cubetumble_web_visibility(hidden() ? 1 : 0);
  }

  return {
    open(width, height) {
      canvas = Module.canvas || document.getElementById('canvas');
      if (!canvas) return false;
      design = { width, height };
      layout();
      listen(window, 'resize', layout);
      listen(window, 'orientationchange', layout);
      const active = { passive: false };
      listen(canvas, 'touchstart', touches(PHASE.began), active);
      listen(canvas, 'touchmove', touches(PHASE.moved), active);
      listen(canvas, 'touchend', touches(PHASE.ended), active);
      listen(canvas, 'touchcancel', touches(PHASE.cancelled), active);
      listen(canvas, 'mousedown', mouse(PHASE.began));
      listen(window, 'mousemove', mouse(PHASE.moved));
      listen(window, 'mouseup', mouse(PHASE.ended));
      listen(canvas, 'contextmenu', (event) => event.preventDefault());
      listen(window, 'keydown', key(true));
      listen(window, 'keyup', key(false));
      listen(window, 'blur', releaseHeldKeys);
      listen(window, 'popstate', () => {
        guardHistory();
        Module._cubetumble_web_back();
      });
      listen(window, 'gamepadconnected', gamepadConnected);
      listen(window, 'gamepaddisconnected', gamepadGone);
      listen(document, 'visibilitychange', visibility(() => document.hidden));
      listen(window, 'pagehide', visibility(() => true));
      listen(window, 'pageshow', visibility(() => document.hidden));
      guardHistory();
      return true;
    },
    close() {
      for (const remove of listening) remove();
      listening = [];
    },
    // The game's design size, in points (the page places its own lines by it).
    design: () => design,
    // The game ended (the player chose to quit): leave the page as back would have.
    leave() {
      if (history.state && history.state.cubetumble) history.go(-2);
      else history.back();
    },
  };
})();
