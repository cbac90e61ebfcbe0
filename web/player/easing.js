// easing.js: every easing curve the model stores (QEasingCurve types 0–46),
// computed from the same equations Qt uses, with Qt's default parameters
// (Elastic amplitude 1 and period 0.3, Back overshoot 1.70158, Bounce
// amplitude 1). Types 45 and 46 are the model's two fixed spline curves.

const { sin, cos, pow, sqrt, asin, abs, PI } = Math;
const HALF_PI = PI / 2;
const f32 = Math.fround;

const ELASTIC_AMPLITUDE = 1;
const ELASTIC_PERIOD = 0.3;
const BACK_OVERSHOOT = 1.70158;
const BOUNCE_AMPLITUDE = 1;

// Out-In: the Out curve on the first half, the In curve on the second.
const outIn = (inF, outF) => (t) => (t < 0.5 ? outF(2 * t) / 2 : inF(2 * t - 1) / 2 + 0.5);

const quad = {
  in: (t) => t * t,
  out: (t) => -t * (t - 2),
  inOut: (t) => {
    t *= 2;
    if (t < 1) return (t * t) / 2;
    t -= 1;
    return -0.5 * (t * (t - 2) - 1);
  },
};
const cubic = {
  in: (t) => t * t * t,
  out: (t) => {
    t -= 1;
    return t * t * t + 1;
  },
  inOut: (t) => {
    t *= 2;
    if (t < 1) return 0.5 * t * t * t;
    t -= 2;
    return 0.5 * (t * t * t + 2);
  },
};
const quart = {
  in: (t) => t * t * t * t,
  out: (t) => {
    t -= 1;
    return -(t * t * t * t - 1);
  },
  inOut: (t) => {
    t *= 2;
    if (t < 1) return 0.5 * t * t * t * t;
    t -= 2;
    return -0.5 * (t * t * t * t - 2);
  },
};
const quint = {
  in: (t) => t * t * t * t * t,
  out: (t) => {
    t -= 1;
    return t * t * t * t * t + 1;
  },
  inOut: (t) => {
    t *= 2;
    if (t < 1) return 0.5 * t * t * t * t * t;
    t -= 2;
    return 0.5 * (t * t * t * t * t + 2);
  },
};
const sine = {
  in: (t) => (t === 1 ? 1 : 1 - cos(t * HALF_PI)),
  out: (t) => sin(t * HALF_PI),
  inOut: (t) => -0.5 * (cos(PI * t) - 1),
};
// Qt's exponential curves are scaled by 1.001 so that they meet 0 and 1.
const expo = {
  in: (t) => (t === 0 || t === 1 ? t : pow(2, 10 * (t - 1)) - 0.001),
  out: (t) => (t === 1 ? 1 : 1.001 * (1 - pow(2, -10 * t))),
  inOut: (t) => {
    if (t === 0) return 0;
    if (t === 1) return 1;
    t *= 2;
    if (t < 1) return 0.5 * pow(2, 10 * (t - 1)) - 0.0005;
    return 0.5 * 1.0005 * (2 - pow(2, -10 * (t - 1)));
  },
};
const circ = {
  in: (t) => -(sqrt(1 - t * t) - 1),
  out: (t) => {
    t -= 1;
    return sqrt(1 - t * t);
  },
  inOut: (t) => {
    t *= 2;
    if (t < 1) return -0.5 * (sqrt(1 - t * t) - 1);
    t -= 2;
    return 0.5 * (sqrt(1 - t * t) + 1);
  },
};

