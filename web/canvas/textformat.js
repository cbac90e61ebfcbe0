// textformat.js: the pure half of in-place text editing: the values of the
// host's text commands, its key bindings, the format report built from a
// snapshot of computed styles, and the record that hands a finished text
// back. No DOM here.

const isNum = (v) => typeof v === 'number' && Number.isFinite(v);
const clampByte = (v) => Math.max(0, Math.min(255, Math.round(v)));

// The command names the page carries out, in lower case; the host sends
// some in mixed case ("superScript", "RemoveFormat").
export const TEXT_COMMANDS = new Set([
  'justifyleft', 'justifycenter', 'justifyright', 'justifyfull', 'bold', 'italic', 'underline', 'strikethrough',
  'superscript', 'subscript', 'indent', 'outdent', 'insertunorderedlist', 'insertorderedlist', 'changeliststyletype',
  'fontname', 'fontsize', 'forecolor', 'backcolor', 'removeformat', 'inserthtml', 'mceinsertcontent', 'mcesetcontent',
  'selectall', 'copy', 'cut', 'delete', 'pastehtml', 'inserttext', 'wordspace', 'letterspace', 'textindent', 'lineheight',
]);

export const commandName = (name) => {
  const key = typeof name === 'string' ? name.toLowerCase() : '';
  return TEXT_COMMANDS.has(key) ? key : null;
};

// "rgba(255, 0, 0, 0.501961)" (or rgb) as [r, g, b, a] with a 0..1; null
// when it is not one.
export const parseRgba = (text) => {
  const m = /^\s*rgba?\(\s*([^)]*)\)\s*$/i.exec(typeof text === 'string' ? text : '');
  if (!m) return null;
  const parts = m[1].split(',').map((s) => s.trim());
  if (parts.length !== 3 && parts.length !== 4) return null;
  if (!parts.every((p) => /^[+-]?(?:\d+\.?\d*|\.\d+)$/.test(p))) return null;
  const v = parts.map(Number);
  const a = parts.length === 4 ? Math.max(0, Math.min(1, v[3])) : 1;
  return [clampByte(v[0]), clampByte(v[1]), clampByte(v[2]), a];
};

export const cssColor = ([r, g, b, a]) => `rgba(${r}, ${g}, ${b}, ${a})`;

// "14px" (or a bare number) as px; null otherwise. Negative values only
// where the caller allows them.
export const parsePx = (text, { min = 0, max = 1000 } = {}) => {
  const m = /^\s*([+-]?(?:\d+\.?\d*|\.\d+))\s*(px)?\s*$/i.exec(typeof text === 'string' ? text : String(text ?? ''));
  if (!m) return null;
  const v = Number(m[1]);
  return isNum(v) && v >= min && v <= max ? v : null;
};

// A line height multiple such as "1.2".
export const parseMultiple = (text) => {
  const m = /^\s*(\d+\.?\d*|\.\d+)\s*$/.exec(typeof text === 'string' ? text : String(text ?? ''));
  if (!m) return null;
  const v = Number(m[1]);
  return v > 0 && v <= 20 ? v : null;
};

