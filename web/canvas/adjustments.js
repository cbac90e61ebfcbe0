// adjustments.js: the drag handles of predefined shapes: where each
// adjustment value sits in the shape's box and the values a handle
// dragged to a point gives. The meanings follow the outlines of
// ../player/shapes.js. Pure.

import { shapeDefaults } from '../player/shapes.js';

const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));
const round = (v) => Math.round(v * 10000) / 10000;

// Value i as a fraction of the shorter side, along the top edge.
const alongTop = (i, max) => ({
  at: (w, h, a, ss) => [a[i] * ss, 0],
  set: (w, h, ss, [x]) => ({ [i]: ss > 0 ? clamp(x / ss, 0, max) : 0 }),
});
const tip = {
  at: (w, h, a) => [w / 2 + a[0] * w, h / 2 + a[1] * h],
  set: (w, h, ss, [x, y]) => ({ 0: w > 0 ? clamp((x - w / 2) / w, -2, 2) : 0, 1: h > 0 ? clamp((y - h / 2) / h, -2, 2) : 0 }),
};
const starInner = {
  at: (w, h, a) => [w / 2, h / 2 - (a[0] * h) / 2],
  set: (w, h, ss, [, y]) => ({ 0: h > 0 ? clamp((h / 2 - y) / (h / 2), 0, 1) : 0 }),
};
const pointDepth = {
  at: (w, h, a, ss) => [w - a[0] * ss, h / 2],
  set: (w, h, ss, [x]) => ({ 0: ss > 0 ? clamp((w - x) / ss, 0, 1) : 0 }),
};

// Arrows: one handle at the inner corner of the head sets the shaft's
// thickness (across) and the head's length (along), in the arrow's own
// right-pointing frame, turned as the outline is.
const TURNS = {
  right: { dims: (w, h) => [w, h], toBox: (w, h, [x, y]) => [x, y], toLocal: (w, h, [x, y]) => [x, y] },
  left: { dims: (w, h) => [w, h], toBox: (w, h, [x, y]) => [w - x, y], toLocal: (w, h, [x, y]) => [w - x, y] },
  down: { dims: (w, h) => [h, w], toBox: (w, h, [x, y]) => [y, x], toLocal: (w, h, [x, y]) => [y, x] },
  up: { dims: (w, h) => [h, w], toBox: (w, h, [x, y]) => [y, h - x], toLocal: (w, h, [x, y]) => [h - y, x] },
};
const arrowHead = (dir, headShare = 1) => ({
  at: (w, h, a) => {
    const t = TURNS[dir];
    const [length, cross] = t.dims(w, h);
    const head = clamp(a[1] * Math.min(length, cross), 0, length * headShare);
    return t.toBox(w, h, [length - head, (cross - clamp(a[0], 0, 1) * cross) / 2]);
  },
  set: (w, h, ss, p) => {
    const t = TURNS[dir];
    const [length, cross] = t.dims(w, h);
    const [x, y] = t.toLocal(w, h, p);
    const unit = Math.min(length, cross);
    return {
      0: cross > 0 ? clamp((cross - 2 * y) / cross, 0, 1) : 0,
      1: unit > 0 ? clamp((length - x) / unit, 0, (length * headShare) / unit) : 0,
    };
  },
});

const HANDLES = {
  15: [arrowHead('right')],
  16: [arrowHead('left')],
  17: [arrowHead('up')],
  18: [arrowHead('down')],
  25: [arrowHead('right', 0.5)],
  26: [arrowHead('down', 0.5)],
  31: [arrowHead('right')],
  12: [alongTop(0, 0.5)],
  13: [tip],
  14: [tip, alongTop(2, 0.5)],
  19: [tip],
  20: [alongTop(0, 0.5)],
  32: [pointDepth],
  33: [{ at: (w, h, a) => [a[0] * w, 0], set: (w, h, ss, [x]) => ({ 0: w > 0 ? clamp(x / w, 0, 1) : 0 }) }],
  35: [alongTop(0, 1)],
  44: [alongTop(0, 0.5)],
  53: [alongTop(0, 0.5)],
  57: [{ at: (w, h, a) => [a[0] * w, h / 2], set: (w, h, ss, [x]) => ({ 0: w > 0 ? clamp(x / w, 0, 1) : 0 }) }],
  61: [alongTop(0, 0.5)],
  72: [alongTop(0, 1)],
  73: [pointDepth],
  75: [{ at: (w, h, a) => [0, a[0] * h], set: (w, h, ss, [, y]) => ({ 0: h > 0 ? clamp(y / h, 0, 0.25) : 0 }) }],
  81: [starInner], 82: [starInner], 83: [starInner], 85: [starInner], 89: [starInner], 101: [starInner],
};

// The values of a shape: its own where given, else the defaults.
export const adjustmentValues = (type, given) => {
  const defaults = shapeDefaults(type) ?? [];
  const list = Array.isArray(given) ? given : [];
  return defaults.map((v, i) => (Number.isFinite(list[i]) ? list[i] : v));
};

// The handle points of a shape of w × h px.
export const adjustmentHandles = (type, given, w, h) => {
  const a = adjustmentValues(type, given);
  return (HANDLES[type] ?? []).map((handle) => handle.at(w, h, a, Math.min(w, h)));
};

// The values after handle k is dragged to point p (box px).
export const dragAdjustment = (type, given, w, h, k, p) => {
  const a = adjustmentValues(type, given);
  const handle = HANDLES[type]?.[k];
  if (!handle || !Number.isFinite(p[0]) || !Number.isFinite(p[1])) return a;
  const next = a.slice();
  for (const [i, v] of Object.entries(handle.set(w, h, Math.min(w, h), p))) next[i] = round(v);
  return next;
};
