// actions.js: what each exported action array ([type, parameters…]) does.
// The table reaches the page only through the context it is given:
//   timeline(id)        a timeline of the owner's scene (-1 the main one)
//   symbol(id)          a player (-1 the current symbol, -2 its parent,
//                       -3 the document, else a symbol element's id)
//   media(id), allMedia() media controls
//   element(id)         {show, hide, toggle, setText}
//   jumpToScene(id, transition or null), openUrl(url, newWindow),
//   callFunction(id)
// Action types without an entry (8–19, 52–69, unknown) do nothing.

const NO_TIMELINE = -20;

const int = (v, fallback = 0) => (Number.isInteger(v) ? v : fallback);
const speedOf = (a, i) => (Number.isFinite(a[i]) ? a[i] : 1);
const reverseOf = (a, i) => a[i] === 1 || a[i] === true;

const timelineOf = (ctx, a) => {
  const id = int(a[1], NO_TIMELINE);
  return id === NO_TIMELINE ? null : ctx.timeline(id);
};

// Timelines and symbols share their play actions: 1–7 and 20–26.
const playActions = (find) => ({
  0: (ctx, a) => find(ctx, a)?.start({ speed: speedOf(a, 2), reverse: reverseOf(a, 3) }),
  1: (ctx, a) => find(ctx, a)?.play({ speed: speedOf(a, 2), reverse: reverseOf(a, 3) }),
  2: (ctx, a) => find(ctx, a)?.playFrom(a[2], { speed: speedOf(a, 3), reverse: reverseOf(a, 4) }),
  3: (ctx, a) => find(ctx, a)?.pause(),
  4: (ctx, a) => find(ctx, a)?.pauseAt(a[2]),
  5: (ctx, a) => find(ctx, a)?.toggle(),
  6: (ctx, a) => find(ctx, a)?.seek(a[2]),
});

const media = (ctx, a) => ctx.media(int(a[1], -1));

export const ACTIONS = {};
for (const [offset, run] of Object.entries(playActions(timelineOf))) ACTIONS[1 + Number(offset)] = run;
for (const [offset, run] of Object.entries(playActions((ctx, a) => ctx.symbol(int(a[1], 0))))) ACTIONS[20 + Number(offset)] = run;
Object.assign(ACTIONS, {
  // Media speeds keep their sign: a negative one plays backwards.
  40: (ctx, a) => media(ctx, a)?.start(speedOf(a, 2)),
  41: (ctx, a) => media(ctx, a)?.play(speedOf(a, 2)),
  42: (ctx, a) => media(ctx, a)?.playFrom(int(a[2]), speedOf(a, 3)),
  43: (ctx, a) => media(ctx, a)?.pause(),
  44: (ctx, a) => media(ctx, a)?.pauseAt(int(a[2])),
  45: (ctx, a) => media(ctx, a)?.setMuted(true),
  46: (ctx, a) => media(ctx, a)?.setVolume(int(a[2], 100)),
  47: (ctx, a) => media(ctx, a)?.toggleMuted(),
  48: (ctx) => ctx.allMedia().forEach((m) => m.setMuted(true)),
  49: (ctx, a) => media(ctx, a)?.toggle(),
  50: (ctx, a) => media(ctx, a)?.seek(int(a[2])),
  51: (ctx, a) => media(ctx, a)?.fullScreen(),
  70: (ctx, a) => ctx.element(int(a[1], -1))?.hide(),
  71: (ctx, a) => ctx.element(int(a[1], -1))?.show(),
  72: (ctx, a) => ctx.element(int(a[1], -1))?.toggle(),
  100: (ctx, a) => {
    // Without its own transition the target scene's own applies.
    const transition = a.length > 2 ? { type: int(a[2]), duration: int(a[3]), easing: int(a[4]), direction: int(a[5]) } : null;
    ctx.jumpToScene(int(a[1], -2), transition);
  },
  101: (ctx, a) => {
    if (typeof a[1] === 'string' && a[1] !== '') ctx.openUrl(a[1], a[2] === true);
  },
  102: (ctx, a) => ctx.element(int(a[1], -1))?.setText(typeof a[2] === 'string' ? a[2] : ''),
  103: (ctx, a) => ctx.callFunction(int(a[1], -1)),
});

// Runs one action array; false when its type does nothing.
export const runAction = (ctx, action) => {
  if (!Array.isArray(action) || !Number.isInteger(action[0])) return false;
  const run = ACTIONS[action[0]];
  if (!run) return false;
  run(ctx, action);
  return true;
};

// Runs a list of action arrays in order.
export const runActions = (ctx, actions) => {
  for (const action of Array.isArray(actions) ? actions : []) runAction(ctx, action);
};

// Opens an address: a new window never gets a handle on this page.
export const openUrl = (window, url, newWindow) => {
  if (newWindow) window.open(url, '_blank', 'noopener');
  else window.location.assign(url);
};
