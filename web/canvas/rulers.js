// rulers.js: the two rulers, in scene pixels at the current zoom, with the
// responsive layout's breakpoints marked.

import { rulerStep, RULER } from './viewstate.js';
import { validBreakpointSize, breakpointRecord, layoutRecord } from './editpackets.js';

// The rulers' colours in each of the program's themes.
export const rulerColors = {
  light: { ground: '#f3f3f3', tick: '#9a9a9a', label: '#555', mark: '#2f7bf5', edge: '#bbb' },
  dark: { ground: '#3a3a3a', tick: '#8a8a8a', label: '#cfcfcf', mark: '#5b9bff', edge: '#1e1e1e' },
};

const LABEL_FONT = '9px sans-serif';

// Draws the labels' characters in their font on `canvas`, a spare one: a
// page's first text loads the font, which then takes no time from the
// first drawing of the rulers, in the frame that shows a scene first.
export const loadLabelFont = (canvas) => {
  canvas.width = 80;
  canvas.height = RULER;
  const g = canvas.getContext('2d');
  if (!g) return;
  g.font = LABEL_FONT;
  g.fillText('-0123456789', 0, 9);
  g.getImageData(0, 0, 1, 1);
};

// Draws one ruler on `canvas`; `origin` is where scene 0 lies in the
// ruler's own pixels; `marks` are breakpoint sizes in scene px.
export const drawRuler = (canvas, { horizontal, length, origin, zoom, marks = [], ratio = 1, colors = rulerColors.light }) => {
  const w = horizontal ? length : RULER;
  const h = horizontal ? RULER : length;
  if (canvas.width !== Math.round(w * ratio) || canvas.height !== Math.round(h * ratio)) {
    canvas.width = Math.round(w * ratio);
    canvas.height = Math.round(h * ratio);
    canvas.style.width = `${w}px`;
    canvas.style.height = `${h}px`;
  }
  const g = canvas.getContext('2d');
  if (!g) return;
  g.setTransform(ratio, 0, 0, ratio, 0, 0);
  g.fillStyle = colors.ground;
  g.fillRect(0, 0, w, h);
  g.strokeStyle = colors.tick;
  g.fillStyle = colors.label;
  g.font = LABEL_FONT;
  g.lineWidth = 1;
  const step = rulerStep(zoom);
  const minor = step / 5;
  const first = Math.floor(-origin / zoom / minor) * minor;
  const last = (length - origin) / zoom;
  g.beginPath();
  for (let v = first, i = Math.round(first / minor); v <= last; v += minor, ++i) {
    const at = Math.round(origin + v * zoom) + 0.5;
    const major = i % 5 === 0;
    const size = major ? RULER : RULER / 4;
    if (horizontal) {
      g.moveTo(at, RULER);
      g.lineTo(at, RULER - size);
    } else {
      g.moveTo(RULER, at);
      g.lineTo(RULER - size, at);
    }
    if (major) {
      const label = String(Math.round(v));
      if (horizontal) g.fillText(label, at + 2, 9);
      else {
        g.save();
        g.translate(9, at + 2);
        g.rotate(-Math.PI / 2);
        g.textAlign = 'right';
        g.fillText(label, 0, 0);
        g.restore();
      }
    }
  }
  g.stroke();
  g.fillStyle = colors.mark;
  for (const size of marks) {
    const at = origin + size * zoom;
    if (horizontal) g.fillRect(at - 1, 0, 3, RULER);
    else g.fillRect(0, at - 1, RULER, 3);
  }
  g.strokeStyle = colors.edge;
  g.beginPath();
  if (horizontal) {
    g.moveTo(0, RULER - 0.5);
    g.lineTo(w, RULER - 0.5);
  } else {
    g.moveTo(RULER - 0.5, 0);
    g.lineTo(RULER - 0.5, h);
  }
  g.stroke();
};

// The breakpoint sizes of one direction ([id, size] pairs).
export const breakpointMarks = (breakpoints, key) => {
  const list = breakpoints && Array.isArray(breakpoints[key]) ? breakpoints[key] : [];
  return list.filter((p) => Array.isArray(p) && Number.isFinite(p[1]) && p[1] > 0).map((p) => p[1]);
};

// How near a mark, in view px, the pointer takes that breakpoint.
export const MARK_PX = 5;

const pairsOf = (list) => (Array.isArray(list) ? list.filter((p) => Array.isArray(p) && Number.isInteger(p[0]) && Number.isFinite(p[1])) : []);

// The scene px under a point `offset` px along a ruler.
export const rulerScene = (offset, origin, zoom) => (offset - origin) / (zoom > 0 ? zoom : 1);

// The [id, size] breakpoint whose mark is nearest `pos` within MARK_PX view
// px; the size-0 one that starts the direction is no mark.
export const markAt = (list, pos, zoom) => {
  let best = null;
  for (const p of pairsOf(list)) {
    if (p[1] <= 0) continue;
    const d = Math.abs(p[1] - pos) * (zoom > 0 ? zoom : 1);
    if (d <= MARK_PX && (!best || d < best.d)) best = { d, pair: p };
  }
  return best ? best.pair : null;
};

// The layout id whose range holds `pos`: the last breakpoint at or below it.
export const rangeAt = (list, pos) => {
  let id = 0;
  for (const p of pairsOf(list)) if (p[1] <= pos) id = p[0];
  return id;
};

// Record 91 for a breakpoint dragged to `pos`, its size kept between its
// neighbours; null for the size-0 one or an unknown id.
export const rulerDragRecord = (list, dir, id, pos) => {
  const pair = pairsOf(list).find((p) => p[0] === id);
  if (!pair || pair[1] <= 0) return null;
  const size = validBreakpointSize(pairsOf(list), id, pos);
  return size === null || size === pair[1] ? null : breakpointRecord(dir, id, size);
};

// Record 92 for a click on a ruler's range while responsive: that range's
// layout in the clicked direction, the current one in the other; null when
// nothing would change.
export const rulerClickRecord = (breakpoints, dir, pos) => {
  const b = breakpoints ?? {};
  if (b.responsiveMode !== true || !Number.isFinite(pos)) return null;
  const h = Number.isInteger(b.hCurrentId) ? b.hCurrentId : 0;
  const v = Number.isInteger(b.vCurrentId) ? b.vCurrentId : 0;
  const next = dir === 0 ? [rangeAt(b.h, pos), v] : [h, rangeAt(b.v, pos)];
  return next[0] === h && next[1] === v ? null : layoutRecord(next[0], next[1], true);
};

// What a right-click on a ruler tells the host: the direction, the size of
// the breakpoint under the pointer (-1 for none) and the scene px there.
export const rulerMenuArgs = (list, dir, pos, zoom) => {
  const mark = markAt(list, pos, zoom);
  return [dir, mark ? mark[1] : -1, Number.isFinite(pos) ? Math.round(pos) : 0];
};
