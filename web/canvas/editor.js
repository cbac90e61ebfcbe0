// editor.js: the editing layer of the canvas page: selection, moving,
// resizing, rotating and scaling with snapping, drawing new elements, the
// stage's size handles and the arrow keys. Every finished gesture goes to
// the host as one command packet; while it lasts the page previews it on its
// own mirror and draws handles and guides in an overlay.

import { sceneToLocal, sceneCorners, boundsOf, geometryValues, withGeometry, computeBox, transformToParent, readTransform, mapPoint, planeProjection, project, invertProjection, turnedValues } from './geometry.js';
import { stageViewAngles } from './viewstate.js';
import { pickFromPath, handlePoints, hitHandle, HANDLE_AT, HANDLE_HALF } from './hittest.js';
import { clickSelection, marqueeSelection } from './selecting.js';
import { guidesNear, snapMoveNear } from './snapping.js';
import { packetContext, packet, geometryRecord, selectRecord, insertRecord, stageSizeRecord } from './editpackets.js';
import { freeformMode, freeformRecord, simplify, constrainLine } from './freeform.js';
import { hasMotionPath } from './bezier.js';
import { shapeDefaults } from '../player/shapes.js';

const SVG = 'http://www.w3.org/2000/svg';
const KEY_BURST_MS = 400;
const CLICK_PX = 3;
const DEFAULT_SIZE = 100;
const BLUE = '#2f7bf5';
// View px: how near the first point a click closes an outline, and how far
// a scribble may stray from its simplified form.
const CLOSE_PX = 6;
const SCRIBBLE_PX = 1.5;
// A gesture moves the elements themselves while it lasts up to this many;
// past it the outlines alone follow the pointer, and the elements go to
// their places on release.
const LIVE_ELEMENTS_MAX = 1000;
// Past this many outlines a move slides the outlines drawn at its start
// instead of drawing them again each frame.
const SLID_OUTLINES_MIN = 200;

// Drawing tools of the insert signals: element kind and shape type.
const DRAW_TOOLS = { insertRectangle: [5, 11], insertRoundedRect: [5, 12], insertEllipse: [5, 21] };

