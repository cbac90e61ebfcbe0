// motionpath.js: the location of an element moving along its motion path.
// The path between two key anchors is flattened as the model caches it
// (about one point per 4 px of control polygon), and the element sits at
// the eased fraction of that polyline's length, clamped to the path's ends.

// One anchor record of a "cp" list: [x, y, c1x, c1y, c2x, c2y, …].
const readAnchor = (r) => ({
  pos: [+r[0] || 0, +r[1] || 0],
  c1: [+r[2] || 0, +r[3] || 0],
  c2: [+r[4] || 0, +r[5] || 0],
});

// The cached points of the cubic from anchor a to anchor b: the start, n
// interior points by forward differencing, the end.
export const curvePoints = (a, b) => {
  const p0 = a.pos;
  const p1 = a.c2;
  const p2 = b.c1;
  const p3 = b.pos;
  const dist = (u, v) => Math.hypot(v[0] - u[0], v[1] - u[1]);
  const n = Math.floor((dist(p0, p1) + dist(p1, p2) + dist(p2, p3)) / 4 + 0.5);
  const points = [[p0[0], p0[1]]];
  const h = 1 / (n + 1);
  const h2 = h * h;
  const h3 = h2 * h;
  const k = [0, 1];
  const A = k.map((i) => p0[i] - 2 * p1[i] + p2[i]);
  const C = k.map((i) => p3[i] - 3 * p2[i] + 3 * p1[i] - p0[i]);
  const d1 = k.map((i) => 3 * h * (p1[i] - p0[i]) + 3 * h2 * A[i] + h3 * C[i]);
  const d2 = k.map((i) => 6 * h2 * A[i] + 6 * h3 * C[i]);
  const d3 = k.map((i) => 6 * h3 * C[i]);
  const cur = [p0[0], p0[1]];
  for (let j = 0; j < n; ++j) {
    for (const i of k) {
      cur[i] += d1[i];
      d1[i] += d2[i];
      d2[i] += d3[i];
    }
    points.push([cur[0], cur[1]]);
  }
  points.push([p3[0], p3[1]]);
  return points;
};

// The stretch of path an entry runs through, from its "cp" records, as a
// polyline with cumulative lengths. Repeated points are dropped: they add
// no length and have no direction.
export const stretchPath = (cp) => {
  const anchors = (Array.isArray(cp) ? cp : []).filter(Array.isArray).map(readAnchor);
  const points = [];
  const push = (p) => {
    const last = points[points.length - 1];
    if (!last || last[0] !== p[0] || last[1] !== p[1]) points.push(p);
  };
  if (anchors.length) push(anchors[0].pos);
  for (let j = 0; j + 1 < anchors.length; ++j) curvePoints(anchors[j], anchors[j + 1]).forEach(push);
  const lengths = [0];
  for (let i = 1; i < points.length; ++i) {
    lengths.push(lengths[i - 1] + Math.hypot(points[i][0] - points[i - 1][0], points[i][1] - points[i - 1][1]));
  }
  return { points, lengths, total: lengths[lengths.length - 1] };
};

const degrees = (dx, dy) => (Math.atan2(dy, dx) * 180) / Math.PI;

// The point at a fraction of the stretch's length (clamped to [0, 1]) and
// the direction of travel there, in degrees clockwise from the x axis (y
// pointing down, as on the page). Null for a stretch without points.
export const pointAtFraction = (path, fraction) => {
  const { points, lengths, total } = path;
  if (!points.length) return null;
  if (points.length === 1) return { x: points[0][0], y: points[0][1], angle: 0 };
  const f = fraction > 1 ? 1 : fraction > 0 ? fraction : 0;
  const target = total * f;
  // The first line whose end reaches the target length.
  let lo = 1;
  let hi = points.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (lengths[mid] >= target) hi = mid;
    else lo = mid + 1;
  }
  const a = points[lo - 1];
  const b = points[lo];
  const len = lengths[lo] - lengths[lo - 1];
  const u = len > 0 ? Math.min(1, Math.max(0, (target - lengths[lo - 1]) / len)) : 0;
  return { x: a[0] + (b[0] - a[0]) * u, y: a[1] + (b[1] - a[1]) * u, angle: degrees(b[0] - a[0], b[1] - a[1]) };
};

// The direction at the start or the end of a stretch.
export const endAngle = (path, atEnd) => {
  const { points } = path;
  if (points.length < 2) return 0;
  const [a, b] = atEnd ? [points[points.length - 2], points[points.length - 1]] : [points[0], points[1]];
  return degrees(b[0] - a[0], b[1] - a[1]);
};
