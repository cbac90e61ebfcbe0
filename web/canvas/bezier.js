// bezier.js: the pure half of point editing, motion-path anchors and shape
// adjustments: anchors in the path form the canvas reads and writes, curve
// splitting and picking, and the records each edit sends. No DOM here.
//
// An anchor is {x, y, c1: [x, y], c2: [x, y], start, index, time}: c1 the
// incoming handle, c2 the outgoing one; start marks an open path's first
// anchor; index and time are those of a motion-path anchor ("cp").

const isNum = (v) => typeof v === 'number' && Number.isFinite(v);
const SNAP = 0.00001;
const snap = (v) => (Math.abs(v) <= SNAP ? 0 : v);

// Anchors from a path (text or array): [x, y, c1x, c1y, c2x, c2y, (1)];
// null unless every anchor is six or seven finite numbers.
export const readPath = (value) => {
  let list = value;
  if (typeof value === 'string') {
    try {
      list = JSON.parse(value);
    } catch {
      return null;
    }
  }
  if (!Array.isArray(list)) return null;
  const out = [];
  for (const [i, a] of list.entries()) {
    if (!Array.isArray(a) || a.length < 6 || a.length > 7 || !a.every(isNum)) return null;
    const v = a.slice(0, 6).map(snap);
    out.push({ x: v[0], y: v[1], c1: [v[2], v[3]], c2: [v[4], v[5]], start: i === 0 && a[6] === 1 });
  }
  return out;
};

// The path array: magnitudes of 0.00001 or less written as 0, a seventh 1
// on the first anchor of an open path. Null when a number is not finite.
export const pathArray = (anchors) => {
  const out = [];
  for (const [i, a] of anchors.entries()) {
    const v = [a.x, a.y, a.c1[0], a.c1[1], a.c2[0], a.c2[1]];
    if (!v.every(isNum)) return null;
    const row = v.map(snap);
    if (i === 0 && a.start) row.push(1);
    out.push(row);
  }
  return out;
};

export const pathText = (anchors) => {
  const a = pathArray(anchors);
  return a ? JSON.stringify(a) : null;
};

export const isClosed = (anchors) => {
  if (anchors.length < 2) return false;
  const f = anchors[0];
  const l = anchors[anchors.length - 1];
  if (Math.abs(f.x - l.x) <= 1e-12 && Math.abs(f.y - l.y) <= 1e-12) return true;
  return !f.start;
};

const lerp = (a, b, t) => [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t];

export const pointAt = (p0, p1, p2, p3, t) => {
  const u = 1 - t;
  return [0, 1].map((k) => u * u * u * p0[k] + 3 * u * u * t * p1[k] + 3 * u * t * t * p2[k] + t * t * t * p3[k]);
};

// De Casteljau at t: the two halves [p0, q1, q2, m] and [m, r1, r2, p3].
export const splitCubic = (p0, p1, p2, p3, t) => {
  const a = lerp(p0, p1, t);
  const b = lerp(p1, p2, t);
  const c = lerp(p2, p3, t);
  const d = lerp(a, b, t);
  const e = lerp(b, c, t);
  const m = lerp(d, e, t);
  return { left: [p0, a, d, m], right: [m, e, c, p3] };
};

// The segments of a path: [from index, to index] pairs, the closing one
// last on a closed path.
export const segments = (anchors, closed = isClosed(anchors)) => {
  const out = [];
  for (let i = 0; i + 1 < anchors.length; i++) out.push([i, i + 1]);
  const f = anchors[0];
  const l = anchors[anchors.length - 1];
  if (closed && anchors.length > 1 && (f.x !== l.x || f.y !== l.y)) out.push([anchors.length - 1, 0]);
  return out;
};

const controlPoints = (a, b) => [[a.x, a.y], a.c2, b.c1, [b.x, b.y]];

// The nearest point of a path to p, by sampling then refining:
// {segment, t, point, distance}; null for fewer than two anchors.
export const nearestOnPath = (anchors, p, closed) => {
  let best = null;
  for (const [si, [i, j]] of segments(anchors, closed).entries()) {
    const cps = controlPoints(anchors[i], anchors[j]);
    const dist = (t) => {
      const q = pointAt(...cps, t);
      return Math.hypot(q[0] - p[0], q[1] - p[1]);
    };
    let bt = 0;
    let bd = Infinity;
    for (let k = 0; k <= 64; k++) {
      const d = dist(k / 64);
      if (d < bd) {
        bd = d;
        bt = k / 64;
      }
    }
    let step = 1 / 64;
    while (step > 1e-10) {
      for (const t of [bt - step, bt + step]) {
        if (t < 0 || t > 1) continue;
        const d = dist(t);
        if (d < bd) {
          bd = d;
          bt = t;
        }
      }
      step /= 2;
    }
    if (!best || bd < best.distance) best = { segment: si, from: i, to: j, t: bt, point: pointAt(...cps, bt), distance: bd };
  }
  return best;
};

// The path with an anchor inserted in the segment from..to at t, the
// neighbours' handles shortened so the curve keeps its shape. The new
// anchor goes after `from` (at the end for the closing segment).
export const insertAnchor = (anchors, from, to, t) => {
  const a = anchors[from];
  const b = anchors[to];
  const { left, right } = splitCubic(...controlPoints(a, b), t);
  const out = anchors.map((x) => ({ ...x, c1: x.c1.slice(), c2: x.c2.slice() }));
  out[from].c2 = left[1];
  out[to].c1 = right[2];
  const added = { x: left[3][0], y: left[3][1], c1: left[2], c2: right[1], start: false };
  out.splice(from + 1, 0, added);
  return { anchors: out, index: from + 1 };
};

