// shapes.js: outlines of the predefined shapes and of free-form paths, as
// SVG path data in the element's box (x right, y down, 0..w × 0..h).
//
// A predefined shape's record carries "s": [type, [adjustments]]. Each
// adjustment is a fraction; where a shape has fewer values than it reads,
// the defaults below fill in. Meanings, in order (ss = the shorter side):
//   12 Rounded Rect          corner radius / ss (0.1667)
//   13, 14, 19 callouts      tail tip x, y from the centre / w, h (-0.2083, 0.625);
//                            14 also its corner radius / ss (0.1667)
//   15–18 arrows             shaft thickness / cross size (0.5), head length / ss (0.5)
//   25, 26 double arrows     the same (0.5, 0.5)
//   27–30 arrow callouts     box length / length (0.65), shaft / cross size (0.25),
//                            head width / cross size (0.5)
//   31 Notched Right Arrow   shaft (0.5), head length / ss (0.5); the notch is half the head
//   32 Chevron, 73 Pentagon  point depth / ss (0.5)
//   33 Triangle              apex x / w (0.5)
//   35 Data                  slant / ss (0.25)
//   44 8 Polygons            corner cut / ss (0.2929)
//   53 Plaque                corner radius / ss (0.1667)
//   57 Moon                  thickness / w (0.5)
//   61 Trapezoid             top inset / ss (0.25)
//   72 Card                  corner cut / ss (0.2)
//   75 Wave                  amplitude / h (0.125)
//   stars                    inner radius / outer radius (per star, below)
// 41 and 42 are regular polygons stretched to the box; 11, 20 (arm inset
// / ss, 0.25), 21, 22, 34, 56, 69, 71, 74 follow the box.

const n = (v) => +v.toFixed(3);
const pt = ([x, y]) => `${n(x)} ${n(y)}`;
export const polygon = (points) => `M ${points.map(pt).join(' L ')} Z`;
const ellipse = (cx, cy, rx, ry) =>
  `M ${n(cx - rx)} ${n(cy)} A ${n(rx)} ${n(ry)} 0 1 0 ${n(cx + rx)} ${n(cy)} A ${n(rx)} ${n(ry)} 0 1 0 ${n(cx - rx)} ${n(cy)} Z`;
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

const roundRect = (w, h, r) => {
  r = clamp(r, 0, Math.min(w, h) / 2);
  if (r === 0) return polygon([[0, 0], [w, 0], [w, h], [0, h]]);
  return `M ${n(r)} 0 L ${n(w - r)} 0 A ${n(r)} ${n(r)} 0 0 1 ${n(w)} ${n(r)} L ${n(w)} ${n(h - r)} A ${n(r)} ${n(r)} 0 0 1 ${n(w - r)} ${n(h)} `
    + `L ${n(r)} ${n(h)} A ${n(r)} ${n(r)} 0 0 1 0 ${n(h - r)} L 0 ${n(r)} A ${n(r)} ${n(r)} 0 0 1 ${n(r)} 0 Z`;
};

// A rectangle with a wedge from the side that faces the tip.
const rectCallout = (w, h, a, radius) => {
  const tip = [w / 2 + a[0] * w, h / 2 + a[1] * h];
  const dx = a[0];
  const dy = a[1];
  const inside = Math.abs(dx) <= 0.5 && Math.abs(dy) <= 0.5;
  const body = roundRect(w, h, radius);
  if (inside) return body;
  let base;
  if (Math.abs(dy) >= Math.abs(dx)) {
    const x = clamp(tip[0], w * 0.2, w * 0.8);
    const y = dy > 0 ? h : 0;
    base = [[x - w * 0.1, y], [x + w * 0.1, y]];
  } else {
    const y = clamp(tip[1], h * 0.2, h * 0.8);
    const x = dx > 0 ? w : 0;
    base = [[x, y - h * 0.1], [x, y + h * 0.1]];
  }
  return `${body} ${polygon([base[0], tip, base[1]])}`;
};

