// styles.js: style groups of a record ("l", "lr", "f", "sh", "fe", "wc" and
// the plain values) as CSS property values. Pure functions; the renderer
// writes the results through the CSSOM, one property at a time.

import { cssUrlValue } from './urls.js';
import { rounded } from './numbers.js';

const warn = (...args) => console.warn('Murel player:', ...args);
const num = (v) => rounded(Number(v), 6);
export const isColor = (a, i) => Number.isFinite(a[i]) && Number.isFinite(a[i + 1]) && Number.isFinite(a[i + 2]) && Number.isFinite(a[i + 3]);
export const rgba = (r, g, b, a) => `rgba(${r}, ${g}, ${b}, ${a === 255 ? 1 : num(a / 255)})`;

// A length written as a number (px) or as the text "50%".
const lengthCss = (v) => {
  if (typeof v === 'number' && Number.isFinite(v)) return `${num(v)}px`;
  if (typeof v === 'string' && /^-?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?%$/i.test(v)) return v;
  return null;
};

const borderStyles = { 1: 'solid', 2: 'dotted', 3: 'dashed' };

// Results without a value are shared (and frozen): most elements have no
// border, corners, fill or filter.
const noBorder = Object.freeze({ borderStyle: 'none', borderWidth: '0px' });

// "l": [style 1–3, width, r, g, b, a].
export const borderStyle = (l) => {
  if (l === undefined) return noBorder;
  if (!Array.isArray(l) || !borderStyles[l[0]] || !Number.isFinite(l[1]) || !isColor(l, 2)) {
    warn('skipping a malformed border "l"', l);
    return noBorder;
  }
  return { borderStyle: borderStyles[l[0]], borderWidth: `${num(l[1])}px`, borderColor: rgba(l[2], l[3], l[4], l[5]) };
};

// "lr": corner radii top-left, top-right, bottom-left, bottom-right.
const noCorners = Object.freeze({ borderTopLeftRadius: '0px', borderTopRightRadius: '0px', borderBottomLeftRadius: '0px', borderBottomRightRadius: '0px' });
export const cornerStyle = (lr) => {
  const none = noCorners;
  if (lr === undefined) return none;
  const values = Array.isArray(lr) && lr.length === 4 ? lr.map(lengthCss) : null;
  if (!values || values.includes(null)) {
    warn('skipping malformed corner radii "lr"', lr);
    return none;
  }
  return { borderTopLeftRadius: values[0], borderTopRightRadius: values[1], borderBottomLeftRadius: values[2], borderBottomRightRadius: values[3] };
};

const stopsCss = (stops) => {
  if (!Array.isArray(stops) || stops.length === 0) return null;
  const parts = [];
  for (const s of stops) {
    if (!Array.isArray(s) || !Number.isFinite(s[0]) || !isColor(s, 1)) return null;
    parts.push(`${rgba(s[1], s[2], s[3], s[4])} ${num(s[0])}%`);
  }
  // A gradient needs two stops; one colour fills the box.
  if (parts.length === 1) parts.push(parts[0]);
  return parts.join(', ');
};

const radialShapes = { 0: 'circle', 1: 'ellipse' };
const radialSizes = { 0: 'closest-side', 1: 'farthest-side', 2: 'closest-corner', 3: 'farthest-corner' };

// Image fill types: 0 Stretch, 1 Center (natural size), 2 Fit (contain),
// 3 Tile (natural size, repeated from the corner), 4 Fill (cover).
const imageFills = {
  0: { backgroundSize: '100% 100%', backgroundPosition: '0% 0%', backgroundRepeat: 'no-repeat' },
  1: { backgroundSize: 'auto', backgroundPosition: '50% 50%', backgroundRepeat: 'no-repeat' },
  2: { backgroundSize: 'contain', backgroundPosition: '50% 50%', backgroundRepeat: 'no-repeat' },
  3: { backgroundSize: 'auto', backgroundPosition: '0% 0%', backgroundRepeat: 'repeat' },
  4: { backgroundSize: 'cover', backgroundPosition: '50% 50%', backgroundRepeat: 'no-repeat' },
};

const noFill = Object.freeze({ backgroundColor: 'transparent', backgroundImage: 'none', backgroundSize: 'auto', backgroundPosition: '0% 0%', backgroundRepeat: 'repeat' });

