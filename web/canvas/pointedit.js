// pointedit.js: shaping on the canvas page: the anchors and handles of a
// free-form shape in point-editing mode, the motion path of a selected
// element that moves along one, and the adjustment handles of a selected
// predefined shape. A drag previews on the mirror and ends in one packet;
// a double-click on a segment inserts an anchor, Alt+click removes one.

import { sceneToLocal, mapPoint, geometryValues } from './geometry.js';
import { packetContext, packet, geometryRecord } from './editpackets.js';
import {
  readPath, pathText, isClosed, segments, nearestOnPath, insertAnchor, removeAnchor, moveAnchor, straighten, setOpen, boxOf,
  motionAnchors, hasMotionPath, moveAnchorRecord, removeAnchorRecord, motionInsertRecords, pathRecord, editPointRecord, adjustmentRecord,
} from './bezier.js';
import { adjustmentHandles, dragAdjustment } from './adjustments.js';

const SVG = 'http://www.w3.org/2000/svg';
const BLUE = '#2f7bf5';
const PATH_GREEN = '#1a9f56';
const R = 4;
const CLICK_PX = 3;
const LINE_TYPES = new Set([590, 591, 592]);

export const createPointEditing = ({ window, canvas }) => {
  const document = window.document;
  const stage = document.getElementById('stage');
  let bridge = null;
  let mirror = null;
  // Free-form shapes in point-editing mode, and the anchor last touched.
  const pointEdit = new Set();
  let current = null;
  let drag = null;
  let frame = 0;

  const overlay = document.createElementNS(SVG, 'svg');
  overlay.id = 'shape-overlay';
  // A layer of its own: drawing the handles paints the overlay alone, not
  // the scene below it.
  overlay.setAttribute('style', 'position:fixed;left:0;top:0;width:100%;height:100%;pointer-events:none;z-index:7;overflow:visible;will-change:transform');
  document.body.appendChild(overlay);

  const el = (name, attrs) => {
    const e = document.createElementNS(SVG, name);
    for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, String(v));
    return e;
  };
  const stageMap = () => {
    const r = stage.getBoundingClientRect();
    const zoom = stage.offsetWidth > 0 ? r.width / stage.offsetWidth : 1;
    return { left: r.left, top: r.top, zoom: zoom || 1 };
  };
  const toView = ([x, y], m) => [m.left + x * m.zoom, m.top + y * m.zoom];
  const toScene = ([x, y], m) => [(x - m.left) / m.zoom, (y - m.top) / m.zoom];
  // Boxes where the elements are drawn, at the shown time, kept by the view.
  const placed = () => canvas.view.layout;

  const send = (records, text, runOnly = false) => {
    const list = records.filter(Boolean);
    if (!bridge || !mirror || list.length === 0) return;
    bridge.submitCommandFromJS(JSON.stringify(packet(packetContext(mirror), list, text)), runOnly);
  };

  // ---- what is shaped ----
  // Box px of an element to scene px and back.
  const boxMap = (entry) => ({
    to: (p) => mapPoint(entry.toScene, p).slice(0, 2),
    from: (p) => sceneToLocal(entry.toScene, p),
  });
  // Motion-path points (the Location value, a translation in the parent)
  // drawn through the element's centre.
  const motionMap = (entry) => {
    const w = entry.box.width + 2 * entry.border;
    const h = entry.box.height + 2 * entry.border;
    const ox = entry.box.left + entry.parentBorder + w / 2;
    const oy = entry.box.top + entry.parentBorder + h / 2;
    return {
      to: ([x, y]) => mapPoint(entry.parentToScene, [x + ox, y + oy]).slice(0, 2),
      from: (p) => {
        const q = sceneToLocal(entry.parentToScene, p);
        return q ? [q[0] - ox, q[1] - oy] : null;
      },
    };
  };

  const freeformAnchors = (elem) => (elem.k === 11 && Array.isArray(elem.s) ? readPath(elem.s[1]) : null);
  const isMotion = (id) => hasMotionPath(mirror?.timeline, id);

  // Whether any element could have something shaped on screen: one in
  // point-editing mode, or a selected shape or element on a motion path.
  const shapedAny = () => {
    for (const id of pointEdit) if (mirror.index.get(id)?.elem.k === 11) return true;
    for (const id of placed().selected()) {
      const elem = mirror.index.get(id)?.elem;
      if (elem && elem.locked !== true && elem.k === 9 && Array.isArray(elem.s) && Number.isInteger(elem.s[0])) return true;
    }
    return hasSelectedMotion();
  };
  // Motion paths are few: looked for from the timeline's side, not once
  // for each selected element.
  const hasSelectedMotion = () => {
    const ids = new Set(Array.isArray(mirror.timeline?.raw?.motionElems) ? mirror.timeline.raw.motionElems : []);
    for (const a of Array.isArray(mirror.timeline?.anims) ? mirror.timeline.anims : []) if (Number.isInteger(a.el)) ids.add(a.el);
    for (const id of ids) {
      const elem = mirror.index.get(id)?.elem;
      if (elem && elem.selected === true && elem.locked !== true && isMotion(id)) return true;
    }
    return false;
  };

  // Every shaped thing on screen now: {kind, id, entry, anchors | values, map}.
  const targets = () => {
    const out = [];
    if (!mirror || (pointEdit.size === 0 && !placed().hasSelection())) return out;
    if (!shapedAny()) return out;
    // What is selected or edited, in the order of the scene.
    const ids = placed().inTreeOrder([...new Set([...pointEdit, ...placed().selected()])]);
    for (const id of ids) {
      const entry = placed().get(id);
      if (!entry) continue;
      const { elem } = entry;
      if (!entry.visible) continue;
      if (pointEdit.has(id) && elem.k === 11) {
        const anchors = drag?.kind === 'point' && drag.id === id ? drag.anchors : freeformAnchors(elem);
        if (anchors) out.push({ kind: 'point', id, entry, anchors, map: boxMap(entry) });
        continue;
      }
      if (elem.selected !== true || elem.locked === true) continue;
      if (isMotion(id)) {
        const anchors = drag?.kind === 'motion' && drag.id === id ? drag.anchors : motionAnchors(mirror.timeline.anims, id);
        if (anchors.length) out.push({ kind: 'motion', id, entry, anchors, map: motionMap(entry) });
      }
      if (elem.k === 9 && Array.isArray(elem.s) && Number.isInteger(elem.s[0])) {
        const values = drag?.kind === 'adjust' && drag.id === id ? drag.values : elem.s[1];
        const points = adjustmentHandles(elem.s[0], values, entry.box.width, entry.box.height);
        if (points.length) out.push({ kind: 'adjust', id, entry, type: elem.s[0], values, points, map: boxMap(entry) });
      }
    }
    return out;
  };

  // ---- drawing ----
  const draw = () => {
    frame = 0;
    overlay.replaceChildren();
    // The stage is measured only when there is something to draw.
    let m = null;
    const v = (p, map) => toView(map.to(p), (m ??= stageMap()));
    for (const t of targets()) {
      if (t.kind === 'adjust') {
        t.points.forEach((p, k) => {
          const [x, y] = v(p, t.map);
          const d = el('path', { d: `M ${x} ${y - 5} L ${x + 5} ${y} L ${x} ${y + 5} L ${x - 5} ${y} Z`, fill: '#ffd400', stroke: '#7a5c00', 'data-adjust': `${t.id}:${k}` });
          d.style.pointerEvents = 'auto';
          d.style.cursor = 'pointer';
          overlay.appendChild(d);
        });
        continue;
      }
      const color = t.kind === 'motion' ? PATH_GREEN : BLUE;
      const closed = t.kind === 'point' && isClosed(t.anchors);
      const segs = segments(t.anchors, closed);
      const d = segs.map(([i, j]) => {
        const a = t.anchors[i];
        const b = t.anchors[j];
        const p0 = v([a.x, a.y], t.map);
        const p1 = v(a.c2, t.map);
        const p2 = v(b.c1, t.map);
        const p3 = v([b.x, b.y], t.map);
        return `M ${p0.join(' ')} C ${p1.join(' ')} ${p2.join(' ')} ${p3.join(' ')}`;
      }).join(' ');
      // A wide invisible stroke takes the double-clicks on segments.
      const hitLine = el('path', { d, fill: 'none', stroke: 'transparent', 'stroke-width': 10, 'data-segments': `${t.kind}:${t.id}` });
      hitLine.style.pointerEvents = 'stroke';
      overlay.append(el('path', { d, fill: 'none', stroke: color, 'stroke-width': 1, 'data-path': `${t.kind}:${t.id}` }), hitLine);
      t.anchors.forEach((a, i) => {
        const p = v([a.x, a.y], t.map);
        for (const [which, h] of [['c1', a.c1], ['c2', a.c2]]) {
          if (Math.abs(h[0] - a.x) < 1e-9 && Math.abs(h[1] - a.y) < 1e-9) continue;
          const q = v(h, t.map);
          overlay.appendChild(el('line', { x1: p[0], y1: p[1], x2: q[0], y2: q[1], stroke: color, 'stroke-width': 1 }));
          const c = el('circle', { cx: q[0], cy: q[1], r: R - 1, fill: color, 'data-handle': `${t.kind}:${t.id}:${i}:${which}` });
          c.style.pointerEvents = 'auto';
          overlay.appendChild(c);
        }
        const sq = el('rect', {
          x: p[0] - R, y: p[1] - R, width: 2 * R, height: 2 * R, fill: current?.id === t.id && current.index === i ? color : '#fff', stroke: color,
          'data-handle': `${t.kind}:${t.id}:${i}:p`,
        });
        sq.style.pointerEvents = 'auto';
        overlay.appendChild(sq);
      });
    }
  };
  const redraw = () => {
    if (!frame) frame = window.requestAnimationFrame(draw);
  };

  const findTarget = (kind, id) => {
    return targets().find((t) => t.kind === kind && t.id === id) ?? null;
  };

  // ---- finishing ----
  // A free-form path back to its box: anchors moved so their box starts at
  // 0, 0, the element's geometry following when the box changed.
  const sendPath = (t, anchors) => {
    const box = boxOf(anchors);
    const { entry } = t;
    const records = [];
    let list = anchors;
    const moved = Math.abs(box.l) > 1e-6 || Math.abs(box.t) > 1e-6;
    const resized = Math.abs(box.w - entry.box.width) > 1e-6 || Math.abs(box.h - entry.box.height) > 1e-6;
    if (moved || resized) {
      list = anchors.map((a) => moveAnchor(a, -box.l, -box.t));
      const shift = [box.l, box.t];
      const values = geometryValues(entry.elem, entry.elem.k, entry.parentW, entry.parentH, {
        ...(moved ? { left: entry.box.left + shift[0], top: entry.box.top + shift[1] } : {}),
        ...(resized ? { width: box.w, height: box.h } : {}),
      });
      const ctx = packetContext(mirror);
      records.push(geometryRecord(t.id, [ctx.hLayoutId, ctx.vLayoutId], values));
    }
    records.unshift(pathRecord(t.id, list));
    // The page keeps its path (the model does not echo it back).
    if (Array.isArray(entry.elem.s) && pathText(list)) entry.elem.s = [entry.elem.s[0], JSON.parse(pathText(list)), ...entry.elem.s.slice(2)];
    send(records, 'Edit Points');
    canvas.view.drawElements([t.id], ['s']);
    redraw();
  };

  const finishDrag = () => {
    const d = drag;
    drag = null;
    if (!d || !d.moved) {
      redraw();
      return;
    }
    const t = findTarget(d.kind, d.id) ?? d.target;
    if (d.kind === 'point') sendPath(t, d.anchors);
    else if (d.kind === 'motion') {
      const a = d.anchors[d.index];
      send([moveAnchorRecord(d.id, a.index, a)], '');
    } else if (d.kind === 'adjust') {
      if (Array.isArray(t.entry.elem.s)) t.entry.elem.s = [t.entry.elem.s[0], d.values.slice()];
      send([adjustmentRecord(d.id, d.values)], '');
      canvas.view.drawElements([d.id], ['s']);
    }
    redraw();
  };

  // ---- input ----
  const parseTag = (text) => {
    const [kind, id, index, which] = String(text).split(':');
    return { kind, id: Number(id), index: Number(index), which };
  };

  const onPointerDown = (event) => {
    const tag = event.target?.dataset?.handle ?? event.target?.dataset?.adjust;
    if (!tag || event.button !== 0) return;
    event.preventDefault();
    event.stopPropagation();
    const m = stageMap();
    if (event.target.dataset.adjust) {
      const [id, k] = tag.split(':').map(Number);
      const t = findTarget('adjust', id);
      if (!t) return;
      drag = { kind: 'adjust', id, k, target: t, values: t.values?.slice() ?? [], map: m, from: [event.clientX, event.clientY], moved: false };
      overlay.setPointerCapture?.(event.pointerId);
      return;
    }
    const h = parseTag(tag);
    const t = findTarget(h.kind, h.id);
    if (!t || !t.anchors[h.index]) return;
    current = { id: h.id, index: h.index };
    // Alt+click removes an anchor the path can spare; on one it cannot
    // (a motion path's only key, say) Alt is the Alt of a drag.
    if (event.altKey && h.which === 'p' && t.anchors.length > 2) {
      if (h.kind === 'point') sendPath(t, removeAnchor(t.anchors, h.index));
      else if (h.kind === 'motion') send([removeAnchorRecord(h.id, t.anchors[h.index].index)], '');
      current = null;
      redraw();
      return;
    }
    drag = { kind: h.kind, id: h.id, index: h.index, which: h.which, target: t, anchors: t.anchors.map((a) => ({ ...a })), start: t.anchors[h.index], map: m, from: [event.clientX, event.clientY], moved: false };
    // The overlay is redrawn under the drag: it holds the capture itself.
    overlay.setPointerCapture?.(event.pointerId);
    redraw();
  };

  const onPointerMove = (event) => {
    if (!drag) return;
    const view = [event.clientX, event.clientY];
    if (!drag.moved && Math.hypot(view[0] - drag.from[0], view[1] - drag.from[1]) < CLICK_PX) return;
    drag.moved = true;
    const t = drag.target;
    const local = t.map.from(toScene(view, drag.map));
    if (!local || !local.every(Number.isFinite)) return;
    if (drag.kind === 'adjust') {
      drag.values = dragAdjustment(t.type, t.values, t.entry.box.width, t.entry.box.height, drag.k, local);
      t.entry.elem.s = [t.type, drag.values.slice()];
      canvas.view.drawElements([drag.id], ['s']);
      redraw();
      return;
    }
    const a = drag.start;
    let next;
    if (drag.which === 'p') next = moveAnchor(a, local[0] - a.x, local[1] - a.y);
    else next = { ...a, [drag.which]: [local[0], local[1]] };
    drag.anchors[drag.index] = next;
    if (drag.kind === 'point' && Array.isArray(t.entry.elem.s)) {
      const text = pathText(drag.anchors);
      if (text) {
        t.entry.elem.s = [t.entry.elem.s[0], JSON.parse(text), ...t.entry.elem.s.slice(2)];
        canvas.view.drawElements([drag.id], ['s']);
      }
    }
    redraw();
  };

  const onDoubleClick = (event) => {
    const tag = event.target?.dataset?.segments;
    if (!tag) return;
    event.preventDefault();
    event.stopPropagation();
    const [kind, idText] = tag.split(':');
    const id = Number(idText);
    const t = findTarget(kind, id);
    if (!t) return;
    const local = t.map.from(toScene([event.clientX, event.clientY], stageMap()));
    if (!local) return;
    const hit = nearestOnPath(t.anchors, local, kind === 'point' && isClosed(t.anchors));
    if (!hit || hit.t <= 1e-6 || hit.t >= 1 - 1e-6) return;
    if (kind === 'point') {
      const { anchors } = insertAnchor(t.anchors, hit.from, hit.to, hit.t);
      sendPath(t, anchors);
    } else send(motionInsertRecords(id, t.anchors, hit.from, hit.to, hit.t), '');
  };

  overlay.addEventListener('pointerdown', onPointerDown);
  overlay.addEventListener('pointermove', onPointerMove);
  overlay.addEventListener('pointerup', finishDrag);
  overlay.addEventListener('pointercancel', () => {
    drag = null;
    canvas.view.repaint();
    redraw();
  });
  overlay.addEventListener('dblclick', onDoubleClick);
  window.addEventListener('scroll', redraw, true);
  window.addEventListener('resize', redraw);

  // ---- host requests ----
  const freeform = (id) => {
    const hit = mirror?.index.get(id);
    return hit && hit.elem.k === 11 ? hit.elem : null;
  };
  const reshape = (id, change) => {
    const elem = freeform(id);
    const anchors = elem && freeformAnchors(elem);
    if (!anchors || anchors.length < 2) return;
    const entry = placed().get(id);
    if (entry) sendPath({ id, entry }, change(anchors));
  };
  const signals = {
    editPoint: (id, on) => {
      const elem = freeform(id);
      if (!elem || (Array.isArray(elem.s) && LINE_TYPES.has(elem.s[0]))) return;
      if (on === true) pointEdit.add(id);
      else pointEdit.delete(id);
      elem.editPoint = on === true;
      current = null;
      send([editPointRecord(id, on === true)], '', true);
      redraw();
    },
    openPath: (id, closed) => reshape(id, (anchors) => setOpen(anchors, closed === true)),
    straightSegment: (id) => reshape(id, (anchors) => {
      if (current?.id === id && anchors[current.index]) return straighten(anchors, current.index);
      return anchors.reduce((list, _, i) => straighten(list, i), anchors);
    }),
  };

  return {
    signals,
    connected: (object) => {
      bridge = object;
    },
    sceneChanged: (next) => {
      mirror = next;
      drag = null;
      current = null;
      pointEdit.clear();
      if (mirror) {
        for (const { elem } of mirror.index.values()) if (elem.k === 11 && elem.editPoint === true) pointEdit.add(elem.id);
      }
      redraw();
    },
    packetApplied: () => {
      redraw();
    },
    // The page's own click changed the selection: handles of what is
    // selected now.
    selectionChanged: () => {
      redraw();
    },
    // The view has drawn: handles go where the elements are drawn now.
    viewDrawn: () => {
      if (!overlay.firstChild && targets().length === 0) return;
      if (frame) window.cancelAnimationFrame(frame);
      draw();
    },
    flush: () => {
      if (drag) finishDrag();
    },
    redrawNow: () => {
      draw();
    },
    get pointEditing() {
      return [...pointEdit];
    },
  };
};
