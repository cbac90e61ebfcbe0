// scenelayout.js: where each element of the shown scene lies, kept from
// one change to the next, and what the editing layers ask of it: the
// element under a point, those a rectangle meets, what is selected and the
// sibling edges a move snaps to. A change lays out again only the elements
// it names and what lies inside them, and each question looks only where it
// points (a grid of the scene for points and rectangles, sorted edges for
// snapping): a drag or an edit in a big scene costs what it touches, not
// what the scene holds. The answers are those of layoutScene, hitPath,
// marquee and guideLines over the whole scene.
//
// Whoever changes the mirror says so: `touch` for records changed in known
// keys (a change of the selection flag alone moves nothing), `moved` for an
// element drawn again (animated values), `noted` for a mirror's change note,
// `touchAll` when anything may have changed, `reset` for another scene.
// Pure: no DOM; `valuesOf` gives the values an element is drawn with.

import { layoutElement, stagePlace, placeOf, sceneCorners, sceneBounds } from './geometry.js';
import { outlineMeetsRect, inside } from './hittest.js';

// Scene px of a grid cell. An element over more cells than WIDE_CELLS, or
// with bounds out of FAR_PX, is looked at for every point instead.
const CELL = 64;
const WIDE_CELLS = 256;
const FAR_PX = 1e7;
// Scene px the bounds are widened by: a point on an edge is inside by
// rounding on one side of a cell's border or the other.
const SLACK = 1e-6;
// Past this many elements laid out again at once, the sorted edges are
// made afresh rather than kept.
const RESORT_EDGES = 64;
const cellOf = (v) => Math.floor(v / CELL);
const cellKey = (cx, cy) => cx * 4194304 + cy;

// The first index of sorted `list` whose `v` is not below `value`.
const lowerBound = (list, value) => {
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (list[mid].v < value) lo = mid + 1;
    else hi = mid;
  }
  return lo;
};

// Edges of a box along one axis, as guideLines lists them: start, centre, end.
const edgesOf = (b, axis) => (axis === 'x' ? [b.left, (b.left + b.right) / 2, b.right] : [b.top, (b.top + b.bottom) / 2, b.bottom]);

