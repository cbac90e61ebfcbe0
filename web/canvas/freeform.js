// freeform.js: the outlines the page draws for new free-form shapes (lines,
// arrows, curves, drawn shapes, scribbles) and the record that inserts one.
// Pure; points are scene px until the record makes them box-relative.

import { insertRecord } from './editpackets.js';

export const FREEFORM_FIRST = 590;
export const FREEFORM_LAST = 595;
const CURVE = 593;
const SCRIBBLE = 595;

// How the tool collects points: a two-point drag, clicked points, or a
// freehand stroke.
export const freeformMode = (type) => {
  if (!Number.isInteger(type) || type < FREEFORM_FIRST || type > FREEFORM_LAST) return null;
  if (type < CURVE) return 'line';
  return type === SCRIBBLE ? 'scribble' : 'points';
};

const finite = (p) => Array.isArray(p) && Number.isFinite(p[0]) && Number.isFinite(p[1]);
const dist = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);

// Consecutive repeats add nothing but zero-length segments.
export const dedupe = (points, eps = 1e-9) => {
  const out = [];
  for (const p of points) if (finite(p) && (out.length === 0 || dist(out[out.length - 1], p) > eps)) out.push([p[0], p[1]]);
  return out;
};

// Ramer-Douglas-Peucker: the fewest points within tolerance of the stroke.
export const simplify = (points, tolerance) => {
  const pts = dedupe(points);
  if (pts.length < 3 || !(tolerance > 0)) return pts;
  const keep = new Uint8Array(pts.length);
  keep[0] = keep[pts.length - 1] = 1;
  const stack = [[0, pts.length - 1]];
  while (stack.length) {
    const [i, j] = stack.pop();
    const [ax, ay] = pts[i];
    const [bx, by] = pts[j];
    const len = Math.hypot(bx - ax, by - ay);
    let worst = -1;
    let at = -1;
    for (let k = i + 1; k < j; k++) {
      const [px, py] = pts[k];
      const d = len > 0 ? Math.abs((bx - ax) * (ay - py) - (ax - px) * (by - ay)) / len : Math.hypot(px - ax, py - ay);
      if (d > worst) {
        worst = d;
        at = k;
      }
    }
    if (at >= 0 && worst > tolerance) {
      keep[at] = 1;
      stack.push([i, at], [at, j]);
    }
  }
  return pts.filter((_, k) => keep[k]);
};

// Anchors [x, y, c1x, c1y, c2x, c2y]: corners keep their handles on the
// point; smooth ones get Catmull-Rom handles (a third of the neighbour chord).
export const anchorsOf = (points, { smooth = false, closed = false } = {}) => {
  const n = points.length;
  return points.map((p, i) => {
    if (!smooth || n < 3) return [p[0], p[1], p[0], p[1], p[0], p[1]];
    const prev = points[i > 0 ? i - 1 : closed ? n - 1 : i];
    const next = points[i < n - 1 ? i + 1 : closed ? 0 : i];
    const tx = (next[0] - prev[0]) / 6;
    const ty = (next[1] - prev[1]) / 6;
    return [p[0], p[1], p[0] - tx, p[1] - ty, p[0] + tx, p[1] + ty];
  });
};

// The box of every position and handle, so the outline stays inside it.
export const anchorsBox = (anchors) => {
  const xs = anchors.flatMap((a) => [a[0], a[2], a[4]]);
  const ys = anchors.flatMap((a) => [a[1], a[3], a[5]]);
  const l = Math.min(...xs);
  const t = Math.min(...ys);
  return { l, t, w: Math.max(...xs) - l, h: Math.max(...ys) - t };
};

// Path text relative to the box; an open path flags its first anchor.
export const anchorsText = (anchors, box, closed) => {
  const round = (v) => {
    const r = +v.toFixed(3);
    return Math.abs(r) <= 0.00001 ? 0 : r;
  };
  return JSON.stringify(anchors.map((a, i) => {
    const rel = a.map((v, k) => round(v - (k % 2 === 0 ? box.l : box.t)));
    return i === 0 && !closed ? [...rel, 1] : rel;
  }));
};

// Record 1 for a new free-form shape of the given type from scene points;
// null when fewer than two distinct points are left or a value is unusable.
export const freeformRecord = (type, points, { closed = false } = {}) => {
  const mode = freeformMode(type);
  if (!mode) return null;
  let pts = dedupe(points);
  if (mode === 'line') pts = pts.length >= 2 ? [pts[0], pts[pts.length - 1]] : pts;
  if (closed && pts.length > 2 && dist(pts[0], pts[pts.length - 1]) < 1e-9) pts = pts.slice(0, -1);
  if (pts.length < 2) return null;
  const isClosed = closed && mode !== 'line' && pts.length > 2;
  const anchors = anchorsOf(pts, { smooth: type === CURVE, closed: isClosed });
  const box = anchorsBox(anchors);
  if (![box.l, box.t, box.w, box.h].every(Number.isFinite)) return null;
  return insertRecord(11, box, type, { path: anchorsText(anchors, box, isClosed) });
};

// Shift keeps a line horizontal, vertical or at 45 degrees (a square box).
export const constrainLine = (from, to) => {
  const dx = to[0] - from[0];
  const dy = to[1] - from[1];
  if (Math.abs(dy) * 2 < Math.abs(dx)) return [to[0], from[1]];
  if (Math.abs(dx) * 2 < Math.abs(dy)) return [from[0], to[1]];
  const side = Math.max(Math.abs(dx), Math.abs(dy));
  return [from[0] + Math.sign(dx || 1) * side, from[1] + Math.sign(dy || 1) * side];
};