// A font family value as the host sends it ('Open Sans', Arial, "A", a
// list with fallbacks) made safe for a style: each family quoted, nothing
// that could end the declaration. Null for an empty or unusable value.
export const cssFamily = (text) => {
  if (typeof text !== 'string') return null;
  const families = text.split(',').map((f) => f.trim().replace(/^(['"])(.*)\1$/, '$2').trim()).filter((f) => f !== '');
  if (families.length === 0 || families.some((f) => /[;{}<>\\"']|\/\*/.test(f) || f.length > 200)) return null;
  const generic = new Set(['serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui']);
  return families.map((f) => (generic.has(f.toLowerCase()) ? f : `"${f}"`)).join(', ');
};

// The first family of a computed font-family, without quotes.
export const firstFamily = (text) => {
  if (typeof text !== 'string') return '';
  const first = text.split(',')[0] ?? '';
  return first.trim().replace(/^(['"])(.*)\1$/, '$2');
};

export const LIST_STYLES = new Set(['disc', 'circle', 'square', 'decimal', 'decimal-leading-zero', 'lower-roman', 'upper-roman',
  'lower-alpha', 'upper-alpha', 'lower-latin', 'upper-latin', 'lower-greek', 'none']);
export const listStyle = (text) => (typeof text === 'string' && LIST_STYLES.has(text.trim().toLowerCase()) ? text.trim().toLowerCase() : null);

// ---- key bindings ----

// A pattern such as "meta+shift+l" or "meta+k+b" (k, then b, the
// modifiers held): the modifiers and the keys in order; "meta" is the
// primary modifier, Ctrl here. Null for a pattern without a key.
export const parseShortcut = (pattern) => {
  if (typeof pattern !== 'string' || pattern.trim() === '') return null;
  const mods = { ctrl: false, shift: false, alt: false };
  const keys = [];
  for (const raw of pattern.toLowerCase().split('+').map((s) => s.trim())) {
    if (raw === 'meta' || raw === 'ctrl') mods.ctrl = true;
    else if (raw === 'shift') mods.shift = true;
    else if (raw === 'alt') mods.alt = true;
    else if (raw !== '') keys.push(raw);
  }
  return keys.length ? { ...mods, keys } : null;
};

// The bindings from the host's table [{"cmd", "pattern"}], unusable ones
// left out.
export const readShortcuts = (text) => {
  let list;
  try {
    list = typeof text === 'string' ? JSON.parse(text) : text;
  } catch {
    return [];
  }
  if (!Array.isArray(list)) return [];
  const out = [];
  for (const item of list) {
    const cmd = commandName(item?.cmd);
    const keys = parseShortcut(item?.pattern);
    if (cmd && keys) out.push({ cmd, ...keys });
  }
  return out;
};

const eventKey = (event) => {
  if (typeof event.code === 'string' && /^Key[A-Z]$/.test(event.code)) return event.code.slice(3).toLowerCase();
  if (typeof event.code === 'string' && /^Digit\d$/.test(event.code)) return event.code.slice(5);
  return typeof event.key === 'string' ? event.key.toLowerCase() : '';
};

// Follows key presses against the bindings. feed(event) answers
// {cmd} when a binding completes, {pending: true} while a sequence is
// under way (the key is the binding's), or null (not ours).
export const createShortcutMatcher = (bindings) => {
  let typed = [];
  return {
    feed(event) {
      const key = eventKey(event);
      if (['control', 'shift', 'alt', 'meta'].includes(key)) return typed.length ? { pending: true } : null;
      const same = (b) => b.ctrl === (event.ctrlKey === true) && b.shift === (event.shiftKey === true) && b.alt === (event.altKey === true);
      const next = [...typed, key];
      const fits = bindings.filter((b) => same(b) && next.every((k, i) => b.keys[i] === k));
      const done = fits.find((b) => b.keys.length === next.length);
      if (done) {
        typed = [];
        return { cmd: done.cmd };
      }
      if (fits.length) {
        typed = next;
        return { pending: true };
      }
      typed = [];
      return null;
    },
    reset() {
      typed = [];
    },
  };
};

// ---- the format report ----

const ALIGN = { left: 1, start: 1, right: 2, end: 2, center: 4, '-webkit-center': 4, justify: 8 };

const px = (text, fallback = 0) => {
  const v = parseFloat(text);
  return isNum(v) ? v : fallback;
};

// {"r", "g", "b", "a"} (0..255) of a computed colour; transparent black
// when it cannot be read.
export const colorObject = (text) => {
  const c = parseRgba(text);
  return c ? { r: c[0], g: c[1], b: c[2], a: clampByte(c[3] * 255) } : { r: 0, g: 0, b: 0, a: 0 };
};

// The report from a snapshot of the selection: `style` holds the computed
// values at its start ("color", "backgroundColor" as found up to the text's
// box, "fontFamily", "fontWeight", "fontStyle", "textAlign", "wordSpacing",
// "letterSpacing", "lineHeight", "textIndent"), `decorations` the text
// decoration lines of it and its ancestors, `vertical` the vertical-align
// values of them, `sizes` the font sizes of every text in the selection,
// `collapsed` whether nothing is selected.
export const formatReport = ({ style = {}, decorations = [], vertical = [], sizes = [], collapsed = true, text = '' }) => {
  const weight = style.fontWeight === 'bold' ? 700 : parseInt(style.fontWeight, 10);
  const distinct = [...new Set(sizes.map((s) => Math.round(px(s, -1))))];
  const fontSize = distinct.length === 1 ? distinct[0] : distinct.length === 0 ? Math.round(px(style.fontSize, -1)) : -1;
  const size = px(style.fontSize, 0);
  const lh = style.lineHeight === 'normal' || style.lineHeight === undefined ? 1.2 : size > 0 ? px(style.lineHeight) / size : 0;
  const deco = decorations.join(' ');
  const spacing = (v) => (v === 'normal' ? 0 : Math.round(px(v)));
  return {
    foreground: colorObject(style.color),
    background: colorObject(style.backgroundColor),
    fontname: firstFamily(style.fontFamily),
    fontsize: fontSize,
    bold: isNum(weight) && weight >= 600,
    italic: style.fontStyle === 'italic' || style.fontStyle === 'oblique',
    underline: /\bunderline\b/.test(deco),
    strikethrough: /\bline-through\b/.test(deco),
    superscript: vertical.includes('super'),
    subscript: vertical.includes('sub'),
    alignment: ALIGN[style.textAlign] ?? 1,
    wordspace: spacing(style.wordSpacing),
    letterspace: spacing(style.letterSpacing),
    lineheight: Math.round(lh * 1000) / 1000,
    textindent: Math.round(px(style.textIndent)),
    cancopy: collapsed !== true,
    // The selected words, which a new link starts from.
    selection: collapsed !== true && typeof text === 'string' ? text : '',
  };
};

// ---- the finished text ----

const int = (value) => ({ type: 1, value });
const bool = (value) => ({ type: 4, value });
const string = (value) => ({ type: 5, value });
const whole = (v, lo, hi, fallback) => (isNum(v) ? Math.max(lo, Math.min(hi, Math.round(v))) : fallback);
const rgbaOf = (c) => (Array.isArray(c) ? [0, 1, 2, 3].map((i) => whole(c[i], 0, 255, 0)) : [0, 0, 0, 0]);

// The family of a "txt" record as the model holds it: the record quotes a
// single family in single quotes for style sheets.
export const modelFamily = (family) => {
  if (typeof family !== 'string') return 'Arial';
  return !family.includes(',') && /^'[^']*'$/.test(family) ? family.slice(1, -1) : family;
};

// Record 1008: the element's new inner HTML with its own values from the
// "txt" record ([html, family, size, colour, highlight, "bold"/"normal",
// italic, underline, strike-out, alignH, alignV, line height × 100,
// indent, word spacing, letter spacing]).
export const textRecord = (id, html, txt) => {
  if (!Number.isInteger(id) || id < 0 || typeof html !== 'string') return null;
  const t = Array.isArray(txt) ? txt : [];
  const on = (v) => v === 1 || v === true;
  return {
    cmd: 1008,
    isUndoCmd: true,
    params: [
      int(id), string(html), bool(t[5] === 'bold'), bool(on(t[6])), bool(on(t[7])), bool(on(t[8])),
      int(whole(t[2], 0, 100000, 18)), string(modelFamily(t[1])),
      ...rgbaOf(t[3]).map(int), ...rgbaOf(t[4]).map(int),
      int(whole(t[13], -100000, 100000, 0)), int(whole(t[14], -100000, 100000, 0)),
    ],
  };
};
