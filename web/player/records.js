// records.js: an element's layout records and the box and transform they
// give. Pure functions: export objects in, numbers out.
//
// "rp" holds [h, v, record] entries: the base layout [0, 0] with every
// value, other layouts with only what they override, and in "or" the keys
// of groups that they override with default values. A key absent from the
// merged record stands for its default.

import { rounded } from './numbers.js';

const warn = (...args) => console.warn('Murel player:', ...args);

// The record of `layout` ([h, v]) on top of the base record.
export const mergeRecord = (rp, layout = [0, 0]) => {
  const merged = {};
  if (!Array.isArray(rp)) {
    if (rp !== undefined) warn('"rp" is not an array; the element uses default values');
    return merged;
  }
  let base = null;
  let own = null;
  for (const entry of rp) {
    if (!Array.isArray(entry) || entry.length < 3 || typeof entry[2] !== 'object' || entry[2] === null) {
      warn('skipping a malformed layout record', entry);
      continue;
    }
    if (entry[0] === 0 && entry[1] === 0) base = entry[2];
    else if (entry[0] === layout[0] && entry[1] === layout[1]) own = entry[2];
  }
  Object.assign(merged, base);
  if (own && !(layout[0] === 0 && layout[1] === 0)) {
    for (const [key, value] of Object.entries(own)) {
      if (key !== 'or') merged[key] = value;
    }
    if (Array.isArray(own.or)) {
      for (const key of own.or) delete merged[key];
    }
  }
  return merged;
};

// A stored length: a number of px, "50%" (a fraction of the parent) or
// "120a" (auto: the ratio width / height, here 1.2). Null when malformed.
export const parseLength = (value) => {
  if (typeof value === 'number') return Number.isFinite(value) ? { value, unit: 'px' } : null;
  if (typeof value !== 'string') return null;
  const match = /^(-?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?)(%|a)$/i.exec(value.trim());
  if (!match) return null;
  return { value: Number(match[1]) / 100, unit: match[2] === '%' ? '%' : 'a' };
};

// The content-box offset: the border lies outside the content box, except
// on shapes, whose border is drawn on the outline.
export const borderOffset = (record, kind) => {
  if (kind === 9 || kind === 11) return 0;
  const l = record.l;
  return Array.isArray(l) && l.length >= 2 && Number.isFinite(l[1]) && l[0] >= 1 && l[0] <= 3 ? l[1] : 0;
};

// Sets `box` from its offsets (xs, ys) and size in px, measured from the
// parent's edges that `anchor` names.
export const placeBox = (box, anchor, xs, ys, width, height, parentWidth, parentHeight) => {
  const { border } = box;
  box.width = width;
  box.height = height;
  box.left = anchor === 1 || anchor === 2 ? parentWidth - xs - (width + 2 * border) : xs;
  box.top = anchor === 2 || anchor === 3 ? parentHeight - ys - (height + 2 * border) : ys;
};

// The box in px: content width and height, border width, and the left and
// top edges of the border box in the parent's content box.
export const computeBox = (record, parentWidth, parentHeight, kind) => {
  const border = borderOffset(record, kind);
  const box = { left: 0, top: 0, width: 0, height: 0, border };
  const r = record.r;
  if (r === undefined) return box;
  if (!Array.isArray(r) || r.length < 4) {
    warn('skipping a malformed box "r"', r);
    return box;
  }
  const anchor = Number.isInteger(r[4]) ? r[4] : 0;
  // All four in px, as most boxes and every frame of a moving one: the
  // numbers themselves, without parsing.
  if (Number.isFinite(r[0]) && Number.isFinite(r[1]) && Number.isFinite(r[2]) && Number.isFinite(r[3])) {
    placeBox(box, anchor, r[0], r[1], r[2], r[3], parentWidth, parentHeight);
    return box;
  }
  const x = parseLength(r[0]);
  const y = parseLength(r[1]);
  const w = parseLength(r[2]);
  const h = parseLength(r[3]);
  if (!x || !y || !w || !h) {
    warn('skipping a malformed box "r"', r);
    return box;
  }
  const bothAuto = w.unit === 'a' && h.unit === 'a';
  const direct = (len, parent) => (len.unit === '%' ? parent * len.value : len.value);
  let width;
  let height;
  if (bothAuto || (w.unit !== 'a' && h.unit !== 'a')) {
    width = direct(w, parentWidth);
    height = direct(h, parentHeight);
  } else if (w.unit === 'a') {
    height = direct(h, parentHeight);
    width = height * w.value;
  } else {
    width = direct(w, parentWidth);
    height = h.value === 0 ? 0 : width / h.value;
  }
  placeBox(box, anchor, direct(x, parentWidth), direct(y, parentHeight), width, height, parentWidth, parentHeight);
  return box;
};

// The group `index` of "t", or an empty one where it is not a list.
const noGroup = Object.freeze([]);
const group = (t, index) => {
  const values = t[index];
  return Array.isArray(values) ? values : noGroup;
};
// Item `i` of a group, `fallback` where it is missing or not a number.
// Read per element every frame while a transform animates.
const slot = (values, i, fallback) => {
  const v = values[i];
  return Number.isFinite(v) ? v : fallback;
};

