// geometry.js: an element's box and matrices as the model computes them,
// and the way back from pixels to the values the model stores. Pure; the
// mirror's flat element records ("r", "t", "l", "k") in, numbers out.
//
// "r" is [x, y, w, h, anchor]: a length is px (a number), "25%" (a fraction
// of the parent) or "150a" (auto: the ratio width / height). Anchors: 0
// top-left, 1 top-right, 2 bottom-right, 3 bottom-left; x is the right
// offset for 1 and 2, y the bottom offset for 2 and 3.

import { parseLength, computeBox, borderOffset, readTransform, transformMatrix, transformToParent, translation, multiply, mapPoint } from '../player/records.js';

export { computeBox, borderOffset, readTransform, transformMatrix, transformToParent, mapPoint, multiply, translation };

const UNIT = { px: 0, '%': 1, a: 2 };

// The stored lengths with their units (0 px, 1 %, 2 auto) and the anchor.
export const readRect = (record) => {
  const r = Array.isArray(record?.r) ? record.r : [];
  const parts = [0, 1, 2, 3].map((i) => parseLength(r[i]) ?? { value: 0, unit: 'px' });
  const anchor = Number.isInteger(r[4]) && r[4] >= 0 && r[4] <= 3 ? r[4] : 0;
  return {
    x: parts[0].value, ux: parts[0].unit === '%' ? 1 : 0,
    y: parts[1].value, uy: parts[1].unit === '%' ? 1 : 0,
    w: parts[2].value, uw: UNIT[parts[2].unit],
    h: parts[3].value, uh: UNIT[parts[3].unit],
    anchor,
  };
};

const rightAnchored = (a) => a === 1 || a === 2;
const bottomAnchored = (a) => a === 2 || a === 3;
const finite = (v) => (Number.isFinite(v) ? v : null);

// Stored value of a position from its px value: a fraction of the parent
// for %, null when the parent has no size (no finite fraction exists).
export const storedPosition = (px, unit, parent) => (unit === 1 ? (parent === 0 ? null : finite(px / parent)) : finite(px));

// Stored width from px: auto keeps the ratio to the computed height.
export const storedWidth = (px, unit, parentW, height) => {
  if (unit === 2) return height === 0 ? 0 : finite(px / height);
  if (unit === 1) return parentW === 0 ? null : finite(px / parentW);
  return finite(px);
};

// Stored height from px: auto is width / height.
export const storedHeight = (px, unit, parentH, width) => {
  if (unit === 2) return px === 0 ? 0 : finite(width / px);
  if (unit === 1) return parentH === 0 ? null : finite(px / parentH);
  return finite(px);
};

// The left edge to the x the anchor measures (right offset for 1 and 2).
export const xFromLeft = (left, anchor, parentW, totalW) => (rightAnchored(anchor) ? parentW - left - totalW : left);
export const yFromTop = (top, anchor, parentH, totalH) => (bottomAnchored(anchor) ? parentH - top - totalH : top);

// The values a record 1000 carries for a new border-box left/top and
// content size, in the units stored (percent and auto sent times 100).
// `box` is the present computed box; returns {id: value} for the ids
// whose values changed, leaving out any that has no finite value.
export const geometryValues = (record, kind, parentW, parentH, next) => {
  const rect = readRect(record);
  const border = borderOffset(record, kind);
  const out = {};
  const w = next.width;
  const h = next.height;
  if (next.width !== undefined) {
    const v = storedWidth(w, rect.uw, parentW, next.height ?? computeBox(record, parentW, parentH, kind).height);
    if (v !== null) out[4] = rect.uw === 0 ? v : v * 100;
  }
  if (next.height !== undefined) {
    const v = storedHeight(h, rect.uh, parentH, next.width ?? computeBox(record, parentW, parentH, kind).width);
    if (v !== null) out[5] = rect.uh === 0 ? v : v * 100;
  }
  const box = computeBox(record, parentW, parentH, kind);
  const totalW = (next.width ?? box.width) + 2 * border;
  const totalH = (next.height ?? box.height) + 2 * border;
  if (next.left !== undefined) {
    const v = storedPosition(xFromLeft(next.left, rect.anchor, parentW, totalW), rect.ux, parentW);
    if (v !== null) out[0] = rect.ux === 1 ? v * 100 : v;
  }
  if (next.top !== undefined) {
    const v = storedPosition(yFromTop(next.top, rect.anchor, parentH, totalH), rect.uy, parentH);
    if (v !== null) out[2] = rect.uy === 1 ? v * 100 : v;
  }
  return out;
};