const ovalCallout = (w, h, a) => {
  const rx = w / 2;
  const ry = h / 2;
  const tip = [rx + a[0] * w, ry + a[1] * h];
  const angle = Math.atan2((tip[1] - ry) / ry, (tip[0] - rx) / rx);
  const at = (t) => [rx + rx * Math.cos(t), ry + ry * Math.sin(t)];
  const p1 = at(angle + 0.2);
  const p2 = at(angle - 0.2);
  return `M ${pt(p1)} A ${n(rx)} ${n(ry)} 0 1 1 ${pt(p2)} L ${pt(tip)} Z`;
};

// A right-pointing arrow in a box of length × cross; `map` turns it.
const arrowPoints = (length, cross, a, notch = false) => {
  const shaft = clamp(a[0], 0, 1) * cross;
  const head = clamp(a[1] * Math.min(length, cross), 0, length);
  const y0 = (cross - shaft) / 2;
  const y1 = y0 + shaft;
  const points = [[0, y0], [length - head, y0], [length - head, 0], [length, cross / 2], [length - head, cross], [length - head, y1], [0, y1]];
  if (notch) points.push([head / 2, cross / 2]);
  return points;
};
const doubleArrowPoints = (length, cross, a) => {
  const shaft = clamp(a[0], 0, 1) * cross;
  const head = clamp(a[1] * Math.min(length, cross), 0, length / 2);
  const y0 = (cross - shaft) / 2;
  const y1 = y0 + shaft;
  return [[0, cross / 2], [head, 0], [head, y0], [length - head, y0], [length - head, 0], [length, cross / 2],
    [length - head, cross], [length - head, y1], [head, y1], [head, cross]];
};
const calloutArrowPoints = (length, cross, a) => {
  const box = clamp(a[0], 0, 1) * length;
  const shaft = clamp(a[1], 0, 1) * cross;
  const headW = clamp(a[2], 0, 1) * cross;
  const head = Math.min((length - box) / 2, headW / 2);
  const y0 = (cross - shaft) / 2;
  const h0 = (cross - headW) / 2;
  return [[0, 0], [box, 0], [box, y0], [length - head, y0], [length - head, h0], [length, cross / 2],
    [length - head, cross - h0], [length - head, cross - y0], [box, cross - y0], [box, cross], [0, cross]];
};
// Directions: right as drawn, left mirrored, up and down with x and y swapped.
const turn = {
  right: (w, h, build) => build(w, h),
  left: (w, h, build) => build(w, h).map(([x, y]) => [w - x, y]),
  down: (w, h, build) => build(h, w).map(([x, y]) => [y, x]),
  up: (w, h, build) => build(h, w).map(([x, y]) => [y, h - x]),
};

const star = (w, h, points, inner) => {
  const list = [];
  for (let i = 0; i < points * 2; i++) {
    const t = -Math.PI / 2 + (i * Math.PI) / points;
    const r = i % 2 === 0 ? 1 : inner;
    list.push([w / 2 + (w / 2) * r * Math.cos(t), h / 2 + (h / 2) * r * Math.sin(t)]);
  }
  return polygon(list);
};
const regular = (w, h, sides) => {
  const list = [];
  for (let i = 0; i < sides; i++) {
    const t = -Math.PI / 2 + (i * 2 * Math.PI) / sides;
    list.push([Math.cos(t), Math.sin(t)]);
  }
  const xs = list.map((p) => p[0]);
  const ys = list.map((p) => p[1]);
  const [minX, maxX, minY, maxY] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
  return polygon(list.map(([x, y]) => [((x - minX) / (maxX - minX)) * w, ((y - minY) / (maxY - minY)) * h]));
};

