// animvalues.js: animated values (keyed by property, as timelines give
// them) laid over an element's merged layout record, so that the renderer
// draws them like any stored value. Pure.

const num = (v) => {
  if (typeof v === 'number') return v;
  const n = parseFloat(v);
  return Number.isFinite(n) ? n : null;
};
// Box lengths keep percentages as text; px become numbers.
const length = (v) => (typeof v === 'string' && v.trim().endsWith('%') ? v.trim() : num(v));

const copyList = (list, size, fill) => {
  const out = Array.isArray(list) ? list.slice() : [];
  while (out.length < size) out.push(typeof fill === 'function' ? fill(out.length) : fill);
  return out;
};

const DEFAULT_TRANSFORM = [[0, 0, 0], [100, 100, 100], [0, 0], [0, 0, 0], [50, 50, 0]];
const transformSlots = {
  rX: [0, 0], rY: [0, 1], rZ: [0, 2],
  sX: [1, 0], sY: [1, 1], sZ: [1, 2],
  skX: [2, 0], skY: [2, 1],
  tX: [3, 0], tY: [3, 1], tZ: [3, 2],
  toX: [4, 0], toY: [4, 1], toZ: [4, 2],
};
const textSlots = { fz: 2, tc: 3, thc: 4, lh: 11, ti: 12, ws: 13, ls: 14 };
const shadowSlots = { shr: 0, sha: 1, shd: 2 };
const filterSlots = { fif: 0, fhf: 1, fcf: 2, frf: 3, fsf: 4, fpf: 5, fgf: 6, fbf: 7 };
const FILTER_DEFAULTS = [0, 0, 100, 100, 100, 0, 0, 0];
const cornerSlots = { tlr: 0, trr: 1, blr: 2, brr: 3 };
const boxSlots = { lt: 0, rt: 0, tp: 1, b: 1, w: 2, h: 3 };
const psoSlots = { psoX: 0, psoY: 1, psoZ: 2 };
// The picture of an image element: [x, y, width, height] in "ir".
const pictureSlots = { iX: 0, iY: 1, iW: 2, iH: 3 };
const DEFAULT_PICTURE = [0, 0, '100%', '100%'];

// Every group of "t" as its own copy, padded with the defaults.
const fullTransform = (t) => fullTransformInto(t, [[], [], [], [], []]);

// The record key that each animated property lands on in overlayValues;
// properties missing here change no record value.
export const overlaidKeys = Object.freeze({
  ...Object.fromEntries(Object.keys(boxSlots).map((p) => [p, 'r'])),
  ...Object.fromEntries(Object.keys(transformSlots).map((p) => [p, 't'])),
  pos: 't', ao: 't', o: 'o', d: 'd', lw: 'l', lc: 'l', fc: 'f', ga: 'f', gX: 'f', gY: 'f',
  ...Object.fromEntries(Object.keys(textSlots).map((p) => [p, 'txt'])),
  ...Object.fromEntries([...Object.keys(shadowSlots), 'shc'].map((p) => [p, 'sh'])),
  ...Object.fromEntries(Object.keys(filterSlots).map((p) => [p, 'fe'])),
  ...Object.fromEntries(Object.keys(cornerSlots).map((p) => [p, 'lr'])),
  ...Object.fromEntries(Object.keys(pictureSlots).map((p) => [p, 'ir'])),
  ...Object.fromEntries(Object.keys(psoSlots).map((p) => [p, 'pso'])),
  crt: 'wc', crr: 'wc', crb: 'wc', crl: 'wc', ccr: 'wc', cov: 'wc', coc: 'wc',
});