// The transform values of "t" ([rotate, scale %, skew, translate, origin %]),
// scales and origins as fractions.
// Most elements have no transform: they share one frozen set of values.
// `into`, when given, is filled and returned instead of a new object: the
// renderer reads a transform per element every frame while one animates.
const noTransform = Object.freeze({ rx: 0, ry: 0, rz: 0, sx: 1, sy: 1, sz: 1, kx: 0, ky: 0, tx: 0, ty: 0, tz: 0, ox: 0.5, oy: 0.5, oz: 0 });
export const readTransform = (t, into = {}) => {
  if (t === undefined) return noTransform;
  if (!Array.isArray(t)) {
    warn('skipping a malformed transform "t"', t);
    t = [];
  }
  const r = group(t, 0);
  const s = group(t, 1);
  const k = group(t, 2);
  const tr = group(t, 3);
  const o = group(t, 4);
  into.rx = slot(r, 0, 0);
  into.ry = slot(r, 1, 0);
  into.rz = slot(r, 2, 0);
  into.sx = slot(s, 0, 100) / 100;
  into.sy = slot(s, 1, 100) / 100;
  into.sz = slot(s, 2, 100) / 100;
  into.kx = slot(k, 0, 0);
  into.ky = slot(k, 1, 0);
  into.tx = slot(tr, 0, 0);
  into.ty = slot(tr, 1, 0);
  into.tz = slot(tr, 2, 0);
  into.ox = slot(o, 0, 50) / 100;
  into.oy = slot(o, 1, 50) / 100;
  into.oz = slot(o, 2, 0);
  return into;
};

const num = (v) => rounded(v, 6);

// The CSS transform: a point is scaled, skewed along y then x, rotated about
// z, y and x, and translated last, about the origin.
// Built by concatenation: this runs per element every frame while a
// transform animates.
const then = (css, part) => (css ? `${css} ${part}` : part);
export const transformCss = (tf) => {
  if (tf === noTransform) return '';
  let css = '';
  if (tf.tx || tf.ty || tf.tz) css = `translate3d(${num(tf.tx)}px, ${num(tf.ty)}px, ${num(tf.tz)}px)`;
  if (tf.rx) css = then(css, `rotateX(${num(tf.rx)}deg)`);
  if (tf.ry) css = then(css, `rotateY(${num(tf.ry)}deg)`);
  if (tf.rz) css = then(css, `rotateZ(${num(tf.rz)}deg)`);
  if (tf.kx) css = then(css, `skewX(${num(tf.kx)}deg)`);
  if (tf.ky) css = then(css, `skewY(${num(tf.ky)}deg)`);
  if (tf.sx !== 1 || tf.sy !== 1 || tf.sz !== 1) css = then(css, `scale3d(${num(tf.sx)}, ${num(tf.sy)}, ${num(tf.sz)})`);
  return css;
};

const centreOrigin = '50% 50% 0px';
const isCentred = (tf) => tf.ox === 0.5 && tf.oy === 0.5 && tf.oz === 0;
export const originCss = (tf) => (tf === noTransform || isCentred(tf) ? centreOrigin : `${num(tf.ox * 100)}% ${num(tf.oy * 100)}% ${num(tf.oz)}px`);

// 4×4 matrices, row-major m[row][col], acting on column vectors.
const identity = () => [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]];
// Plain loops: the canvas multiplies a few thousand of these per scene. The
// sums run in the same order as before, so results are bit for bit the same.
export const multiply = (a, b) => {
  const out = [[0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]];
  for (let r = 0; r < 4; ++r) {
    const row = a[r];
    const o = out[r];
    for (let c = 0; c < 4; ++c) {
      let sum = 0;
      for (let k = 0; k < 4; ++k) sum += row[k] * b[k][c];
      o[c] = sum;
    }
  }
  return out;
};
const rad = (deg) => (deg * Math.PI) / 180;
export const translation = (x, y, z) => [[1, 0, 0, x], [0, 1, 0, y], [0, 0, 1, z], [0, 0, 0, 1]];
const rotationX = (d) => { const c = Math.cos(rad(d)), s = Math.sin(rad(d)); return [[1, 0, 0, 0], [0, c, -s, 0], [0, s, c, 0], [0, 0, 0, 1]]; };
const rotationY = (d) => { const c = Math.cos(rad(d)), s = Math.sin(rad(d)); return [[c, 0, s, 0], [0, 1, 0, 0], [-s, 0, c, 0], [0, 0, 0, 1]]; };
const rotationZ = (d) => { const c = Math.cos(rad(d)), s = Math.sin(rad(d)); return [[c, -s, 0, 0], [s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]; };
const skew = (dx, dy) => [[1, Math.tan(rad(dx)), 0, 0], [Math.tan(rad(dy)), 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]];
const scaling = (x, y, z) => [[x, 0, 0, 0], [0, y, 0, 0], [0, 0, z, 0], [0, 0, 0, 1]];

// The element's own matrix T × Rx × Ry × Rz × SkX × SkY × S; the identity
// itself for a record without a transform, as most are: the canvas lays out
// thousands of them.
export const transformMatrix = (tf) =>
  tf === noTransform
    ? identity()
    : [translation(tf.tx, tf.ty, tf.tz), rotationX(tf.rx), rotationY(tf.ry), rotationZ(tf.rz), skew(tf.kx, 0), skew(0, tf.ky), scaling(tf.sx, tf.sy, tf.sz)]
      .reduce(multiply, identity());

// Element coordinates (border box corner at 0, 0) to the parent's, whose
// border is `parentBorder` wide.
export const transformToParent = (box, tf, parentBorder = 0) => {
  const totalW = box.width + 2 * box.border;
  const totalH = box.height + 2 * box.border;
  const ox = tf.ox * totalW;
  const oy = tf.oy * totalH;
  return [translation(box.left + parentBorder + ox, box.top + parentBorder + oy, tf.oz), transformMatrix(tf), translation(-ox, -oy, -tf.oz)]
    .reduce(multiply);
};

export const mapPoint = (m, [x, y, z = 0]) => {
  const v = [x, y, z, 1];
  const out = m.map((row) => row.reduce((sum, a, k) => sum + a * v[k], 0));
  return [out[0] / out[3], out[1] / out[3], out[2] / out[3]];
};