// type → [defaults, (w, h, adjustments, ss) => path]
const shapes = {
  11: [[], (w, h) => polygon([[0, 0], [w, 0], [w, h], [0, h]])],
  12: [[0.1667], (w, h, a, ss) => roundRect(w, h, a[0] * ss)],
  13: [[-0.2083, 0.625], (w, h, a) => rectCallout(w, h, a, 0)],
  14: [[-0.2083, 0.625, 0.1667], (w, h, a, ss) => rectCallout(w, h, a, a[2] * ss)],
  15: [[0.5, 0.5], (w, h, a) => polygon(turn.right(w, h, (l, c) => arrowPoints(l, c, a)))],
  16: [[0.5, 0.5], (w, h, a) => polygon(turn.left(w, h, (l, c) => arrowPoints(l, c, a)))],
  17: [[0.5, 0.5], (w, h, a) => polygon(turn.up(w, h, (l, c) => arrowPoints(l, c, a)))],
  18: [[0.5, 0.5], (w, h, a) => polygon(turn.down(w, h, (l, c) => arrowPoints(l, c, a)))],
  19: [[-0.2083, 0.625], (w, h, a) => ovalCallout(w, h, a)],
  20: [[0.25], (w, h, a, ss) => {
    const d = clamp(a[0], 0, 0.5) * ss;
    return polygon([[d, 0], [w - d, 0], [w - d, d], [w, d], [w, h - d], [w - d, h - d], [w - d, h], [d, h], [d, h - d], [0, h - d], [0, d], [d, d]]);
  }],
  21: [[], (w, h) => ellipse(w / 2, h / 2, w / 2, h / 2)],
  22: [[], (w, h) => polygon([[w / 2, 0], [w, h / 2], [w / 2, h], [0, h / 2]])],
  25: [[0.5, 0.5], (w, h, a) => polygon(turn.right(w, h, (l, c) => doubleArrowPoints(l, c, a)))],
  26: [[0.5, 0.5], (w, h, a) => polygon(turn.down(w, h, (l, c) => doubleArrowPoints(l, c, a)))],
  27: [[0.65, 0.25, 0.5], (w, h, a) => polygon(turn.right(w, h, (l, c) => calloutArrowPoints(l, c, a)))],
  28: [[0.65, 0.25, 0.5], (w, h, a) => polygon(turn.down(w, h, (l, c) => calloutArrowPoints(l, c, a)))],
  29: [[0.65, 0.25, 0.5], (w, h, a) => polygon(turn.left(w, h, (l, c) => calloutArrowPoints(l, c, a)))],
  30: [[0.65, 0.25, 0.5], (w, h, a) => polygon(turn.up(w, h, (l, c) => calloutArrowPoints(l, c, a)))],
  31: [[0.5, 0.5], (w, h, a) => polygon(arrowPoints(w, h, a, true))],
  32: [[0.5], (w, h, a, ss) => {
    const d = clamp(a[0] * ss, 0, w / 2);
    return polygon([[0, 0], [w - d, 0], [w, h / 2], [w - d, h], [0, h], [d, h / 2]]);
  }],
  33: [[0.5], (w, h, a) => polygon([[clamp(a[0], 0, 1) * w, 0], [w, h], [0, h]])],
  34: [[], (w, h) => polygon([[0, 0], [w, h], [0, h]])],
  35: [[0.25], (w, h, a, ss) => {
    const d = clamp(a[0] * ss, 0, w);
    return polygon([[d, 0], [w, 0], [w - d, h], [0, h]]);
  }],
  41: [[], (w, h) => regular(w, h, 5)],
  42: [[], (w, h) => regular(w, h, 6)],
  44: [[0.2929], (w, h, a, ss) => {
    const d = clamp(a[0], 0, 0.5) * ss;
    return polygon([[d, 0], [w - d, 0], [w, d], [w, h - d], [w - d, h], [d, h], [0, h - d], [0, d]]);
  }],
  53: [[0.1667], (w, h, a, ss) => {
    const r = clamp(a[0], 0, 0.5) * ss;
    return `M ${n(r)} 0 L ${n(w - r)} 0 A ${n(r)} ${n(r)} 0 0 0 ${n(w)} ${n(r)} L ${n(w)} ${n(h - r)} A ${n(r)} ${n(r)} 0 0 0 ${n(w - r)} ${n(h)} `
      + `L ${n(r)} ${n(h)} A ${n(r)} ${n(r)} 0 0 0 0 ${n(h - r)} L 0 ${n(r)} A ${n(r)} ${n(r)} 0 0 0 ${n(r)} 0 Z`;
  }],
  56: [[], (w, h) => `M ${n(w / 2)} ${n(h * 0.25)} C ${n(w * 0.5)} ${n(-h * 0.05)} ${n(-w * 0.05)} ${n(-h * 0.05)} 0 ${n(h * 0.3)} `
    + `C 0 ${n(h * 0.6)} ${n(w * 0.3)} ${n(h * 0.75)} ${n(w / 2)} ${n(h)} C ${n(w * 0.7)} ${n(h * 0.75)} ${n(w)} ${n(h * 0.6)} ${n(w)} ${n(h * 0.3)} `
    + `C ${n(w * 1.05)} ${n(-h * 0.05)} ${n(w * 0.5)} ${n(-h * 0.05)} ${n(w / 2)} ${n(h * 0.25)} Z`],
  57: [[0.5], (w, h, a) => {
    const inner = clamp(1 - a[0], 0, 1) * w;
    return `M ${n(w)} 0 A ${n(w)} ${n(h / 2)} 0 0 0 ${n(w)} ${n(h)} A ${n(inner)} ${n(h / 2)} 0 0 1 ${n(w)} 0 Z`;
  }],
  61: [[0.25], (w, h, a, ss) => {
    const d = clamp(a[0] * ss, 0, w / 2);
    return polygon([[d, 0], [w - d, 0], [w, h], [0, h]]);
  }],
  69: [[], (w, h) => polygon([[0, 0], [w, 0], [w, h * 0.8], [w / 2, h], [0, h * 0.8]])],
  71: [[], (w, h) => `M 0 ${n(h / 2)} L ${n(w / 6)} 0 L ${n(w * 5 / 6)} 0 A ${n(w / 6)} ${n(h / 2)} 0 0 1 ${n(w * 5 / 6)} ${n(h)} L ${n(w / 6)} ${n(h)} Z`],
  72: [[0.2], (w, h, a, ss) => {
    const d = clamp(a[0], 0, 1) * ss;
    return polygon([[d, 0], [w, 0], [w, h], [0, h], [0, d]]);
  }],
  73: [[0.5], (w, h, a, ss) => {
    const d = clamp(a[0] * ss, 0, w);
    return polygon([[0, 0], [w - d, 0], [w, h / 2], [w - d, h], [0, h]]);
  }],
  74: [[], (w, h) => {
    const r = w / 6;
    return `M ${n(r)} 0 L ${n(w)} 0 A ${n(r)} ${n(h / 2)} 0 0 0 ${n(w)} ${n(h)} L ${n(r)} ${n(h)} A ${n(r)} ${n(h / 2)} 0 0 1 ${n(r)} 0 Z`;
  }],
  75: [[0.125], (w, h, a) => {
    const d = clamp(a[0], 0, 0.25) * h;
    return `M 0 ${n(d)} C ${n(w / 3)} ${n(-d)} ${n(w * 2 / 3)} ${n(3 * d)} ${n(w)} ${n(d)} L ${n(w)} ${n(h - d)} `
      + `C ${n(w * 2 / 3)} ${n(h + d)} ${n(w / 3)} ${n(h - 3 * d)} 0 ${n(h - d)} Z`;
  }],
  81: [[0.38], (w, h, a) => star(w, h, 4, a[0])],
  82: [[0.382], (w, h, a) => star(w, h, 5, a[0])],
  83: [[0.5], (w, h, a) => star(w, h, 6, a[0])],
  85: [[0.38], (w, h, a) => star(w, h, 8, a[0])],
  89: [[0.37], (w, h, a) => star(w, h, 12, a[0])],
  101: [[0.375], (w, h, a) => star(w, h, 24, a[0])],
};