// "f": the fill. `resolveImage(id)` gives the address of an image resource.
export const fillStyle = (f, resolveImage = () => null) => {
  if (f === undefined || (Array.isArray(f) && f[0] === 0)) return noFill;
  const bad = () => {
    warn('skipping a malformed fill "f"', f);
    return { ...noFill };
  };
  if (!Array.isArray(f)) return bad();
  switch (f[0]) {
    case 1:
      // A literal, not a spread of noFill: an animated colour makes one per frame.
      return isColor(f, 1)
        ? { backgroundColor: rgba(f[1], f[2], f[3], f[4]), backgroundImage: 'none', backgroundSize: 'auto', backgroundPosition: '0% 0%', backgroundRepeat: 'repeat' }
        : bad();
    case 2: {
      if (f[1] === 0) {
        const stops = stopsCss(f[3]);
        if (!Number.isFinite(f[2]) || !stops) return bad();
        return { ...noFill, backgroundImage: `linear-gradient(${num(f[2])}deg, ${stops})` };
      }
      if (f[1] === 1) {
        const stops = stopsCss(f[4]);
        if (!Number.isFinite(f[2]) || !Number.isFinite(f[3]) || !stops) return bad();
        const shape = radialShapes[f[5]] ?? 'ellipse';
        const size = radialSizes[f[6]] ?? 'farthest-corner';
        return { ...noFill, backgroundImage: `radial-gradient(${shape} ${size} at ${num(f[2])}% ${num(f[3])}%, ${stops})` };
      }
      return bad();
    }
    case 3: {
      if (f.length === 1) return { ...noFill };
      const url = Number.isInteger(f[1]) ? resolveImage(f[1]) : null;
      if (!url) return bad();
      return { ...noFill, backgroundImage: cssUrlValue(url), ...(imageFills[f[2]] ?? imageFills[0]) };
    }
    default:
      return bad();
  }
};

// What a box's own fill and border paint, from fillStyle and borderStyle:
// only painted parts of a box take a click that could go past it.
const seen = (color) => typeof color === 'string' && color !== 'transparent' && !/,\s*0\)$/.test(color);
export const paintsFill = (fill) => fill.backgroundImage !== 'none' || seen(fill.backgroundColor);
// The width of a border that paints, else 0.
export const paintedBorderWidth = (border) => {
  if (border.borderStyle === 'none' || !seen(border.borderColor)) return 0;
  const width = parseFloat(border.borderWidth);
  return width > 0 ? width : 0;
};

// Shadow offset: distance along the angle, y downwards (90° points down).
export const shadowOffset = (angle, distance) => {
  const a = (angle * Math.PI) / 180;
  return [num(distance * Math.cos(a)) + 0, num(distance * Math.sin(a)) + 0];
};

// "sh": [blur, angle, distance, r, g, b, a] as the parts of a shadow.
export const readShadow = (sh) => {
  if (sh === undefined) return null;
  if (!Array.isArray(sh) || sh.length < 7 || !sh.slice(0, 7).every(Number.isFinite)) {
    warn('skipping a malformed shadow "sh"', sh);
    return null;
  }
  const [dx, dy] = shadowOffset(sh[1], sh[2]);
  return { dx, dy, blur: sh[0], color: rgba(sh[3], sh[4], sh[5], sh[6]) };
};

export const boxShadowCss = (shadow) => (shadow ? `${shadow.dx}px ${shadow.dy}px ${shadow.blur}px ${shadow.color}` : 'none');
export const dropShadowCss = (shadow) => (shadow ? `drop-shadow(${shadow.dx}px ${shadow.dy}px ${num(shadow.blur / 2)}px ${shadow.color})` : '');

const filterParts = [
  ['invert', '%', 0],
  ['hue-rotate', 'deg', 0],
  ['contrast', '%', 100],
  ['brightness', '%', 100],
  ['saturate', '%', 100],
  ['sepia', '%', 0],
  ['grayscale', '%', 0],
  ['blur', 'px', 0],
];

