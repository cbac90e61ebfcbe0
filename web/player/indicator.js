// indicator.js: the built-in loading indicator, drawn on a canvas.
//
// Settings (the runtime JSON of the indicator settings):
//   diameter  size of the whole indicator in px (default 60)
//   density   number of marks around the circle (default 9, at least 1)
//   range     the part of the circle that the fading trail covers behind
//             the leading mark, 0 to 1 (default 1: the trail goes all round)
//   speed     turns per second (default 1; 0 stands still)
//   color     the marks' colour, "#rrggbb" (default "#2090e6")
//   shape     "oval" round dots, "spiral" dots that grow along the trail,
//             "square" square dots, "rect" thin bars pointing outwards,
//             "roundRect" the same bars with round ends (default "oval")

export const indicatorDefaults = Object.freeze({ diameter: 60, density: 9, range: 1, speed: 1, color: '#2090e6', shape: 'oval' });
const shapes = ['oval', 'spiral', 'square', 'rect', 'roundRect'];

// Settings from untrusted JSON: each value checked, defaults for the rest.
export const readIndicator = (props) => {
  const p = props && typeof props === 'object' ? props : {};
  const d = indicatorDefaults;
  const finite = (v, lo, hi, fallback) => (Number.isFinite(v) ? Math.min(hi, Math.max(lo, v)) : fallback);
  return {
    diameter: finite(p.diameter, 4, 2000, d.diameter),
    density: Math.round(finite(p.density, 1, 360, d.density)),
    range: finite(p.range, 0, 1, d.range),
    speed: finite(p.speed, 0, 100, d.speed),
    color: typeof p.color === 'string' && /^#[0-9a-f]{6}$/i.test(p.color) ? p.color : d.color,
    shape: shapes.includes(p.shape) ? p.shape : d.shape,
  };
};

// The marks at time `seconds`: centre, angle, size factor and opacity each.
export const indicatorMarks = (settings, seconds) => {
  const { diameter, density, range, speed, shape } = settings;
  const lead = Math.floor(seconds * speed * density) % density;
  const radius = diameter / 2;
  const markSize = Math.max(1, (Math.PI * diameter) / density / 2.2);
  const trail = Math.max(1, Math.round(range * density));
  const marks = [];
  for (let i = 0; i < density; i++) {
    const behind = (lead - i + density) % density;
    const alpha = behind < trail ? 1 - behind / trail : 0;
    const angle = (i / density) * 2 * Math.PI - Math.PI / 2;
    const size = shape === 'spiral' ? markSize * (0.3 + 0.7 * (1 - behind / density)) : markSize;
    const r = radius - markSize / 2;
    marks.push({ x: radius + r * Math.cos(angle), y: radius + r * Math.sin(angle), angle, size, alpha: Math.max(alpha, 0.12) });
  }
  return marks;
};

const drawMark = (g, shape, m) => {
  g.save();
  g.translate(m.x, m.y);
  g.rotate(m.angle);
  g.globalAlpha = m.alpha;
  g.beginPath();
  if (shape === 'oval' || shape === 'spiral') g.arc(0, 0, m.size / 2, 0, 2 * Math.PI);
  else if (shape === 'square') g.rect(-m.size / 2, -m.size / 2, m.size, m.size);
  else {
    const len = m.size * 1.6;
    const thick = m.size / 2.5;
    if (shape === 'roundRect' && g.roundRect) g.roundRect(-len / 2, -thick / 2, len, thick, thick / 2);
    else g.rect(-len / 2, -thick / 2, len, thick);
  }
  g.fill();
  g.restore();
};

// A live indicator: `el` is its canvas; the setters redraw it.
export class LoadingIndicator {
  constructor(document, props) {
    this.settings = readIndicator(props);
    this.el = document.createElement('canvas');
    this.el.className = 'murel-indicator';
    this.view = document.defaultView;
    this.start = this.view?.performance?.now() ?? 0;
    this.resize();
    this.frame = this.frame.bind(this);
  }

  resize() {
    const ratio = this.view?.devicePixelRatio || 1;
    const size = this.settings.diameter;
    this.el.width = Math.ceil(size * ratio);
    this.el.height = Math.ceil(size * ratio);
    this.el.style.width = `${size}px`;
    this.el.style.height = `${size}px`;
    this.draw();
  }

  set(key, value) {
    this.settings = readIndicator({ ...this.settings, [key]: value });
    this.resize();
  }

  setDiameter(v) { this.set('diameter', Number(v)); }
  setDensity(v) { this.set('density', Number(v)); }
  setRange(v) { this.set('range', Number(v)); }
  setSpeed(v) { this.set('speed', Number(v)); }
  setColor(v) { this.set('color', String(v)); }
  setShape(v) { this.set('shape', String(v)); }

  draw(now = this.start) {
    const g = this.el.getContext?.('2d');
    if (!g) return;
    const ratio = this.el.width / this.settings.diameter;
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.clearRect(0, 0, this.settings.diameter, this.settings.diameter);
    g.fillStyle = this.settings.color;
    for (const m of indicatorMarks(this.settings, (now - this.start) / 1000)) drawMark(g, this.settings.shape, m);
  }

  frame(now) {
    if (!this.running) return;
    this.draw(now);
    this.view.requestAnimationFrame(this.frame);
  }

  play() {
    if (this.running || !this.view) return;
    this.running = true;
    this.view.requestAnimationFrame(this.frame);
  }

  stop() {
    this.running = false;
  }
}