export const shapeTypes = Object.keys(shapes).map(Number);

// A shape type's default adjustments (a copy), null for an unknown type.
export const shapeDefaults = (type) => (shapes[type] ? shapes[type][0].slice() : null);

// The outline of a predefined shape, or null for a type we do not know.
export const shapePath = (type, adjustments, w, h) => {
  const entry = shapes[type];
  if (!entry) return null;
  const [defaults, build] = entry;
  const given = Array.isArray(adjustments) ? adjustments : [];
  const a = defaults.map((v, i) => (Number.isFinite(given[i]) ? given[i] : v));
  return build(w, h, a, Math.min(w, h));
};

// Free-form anchors: [x, y, x1, y1, x2, y2] with the incoming (1) and
// outgoing (2) handles; a 7th item 1 on the first anchor opens the path.
export const readAnchors = (list) => {
  if (!Array.isArray(list)) return null;
  const anchors = list.filter((a) => Array.isArray(a) && a.length >= 6 && a.slice(0, 6).every(Number.isFinite));
  return anchors.length === list.length ? anchors : null;
};

export const isClosedPath = (anchors) => {
  if (anchors.length < 2) return false;
  const first = anchors[0];
  const last = anchors[anchors.length - 1];
  if (Math.abs(first[0] - last[0]) <= 1e-12 && Math.abs(first[1] - last[1]) <= 1e-12) return true;
  return first[6] !== 1;
};