// "fe": the eight filter values; neutral ones are left out.
export const filterCss = (fe) => {
  if (fe === undefined) return '';
  if (!Array.isArray(fe) || fe.length < 8 || !fe.every((v, i) => i >= 8 || Number.isFinite(v))) {
    warn('skipping a malformed filter "fe"', fe);
    return '';
  }
  let css = '';
  for (let i = 0; i < filterParts.length; ++i) {
    const [name, unit, neutral] = filterParts[i];
    if (fe[i] !== neutral) css += `${css ? ' ' : ''}${name}(${num(fe[i])}${unit})`;
  }
  return css;
};

// "wc": the clip path: [1, top, right, bottom, left], [2, radius],
// [3, horizontal radius, vertical radius]; each a number (px) or "50%".
export const clipCss = (wc) => {
  if (wc === undefined) return 'none';
  const values = Array.isArray(wc) ? wc.slice(1).map(lengthCss) : [null];
  const counts = { 1: 4, 2: 1, 3: 2 };
  if (!Array.isArray(wc) || !counts[wc[0]] || values.length < counts[wc[0]] || values.slice(0, counts[wc[0]]).includes(null)) {
    warn('skipping a malformed clip "wc"', wc);
    return 'none';
  }
  if (wc[0] === 1) return `inset(${values.slice(0, 4).join(' ')})`;
  if (wc[0] === 2) return `circle(${values[0]} at 50% 50%)`;
  return `ellipse(${values[0]} ${values[1]} at 50% 50%)`;
};

const overflows = { 0: 'visible', 1: 'hidden', 2: 'scroll', 3: 'auto' };

// The plain values "o", "of", "d" and "c", each on its own: the renderer
// writes them every frame without building an object of them.
export const opacityCss = (o) => (Number.isFinite(o) ? String(num(o / 100)) : '1');
export const overflowCss = (of) => (of === undefined ? 'visible' : overflows[of] ?? 'visible');
export const displayCss = (d) => (d === 0 ? 'none' : '');
export const cursorCss = (c) => (typeof c === 'string' ? c : '');

// A line height, a multiple of the font size, as CSS: a unitless factor,
// which each run inherits as a factor and so scales with its own size. A
// percentage or a length would be computed once on the block and handed
// down as a fixed length: bigger words set inside would overlap the lines
// above them.
export const lineHeightCss = (multiple) => String(num(multiple));

const hAlign = { 1: 'left', 2: 'right', 4: 'center', 8: 'justify' };
const vAlign = { 32: 'flex-start', 64: 'flex-end', 128: 'center' };

// "txt": [html, family, size, colour, highlight, weight, italic, underline,
// strike-out, horizontal alignment, vertical alignment, line height × 100,
// indent, word spacing, letter spacing, shown html]. The shown html, when
// there, is the html with generic families after the families it sets; the
// first stays as the project holds it. Null when malformed.
export const readText = (txt) => {
  if (txt === undefined) return null;
  const ok = Array.isArray(txt) && txt.length >= 15 && typeof txt[0] === 'string' && typeof txt[1] === 'string'
    && Array.isArray(txt[3]) && isColor(txt[3], 0) && Array.isArray(txt[4]) && isColor(txt[4], 0)
    && [2, 6, 7, 8, 9, 10, 11, 12, 13, 14].every((i) => Number.isFinite(txt[i]));
  if (!ok) {
    warn('skipping malformed text "txt"', txt);
    return null;
  }
  const decorations = [txt[7] ? 'underline' : '', txt[8] ? 'line-through' : ''].filter(Boolean);
  return {
    html: typeof txt[15] === 'string' ? txt[15] : txt[0],
    block: {
      fontFamily: txt[1],
      fontSize: `${num(txt[2])}px`,
      color: rgba(...txt[3]),
      backgroundColor: rgba(...txt[4]),
      fontWeight: txt[5] === 'bold' ? 'bold' : 'normal',
      fontStyle: txt[6] ? 'italic' : 'normal',
      textDecoration: decorations.length ? decorations.join(' ') : 'none',
      textAlign: hAlign[txt[9] & 15] ?? 'left',
      lineHeight: lineHeightCss(txt[11] / 100),
      textIndent: `${num(txt[12])}px`,
      wordSpacing: `${num(txt[13])}px`,
      letterSpacing: `${num(txt[14])}px`,
    },
    justifyContent: vAlign[txt[10] & 224] ?? 'flex-start',
  };
};
