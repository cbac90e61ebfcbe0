// snapping.js: pulls a dragged box onto the edges and centres of the
// stage, of its siblings and onto breakpoint guides. Pure; scene px in.

export const SNAP_VIEW_PX = 6;

// Guide lines: {x: [...], y: [...]} from the stage size, sibling bounds
// ({left, top, right, bottom}) and breakpoint sizes of each direction.
export const guideLines = (stageW, stageH, siblings = [], breakpoints = { h: [], v: [] }) => {
  const x = [0, stageW / 2, stageW];
  const y = [0, stageH / 2, stageH];
  for (const b of siblings) {
    x.push(b.left, (b.left + b.right) / 2, b.right);
    y.push(b.top, (b.top + b.bottom) / 2, b.bottom);
  }
  for (const size of breakpoints.h ?? []) x.push(size);
  for (const size of breakpoints.v ?? []) y.push(size);
  return { x: x.filter(Number.isFinite), y: y.filter(Number.isFinite) };
};

// The shift along one axis that brings one of `edges` (the box's start,
// centre, end) onto a line within `reach`, and the line; the nearest wins,
// and of equally near ones the first line of the list. {shift: 0, line:
// null} when none is in reach.
export const snapAxis = (edges, lines, reach) => {
  let best = null;
  for (const line of lines) {
    for (const edge of edges) {
      const d = line - edge;
      if (Math.abs(d) <= reach && (best === null || Math.abs(d) < Math.abs(best.shift))) best = { shift: d, line };
    }
  }
  return best ?? { shift: 0, line: null };
};

// The snapped offset of a box moved by (dx, dy): `box` are its bounds
// before the move. Off (or with Alt) it is the move itself.
export const snapMove = (box, dx, dy, lines, { zoom = 1, enabled = true } = {}) => {
  if (!enabled) return { dx, dy, guides: { x: null, y: null } };
  const reach = SNAP_VIEW_PX / zoom;
  const xs = [box.left + dx, (box.left + box.right) / 2 + dx, box.right + dx];
  const ys = [box.top + dy, (box.top + box.bottom) / 2 + dy, box.bottom + dy];
  const sx = snapAxis(xs, lines.x, reach);
  const sy = snapAxis(ys, lines.y, reach);
  return { dx: dx + sx.shift, dy: dy + sy.shift, guides: { x: sx.line, y: sy.line } };
};

// snapMove over guide lines found where they lie rather than listed:
// `near(axis, lo, hi)` gives the lines of `axis` ('x' or 'y') in [lo, hi],
// each as {v, rank}, rank its place in the list snapMove would read (see
// guidesNear). The answer is snapMove's over that list; the lines looked at
// are those in reach of the box's edges.
export const snapMoveNear = (box, dx, dy, near, { zoom = 1, enabled = true } = {}) => {
  if (!enabled) return { dx, dy, guides: { x: null, y: null } };
  const reach = SNAP_VIEW_PX / zoom;
  const xs = [box.left + dx, (box.left + box.right) / 2 + dx, box.right + dx];
  const ys = [box.top + dy, (box.top + box.bottom) / 2 + dy, box.bottom + dy];
  const sx = snapAxis(xs, linesInReach(near, 'x', xs, reach), reach);
  const sy = snapAxis(ys, linesInReach(near, 'y', ys, reach), reach);
  return { dx: dx + sx.shift, dy: dy + sy.shift, guides: { x: sx.line, y: sy.line } };
};
const linesInReach = (near, axis, edges, reach) => {
  const found = new Map();
  // A line at the very end of reach is asked for with some room: snapAxis
  // measures it by its own sum.
  const room = reach * 1e-9 + 1e-9;
  for (const edge of edges) for (const line of near(axis, edge - reach - room, edge + reach + room)) found.set(line.rank, line.v);
  return [...found].sort((a, b) => a[0] - b[0]).map((line) => line[1]);
};

// The lines of guideLines as snapMoveNear looks them up: the stage's and
// the breakpoints' from their short lists, the siblings' from
// `siblingsNear(axis, lo, hi)`, whose ranks (0 up) follow the siblings'
// order in guideLines's list.
export const guidesNear = (stageW, stageH, siblingsNear, breakpoints = { h: [], v: [] }) => {
  const ranked = (values, from) => values.map((v, i) => ({ v, rank: from + i })).filter((line) => Number.isFinite(line.v));
  const own = {
    x: [...ranked([0, stageW / 2, stageW], -3), ...ranked(breakpoints.h ?? [], Number.MAX_SAFE_INTEGER / 2)],
    y: [...ranked([0, stageH / 2, stageH], -3), ...ranked(breakpoints.v ?? [], Number.MAX_SAFE_INTEGER / 2)],
  };
  return (axis, lo, hi) => [...own[axis].filter((line) => line.v >= lo && line.v <= hi), ...siblingsNear(axis, lo, hi)];
};

// A single dragged edge or point (resize): its snapped value and guide.
export const snapValue = (value, lines, { zoom = 1, enabled = true } = {}) => {
  if (!enabled) return { value, line: null };
  const s = snapAxis([value], lines, SNAP_VIEW_PX / zoom);
  return { value: value + s.shift, line: s.line };
};