export const freeformPath = (anchors) => {
  if (anchors.length === 0) return '';
  const parts = [`M ${pt(anchors[0])}`];
  const segment = (a, b) => `C ${pt([a[4], a[5]])} ${pt([b[2], b[3]])} ${pt(b)}`;
  for (let i = 0; i + 1 < anchors.length; i++) parts.push(segment(anchors[i], anchors[i + 1]));
  if (isClosedPath(anchors)) {
    const first = anchors[0];
    const last = anchors[anchors.length - 1];
    if (first[0] !== last[0] || first[1] !== last[1]) parts.push(segment(last, first));
    parts.push('Z');
  }
  return parts.join(' ');
};

// The direction in which a path leaves its end (or its start, backwards):
// from the nearest handle that is not on the end point.
const direction = (points) => {
  const [end, ...rest] = points;
  for (const p of rest) {
    const dx = end[0] - p[0];
    const dy = end[1] - p[1];
    const len = Math.hypot(dx, dy);
    if (len > 1e-9) return [dx / len, dy / len];
  }
  return [1, 0];
};

// Arrow heads: 1 triangle, 2 open arrow, 3 stealth, 4 diamond, 5 oval.
// Size 0–8: width small, medium, large (size / 3) by length short, medium,
// long (size % 3), each 2, 3 or 5 times the line width.
const headFactors = [2, 3, 5];
export const arrowHead = (type, size, tip, dir, lineWidth) => {
  if (!(type >= 1 && type <= 5)) return null;
  const s = Number.isInteger(size) && size >= 0 && size <= 8 ? size : 4;
  const lw = Math.max(lineWidth, 1);
  const half = (headFactors[Math.floor(s / 3)] * lw) / 2;
  const len = headFactors[s % 3] * lw;
  const [ux, uy] = dir;
  const at = (along, across) => [tip[0] + ux * along - uy * across, tip[1] + uy * along + ux * across];
  switch (type) {
    case 1: return { d: polygon([tip, at(-len, half), at(-len, -half)]), filled: true };
    case 2: return { d: `M ${pt(at(-len, half))} L ${pt(tip)} L ${pt(at(-len, -half))}`, filled: false };
    case 3: return { d: polygon([tip, at(-len, half), at(-len * 0.6, 0), at(-len, -half)]), filled: true };
    case 4: return { d: polygon([at(len / 2, 0), at(0, half), at(-len / 2, 0), at(0, -half)]), filled: true };
    default: {
      const [cx, cy] = tip;
      return { d: ellipse(cx, cy, len / 2, half), filled: true };
    }
  }
};

// The outline and arrow heads of a free-form "s": [type, anchors, end type,
// end size, start type, start size].
export const freeformShape = (s, lineWidth) => {
  const anchors = readAnchors(s[1]);
  if (!anchors) return null;
  const heads = [];
  if (anchors.length >= 2 && !isClosedPath(anchors)) {
    const last = anchors[anchors.length - 1];
    const beforeLast = anchors[anchors.length - 2];
    const first = anchors[0];
    const second = anchors[1];
    if (s[2]) heads.push(arrowHead(s[2], s[3], last, direction([last, [last[2], last[3]], [beforeLast[4], beforeLast[5]], beforeLast]), lineWidth));
    if (s[4]) heads.push(arrowHead(s[4], s[5], first, direction([first, [first[4], first[5]], [second[2], second[3]], second]), lineWidth));
  }
  return { d: freeformPath(anchors), heads: heads.filter(Boolean) };
};