export const createEditor = ({ window, canvas }) => {
  const document = window.document;
  const viewport = document.getElementById('viewport');
  const stage = document.getElementById('stage');
  let mirror = null;
  let bridge = null;
  let drag = null;
  let drawTool = null;
  // Clicked points of a curve or drawn shape under way, in scene px.
  let building = null;
  let keyBurst = null;
  let guides = { x: null, y: null };
  let overlayFrame = 0;

  // ---- overlay ----
  const overlay = document.createElementNS(SVG, 'svg');
  overlay.id = 'edit-overlay';
  // A layer of its own: drawing the handles paints the overlay alone, not
  // the scene below it.
  overlay.setAttribute('style', 'position:fixed;left:0;top:0;width:100%;height:100%;pointer-events:none;z-index:6;overflow:visible;will-change:transform');
  document.body.appendChild(overlay);
  // The outlines of the elements are kept from one drawing to the next in a
  // group of their own: a drawing changes only the outlines that moved, so a
  // big selection is not made again, styled and laid out at every packet.
  // The group box and handles go before them, guides and sketches after.
  const layerBefore = document.createElementNS(SVG, 'g');
  const outlineLayer = document.createElementNS(SVG, 'g');
  // The outlines take their look from the group: each has its points and
  // id alone, less to make and to style for a big selection.
  for (const [k, v] of Object.entries({ fill: 'none', stroke: BLUE, 'stroke-width': 1 })) outlineLayer.setAttribute(k, String(v));
  const layerAfter = document.createElementNS(SVG, 'g');
  overlay.append(layerBefore, outlineLayer, layerAfter);
  const outlines = new Map();
  const overlayShown = () => layerBefore.firstChild !== null || outlineLayer.firstChild !== null || layerAfter.firstChild !== null;

  // A stage view or an orbit turns the stage in depth.
  const turned = () => {
    const [ax, ay] = stageViewAngles(canvas.viewState.stageView);
    const orbit = canvas.viewState.orbit ?? [0, 0];
    return ax + orbit[0] !== 0 || ay + orbit[1] !== 0;
  };
  // Where the turned stage's corners are drawn: zero-size probes at them,
  // read once and taken out again.
  const cornerPoints = () => {
    const w = stage.offsetWidth;
    const h = stage.offsetHeight;
    const probes = [[0, 0], [w, 0], [w, h], [0, h]].map(([x, y]) => {
      const probe = document.createElement('div');
      probe.setAttribute('style', `position:absolute;left:${x}px;top:${y}px;width:0;height:0;pointer-events:none`);
      stage.appendChild(probe);
      return probe;
    });
    const seen = probes.map((probe) => {
      const r = probe.getBoundingClientRect();
      return [r.left, r.top];
    });
    probes.forEach((probe) => probe.remove());
    return { scene: [[0, 0], [w, 0], [w, h], [0, h]], seen };
  };
  // Scene px to view px and back, from where the stage is drawn now. The
  // stage moves only when laid out again: its place is read once after
  // that, not after every drawing of the elements, where the read would lay
  // out the page between the drawing and the overlay.
  let placedMap = null;
  const stageMap = () => {
    if (drag?.map) return drag.map;
    placedMap ??= measureStage();
    return placedMap;
  };
  const measureStage = () => {
    const r = stage.getBoundingClientRect();
    if (turned() && stage.offsetWidth > 0 && stage.offsetHeight > 0) {
      // The frame is not turned: its width gives the zoom.
      const frame = stage.parentElement?.getBoundingClientRect();
      const zoom = frame && frame.width > 0 ? frame.width / stage.offsetWidth : 1;
      const { scene, seen } = cornerPoints();
      const proj = planeProjection(scene, seen);
      const back = proj && invertProjection(proj);
      if (back) return { left: r.left, top: r.top, zoom, proj, back };
    }
    const zoom = stage.offsetWidth > 0 ? r.width / stage.offsetWidth : 1;
    return { left: r.left, top: r.top, zoom: zoom || 1 };
  };
  const toView = (p, m = stageMap()) => (m.proj ? project(m.proj, p) ?? [NaN, NaN] : [m.left + p[0] * m.zoom, m.top + p[1] * m.zoom]);
  const toScene = (p, m = stageMap()) => (m.back ? project(m.back, p) ?? [NaN, NaN] : [(p[0] - m.left) / m.zoom, (p[1] - m.top) / m.zoom]);

  // Boxes where the elements are drawn, at the shown time, kept by the
  // view from one change to the next: a question looks at what it asks of.
  const placed = () => canvas.view.layout;
  const selectedIds = () => (mirror ? placed().selected() : []);

  const el = (name, attrs) => {
    const e = document.createElementNS(SVG, name);
    for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v));
    return e;
  };
  // Lines on the pixel grid stay one device pixel wide.
  const crisp = (v) => Math.round(v) + 0.5;

  // A selection of several elements is framed as one: the box around all
  // of them in scene px, its corners and side middles as handles, in view
  // px. Null for fewer than two (one element has its own frame).
  const selectionFrame = (ids, m) => {
    const entries = ids.map((id) => placed().get(id)).filter(Boolean);
    if (entries.length < 2) return null;
    // The union of the bounds the layout keeps of each.
    const b = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
    for (const { bounds } of entries) {
      b.left = Math.min(b.left, bounds.left);
      b.top = Math.min(b.top, bounds.top);
      b.right = Math.max(b.right, bounds.right);
      b.bottom = Math.max(b.bottom, bounds.bottom);
    }
    const at = (fx, fy) => toView([b.left + fx * (b.right - b.left), b.top + fy * (b.bottom - b.top)], m);
    const handles = {};
    for (const [name, [fx, fy]] of Object.entries(HANDLE_AT)) handles[name] = at(fx, fy);
    return { corners: [at(0, 0), at(1, 0), at(1, 1), at(0, 1)], handles };
  };

  // The handles, guides and sketches of a drawing, in order: the shapes of
  // the last drawing are kept where the same come again, their attributes
  // written where they changed. A drag draws the same shapes every frame,
  // and a shape made anew costs Qt WebEngine far more than a moved one.
  const shapes = (layer) => {
    let at = 0;
    return {
      put(name, attrs) {
        let e = layer.children[at];
        if (e?.localName !== name) {
          e = document.createElementNS(SVG, name);
          e.shownAttrs = {};
          layer.insertBefore(e, layer.children[at] ?? null);
        }
        at += 1;
        const shown = e.shownAttrs;
        for (const key in shown) {
          if (!(key in attrs)) {
            e.removeAttribute(key);
            delete shown[key];
          }
        }
        for (const key in attrs) {
          const text = String(attrs[key]);
          if (shown[key] !== text) {
            e.setAttribute(key, text);
            shown[key] = text;
          }
        }
      },
      // Takes away the shapes this drawing did not put.
      end() {
        while (layer.children.length > at) layer.lastChild.remove();
      },
    };
  };

  const drawOverlay = () => {
    overlayFrame = 0;
    const before = shapes(layerBefore);
    const after = shapes(layerAfter);
    overlay.style.transform = '';
    const drawn = new Set();
    const dropStale = () => {
      for (const [id, polygon] of outlines) {
        if (drawn.has(id)) continue;
        polygon.remove();
        outlines.delete(id);
      }
    };
    if (!mirror) {
      before.end();
      after.end();
      dropStale();
      return;
    }
    // Measured only when something is drawn: reading the stage's place
    // forces a layout, which a fresh scene's first frame can do without.
    let measured = null;
    const map = () => (measured ??= stageMap());
    const ids = selectedIds();
    // New outlines go in together.
    const fresh = document.createDocumentFragment();
    const group = ids.length > 1 ? selectionFrame(ids, map()) : null;
    if (group) {
      const straight = group.corners.every((p, i) => {
        const q = group.corners[(i + 1) % 4];
        return Math.abs(p[0] - q[0]) < 1e-6 || Math.abs(p[1] - q[1]) < 1e-6;
      });
      const fmt = (p) => (straight ? `${crisp(p[0])},${crisp(p[1])}` : `${p[0]},${p[1]}`);
      before.put('polygon', { points: group.corners.map(fmt).join(' '), fill: 'none', stroke: BLUE, 'stroke-width': 1, 'data-outline': 'selection' });
      for (const [name, [x, y]] of Object.entries(group.handles)) {
        before.put('rect', { x: crisp(x - HANDLE_HALF), y: crisp(y - HANDLE_HALF), width: 2 * HANDLE_HALF - 1, height: 2 * HANDLE_HALF - 1, fill: '#fff', stroke: BLUE, 'data-handle': name });
      }
    }
    before.end();
    for (const id of ids) {
      const entry = placed().get(id);
      if (!entry) continue;
      drawn.add(id);
      let polygon = outlines.get(id);
      // Laid out as when drawn, on a stage placed as then: as it is.
      if (polygon?.shownEntry === entry && polygon.shownMap === map() && ids.length > 1) continue;
      const pts = sceneCorners(entry).map((p) => toView(p, map()));
      const axisAligned = pts.every((p, i) => {
        const q = pts[(i + 1) % 4];
        return Math.abs(p[0] - q[0]) < 1e-6 || Math.abs(p[1] - q[1]) < 1e-6;
      });
      const fmt = (p) => (axisAligned ? `${crisp(p[0])},${crisp(p[1])}` : `${p[0]},${p[1]}`);
      const points = pts.map(fmt).join(' ');
      if (!polygon) {
        polygon = document.createElementNS(SVG, 'polygon');
        polygon.setAttribute('points', points);
        polygon.setAttribute('data-outline', String(id));
        polygon.shownPoints = points;
        outlines.set(id, polygon);
        fresh.appendChild(polygon);
      } else if (polygon.shownPoints !== points) {
        polygon.setAttribute('points', points);
        polygon.shownPoints = points;
      }
      polygon.shownEntry = entry;
      polygon.shownMap = map();
      if (ids.length !== 1 || entry.elem.locked === true) continue;
      const hp = handlePoints(entry, (p) => toView(p, map()));
      after.put('line', { x1: hp.n[0], y1: hp.n[1], x2: hp.rotate[0], y2: hp.rotate[1], stroke: BLUE, 'stroke-width': 1 });
      after.put('circle', { cx: hp.rotate[0], cy: hp.rotate[1], r: HANDLE_HALF, fill: '#fff', stroke: BLUE, 'data-handle': 'rotate' });
      for (const name of Object.keys(HANDLE_AT)) {
        const [x, y] = hp[name];
        after.put('rect', { x: crisp(x - HANDLE_HALF), y: crisp(y - HANDLE_HALF), width: 2 * HANDLE_HALF - 1, height: 2 * HANDLE_HALF - 1, fill: '#fff', stroke: BLUE, 'data-handle': name });
      }
    }
    outlineLayer.appendChild(fresh);
    const vr = [window.innerWidth, window.innerHeight];
    if (guides.x !== null) {
      const x = crisp(toView([guides.x, 0], map())[0]);
      after.put('line', { x1: x, y1: 0, x2: x, y2: vr[1], stroke: '#e0312f', 'stroke-width': 1, 'data-guide': 'x' });
    }
    if (guides.y !== null) {
      const y = crisp(toView([0, guides.y], map())[1]);
      after.put('line', { x1: 0, y1: y, x2: vr[0], y2: y, stroke: '#e0312f', 'stroke-width': 1, 'data-guide': 'y' });
    }
    const sketch = freeformSketch();
    if (sketch) {
      after.put('polyline', { points: sketch.map((p) => toView(p, map()).join(',')).join(' '), fill: 'none', stroke: BLUE, 'stroke-dasharray': '4 3', 'data-sketch': '' });
    } else if (drag?.kind === 'marquee' || drag?.kind === 'draw') {
      const a = toView(drag.from, map());
      const b = toView(drag.to ?? drag.from, map());
      after.put(drag.kind === 'draw' && drag.tool[1] === 21 ? 'ellipse' : 'rect', drag.kind === 'draw' && drag.tool[1] === 21
        ? { cx: (a[0] + b[0]) / 2, cy: (a[1] + b[1]) / 2, rx: Math.abs(b[0] - a[0]) / 2, ry: Math.abs(b[1] - a[1]) / 2, fill: 'rgba(47,123,245,0.08)', stroke: BLUE, 'stroke-dasharray': '4 3' }
        : { x: Math.min(a[0], b[0]), y: Math.min(a[1], b[1]), width: Math.abs(b[0] - a[0]), height: Math.abs(b[1] - a[1]), fill: 'rgba(47,123,245,0.08)', stroke: BLUE, 'stroke-dasharray': '4 3', 'data-sketch': '' });
    }
    after.end();
    dropStale();
  };
  // The outline a free-form tool has so far, null for the other tools.
  function freeformSketch() {
    if (building) return building.hover ? [...building.points, building.hover] : building.points;
    if (drag?.kind !== 'draw' || drag.tool[0] !== 11) return null;
    if (drag.points) return drag.points;
    return [drag.from, drag.to ?? drag.from];
  }
  const redraw = () => {
    if (!overlayFrame) overlayFrame = window.requestAnimationFrame(drawOverlay);
  };

  // ---- sending ----
  const send = (records, runOnly, text = '') => {
    const list = records.filter(Boolean);
    if (!bridge || !mirror || list.length === 0) return;
    bridge.submitCommandFromJS(JSON.stringify(packet(packetContext(mirror), list, text)), runOnly);
  };

  // Selection is run once, outside the undo history, and the page keeps
  // its own flags (no echo comes back).
  // What changes is what was selected and what is to be.
  const setSelection = (ids) => {
    const want = new Set(ids);
    const changed = new Set();
    const flip = (id, on) => {
      const elem = mirror.index.get(id)?.elem;
      if (!elem || (elem.selected === true) === on) return;
      elem.selected = on;
      changed.add(id);
    };
    for (const id of selectedIds()) if (!want.has(id)) flip(id, false);
    for (const id of want) flip(id, true);
    if (changed.size === 0) return;
    const flagged = placed().inTreeOrder([...changed]);
    canvas.view.drawElements(flagged, ['selected']);
    send(flagged.map((id) => selectRecord(id, mirror.index.get(id).elem.selected === true)), true);
    const list = selectedIds();
    bridge?.setFocusedItemId(list.length ? list[list.length - 1] : -1);
    redraw();
    canvas.selectionChanged?.();
  };

  // ---- gestures ----
  const pauseIfPlaying = () => {
    if (canvas.playing) bridge?.pauseTimeline();
  };

  const startElementsDrag = (kind, ids, from, extra = {}) => {
    pauseIfPlaying();
    // A gesture starts from the values drawn; the record is kept to go back to.
    const items = ids.map((id) => placed().get(id)).filter((e) => e && e.elem.locked !== true)
      .map((entry) => ({ entry, original: { ...entry.values }, record: { r: entry.elem.r, t: entry.elem.t } }));
    if (items.length === 0) return null;
    // The guides: the stage's, the breakpoints' and the edges of the shown
    // siblings that stay, looked up near the moving box at each step.
    const parents = new Set(items.map((i) => i.entry.parent));
    const siblings = placed().siblingEdges(parents, new Set(ids));
    const bp = mirror.breakpoints ?? {};
    const sizes = (list) => (Array.isArray(list) ? list.map((p) => p[1]).filter((s) => s > 0) : []);
    const lines = guidesNear(mirror.containerW, mirror.containerH, siblings, { h: sizes(bp.h), v: sizes(bp.v) });
    const bounds = boundsOf(items.flatMap((i) => sceneCorners(i.entry)));
    return { kind, from, to: from, items, lines, bounds, moved: false, turned: turned(), ...extra };
  };

  // A scene delta in the parent's coordinates (its linear part inverted).
  const parentDelta = (entry, [dx, dy]) => {
    const a = sceneToLocal(entry.parentToScene, [dx, dy]);
    const o = sceneToLocal(entry.parentToScene, [0, 0]);
    return a && o ? [a[0] - o[0], a[1] - o[1]] : [0, 0];
  };

  // The values of one element for the gesture at its present point.
  const gestureValues = (item, snapped) => {
    const { entry, original } = item;
    const kind = entry.elem.k;
    const tf = readTransform(original.t);
    const box = computeBox(original, entry.parentW, entry.parentH, kind);
    // In a turned view the translate and rotate tools work in depth.
    const viewDelta = drag.view && drag.viewTo ? [drag.viewTo[0] - drag.view[0], drag.viewTo[1] - drag.view[1]] : null;
    if (drag.turned && viewDelta && drag.kind === 'move' && (canvas.viewState.tools & 1) !== 0) return turnedValues('translate', tf, viewDelta, drag.map?.zoom ?? 1);
    if (drag.turned && viewDelta && drag.kind === 'rotate' && !drag.handle) return turnedValues('rotate', tf, viewDelta, drag.map?.zoom ?? 1);
    if (drag.kind === 'move') {
      const [ldx, ldy] = parentDelta(entry, snapped);
      // With the translate tool, and for an element with a Location
      // keyframe, the move is a translation: recorded, it is a key of the
      // motion path.
      if ((canvas.viewState.tools & 1) !== 0 || hasMotionPath(mirror.timeline, entry.elem.id)) {
        const out = {};
        if (ldx !== 0) out[84] = tf.tx + ldx;
        if (ldy !== 0) out[85] = tf.ty + ldy;
        return out;
      }
      const next = {};
      if (ldx !== 0) next.left = box.left + ldx;
      if (ldy !== 0) next.top = box.top + ldy;
      return geometryValues(original, kind, entry.parentW, entry.parentH, next);
    }
    if (drag.kind === 'rotate') {
      const w = box.width + 2 * box.border;
      const h = box.height + 2 * box.border;
      const o = mapPoint(entry.toScene, [tf.ox * w, tf.oy * h]);
      const a0 = Math.atan2(drag.from[1] - o[1], drag.from[0] - o[0]);
      const a1 = Math.atan2(drag.to[1] - o[1], drag.to[0] - o[0]);
      let deg = tf.rz + ((a1 - a0) * 180) / Math.PI;
      if (drag.shift) deg = Math.round(deg / 15) * 15;
      deg = Math.round(deg * 100) / 100;
      return deg === tf.rz ? {} : { 11: deg };
    }
    // resize or scale: the handle follows the pointer in element coordinates,
    // the opposite side stays where it is.
    const [fx, fy] = HANDLE_AT[drag.handle];
    const w = box.width + 2 * box.border;
    const h = box.height + 2 * box.border;
    const local = sceneToLocal(entry.toScene, drag.to);
    if (!local) return {};
    let nw = fx === 1 ? local[0] : fx === 0 ? w - local[0] : w;
    let nh = fy === 1 ? local[1] : fy === 0 ? h - local[1] : h;
    const lockRatio = drag.shift || entry.elem.aspectRatioLocked === true;
    if (lockRatio && w > 0 && h > 0) {
      const k = fx === 0.5 ? nh / h : fy === 0.5 ? nw / w : Math.max(nw / w, nh / h);
      nw = w * k;
      nh = h * k;
    }
    const min = 2 * box.border + 1;
    nw = Math.max(min, nw);
    nh = Math.max(min, nh);
    if (drag.kind === 'scale') {
      const out = {};
      if (nw !== w && w > 0) out[7] = Math.round(tf.sx * (nw / w) * 10000) / 100;
      if (nh !== h && h > 0) out[8] = Math.round(tf.sy * (nh / h) * 10000) / 100;
      return out;
    }
    const fixed = [1 - fx, 1 - fy];
    const before = mapPoint(transformToParent(box, tf, entry.parentBorder), [fixed[0] * w, fixed[1] * h]);
    const moved = { ...box, left: 0, top: 0, width: nw - 2 * box.border, height: nh - 2 * box.border };
    const after = mapPoint(transformToParent(moved, tf, entry.parentBorder), [fixed[0] * nw, fixed[1] * nh]);
    const next = {};
    if (nw !== w) next.width = moved.width;
    if (nh !== h) next.height = moved.height;
    const left = before[0] - after[0];
    const top = before[1] - after[1];
    if (Math.abs(left - box.left) > 1e-9) next.left = left;
    if (Math.abs(top - box.top) > 1e-9) next.top = top;
    return geometryValues(original, kind, entry.parentW, entry.parentH, next);
  };

  // The elements a gesture changes, drawn again alone: the rest of the
  // scene is as it was.
  const drawItems = (d) => canvas.view.drawElements(d.items.map((item) => item.entry.elem.id), ['r', 't']);
  // A move of many outlines slides the overlay drawn at its start by the
  // move, in view px; the next drawing of the overlay puts it back.
  const slides = (d) => d.kind === 'move' && !d.turned && d.items.length >= SLID_OUTLINES_MIN;

  // One preview a frame, however many pointer moves come in it.
  let previewFrame = 0;
  const schedulePreview = () => {
    if (!previewFrame) previewFrame = window.requestAnimationFrame(() => {
      previewFrame = 0;
      if (drag?.items) previewDrag();
    });
  };
  const cancelPreview = () => {
    if (previewFrame) window.cancelAnimationFrame(previewFrame);
    previewFrame = 0;
  };

  const previewDrag = () => {
    cancelPreview();
    let delta = [drag.to[0] - drag.from[0], drag.to[1] - drag.from[1]];
    guides = { x: null, y: null };
    if (drag.kind === 'move') {
      const snap = snapMoveNear(drag.bounds, delta[0], delta[1], drag.lines, { zoom: stageMap().zoom, enabled: canvas.viewState.snap && !drag.alt });
      delta = [snap.dx, snap.dy];
      guides = snap.guides;
    }
    drag.values = drag.items.map((item) => gestureValues(item, delta));
    drag.items.forEach((item, i) => {
      const live = withGeometry(item.original, drag.values[i]);
      item.entry.elem.r = live.r;
      if (live.t) item.entry.elem.t = live.t;
    });
    drag.drawnLive = drag.items.length <= LIVE_ELEMENTS_MAX;
    if (drag.drawnLive) drawItems(drag);
    else placed().touch(drag.items.map((item) => item.entry.elem.id), ['r', 't']);
    if (slides(drag) && overlayShown()) {
      const zoom = stageMap().zoom;
      if (overlayFrame) window.cancelAnimationFrame(overlayFrame);
      overlayFrame = 0;
      overlay.style.transform = `translate(${delta[0] * zoom}px, ${delta[1] * zoom}px)`;
      return;
    }
    redraw();
  };

  const restoreDrag = () => {
    cancelPreview();
    for (const { entry, record } of drag.items) {
      entry.elem.r = record.r;
      if (record.t === undefined) delete entry.elem.t;
      else entry.elem.t = record.t;
    }
    drawItems(drag);
  };

  const finishElementsDrag = () => {
    cancelPreview();
    const d = drag;
    drag = null;
    guides = { x: null, y: null };
    if (!d.moved || !d.values) {
      redraw();
      return;
    }
    // Elements that did not follow the pointer go to their places now, on
    // the page's own preview, before the host has answered.
    if (!d.drawnLive) drawItems(d);
    const ctx = packetContext(mirror);
    const records = d.items.map((item, i) => geometryRecord(item.entry.elem.id, [ctx.hLayoutId, ctx.vLayoutId], d.values[i]));
    send(records, false);
    redraw();
  };

  // A click draws the default 100 px box; a line then runs corner to corner.
  const clickedPoints = (p) => [p, [p[0] + DEFAULT_SIZE, p[1] + DEFAULT_SIZE]];

  const sendFreeform = (type, points, closed) => {
    send([freeformRecord(type, points, { closed })], false);
    redraw();
  };

  const finishBuilding = (closed) => {
    const b = building;
    building = null;
    drawTool = null;
    const distinct = b.points.filter((p, i) => i === 0 || Math.hypot(p[0] - b.points[i - 1][0], p[1] - b.points[i - 1][1]) > 1e-9);
    sendFreeform(b.type, distinct.length < 2 ? clickedPoints(b.points[0]) : b.points, closed);
  };

  const finishDraw = () => {
    const d = drag;
    drag = null;
    drawTool = null;
    if (d.tool[0] === 11) {
      if (!d.moved) sendFreeform(d.tool[1], clickedPoints(d.from), false);
      else if (d.points) sendFreeform(d.tool[1], simplify(d.points, SCRIBBLE_PX / d.map.zoom), false);
      else sendFreeform(d.tool[1], [d.from, d.shift ? constrainLine(d.from, d.to) : d.to], false);
      return;
    }
    let [x0, y0] = d.from;
    let [x1, y1] = d.moved ? d.to : [x0 + DEFAULT_SIZE, y0 + DEFAULT_SIZE];
    if (d.shift) {
      const side = Math.max(Math.abs(x1 - x0), Math.abs(y1 - y0));
      x1 = x0 + Math.sign(x1 - x0 || 1) * side;
      y1 = y0 + Math.sign(y1 - y0 || 1) * side;
    }
    const box = { l: Math.min(x0, x1), t: Math.min(y0, y1), w: Math.abs(x1 - x0), h: Math.abs(y1 - y0) };
    const [kind, shapeType] = d.tool;
    const extra = kind === 9 ? { adjustments: shapeDefaults(shapeType) ?? [] } : {};
    send([insertRecord(kind, box, shapeType, extra)], false);
    redraw();
  };

  const finishStage = () => {
    const d = drag;
    drag = null;
    if (!d.moved) return;
    const horizontal = d.handle.includes('e');
    const vertical = d.handle.includes('s');
    const b = mirror.breakpoints ?? {};
    const sizes = {
      0: Math.round(mirror.containerW + (horizontal ? d.to[0] - d.from[0] : 0)),
      1: Math.round(mirror.containerH + (vertical ? d.to[1] - d.from[1] : 0)),
    };
    for (const dir of [0, 1]) {
      if ((dir === 0 && !horizontal) || (dir === 1 && !vertical)) continue;
      const size = Math.min(10000, Math.max(20, sizes[dir]));
      const list = dir === 0 ? b.h : b.v;
      if (b.responsiveMode === true && Array.isArray(list) && list.length > 0) bridge?.setCurrentBreakpoint(dir, size);
      else send([stageSizeRecord(dir === 0, size)], true);
    }
  };

  const endDrag = (cancel) => {
    if (!drag) return;
    if (cancel) {
      if (drag.items) restoreDrag();
      if (drag.kind === 'draw') drawTool = null;
      drag = null;
      building = null;
      guides = { x: null, y: null };
      redraw();
      return;
    }
    if (drag.kind === 'marquee') {
      const a = drag.from;
      const b = drag.to;
      const rect = { left: Math.min(a[0], b[0]), top: Math.min(a[1], b[1]), right: Math.max(a[0], b[0]), bottom: Math.max(a[1], b[1]) };
      const hit = drag.moved ? placed().marquee(rect) : [];
      const { additive } = drag;
      drag = null;
      setSelection(marqueeSelection(selectedIds(), hit, additive));
      redraw();
    } else if (drag.kind === 'draw') finishDraw();
    else if (drag.kind === 'stage') finishStage();
    else finishElementsDrag();
  };

  // Whether a symbol instance paints at a view point. The stage is drawn by
  // the player's renderer, whose instances let the pointer through where
  // they paint nothing, so the browser's hit test answers. An instance
  // whose symbol is missing draws nothing: its box stands for it.
  const paintsAt = ([x, y]) => (elem) => {
    const node = canvas.view.node(elem.id);
    if (!node?.symbol) return true;
    return document.elementsFromPoint(x, y).some((hit) => node.el.contains(hit));
  };

  // A selected group with children is entered: a click picks inside it.
  const entered = (id) => placed().get(id)?.elem.selected === true && placed().get(id)?.elem.elems?.length > 0;

  // A right-click selects what it is on, as a click would, unless that is
  // selected already; either way it is the focused element, for which the
  // host's menu opens next (Edit Text, Edit Points).
  const selectForMenu = (event) => {
    if (drag || drawTool || building || keyBurst) return;
    const view = [event.clientX, event.clientY];
    const picked = pickFromPath(placed().hitPath(toScene(view), paintsAt(view)), entered);
    if (picked === null) return;
    if (placed().get(picked).elem.selected !== true) setSelection([picked]);
    else bridge?.setFocusedItemId(picked);
  };

  // The page selects elements, never its own content: a selection of the
  // document would paint the whole canvas as selected text. Only a text
  // being edited holds one.
  const inEditedText = (node) => (node?.nodeType === 1 ? node : node?.parentElement)?.isContentEditable === true;
  const dropPageSelection = (event) => {
    if (!inEditedText(event.target)) window.getSelection()?.removeAllRanges();
  };

  const onPointerDown = (event) => {
    dropPageSelection(event);
    if (!mirror || (canvas.viewState.tools & 8) !== 0) return;
    if (event.button === 2) {
      selectForMenu(event);
      return;
    }
    if (event.button !== 0) return;
    if (event.target.closest?.('.handle')) {
      drag = { kind: 'stage', handle: event.target.dataset.h, from: toScene([event.clientX, event.clientY]), moved: false };
      viewport.setPointerCapture?.(event.pointerId);
      event.preventDefault();
      return;
    }
    const m = stageMap();
    const view = [event.clientX, event.clientY];
    const point = toScene(view, m);
    // The gesture keeps the mapping it started with.
    const mods = { shift: event.shiftKey, alt: event.altKey, pointerId: event.pointerId, view, map: m };
    viewport.setPointerCapture?.(event.pointerId);
    event.preventDefault();
    if (drawTool && freeformMode(drawTool[1]) === 'points') {
      if (!building) building = { type: drawTool[1], points: [], map: m };
      const first = building.points[0];
      if (building.points.length >= 3 && Math.hypot(view[0] - toView(first, m)[0], view[1] - toView(first, m)[1]) <= CLOSE_PX) finishBuilding(true);
      else building.points.push(point);
      redraw();
      return;
    }
    if (drawTool) {
      drag = { kind: 'draw', tool: drawTool, from: point, to: point, moved: false, ...mods };
      if (freeformMode(drawTool[1]) === 'scribble') drag.points = [point];
      return;
    }
    const selected = selectedIds();
    if (selected.length === 1) {
      const entry = placed().get(selected[0]);
      if (entry && entry.elem.locked !== true) {
        const handle = hitHandle(handlePoints(entry, (p) => toView(p, m)), view);
        if (handle) {
          const tools = canvas.viewState.tools;
          const kind = handle === 'rotate' ? 'rotate' : (tools & 2) !== 0 ? 'scale' : 'resize';
          drag = startElementsDrag(kind, selected, point, { handle, ...mods });
          return;
        }
      }
    }
    // The handles of a frame around several elements hold the selection:
    // pressed, they move it, as a press on one of the elements does.
    const group = selected.length > 1 ? selectionFrame(selected, m) : null;
    if (group && !event.shiftKey && !event.ctrlKey && hitHandle(group.handles, view)) {
      drag = startElementsDrag((canvas.viewState.tools & 4) !== 0 ? 'rotate' : 'move', selected, point, mods);
      return;
    }
    const picked = pickFromPath(placed().hitPath(point, paintsAt(view)), entered);
    const additive = event.shiftKey || event.ctrlKey;
    const next = clickSelection(selected, picked, additive);
    if (picked === null) {
      setSelection(next);
      drag = { kind: 'marquee', from: point, to: point, moved: false, additive, ...mods };
      return;
    }
    if (!next.includes(picked)) {
      setSelection(next);
      return;
    }
    // The host's focused element is the one last clicked, also when it was
    // selected already (by the host, or with others).
    if (selected.includes(picked)) bridge?.setFocusedItemId(picked);
    else setSelection(next);
    drag = startElementsDrag((canvas.viewState.tools & 4) !== 0 ? 'rotate' : 'move', selectedIds(), point, mods);
  };

  const onPointerMove = (event) => {
    if (building) {
      building.hover = toScene([event.clientX, event.clientY], building.map);
      redraw();
      return;
    }
    if (!drag) return;
    const view = [event.clientX, event.clientY];
    drag.to = toScene(view);
    drag.viewTo = view;
    drag.points?.push(drag.to);
    drag.alt = event.altKey;
    drag.shift = event.shiftKey;
    if (!drag.moved) {
      const start = drag.view ?? toView(drag.from);
      if (Math.hypot(view[0] - start[0], view[1] - start[1]) < CLICK_PX) return;
      drag.moved = true;
    }
    if (drag.items) schedulePreview();
    else redraw();
  };

  const onPointerUp = (event) => {
    if (!drag) return;
    if (event.clientX !== undefined && drag.moved) {
      drag.to = toScene([event.clientX, event.clientY]);
      drag.viewTo = [event.clientX, event.clientY];
      if (drag.items) previewDrag();
    }
    endDrag(false);
  };

  const onDoubleClick = (event) => {
    if (building) {
      finishBuilding(false);
      return;
    }
    if (!mirror || drawTool) return;
    const view = [event.clientX, event.clientY];
    const path = placed().hitPath(toScene(view), paintsAt(view));
    const id = pickFromPath(path, entered);
    if (id !== null && placed().get(id)?.elem.k === 7) bridge?.editSymbol(id);
    else if (id === null && mirror.symbolResourceId !== -1) bridge?.endEditSymbol();
    else if (id !== null) canvas.elementDoubleClicked?.(id);
  };

  // Arrow keys: 1 px, 10 with Shift; a burst of presses is one packet.
  const flushKeys = () => {
    if (!keyBurst) return;
    window.clearTimeout(keyBurst.timer);
    const d = keyBurst.drag;
    keyBurst = null;
    drag = d;
    finishElementsDrag();
  };
  const onKeyDown = (event) => {
    // Select All is the editor's, on the elements; when its key reaches the
    // page, the page's own would select the document.
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'a' && !inEditedText(event.target)) {
      event.preventDefault();
      return;
    }
    if (!mirror || event.target.isContentEditable) return;
    if (event.key === 'Escape') {
      if (drag) endDrag(true);
      else if (drawTool) {
        drawTool = null;
        building = null;
        redraw();
      } else setSelection([]);
      return;
    }
    const steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] }[event.key];
    if (!steps || drag) return;
    const ids = selectedIds();
    if (ids.length === 0) return;
    event.preventDefault();
    if (!keyBurst) {
      const d = startElementsDrag('move', ids, [0, 0]);
      if (!d) return;
      keyBurst = { drag: d, timer: 0 };
    }
    const step = event.shiftKey ? 10 : 1;
    const d = keyBurst.drag;
    d.to = [d.to[0] + steps[0] * step, d.to[1] + steps[1] * step];
    d.moved = true;
    d.alt = true;
    drag = d;
    previewDrag();
    drag = null;
    window.clearTimeout(keyBurst.timer);
    keyBurst.timer = window.setTimeout(flushKeys, KEY_BURST_MS);
  };

  viewport.addEventListener('pointerdown', onPointerDown);
  viewport.addEventListener('pointermove', onPointerMove);
  viewport.addEventListener('pointerup', onPointerUp);
  viewport.addEventListener('dblclick', onDoubleClick);
  window.addEventListener('keydown', onKeyDown);
  document.addEventListener('selectstart', (event) => {
    if (!inEditedText(event.target)) event.preventDefault();
  });
  window.addEventListener('scroll', redraw, true);
  window.addEventListener('resize', redraw);

  const startDrawing = (tool) => {
    endDrag(true);
    building = null;
    drawTool = tool;
  };
  const signals = {
    cancelBuildingItem: () => {
      if (drag?.kind === 'draw') endDrag(true);
      drawTool = null;
      building = null;
      redraw();
    },
    insertShape: (n) => {
      if (freeformMode(n)) startDrawing([11, n]);
      else if (Number.isInteger(n) && n >= 11 && n <= 101 && shapeDefaults(n)) startDrawing([9, n]);
    },
  };
  for (const [name, tool] of Object.entries(DRAW_TOOLS)) signals[name] = () => startDrawing(tool);

  return {
    signals,
    sceneChanged: (next) => {
      drag = null;
      building = null;
      keyBurst = null;
      mirror = next;
      placedMap = null;
      redraw();
    },
    packetApplied: () => {
      redraw();
    },
    // The view has drawn: the frames go where the elements are drawn now,
    // in the same frame (a seek or a play step moves them).
    viewDrawn: () => {
      if (!overlayShown() && !(mirror && placed().hasSelection())) return;
      if (overlayFrame) window.cancelAnimationFrame(overlayFrame);
      drawOverlay();
    },
    // The stage was laid out again (a zoom, a fit, a scroll, a resize): the
    // boxes in scene px hold, their place in the view does not.
    laidOut: () => {
      placedMap = null;
      if (!overlayShown() && !(mirror && placed().hasSelection())) return;
      if (overlayFrame) window.cancelAnimationFrame(overlayFrame);
      drawOverlay();
    },
    connected: (object) => {
      bridge = object;
    },
    // A gesture under way ends as if released; a key burst is sent.
    flush: () => {
      flushKeys();
      if (drag) endDrag(false);
    },
    redrawNow: () => {
      drawOverlay();
    },
    get drawing() {
      return drawTool;
    },
  };
};