// How overlayValues lays each animated property over a record: one look-up
// per property, as this runs per element every frame.
const overlayWays = new Map([
  ...Object.keys(boxSlots).map((p) => [p, 'box']),
  ...Object.keys(transformSlots).map((p) => [p, 'transform']),
  ['pos', 'pos'], ['o', 'plain'], ['d', 'plain'], ['lw', 'line'], ['lc', 'line'],
  ['fc', 'fill'], ['ga', 'fill'], ['gX', 'fill'], ['gY', 'fill'],
  ...Object.keys(textSlots).map((p) => [p, 'text']),
  ...[...Object.keys(shadowSlots), 'shc'].map((p) => [p, 'shadow']),
  ...Object.keys(filterSlots).map((p) => [p, 'filter']),
  ...Object.keys(cornerSlots).map((p) => [p, 'corner']),
  ...Object.keys(pictureSlots).map((p) => [p, 'picture']),
  ...Object.keys(psoSlots).map((p) => [p, 'pso']),
  ['crt', 'inset'], ['crr', 'inset'], ['crb', 'inset'], ['crl', 'inset'],
  ['ccr', 'circle'], ['cov', 'ellipse'], ['coc', 'ellipse'],
]);
const insetSlots = { crt: 1, crr: 2, crb: 3, crl: 4 };

// `list` copied into `into`, items and length.
const copyInto = (list, into) => {
  const n = list.length;
  for (let i = 0; i < n; ++i) into[i] = list[i];
  if (into.length !== n) into.length = n;
  return into;
};

// Every group of "t" copied into the five arrays of `into`, padded with
// the defaults: what fullTransform gives, without new arrays.
export const fullTransformInto = (t, into) => {
  const groups = Array.isArray(t);
  for (let i = 0; i < DEFAULT_TRANSFORM.length; ++i) {
    const d = DEFAULT_TRANSFORM[i];
    const group = groups ? t[i] : null;
    const copy = into[i];
    let n = 0;
    if (Array.isArray(group)) for (; n < group.length; ++n) copy[n] = group[n];
    for (let k = n; k < d.length; ++k) copy[k] = d[k];
    const length = n > d.length ? n : d.length;
    if (copy.length !== length) copy.length = length;
  }
  return into;
};

// The transform of `rec` as its own full copy, made on the first write:
// `own` is what the previous call returned (null before); with `scratch`
// the copy lives in its arrays.
const ownTransform = (rec, own, scratch) => {
  if (own) return own;
  if (!scratch) return (rec.t = fullTransform(rec.t));
  return (rec.t = fullTransformInto(rec.t, scratch.t ?? (scratch.t = [[], [], [], [], []])));
};

