// events.js: the exported event groups ("e": [[type, action, …], …]), the
// browser events that stand for each event type, and swipes found in
// pointer moves.

export const EVENT = Object.freeze({
  preloaderStart: 1, preloaderProgress: 2, preloaderComplete: 3, itemStart: 4, itemComplete: 5,
  create: 20, ready: 21, destroy: 22, scriptError: 23,
  sceneActivate: 50, sceneDeactivate: 51, scroll: 52, keyDown: 53, keyUp: 54, orientation: 55, resize: 56,
  click: 100, doubleClick: 101, over: 102, down: 103, move: 104, up: 105, out: 106, enter: 107, leave: 108, focus: 109,
  swipeLeft: 110, swipeRight: 111,
  trigger: 200,
});

// Event type → action arrays, from an "e" list.
export const readEvents = (e) => {
  const map = new Map();
  for (const group of Array.isArray(e) ? e : []) {
    if (!Array.isArray(group) || !Number.isInteger(group[0])) continue;
    const actions = group.slice(1).filter(Array.isArray);
    map.set(group[0], [...(map.get(group[0]) ?? []), ...actions]);
  }
  return map;
};

// Pointer and focus events of elements and scenes.
export const DOM_EVENTS = {
  100: 'click',
  101: 'dblclick',
  102: 'mouseover',
  103: 'mousedown',
  104: 'mousemove',
  105: 'mouseup',
  106: 'mouseout',
  107: 'mouseenter',
  108: 'mouseleave',
  109: 'focus',
};

// Window events of the document and the current scene.
export const WINDOW_EVENTS = { 52: 'scroll', 53: 'keydown', 54: 'keyup', 55: 'orientationchange', 56: 'resize' };

const SWIPE_DISTANCE = 50;
const SWIPE_TIME = 1000;

// A swipe from pointer samples [{x, y, t}] of one press: far enough
// sideways, mostly horizontal and quick. 110 left, 111 right, else null.
export const detectSwipe = (samples) => {
  if (!Array.isArray(samples) || samples.length < 2) return null;
  const first = samples[0];
  const last = samples[samples.length - 1];
  const dx = last.x - first.x;
  const dy = last.y - first.y;
  if (last.t - first.t > SWIPE_TIME) return null;
  if (Math.abs(dx) < SWIPE_DISTANCE || Math.abs(dy) * 2 > Math.abs(dx)) return null;
  return dx < 0 ? EVENT.swipeLeft : EVENT.swipeRight;
};

// Listens on `el` for the event types that `events` (a map of readEvents)
// carries; `fire(type, domEvent)` runs them. Returns the remover.
export const bindElementEvents = (el, events, fire) => {
  const removers = [];
  const listen = (target, name, f, options) => {
    target.addEventListener(name, f, options);
    removers.push(() => target.removeEventListener(name, f, options));
  };
  for (const [type, name] of Object.entries(DOM_EVENTS)) {
    if (events.has(Number(type))) listen(el, name, (ev) => fire(Number(type), ev));
  }
  if (events.has(EVENT.swipeLeft) || events.has(EVENT.swipeRight)) {
    let samples = null;
    listen(el, 'pointerdown', (ev) => {
      samples = [{ x: ev.clientX, y: ev.clientY, t: ev.timeStamp }];
    });
    listen(el, 'pointermove', (ev) => {
      if (samples) samples.push({ x: ev.clientX, y: ev.clientY, t: ev.timeStamp });
    });
    const end = (ev) => {
      if (!samples) return;
      samples.push({ x: ev.clientX, y: ev.clientY, t: ev.timeStamp });
      const swipe = detectSwipe(samples);
      samples = null;
      if (swipe && events.has(swipe)) fire(swipe, ev);
    };
    listen(el, 'pointerup', end);
    listen(el, 'pointercancel', () => {
      samples = null;
    });
  }
  return () => removers.forEach((r) => r());
};
