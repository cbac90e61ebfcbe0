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

const fullTransform = (t) => DEFAULT_TRANSFORM.map((d, i) => copyList(Array.isArray(t) ? t[i] : null, d.length, (k) => d[k]));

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

// The record `record` with `values` ({property key: value}) applied; the
// record itself is not changed. "ao" (the direction along a motion path)
// adds to the rotation.
export const overlayValues = (record, values) => {
  if (!values) return record;
  const rec = { ...record };
  // The box and the transform are copied once, however many of their
  // values are animated: this runs per element every frame.
  let ownBox = false;
  let ownTransform = false;
  const setTransform = (r, slot, value) => {
    if (!ownTransform) {
      r.t = fullTransform(r.t);
      ownTransform = true;
    }
    r.t[slot[0]][slot[1]] = value;
  };
  for (const p in values) {
    const v = values[p];
    if (p in boxSlots) {
      const value = length(v);
      if (value === null || !Array.isArray(rec.r)) continue;
      if (!ownBox) {
        rec.r = rec.r.slice();
        ownBox = true;
      }
      rec.r[boxSlots[p]] = value;
    } else if (p in transformSlots) {
      const n = num(v);
      if (n !== null) setTransform(rec, transformSlots[p], n);
    } else if (p === 'pos') {
      if (!Array.isArray(v)) continue;
      setTransform(rec, [3, 0], v[0]);
      setTransform(rec, [3, 1], v[1]);
    } else if (p === 'o' || p === 'd') {
      const n = num(v);
      if (n !== null) rec[p] = n;
    } else if (p === 'lw' || p === 'lc') {
      if (!Array.isArray(rec.l)) continue;
      const l = copyList(rec.l, 6, 0);
      if (p === 'lw') l[1] = num(v) ?? l[1];
      else if (Array.isArray(v)) l.splice(2, 4, ...v);
      rec.l = l;
    } else if (p === 'fc' || p === 'ga' || p === 'gX' || p === 'gY') {
      const f = Array.isArray(rec.f) ? rec.f.slice() : null;
      if (p === 'fc' && Array.isArray(v)) rec.f = [1, ...v];
      else if (f && f[0] === 2 && p === 'ga' && f[1] === 0) rec.f = (f[2] = num(v) ?? f[2], f);
      else if (f && f[0] === 2 && f[1] === 1 && p !== 'ga') rec.f = (f[p === 'gX' ? 2 : 3] = num(v) ?? 0, f);
    } else if (p in textSlots) {
      if (!Array.isArray(rec.txt)) continue;
      rec.txt = rec.txt.slice();
      rec.txt[textSlots[p]] = Array.isArray(v) ? v.slice() : num(v) ?? rec.txt[textSlots[p]];
    } else if (p in shadowSlots || p === 'shc') {
      if (!Array.isArray(rec.sh)) continue;
      const sh = copyList(rec.sh, 7, 0);
      if (p === 'shc') {
        if (Array.isArray(v)) sh.splice(3, 4, ...v);
      } else sh[shadowSlots[p]] = num(v) ?? sh[shadowSlots[p]];
      rec.sh = sh;
    } else if (p in filterSlots) {
      const fe = copyList(rec.fe, 8, (i) => FILTER_DEFAULTS[i]);
      fe[filterSlots[p]] = num(v) ?? fe[filterSlots[p]];
      rec.fe = fe;
    } else if (p in cornerSlots) {
      const lr = copyList(rec.lr, 4, 0);
      lr[cornerSlots[p]] = length(v) ?? lr[cornerSlots[p]];
      rec.lr = lr;
    } else if (p in pictureSlots) {
      const value = length(v);
      if (value === null) continue;
      const ir = Array.isArray(rec.ir) && rec.ir.length === 4 ? rec.ir.slice() : DEFAULT_PICTURE.slice();
      ir[pictureSlots[p]] = value;
      rec.ir = ir;
    } else if (p in psoSlots) {
      const pso = copyList(rec.pso, 3, (i) => [50, 50, 1200][i]);
      pso[psoSlots[p]] = num(v) ?? pso[psoSlots[p]];
      rec.pso = pso;
    } else if (p === 'crt' || p === 'crr' || p === 'crb' || p === 'crl') {
      if (!Array.isArray(rec.wc) || rec.wc[0] !== 1) continue;
      rec.wc = rec.wc.slice();
      rec.wc[{ crt: 1, crr: 2, crb: 3, crl: 4 }[p]] = length(v);
    } else if (p === 'ccr') {
      if (Array.isArray(rec.wc) && rec.wc[0] === 2) rec.wc = [2, length(v)];
    } else if (p === 'cov' || p === 'coc') {
      if (!Array.isArray(rec.wc) || rec.wc[0] !== 3) continue;
      rec.wc = rec.wc.slice();
      rec.wc[p === 'cov' ? 1 : 2] = length(v);
    }
  }
  if (Number.isFinite(values.ao)) {
    const rz = Array.isArray(rec.t) && Array.isArray(rec.t[0]) && Number.isFinite(rec.t[0][2]) ? rec.t[0][2] : 0;
    setTransform(rec, [0, 2], rz + values.ao);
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