// The record `record` with `values` ({property key: value}) applied; the
// record itself is not changed. "ao" (the direction along a motion path)
// adds to the rotation. `scratch`, an object the caller keeps, holds the
// copied box, fill and transform from call to call instead of new arrays:
// for a caller that is done with the result before its next call with the
// same scratch (a renderer drawing a frame).
export const overlayValues = (record, values, scratch = null) => {
  if (!values) return record;
  const rec = { ...record };
  // The box and the transform are copied once, however many of their
  // values are animated.
  let box = null;
  let t = null;
  for (const p in values) {
    const v = values[p];
    switch (overlayWays.get(p)) {
      case 'box': {
        const value = length(v);
        if (value === null || !Array.isArray(rec.r)) continue;
        if (!box) box = rec.r = scratch ? copyInto(rec.r, scratch.r ?? (scratch.r = [])) : rec.r.slice();
        box[boxSlots[p]] = value;
        break;
      }
      case 'transform': {
        const n = num(v);
        if (n === null) continue;
        const [i, k] = transformSlots[p];
        t = ownTransform(rec, t, scratch);
        t[i][k] = n;
        break;
      }
      case 'pos':
        if (!Array.isArray(v)) continue;
        t = ownTransform(rec, t, scratch);
        t[3][0] = v[0];
        t[3][1] = v[1];
        break;
      case 'plain': {
        const n = num(v);
        if (n !== null) rec[p] = n;
        break;
      }
      case 'line': {
        if (!Array.isArray(rec.l)) continue;
        const l = copyList(rec.l, 6, 0);
        if (p === 'lw') l[1] = num(v) ?? l[1];
        else if (Array.isArray(v)) l.splice(2, 4, ...v);
        rec.l = l;
        break;
      }
      case 'fill': {
        // A colour needs no copy of the fill it replaces.
        if (p === 'fc' && Array.isArray(v)) {
          if (scratch && v.length === 4) {
            const f = scratch.f ?? (scratch.f = [1, 0, 0, 0, 0]);
            f[1] = v[0];
            f[2] = v[1];
            f[3] = v[2];
            f[4] = v[3];
            rec.f = f;
          } else rec.f = [1, ...v];
          break;
        }
        const f = Array.isArray(rec.f) ? rec.f.slice() : null;
        if (f && f[0] === 2 && p === 'ga' && f[1] === 0) rec.f = (f[2] = num(v) ?? f[2], f);
        else if (f && f[0] === 2 && f[1] === 1 && p !== 'ga') rec.f = (f[p === 'gX' ? 2 : 3] = num(v) ?? 0, f);
        break;
      }
      case 'text':
        if (!Array.isArray(rec.txt)) continue;
        rec.txt = rec.txt.slice();
        rec.txt[textSlots[p]] = Array.isArray(v) ? v.slice() : num(v) ?? rec.txt[textSlots[p]];
        break;
      case 'shadow': {
        if (!Array.isArray(rec.sh)) continue;
        const sh = copyList(rec.sh, 7, 0);
        if (p === 'shc') {
          if (Array.isArray(v)) sh.splice(3, 4, ...v);
        } else sh[shadowSlots[p]] = num(v) ?? sh[shadowSlots[p]];
        rec.sh = sh;
        break;
      }
      case 'filter': {
        const fe = copyList(rec.fe, 8, (i) => FILTER_DEFAULTS[i]);
        fe[filterSlots[p]] = num(v) ?? fe[filterSlots[p]];
        rec.fe = fe;
        break;
      }
      case 'corner': {
        const lr = copyList(rec.lr, 4, 0);
        lr[cornerSlots[p]] = length(v) ?? lr[cornerSlots[p]];
        rec.lr = lr;
        break;
      }
      case 'picture': {
        const value = length(v);
        if (value === null) continue;
        const ir = Array.isArray(rec.ir) && rec.ir.length === 4 ? rec.ir.slice() : DEFAULT_PICTURE.slice();
        ir[pictureSlots[p]] = value;
        rec.ir = ir;
        break;
      }
      case 'pso': {
        const pso = copyList(rec.pso, 3, (i) => [50, 50, 1200][i]);
        pso[psoSlots[p]] = num(v) ?? pso[psoSlots[p]];
        rec.pso = pso;
        break;
      }
      case 'inset':
        if (!Array.isArray(rec.wc) || rec.wc[0] !== 1) continue;
        rec.wc = rec.wc.slice();
        rec.wc[insetSlots[p]] = length(v);
        break;
      case 'circle':
        if (Array.isArray(rec.wc) && rec.wc[0] === 2) rec.wc = [2, length(v)];
        break;
      case 'ellipse':
        if (!Array.isArray(rec.wc) || rec.wc[0] !== 3) continue;
        rec.wc = rec.wc.slice();
        rec.wc[p === 'cov' ? 1 : 2] = length(v);
        break;
      default:
        break;
    }
  }
  if (Number.isFinite(values.ao)) {
    const rz = Array.isArray(rec.t) && Array.isArray(rec.t[0]) && Number.isFinite(rec.t[0][2]) ? rec.t[0][2] : 0;
    t = ownTransform(rec, t, scratch);
    t[0][2] = rz + values.ao;
  }
  return rec;
};

// The values of several timelines merged, later ones winning per property.
export const mergeValues = (list) => {
  if (list.length === 1) return list[0];
  const out = {};
  for (const values of list) {
    for (const [el, props] of Object.entries(values)) out[el] = { ...out[el], ...props };
  }
  return out;
};