// A record with its box and transform values replaced, as the model would
// store them (for the live preview). Values as geometryValues returns.
export const withGeometry = (record, values) => {
  const rect = readRect(record);
  const r = Array.isArray(record.r) ? record.r.slice() : [0, 0, 0, 0, 0];
  const len = (v, unit) => (unit === 0 ? v : `${+v.toFixed(6)}${unit === 1 ? '%' : 'a'}`);
  if (values[0] !== undefined) r[0] = len(values[0], rect.ux);
  if (values[2] !== undefined) r[1] = len(values[2], rect.uy);
  if (values[4] !== undefined) r[2] = len(values[4], rect.uw);
  if (values[5] !== undefined) r[3] = len(values[5], rect.uh);
  if (r[4] === undefined) r[4] = rect.anchor;
  const out = { ...record, r };
  const t = Array.isArray(record.t) ? record.t.map((g) => (Array.isArray(g) ? g.slice() : g)) : [];
  const put = (group, index, size, fallback, v) => {
    if (!Array.isArray(t[group]) || t[group].length < size) t[group] = fallback.map((f, i) => (Array.isArray(t[group]) && Number.isFinite(t[group][i]) ? t[group][i] : f));
    t[group][index] = v;
  };
  const tMap = { 87: [0, 0], 88: [0, 1], 11: [0, 2], 7: [1, 0], 8: [1, 1], 89: [1, 2], 9: [2, 0], 10: [2, 1], 84: [3, 0], 85: [3, 1], 86: [3, 2] };
  const fallbacks = [[0, 0, 0], [100, 100, 100], [0, 0], [0, 0, 0], [50, 50, 0]];
  let touched = false;
  for (const [id, [group, index]] of Object.entries(tMap)) {
    if (values[id] === undefined) continue;
    for (let g = 0; g < group; ++g) if (!Array.isArray(t[g]) || t[g].length === 0) t[g] = fallbacks[g].slice();
    put(group, index, fallbacks[group].length, fallbacks[group], values[id]);
    touched = true;
  }
  if (touched) out.t = t;
  return out;
};

// The inverse of the own matrix from the inverted steps: S⁻¹ SkY⁻¹ SkX⁻¹
// Rz⁻¹ Ry⁻¹ Rx⁻¹ T⁻¹. A zero scale has no inverse: null.
export const inverseTransformMatrix = (tf) => {
  if (tf.sx === 0 || tf.sy === 0 || tf.sz === 0) return null;
  return [
      scaleM(1 / tf.sx, 1 / tf.sy, 1 / tf.sz),
      skewM(0, -tf.ky),
      skewM(-tf.kx, 0),
      rotM(2, -tf.rz),
      rotM(1, -tf.ry),
      rotM(0, -tf.rx),
    translation(-tf.tx, -tf.ty, -tf.tz),
  ].reduce(multiply);
};

const rad = (d) => (d * Math.PI) / 180;
const scaleM = (x, y, z) => [[x, 0, 0, 0], [0, y, 0, 0], [0, 0, z, 0], [0, 0, 0, 1]];
const skewM = (dx, dy) => [[1, Math.tan(rad(dx)), 0, 0], [Math.tan(rad(dy)), 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]];
const rotM = (axis, d) => {
  const c = Math.cos(rad(d));
  const s = Math.sin(rad(d));
  if (axis === 0) return [[1, 0, 0, 0], [0, c, -s, 0], [0, s, c, 0], [0, 0, 0, 1]];
  if (axis === 1) return [[c, 0, s, 0], [0, 1, 0, 0], [-s, 0, c, 0], [0, 0, 0, 1]];
  return [[c, -s, 0, 0], [s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]];
};

// Parent coordinates to element coordinates: T(o) M⁻¹ T(-(left + pb + o)).
export const transformFromParent = (box, tf, parentBorder = 0) => {
  const inverse = inverseTransformMatrix(tf);
  if (!inverse) return null;
  const ox = tf.ox * (box.width + 2 * box.border);
  const oy = tf.oy * (box.height + 2 * box.border);
  return [translation(ox, oy, tf.oz), inverse, translation(-(box.left + parentBorder + ox), -(box.top + parentBorder + oy), -tf.oz)].reduce(multiply);
};

