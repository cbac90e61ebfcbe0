// rulers.js: the two rulers, in scene pixels at the current zoom, with the
// responsive layout's breakpoints marked.

import { rulerStep, RULER } from './viewstate.js';

// Draws one ruler on `canvas`; `origin` is where scene 0 lies in the
// ruler's own pixels; `marks` are breakpoint sizes in scene px.
export const drawRuler = (canvas, { horizontal, length, origin, zoom, marks = [], ratio = 1 }) => {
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
  g.fillStyle = '#f3f3f3';
  g.fillRect(0, 0, w, h);
  g.strokeStyle = '#9a9a9a';
  g.fillStyle = '#555';
  g.font = '9px sans-serif';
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
  g.fillStyle = '#2f7bf5';
  for (const size of marks) {
    const at = origin + size * zoom;
    if (horizontal) g.fillRect(at - 1, 0, 3, RULER);
    else g.fillRect(0, at - 1, RULER, 3);
  }
  g.strokeStyle = '#bbb';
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