export const removeAnchor = (anchors, index) => {
  const out = anchors.filter((_, i) => i !== index).map((x) => ({ ...x }));
  if (index === 0 && out.length && anchors[0].start) out[0].start = true;
  return out;
};

// Both handles of an anchor moved with it.
export const moveAnchor = (a, dx, dy) => ({ ...a, x: a.x + dx, y: a.y + dy, c1: [a.c1[0] + dx, a.c1[1] + dy], c2: [a.c2[0] + dx, a.c2[1] + dy] });

// The segment ending at index (and starting there) made straight: the
// handles on the anchors they belong to.
export const straighten = (anchors, index) => anchors.map((a, i) => {
  if (i === index) return { ...a, c1: [a.x, a.y], c2: [a.x, a.y] };
  if (i === index - 1) return { ...a, c2: [a.x, a.y] };
  return a;
});

// Opens a closed path at its first anchor or closes an open one.
export const setOpen = (anchors, open) => anchors.map((a, i) => (i === 0 ? { ...a, start: open === true } : a));

// The box of every position and handle, and the anchors moved into it.
export const boxOf = (anchors) => {
  const xs = anchors.flatMap((a) => [a.x, a.c1[0], a.c2[0]]);
  const ys = anchors.flatMap((a) => [a.y, a.c1[1], a.c2[1]]);
  const l = Math.min(...xs);
  const t = Math.min(...ys);
  return { l, t, w: Math.max(...xs) - l, h: Math.max(...ys) - t };
};

// ---- motion paths ----

// The anchors of a "cp" list: [x, y, c1x, c1y, c2x, c2y, index, key time].
export const readMotionAnchors = (cp) => {
  if (!Array.isArray(cp)) return [];
  const out = [];
  for (const r of cp) {
    if (!Array.isArray(r) || r.length < 8 || !r.slice(0, 6).every(isNum) || !Number.isInteger(r[6]) || !Number.isInteger(r[7])) continue;
    out.push({ x: r[0], y: r[1], c1: [r[2], r[3]], c2: [r[4], r[5]], start: false, index: r[6], time: r[7] });
  }
  return out;
};

// Every anchor of an element's Location entries, once per index, in index
// order.
export const motionAnchors = (anims, elementId) => {
  const byIndex = new Map();
  for (const e of Array.isArray(anims) ? anims : []) {
    if (!e || e.p !== 'pos' || e.el !== elementId) continue;
    for (const a of readMotionAnchors(e.cp)) if (!byIndex.has(a.index)) byIndex.set(a.index, a);
  }
  return [...byIndex.values()].sort((a, b) => a.index - b.index);
};

// Whether an element has a Location keyframe on the shown timeline (a
// canvas form of it): its moves then go along a motion path.
export const hasMotionPath = (timeline, elementId) =>
  (Array.isArray(timeline?.raw?.motionElems) && timeline.raw.motionElems.includes(elementId)) || motionAnchors(timeline?.anims, elementId).length > 0;

// ---- records ----

const int = (value) => ({ type: 1, value });
const real = (value) => ({ type: 2, value });
const bool = (value) => ({ type: 4, value });
const string = (value) => ({ type: 5, value });
const record = (cmd, params, undo = true) => ({ cmd, isUndoCmd: undo, params });
const isId = (v) => Number.isInteger(v) && v >= 0;
const pointParams = (a) => {
  const v = [a.x, a.y, a.c1[0], a.c1[1], a.c2[0], a.c2[1]];
  return v.every(isNum) ? v.map(real) : null;
};

// 29: insert a motion-path anchor at index (key time -1: no key).
export const insertAnchorRecord = (id, index, a, time = -1) => {
  const p = pointParams(a);
  return isId(id) && isId(index) && p && Number.isInteger(time) ? record(29, [int(id), int(index), ...p, int(time)]) : null;
};

// 30: remove the motion-path anchor at index.
export const removeAnchorRecord = (id, index) => (isId(id) && isId(index) ? record(30, [int(id), int(index)]) : null);

// 32: the anchor at index to a new position and handles.
export const moveAnchorRecord = (id, index, a, keepTransitions) => {
  const p = pointParams(a);
  if (!isId(id) || !isId(index) || !p) return null;
  return record(32, [int(id), int(index), ...p, ...(keepTransitions === undefined ? [] : [bool(keepTransitions === true)])]);
};

// The records that insert an anchor into a motion path at t of the
// segment from..to (indexes into `anchors`): 32 for both neighbours'
// shortened handles, then 29 for the new one, so the step is named after
// the insertion. The model reads every index before any runs.
export const motionInsertRecords = (id, anchors, from, to, t) => {
  const { anchors: next, index } = insertAnchor(anchors, from, to, t);
  const added = next[index];
  const at = anchors[from].index + 1;
  const moved = [from, to].map((i) => next[i >= index ? i + 1 : i]);
  return [
    moveAnchorRecord(id, anchors[from].index, moved[0]),
    moveAnchorRecord(id, anchors[to].index, moved[1]),
    insertAnchorRecord(id, at, added, -1),
  ];
};

// 1037: a free-form path.
export const pathRecord = (id, anchors) => {
  const text = pathText(anchors);
  return isId(id) && text ? record(1037, [int(id), string(text)]) : null;
};

// 1038: point editing on or off; run once, outside the undo history.
export const editPointRecord = (id, on) => (isId(id) ? record(1038, [int(id), bool(on === true)], false) : null);

// 1009: shape adjustments; n is the count of values sent.
export const adjustmentRecord = (id, values) => {
  if (!isId(id) || !Array.isArray(values) || !values.every(isNum)) return null;
  return record(1009, [int(id), int(values.length), ...values.map(real)]);
};