// General 4×4 inverse (Gauss-Jordan); null when singular.
export const invert = (m) => {
  const a = m.map((row, i) => [...row, ...[0, 1, 2, 3].map((c) => (c === i ? 1 : 0))]);
  for (let c = 0; c < 4; ++c) {
    let p = c;
    for (let r = c + 1; r < 4; ++r) if (Math.abs(a[r][c]) > Math.abs(a[p][c])) p = r;
    if (Math.abs(a[p][c]) < 1e-12) return null;
    [a[c], a[p]] = [a[p], a[c]];
    const d = a[c][c];
    for (let k = 0; k < 8; ++k) a[c][k] /= d;
    for (let r = 0; r < 4; ++r) {
      if (r === c) continue;
      const f = a[r][c];
      if (f !== 0) for (let k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  return a.map((row) => row.slice(4));
};

// A point of the scene plane (z = 0) to element coordinates through the
// element-to-scene matrix m: the point where the scene's view ray (along z)
// meets the element's plane.
export const sceneToLocal = (m, [x, y]) => {
  const inv = invert(m);
  if (!inv) return null;
  // Solve for the local point (u, v, 0) with m·(u, v, 0) = (x, y, *).
  const a = m[0][0]; const b = m[0][1]; const c = m[1][0]; const d = m[1][1];
  const det = a * d - b * c;
  if (Math.abs(det) < 1e-12) return null;
  const px = x - m[0][3];
  const py = y - m[1][3];
  return [(d * px - b * py) / det, (a * py - c * px) / det];
};

// Boxes and matrices of every element of a mirror scene, by id:
// {elem, values, parent (id or 0), box, tf, border, toScene, depth}. The
// scene is `width` × `height`; an element's % sizes refer to its parent's
// content. `valuesOf` gives the values an element is drawn with (its record
// with the animated values of the shown time laid over); boxes follow them,
// while `elem` stays the record itself.
export const layoutScene = (scene, width, height, valuesOf = (elem) => elem) => {
  const out = new Map();
  const stage = stagePlace(width, height);
  for (const child of Array.isArray(scene.elems) ? scene.elems : []) {
    if (child && Number.isInteger(child.id)) layoutElement(out, child, stage, valuesOf);
  }
  return out;
};

// Where the top-level elements of a `width` × `height` stage are placed:
// the place layoutElement takes for a parent.
export const stagePlace = (width, height) => ({ id: 0, width, height, border: 0, toScene: translation(0, 0, 0), depth: 0, visible: true });
// The place an element gives its children, from its entry.
export const placeOf = (entry) => ({
  id: entry.elem.id, width: entry.box.width, height: entry.box.height, border: entry.box.border, toScene: entry.toScene, depth: entry.depth + 1, visible: entry.visible,
});

// m × translation(dx, dy, 0).
const movedBy = (m, dx, dy) => m.map((row) => [row[0], row[1], row[2], row[0] * dx + row[1] * dy + row[3]]);

// Puts the entries of `elem` and of everything inside it into `out`, as
// layoutScene does, for an element whose parent gives `place` (stagePlace
// or placeOf): one element laid out again with what it holds.
export const layoutElement = (out, elem, place, valuesOf = (e) => e) => {
  const values = valuesOf(elem) ?? elem;
  const box = computeBox(values, place.width, place.height, elem.k);
  const tf = readTransform(values.t);
  // Most elements have no transform of their own: the parent's matrix moved
  // by the box's place, one matrix made instead of six.
  const toScene = values.t === undefined ? movedBy(place.toScene, box.left + place.border, box.top + place.border)
    : multiply(place.toScene, transformToParent(box, tf, place.border));
  const visible = place.visible && elem.visible !== false && values.d !== 0;
  const entry = {
    elem, values, parent: place.id, box, tf, border: box.border, toScene, depth: place.depth,
    parentW: place.width, parentH: place.height, parentBorder: place.border, parentToScene: place.toScene, visible,
  };
  out.set(elem.id, entry);
  if (Array.isArray(elem.elems) && elem.elems.length > 0) {
    const inner = placeOf(entry);
    for (const child of elem.elems) if (child && Number.isInteger(child.id)) layoutElement(out, child, inner, valuesOf);
  }
  return entry;
};

// The border box's four corners in scene px.
export const sceneCorners = (entry) => {
  const w = entry.box.width + 2 * entry.border;
  const h = entry.box.height + 2 * entry.border;
  return [[0, 0], [w, 0], [w, h], [0, h]].map((p) => mapPoint(entry.toScene, p).slice(0, 2));
};

// boundsOf(sceneCorners(entry)), the same numbers, without a list made:
// the scene's layout takes it of every element.
export const sceneBounds = (entry) => {
  const m = entry.toScene;
  const w = entry.box.width + 2 * entry.border;
  const h = entry.box.height + 2 * entry.border;
  // As mapPoint sums each row, term by term from 0.
  const row = (r, x, y) => 0 + r[0] * x + r[1] * y + r[2] * 0 + r[3] * 1;
  const at = (x, y) => {
    const d = row(m[3], x, y);
    return [row(m[0], x, y) / d, row(m[1], x, y) / d];
  };
  const a = at(0, 0);
  const b = at(w, 0);
  const c = at(w, h);
  const d = at(0, h);
  return {
    left: Math.min(a[0], b[0], c[0], d[0]), top: Math.min(a[1], b[1], c[1], d[1]),
    right: Math.max(a[0], b[0], c[0], d[0]), bottom: Math.max(a[1], b[1], c[1], d[1]),
  };
};

export const boundsOf = (points) => {
  const xs = points.map((p) => p[0]);
  const ys = points.map((p) => p[1]);
  const left = Math.min(...xs);
  const top = Math.min(...ys);
  return { left, top, right: Math.max(...xs), bottom: Math.max(...ys) };
};

// ---- a turned stage ----
// A stage turned in depth is drawn through a perspective: scene points map
// to view points by a plane projection, fixed by where four corners land.

// The 3×3 projection (row-major, last entry 1) taking the four points of
// `from` to those of `to`; null when three of them are in line.
export const planeProjection = (from, to) => {
  const rows = [];
  for (let i = 0; i < 4; i++) {
    const [x, y] = from[i];
    const [u, v] = to[i];
    rows.push([x, y, 1, 0, 0, 0, -x * u, -y * u, u]);
    rows.push([0, 0, 0, x, y, 1, -x * v, -y * v, v]);
  }
  // Gaussian elimination with partial pivoting on the 8 × 9 system.
  for (let c = 0; c < 8; c++) {
    let pivot = c;
    for (let r = c + 1; r < 8; r++) if (Math.abs(rows[r][c]) > Math.abs(rows[pivot][c])) pivot = r;
    if (Math.abs(rows[pivot][c]) < 1e-12) return null;
    [rows[c], rows[pivot]] = [rows[pivot], rows[c]];
    for (let r = 0; r < 8; r++) {
      if (r === c) continue;
      const f = rows[r][c] / rows[c][c];
      for (let k = c; k < 9; k++) rows[r][k] -= f * rows[c][k];
    }
  }
  const h = rows.map((row, i) => row[8] / row[i]);
  return h.every(Number.isFinite) ? [...h, 1] : null;
};

// A point through a projection; null where it has no image.
export const project = (m, [x, y]) => {
  const w = m[6] * x + m[7] * y + m[8];
  if (!(Math.abs(w) > 1e-12)) return null;
  return [(m[0] * x + m[1] * y + m[2]) / w, (m[3] * x + m[4] * y + m[5]) / w];
};

// The projection back; null when it has none.
export const invertProjection = (m) => {
  const [a, b, c, d, e, f, g, h, i] = m;
  const A = e * i - f * h;
  const B = -(d * i - f * g);
  const C = d * h - e * g;
  const det = a * A + b * B + c * C;
  if (!(Math.abs(det) > 1e-12)) return null;
  const out = [A, -(b * i - c * h), b * f - c * e, B, a * i - c * g, -(a * f - c * d), C, -(a * h - b * g), a * e - b * d].map((v) => v / det);
  return out.map((v) => v / out[8]);
};

// What the translate (1) and rotate (4) tools change in a turned view,
// where the screen is no longer the element's plane: dragging up brings
// the element nearer (Translate Z, scene px); the rotate tool turns it
// about X by the vertical and about Y by the horizontal drag, half a
// degree a view px as the view's own orbit does. `delta` is in view px.
export const turnedValues = (tool, tf, delta, zoom) => {
  const [dx, dy] = delta;
  const round = (v) => Math.round(v * 100) / 100;
  if (tool === 'translate') {
    const tz = round(tf.tz - dy / (zoom > 0 ? zoom : 1));
    return tz === tf.tz ? {} : { 86: tz };
  }
  const out = {};
  const rx = round(tf.rx - dy / 2);
  const ry = round(tf.ry + dx / 2);
  if (rx !== tf.rx) out[87] = rx;
  if (ry !== tf.ry) out[88] = ry;
  return out;
};