// Elastic: b start, c change, over a duration of 1.
const elasticIn = (t, b, c, a, p) => {
  if (t === 0) return b;
  if (t === 1) return b + c;
  let s;
  if (a < abs(c)) {
    a = c;
    s = p / 4;
  } else {
    s = (p / (2 * PI)) * asin(c / a);
  }
  t -= 1;
  return -(a * pow(2, 10 * t) * sin(((t - s) * (2 * PI)) / p)) + b;
};
const elasticOut = (t, c, a, p) => {
  if (t === 0) return 0;
  if (t === 1) return c;
  let s;
  if (a < c) {
    a = c;
    s = p / 4;
  } else {
    s = (p / (2 * PI)) * asin(c / a);
  }
  return a * pow(2, -10 * t) * sin(((t - s) * (2 * PI)) / p) + c;
};
const elasticInOut = (t, a, p) => {
  if (t === 0) return 0;
  t *= 2;
  if (t === 2) return 1;
  let s;
  if (a < 1) {
    a = 1;
    s = p / 4;
  } else {
    s = (p / (2 * PI)) * asin(1 / a);
  }
  if (t < 1) return -0.5 * (a * pow(2, 10 * (t - 1)) * sin(((t - 1 - s) * (2 * PI)) / p));
  return a * pow(2, -10 * (t - 1)) * sin(((t - 1 - s) * (2 * PI)) / p) * 0.5 + 1;
};
const elastic = (a, p) => ({
  in: (t) => elasticIn(t, 0, 1, a, p),
  out: (t) => elasticOut(t, 1, a, p),
  inOut: (t) => elasticInOut(t, a, p),
  outIn: (t) => (t < 0.5 ? elasticOut(2 * t, 0.5, a, p) : elasticIn(2 * t - 1, 0.5, 0.5, a, p)),
});

// Qt scales the in-out overshoot by a float constant.
const BACK_IN_OUT_SCALE = f32(1.525);
const back = (s) => ({
  in: (t) => t * t * ((s + 1) * t - s),
  out: (t) => {
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
  },
  inOut: (t) => {
    t *= 2;
    const k = s * BACK_IN_OUT_SCALE;
    if (t < 1) return 0.5 * (t * t * ((k + 1) * t - k));
    t -= 2;
    return 0.5 * (t * t * ((k + 1) * t + k) + 2);
  },
});

const bounceOut = (t, c, a) => {
  if (t === 1) return c;
  if (t < 4 / 11) return c * (7.5625 * t * t);
  if (t < 8 / 11) {
    t -= 6 / 11;
    return -a * (1 - (7.5625 * t * t + 0.75)) + c;
  }
  if (t < 10 / 11) {
    t -= 9 / 11;
    return -a * (1 - (7.5625 * t * t + 0.9375)) + c;
  }
  t -= 21 / 22;
  return -a * (1 - (7.5625 * t * t + 0.984375)) + c;
};
const bounce = (a) => {
  const inB = (t) => 1 - bounceOut(1 - t, 1, a);
  const outB = (t) => bounceOut(t, 1, a);
  return {
    in: inB,
    out: outB,
    inOut: (t) => (t < 0.5 ? inB(2 * t) / 2 : t === 1 ? 1 : outB(2 * t - 1) / 2 + 0.5),
    outIn: (t) => (t < 0.5 ? bounceOut(2 * t, 0.5, a) : 1 - bounceOut(2 - 2 * t, 0.5, a)),
  };
};

const sinProgress = (v) => sin(v * PI - HALF_PI) / 2 + 0.5;
const smoothMix = (v) => Math.min(Math.max(1 - v * 2 + 0.3, 0), 1);
const inCurve = (t) => {
  const mix = smoothMix(t);
  return sinProgress(t) * mix + t * (1 - mix);
};
const outCurve = (t) => {
  const mix = smoothMix(1 - t);
  return sinProgress(t) * mix + t * (1 - mix);
};
const sineCurve = (t) => (sin(t * PI * 2 - HALF_PI) + 1) / 2;
const cosineCurve = (t) => (cos(t * PI * 2 - HALF_PI) + 1) / 2;