export const createSceneLayout = ({ valuesOf = (elem) => elem } = {}) => {
  let mirror = null;
  let entries = new Map();
  // Everything to lay out again, or the ids whose subtrees are.
  let whole = true;
  const dirty = new Set();
  const selected = new Set();
  // The selected ids in tree order, once asked for after a change.
  let selectedList = null;
  // Tree order (pre-order rank by id), made when asked after a tree edit.
  let ranks = null;
  // The grid: cell key → ids; each id's cell range (null: in `wide`).
  const cells = new Map();
  const wide = new Set();
  const placed = new Map();
  // Sorted edges of the shown children of a parent (id, 0 the stage), per
  // axis, once asked for: { x: [{v, id, j}], y: [...] }.
  const lineSets = new Map();

  const current = (id) => {
    const hit = mirror?.index.get(id);
    const entry = entries.get(id);
    return hit && entry && entry.elem === hit.elem ? entry : null;
  };

  // ---- selection ----
  const flag = (id) => {
    const on = mirror?.index.get(id)?.elem.selected === true;
    if (on === selected.has(id)) return;
    if (on) selected.add(id);
    else selected.delete(id);
    selectedList = null;
  };
  const flagTree = (elem) => {
    flag(elem.id);
    for (const child of Array.isArray(elem.elems) ? elem.elems : []) if (child && Number.isInteger(child.id)) flagTree(child);
  };

  // ---- tree order ----
  const rankOf = (id) => {
    if (!ranks) {
      ranks = new Map();
      let n = 0;
      const visit = (list) => {
        for (const elem of list) {
          if (!elem || !Number.isInteger(elem.id)) continue;
          ranks.set(elem.id, n++);
          if (Array.isArray(elem.elems)) visit(elem.elems);
        }
      };
      if (mirror) visit(mirror.scene.elems);
    }
    return ranks.get(id) ?? -1;
  };
  const inTreeOrder = (ids) => ids.sort((a, b) => rankOf(a) - rankOf(b));

  // ---- the grid and the edges ----
  const linesIn = (entry) => entry.visible;
  const addLines = (set, id, entry) => {
    for (const axis of ['x', 'y']) {
      const list = set[axis];
      edgesOf(entry.bounds, axis).forEach((v, j) => {
        if (Number.isFinite(v)) list.splice(lowerBound(list, v), 0, { v, id, j });
      });
    }
  };
  const dropLines = (set, id, entry) => {
    for (const axis of ['x', 'y']) {
      const list = set[axis];
      for (const v of edgesOf(entry.bounds, axis)) {
        if (!Number.isFinite(v)) continue;
        for (let i = lowerBound(list, v); i < list.length && list[i].v === v; ++i) {
          if (list[i].id === id) {
            list.splice(i, 1);
            break;
          }
        }
      }
    }
  };

  const place = (id, entry) => {
    const b = entry.bounds;
    const finite = [b.left, b.top, b.right, b.bottom].every((v) => Number.isFinite(v) && Math.abs(v) < FAR_PX);
    const range = finite ? [cellOf(b.left - SLACK), cellOf(b.top - SLACK), cellOf(b.right + SLACK), cellOf(b.bottom + SLACK)] : null;
    if (!range || (range[2] - range[0] + 1) * (range[3] - range[1] + 1) > WIDE_CELLS) {
      wide.add(id);
      placed.set(id, null);
    } else {
      for (let cx = range[0]; cx <= range[2]; ++cx) {
        for (let cy = range[1]; cy <= range[3]; ++cy) {
          const key = cellKey(cx, cy);
          let cell = cells.get(key);
          if (!cell) cells.set(key, (cell = new Set()));
          cell.add(id);
        }
      }
      placed.set(id, range);
    }
    const set = lineSets.get(entry.parent);
    if (set && linesIn(entry)) addLines(set, id, entry);
  };
  const unplace = (id, entry) => {
    const range = placed.get(id);
    if (range === undefined) return;
    placed.delete(id);
    if (range === null) wide.delete(id);
    else {
      for (let cx = range[0]; cx <= range[2]; ++cx) {
        for (let cy = range[1]; cy <= range[3]; ++cy) {
          const key = cellKey(cx, cy);
          const cell = cells.get(key);
          cell?.delete(id);
          if (cell?.size === 0) cells.delete(key);
        }
      }
    }
    const set = lineSets.get(entry.parent);
    if (set && linesIn(entry)) dropLines(set, id, entry);
  };

  const put = (id, entry) => {
    entry.bounds = sceneBounds(entry);
    const old = entries.get(id);
    if (old) unplace(id, old);
    entries.set(id, entry);
    place(id, entry);
  };
  // The entries of an element that left the tree, and of what it held.
  const drop = (id) => {
    const entry = entries.get(id);
    if (!entry) return;
    const visit = (e) => {
      unplace(e.elem.id, e);
      entries.delete(e.elem.id);
      if (selected.delete(e.elem.id)) selectedList = null;
      for (const child of Array.isArray(e.elem.elems) ? e.elem.elems : []) {
        const inner = child && entries.get(child.id);
        if (inner && inner.elem === child) visit(inner);
      }
    };
    visit(entry);
  };

  // ---- laying out ----
  const layoutAll = () => {
    entries = new Map();
    cells.clear();
    wide.clear();
    placed.clear();
    lineSets.clear();
    selected.clear();
    selectedList = null;
    dirty.clear();
    whole = false;
    if (!mirror) return;
    const stage = stagePlace(mirror.containerW, mirror.containerH);
    const out = new Map();
    for (const child of mirror.scene.elems) if (child && Number.isInteger(child.id)) layoutElement(out, child, stage, valuesOf);
    for (const [id, entry] of out) {
      put(id, entry);
      if (entry.elem.selected === true) selected.add(id);
    }
  };
  const dirtyAbove = (id) => {
    for (let p = mirror.index.get(id)?.parent; p && p !== mirror.scene; p = mirror.index.get(p.id)?.parent) if (dirty.has(p.id)) return true;
    return false;
  };
  // Lays out again what changed since the last question.
  const settle = () => {
    if (whole) {
      layoutAll();
      return;
    }
    if (dirty.size === 0 || !mirror) return;
    const roots = [...dirty].filter((id) => !dirtyAbove(id));
    dirty.clear();
    // Many elements at once (an undo of a big move): the edges of their
    // parents are sorted again once they are all laid out, not put in
    // place one by one.
    const resorted = new Set();
    if (roots.length > RESORT_EDGES) {
      for (const id of roots) {
        const parent = entries.get(id)?.parent;
        if (parent !== undefined && lineSets.delete(parent)) resorted.add(parent);
      }
    }
    let stage = null;
    for (const id of roots) {
      const hit = mirror.index.get(id);
      if (!hit) {
        drop(id);
        continue;
      }
      let where;
      if (hit.parent === mirror.scene) where = stage ??= stagePlace(mirror.containerW, mirror.containerH);
      else {
        const parent = current(hit.parent.id);
        // A parent not laid out yet: the scene is laid out whole.
        if (!parent) {
          layoutAll();
          return;
        }
        where = placeOf(parent);
      }
      const out = new Map();
      layoutElement(out, hit.elem, where, valuesOf);
      for (const [inner, entry] of out) put(inner, entry);
    }
    for (const parent of resorted) lineSets.set(parent, sortedLines(parent));
  };
  // The sorted edges of the shown children of a parent (id, 0 the stage).
  const sortedLines = (parent) => {
    const set = { x: [], y: [] };
    const list = parent === 0 ? mirror?.scene.elems : mirror?.index.get(parent)?.elem.elems;
    for (const child of Array.isArray(list) ? list : []) {
      const entry = child && current(child.id);
      if (!entry || !linesIn(entry)) continue;
      for (const axis of ['x', 'y']) edgesOf(entry.bounds, axis).forEach((v, j) => Number.isFinite(v) && set[axis].push({ v, id: child.id, j }));
    }
    set.x.sort((a, b) => a.v - b.v);
    set.y.sort((a, b) => a.v - b.v);
    return set;
  };

  // ---- questions ----
  // The ids whose bounds may hold the point, or meet the rectangle.
  const near = (x0, y0, x1, y1) => {
    const out = new Set(wide);
    const span = (cellOf(x1) - cellOf(x0) + 1) * (cellOf(y1) - cellOf(y0) + 1);
    if (!(span <= cells.size)) {
      for (const id of placed.keys()) out.add(id);
      return out;
    }
    for (let cx = cellOf(x0); cx <= cellOf(x1); ++cx) {
      for (let cy = cellOf(y0); cy <= cellOf(y1); ++cy) for (const id of cells.get(cellKey(cx, cy)) ?? []) out.add(id);
    }
    return out;
  };
  // Locked elements and what they hold take no pointer.
  const lockedUp = (id) => {
    for (let hit = mirror.index.get(id); hit; hit = hit.parent === mirror.scene ? null : mirror.index.get(hit.parent.id)) {
      if (hit.elem.locked === true) return true;
    }
    return false;
  };
  const pathTo = (id) => {
    const path = [];
    for (let hit = mirror.index.get(id); hit; hit = hit.parent === mirror.scene ? null : mirror.index.get(hit.parent.id)) path.unshift(hit.elem.id);
    return path;
  };

  const touch = (ids, keys = null) => {
    if (!mirror) return;
    const flagOnly = Array.isArray(keys) && keys.length > 0 && keys.every((k) => k === 'selected');
    for (const id of ids) {
      flag(id);
      if (!flagOnly) dirty.add(id);
    }
  };

  return {
    reset(next) {
      mirror = next;
      whole = true;
      ranks = null;
      selected.clear();
      selectedList = null;
      if (mirror) for (const elem of mirror.scene.elems) if (elem && Number.isInteger(elem.id)) flagTree(elem);
    },
    // Records changed in these keys (null: any): a change of the selection
    // flag alone lays nothing out again.
    touch,
    // An element drawn again, maybe elsewhere (an animated value).
    moved(id) {
      if (mirror) dirty.add(id);
    },
    touchAll() {
      whole = true;
    },
    // A change note of the mirror (mirror.js).
    noted(note) {
      if (!mirror) return;
      if (note.only === undefined || note.stage) whole = true;
      if (note.remove.length || note.rebuild.length) {
        ranks = null;
        selectedList = null;
      }
      for (const id of note.remove) drop(id);
      for (const id of note.rebuild) {
        dirty.add(id);
        const hit = mirror.index.get(id);
        if (hit) flagTree(hit.elem);
      }
      touch(note.only ?? [], note.keys ?? null);
    },
    // The entry of an element as layoutScene gives it; undefined for none.
    get(id) {
      settle();
      return current(id) ?? undefined;
    },
    // Every entry, in no given order (a whole layout costs what the scene holds).
    entries() {
      settle();
      return entries;
    },
    hasSelection: () => selected.size > 0,
    // These ids sorted in tree order, in place.
    inTreeOrder,
    // The selected ids in tree order.
    selected: () => {
      if (!mirror) return [];
      selectedList ??= inTreeOrder([...selected].filter((id) => mirror.index.has(id)));
      return selectedList.slice();
    },
    // hitPath's answer: the chain of ids down to the topmost element that
    // takes the pointer at a scene point.
    hitPath(point, paints = () => true) {
      settle();
      if (!mirror) return [];
      const [x, y] = point;
      const hits = [];
      for (const id of near(x, y, x, y)) {
        const entry = current(id);
        if (!entry || !entry.visible) continue;
        const b = entry.bounds;
        if (x < b.left - SLACK || x > b.right + SLACK || y < b.top - SLACK || y > b.bottom + SLACK) continue;
        if (lockedUp(id) || !inside(entry, point)) continue;
        hits.push(id);
      }
      inTreeOrder(hits);
      for (let i = hits.length - 1; i >= 0; --i) {
        const elem = current(hits[i]).elem;
        if (elem.k !== 7 || paints(elem)) return pathTo(hits[i]);
      }
      return [];
    },
    // marquee's answer: the top-level elements whose outline meets the
    // rectangle, in tree order.
    marquee(rect) {
      settle();
      if (!mirror) return [];
      const out = [];
      for (const id of near(rect.left, rect.top, rect.right, rect.bottom)) {
        const entry = current(id);
        if (!entry || entry.parent !== 0 || !entry.visible || entry.elem.locked === true) continue;
        if (outlineMeetsRect(sceneCorners(entry), rect)) out.push(id);
      }
      return inTreeOrder(out);
    },
    // The sibling edges a move of `moving` snaps to, found near a value:
    // near(axis, lo, hi) gives the edges in [lo, hi] of the shown children
    // of `parents` (ids, 0 the stage) that do not move, in the order
    // guideLines lists them, each as {v, rank}.
    siblingEdges(parents, moving) {
      settle();
      const sets = [];
      for (const parent of parents) {
        if (!lineSets.has(parent)) lineSets.set(parent, sortedLines(parent));
        sets.push(parent);
      }
      return (axis, lo, hi) => {
        settle();
        const out = [];
        for (const parent of sets) {
          // Sorted again since, maybe.
          const set = lineSets.get(parent) ?? sortedLines(parent);
          lineSets.set(parent, set);
          const list = set[axis];
          // Of the edges at one place (a column of boxes) only the first in
          // guideLines's order can win: one line each.
          let first = null;
          for (let i = lowerBound(list, lo); i < list.length && list[i].v <= hi; ++i) {
            const line = list[i];
            if (moving.has(line.id)) continue;
            const rank = rankOf(line.id) * 3 + line.j;
            if (first?.v === line.v) first.rank = Math.min(first.rank, rank);
            else out.push((first = { v: line.v, rank }));
          }
        }
        return out;
      };
    },
  };
};
