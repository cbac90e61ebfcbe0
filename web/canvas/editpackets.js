// editpackets.js: the command packets the page sends for its edits, in the
// exact form the canvas reads. Pure; every builder returns null rather than
// a packet with a value that is not finite or out of range.

const int = (value) => ({ type: 1, value });
const real = (value) => ({ type: 2, value });
const bool = (value) => ({ type: 4, value });
const string = (value) => ({ type: 5, value });
const intList = (value) => ({ type: 33, value });

const isInt = (v) => Number.isInteger(v);
const isNum = (v) => typeof v === 'number' && Number.isFinite(v);

export const STAGE_MIN = 20;
export const STAGE_MAX = 10000;
export const BREAKPOINT_MAX = 10000;

// The packet's target and layout context, from the mirror.
export const packetContext = (mirror) => {
  const b = mirror?.breakpoints ?? {};
  return {
    sceneId: isInt(mirror?.scene?.id) ? mirror.scene.id : 0,
    symbolResourceId: isInt(mirror?.symbolResourceId) ? mirror.symbolResourceId : -1,
    responsive: b.responsiveMode === true,
    hLayoutId: isInt(b.hCurrentId) ? b.hCurrentId : 0,
    vLayoutId: isInt(b.vCurrentId) ? b.vCurrentId : 0,
  };
};

export const packet = (context, records, text = '') => ({
  actions: records,
  sceneId: context.sceneId,
  symbolResourceId: context.symbolResourceId,
  responsive: context.responsive,
  hLayoutId: context.hLayoutId,
  vLayoutId: context.vLayoutId,
  text,
});

const record = (cmd, params, undo = true) => ({ cmd, isUndoCmd: undo, params });

// 1000: the ids in the order given, one double each; null when an id or a
// value is unusable, or nothing is left.
export const geometryRecord = (id, layout, values) => {
  if (!isInt(id) || id < 0) return null;
  const ids = Object.keys(values).map(Number).filter((k) => isNum(values[k]));
  if (ids.length === 0) return null;
  return record(1000, [int(id), int(layout[0]), int(layout[1]), { type: 0 }, intList(ids), ...ids.map((k) => real(values[k]))]);
};

// 33: select or deselect; run once, outside the undo history.
export const selectRecord = (id, selected) => (isInt(id) && id >= 0 ? record(33, [int(id), bool(selected === true)], false) : null);

// 1: a box-drawn element; "id" 0 lets the model give the new element its
// own id. Shapes (9) carry their type and adjustments, free-form (11) its
// type and path.
export const insertRecord = (kind, box, shapeType, extra = {}) => {
  const { l, t, w, h } = box;
  if (![l, t, w, h].every(isNum) || w < 0 || h < 0 || !isInt(kind) || !isInt(shapeType)) return null;
  const element = { type: 11, value: { type: kind, path: { l, t, w, h }, id: 0, shapeType } };
  if (kind === 9) {
    const adjust = extra.adjustments ?? [];
    if (!adjust.every(isNum)) return null;
    return record(1, [element, int(shapeType), int(adjust.length), ...adjust.map(real)]);
  }
  if (kind === 11) {
    if (typeof extra.path !== 'string') return null;
    return record(1, [element, int(shapeType), string(extra.path)]);
  }
  return record(1, [element]);
};

// 59 / 60: stage width or height, whole px within 20..10000.
export const stageSizeRecord = (horizontal, size) =>
  isNum(size) ? record(horizontal ? 59 : 60, [int(Math.min(STAGE_MAX, Math.max(STAGE_MIN, Math.round(size))))], false) : null;

// The size a breakpoint may take: above the one before it, below the one
// after it, 1..10000; null for an unknown id.
export const validBreakpointSize = (list, id, size) => {
  const pairs = Array.isArray(list) ? list : [];
  const at = pairs.findIndex((p) => p[0] === id);
  if (at < 0 || !isNum(size)) return null;
  const low = at > 0 ? pairs[at - 1][1] + 1 : 1;
  const high = at + 1 < pairs.length ? pairs[at + 1][1] - 1 : BREAKPOINT_MAX;
  return Math.max(1, Math.max(low, Math.min(high, Math.min(BREAKPOINT_MAX, Math.round(size)))));
};

// 91: breakpoint size (direction 0 horizontal, 1 vertical).
export const breakpointRecord = (direction, id, size) =>
  isInt(id) && id > 0 && isInt(size) && size >= 1 && size <= BREAKPOINT_MAX ? record(91, [int(direction === 0 ? 0 : 1), int(id), int(size)]) : null;

// 92: the current layout and the responsive mode.
export const layoutRecord = (h, v, responsive) => (isInt(h) && isInt(v) && h >= 0 && v >= 0 ? record(92, [int(h), int(v), bool(responsive === true)], false) : null);

// Records 33, 59, 60 and 92 make the whole packet run-only; they never
// share a packet with an undoable record.
export const RUN_ONLY = new Set([33, 59, 60, 92]);
export const isRunOnly = (records) => records.length > 0 && records.every((r) => RUN_ONLY.has(r.cmd));
export const mixesRunOnly = (records) => records.some((r) => RUN_ONLY.has(r.cmd)) && !isRunOnly(records);

// Path text of a line or an open/closed outline from points in the new
// element's box: each anchor [x, y, c1x, c1y, c2x, c2y], the first flagged
// as a start point.
export const pathText = (points) =>
  JSON.stringify(points.map(([x, y], i) => {
    const a = [x, y, x, y, x, y].map((v) => +v.toFixed(3));
    return i === 0 ? [...a, 1] : a;
  }));