// A chain of cubic Bezier segments from (0, 0): [c1, c2, end] per segment.
// y is found for x by solving the segment's x(t) = x.
const bezierChain = (segments) => {
  const parts = [];
  let start = [0, 0];
  for (const [c1, c2, end] of segments) {
    parts.push([start, c1, c2, end]);
    start = end;
  }
  const coord = (p, i, t) => {
    const u = 1 - t;
    return u * u * u * p[0][i] + 3 * u * u * t * p[1][i] + 3 * u * t * t * p[2][i] + t * t * t * p[3][i];
  };
  const tForX = (p, x) => {
    // x(t) of an easing segment rises with t, so bisection always converges;
    // Newton steps make it fast.
    let lo = 0;
    let hi = 1;
    let t = (x - p[0][0]) / (p[3][0] - p[0][0] || 1);
    for (let i = 0; i < 60; ++i) {
      const fx = coord(p, 0, t) - x;
      if (abs(fx) < 1e-12) break;
      if (fx > 0) hi = t;
      else lo = t;
      const u = 1 - t;
      const dx = 3 * u * u * (p[1][0] - p[0][0]) + 6 * u * t * (p[2][0] - p[1][0]) + 3 * t * t * (p[3][0] - p[2][0]);
      let next = dx !== 0 ? t - fx / dx : NaN;
      if (!(next > lo && next < hi)) next = (lo + hi) / 2;
      t = next;
    }
    return t;
  };
  return (x) => {
    const p = parts.find((s) => x <= s[3][0]) || parts[parts.length - 1];
    return coord(p, 1, tForX(p, x));
  };
};

// Kochanek–Bartels points [[x, y], tension, continuity, bias] to the Bezier
// segments Qt draws through them.
const tcbToBezier = (points) => {
  const segments = [];
  const n = points.length;
  for (let i = 1; i < n; ++i) {
    const [p0, t0, c0] = points[i - 1];
    const [p3, t1, c1] = points[i];
    let b0 = -1;
    let b1 = 1;
    let before = [0, 0];
    let after = [0, 0];
    if (i > 1) {
      before = points[i - 2][0];
      b0 = points[i - 1][3];
    }
    if (i < n - 1) {
      after = points[i + 1][0];
      b1 = points[i][3];
    }
    const d0 = [0, 1].map((k) => 0.5 * (1 - t0) * ((1 + b0) * (1 + c0) * (p0[k] - before[k]) + (1 - b0) * (1 - c0) * (p3[k] - p0[k])));
    const d1 = [0, 1].map((k) => 0.5 * (1 - t1) * ((1 + b1) * (1 - c1) * (p3[k] - p0[k]) + (1 - b1) * (1 + c1) * (after[k] - p3[k])));
    segments.push([[0, 1].map((k) => (3 * p0[k] + d0[k]) / 3), [0, 1].map((k) => (3 * p3[k] - d1[k]) / 3), p3]);
  }
  return segments;
};

const bezierSpline = bezierChain([[[0.4, 0.1], [0.6, 0.9], [1, 1]]]);
const tcbSpline = bezierChain(
  tcbToBezier([
    [[0, 0], 0, 0, 0],
    [[0.3, 0.4], 0.2, 1, -0.2],
    [[0.7, 0.6], -0.2, 1, 0.2],
    [[1, 1], 0, 0, 0],
  ]),
);

const family = (f) => [f.in, f.out, f.inOut, f.outIn || outIn(f.in, f.out)];

// Qt pins the Back curves to their exact ends, where the formulas are off
// by a rounding error.
const pinEnds = (curve) => (t) => (t === 0 || t === 1 ? t : curve(t));

// Index = QEasingCurve::Type.
const curves = [
  (t) => t,
  ...family(quad),
  ...family(cubic),
  ...family(quart),
  ...family(quint),
  ...family(sine),
  ...family(expo),
  ...family(circ),
  ...family(elastic(ELASTIC_AMPLITUDE, ELASTIC_PERIOD)),
  ...family(back(BACK_OVERSHOOT)).map(pinEnds),
  ...family(bounce(BOUNCE_AMPLITUDE)),
  inCurve,
  outCurve,
  sineCurve,
  cosineCurve,
  bezierSpline,
  tcbSpline,
];

export const EASING_TYPES = curves.length;

// The eased value of progress for an easing type; progress is clamped to
// [0, 1] as Qt does. Unknown types ease linearly, as the model reads them.
export const ease = (type, progress) => {
  const t = progress > 1 ? 1 : progress > 0 ? progress : 0;
  const curve = curves[type] || curves[0];
  return curve(t);
};

// The curve of a type as a function of progress.
export const easingCurve = (type) => (progress) => ease(type, progress);
