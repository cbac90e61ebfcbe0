// hittest.js: what lies under a scene point: the handles of the selection
// first (in view px, so they keep their size at every zoom), then the
// topmost shown, unlocked element through every transform. Pure; works on
// the map of geometry.js's layoutScene.

import { sceneToLocal, sceneCorners, mapPoint } from './geometry.js';

export const HANDLE_HALF = 4; // a handle square is 8 view px
export const ROTATE_GAP = 24; // view px from the top edge's middle
export const HANDLES = ['nw', 'n', 'ne', 'e', 'se', 's', 'sw', 'w'];
// Each handle's point as fractions of the border box.
export const HANDLE_AT = { nw: [0, 0], n: [0.5, 0], ne: [1, 0], e: [1, 0.5], se: [1, 1], s: [0.5, 1], sw: [0, 1], w: [0, 0.5] };

// Whether a scene point lies in an element's border box, through every
// transform.
export const inside = (entry, point) => {
  const local = sceneToLocal(entry.toScene, point);
  if (!local) return false;
  const w = entry.box.width + 2 * entry.border;
  const h = entry.box.height + 2 * entry.border;
  return local[0] >= 0 && local[0] <= w && local[1] >= 0 && local[1] <= h;
};

// The chain of ids from a top-level element down to the deepest element
// hit, or [] when none: children above their parent, later siblings above
// earlier ones. Hidden ("visible" false, "d" 0) and locked elements and
// everything inside them are passed over. A symbol instance is hit only
// where it paints, as `paints(elem)` tells for the point: its empty parts
// leave the point to what lies below it, as on the exported page.
export const hitPath = (layout, elems, point, paints = () => true) => {
  for (let i = elems.length - 1; i >= 0; --i) {
    const elem = elems[i];
    const entry = elem && layout.get(elem.id);
    if (!entry || !entry.visible || elem.locked === true) continue;
    const below = hitPath(layout, Array.isArray(elem.elems) ? elem.elems : [], point, paints);
    if (below.length) return [elem.id, ...below];
    if (inside(entry, point) && (elem.k !== 7 || paints(elem))) return [elem.id];
  }
  return [];
};

// The element a click takes: the outermost of the path, or, when a group
// on the path is selected, the element below it.
export const pickFromPath = (path, isSelected) => {
  if (path.length === 0) return null;
  let at = 0;
  while (at + 1 < path.length && isSelected(path[at])) ++at;
  return path[at];
};

// View points of an element's handles and rotate handle. `toView` maps
// scene px to view px.
export const handlePoints = (entry, toView) => {
  const w = entry.box.width + 2 * entry.border;
  const h = entry.box.height + 2 * entry.border;
  const out = {};
  for (const name of HANDLES) {
    const [fx, fy] = HANDLE_AT[name];
    out[name] = toView(mapPoint(entry.toScene, [fx * w, fy * h]).slice(0, 2));
  }
  // The rotate handle stands off the top edge, away from the centre.
  const centre = toView(mapPoint(entry.toScene, [w / 2, h / 2]).slice(0, 2));
  const top = out.n;
  let dx = top[0] - centre[0];
  let dy = top[1] - centre[1];
  const len = Math.hypot(dx, dy);
  if (len < 1e-9) {
    dx = 0;
    dy = -1;
  } else {
    dx /= len;
    dy /= len;
  }
  out.rotate = [top[0] + dx * ROTATE_GAP, top[1] + dy * ROTATE_GAP];
  return out;
};

// The handle under a view point, or null: the rotate handle, then the
// corners, then the sides.
export const hitHandle = (points, viewPoint, slack = 1) => {
  const reach = HANDLE_HALF + slack;
  for (const name of ['rotate', 'nw', 'ne', 'se', 'sw', 'n', 'e', 's', 'w']) {
    const p = points[name];
    if (p && Math.abs(p[0] - viewPoint[0]) <= reach && Math.abs(p[1] - viewPoint[1]) <= reach) return name;
  }
  return null;
};

// Whether a convex outline and an axis-aligned rectangle overlap
// (separating axes: the rectangle's and the outline's edge normals).
export const outlineMeetsRect = (points, rect) => {
  const box = [[rect.left, rect.top], [rect.right, rect.top], [rect.right, rect.bottom], [rect.left, rect.bottom]];
  const axes = [[1, 0], [0, 1]];
  for (let i = 0; i < points.length; ++i) {
    const a = points[i];
    const b = points[(i + 1) % points.length];
    axes.push([a[1] - b[1], b[0] - a[0]]);
  }
  for (const [ax, ay] of axes) {
    const project = (list) => list.map(([x, y]) => x * ax + y * ay);
    const p = project(points);
    const q = project(box);
    if (Math.max(...p) < Math.min(...q) || Math.max(...q) < Math.min(...p)) return false;
  }
  return true;
};

// Ids of the top-level elements whose scene outline meets the rectangle.
export const marquee = (layout, elems, rect) => {
  const out = [];
  for (const elem of elems) {
    const entry = elem && layout.get(elem.id);
    if (!entry || !entry.visible || elem.locked === true) continue;
    if (outlineMeetsRect(sceneCorners(entry), rect)) out.push(elem.id);
  }
  return out;
};
