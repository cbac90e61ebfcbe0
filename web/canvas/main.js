// main.js: the design canvas page. Opens the channel to the host's
// "mucanvas_<id>" object, keeps the scene mirror from its packets, draws it
// with the view and keeps the view state (zoom, fitting, rulers, tools).
// Editing layers (selection, text editing) register with
// window.MurelCanvas.addLayer and are asked to flush before the page
// reports its tasks finished.

import { createMirror, applyPacket } from './mirror.js';
import { packetList, readNotice } from './packets.js';
import { createView } from './view.js';
import { whenCanvasId, openCanvasChannel, connectSignals } from './channel.js';
import { createViewState, clampZoom, layoutStage, sceneOffset, wheelZoom, wheelNotches, scrollForAnchor, mapToScene, stageViewAngles, openingScroll, RULER } from './viewstate.js';
import { drawRuler, loadLabelFont, rulerColors, breakpointMarks, rulerScene, markAt, rulerDragRecord, rulerClickRecord, rulerMenuArgs } from './rulers.js';
import { packetContext, packet } from './editpackets.js';
import { createClock } from '../player/clock.js';
import { nextFrame } from './frame.js';
import { webFontServiceBase, projectLinks } from './links.js';
import { createEditor } from './editor.js';
import { createTextEditing } from './textedit.js';
import { createPointEditing } from './pointedit.js';
import { pageTheme } from '../welcome/theme.js';
import canvasCss from './canvas.css';

const log = (...args) => console.warn('Murel canvas:', ...args);
const byId = (id) => document.getElementById(id);
const params = new URLSearchParams(window.location.search);
const theme = pageTheme(window.location.search);
document.documentElement.dataset.theme = theme;
// The page's own style sheet, ahead of the project's rules.
{
  const own = document.createElement('style');
  own.id = 'canvas-css';
  own.textContent = canvasCss;
  document.head.insertBefore(own, document.getElementById('output-css'));
}

const ui = {
  viewport: byId('viewport'),
  content: byId('content'),
  frame: byId('stage-frame'),
  stage: byId('stage'),
  rulerTop: byId('ruler-top'),
  rulerLeft: byId('ruler-left'),
  corner: byId('ruler-corner'),
  outputCss: byId('output-css'),
};

let bridge = null;
let mirror = null;
const vs = createViewState();
const layers = [];
const clock = createClock(window);
let stopPlay = null;
let reported = { offset: null, scroll: null, zoom: null };
let layoutFrame = null;
let lastLayout = null;
// The symbol and scene shown, and whether it has just been opened.
let shownSceneKey = null;
let openedScene = false;
// A page made ahead, before its view was laid out, learns its id late; the
// view may still change size while the first scene opens. Until the author
// moves the scroll or the zoom, such a page opens that scene again at each
// new size: where a page loaded in the laid-out view would have opened it.
let madeAhead = false;
let opening = null;
// Where scene 0 lies on each ruler and at what zoom, as last drawn; a
// breakpoint being dragged along one.
let rulerMap = { h: 0, v: 0, zoom: 1 };
// Where and at what zoom the stage was last laid out, as one key: the
// editing layers move their frames only when it changes.
let lastPlaced = '';
let rulerDrag = null;
// A layout due ran just before the view's drawing of this frame.
let laidOutFirst = false;

const mediaUntold = [];
const view = createView({
  window,
  stage: ui.stage,
  hooks: {
    // Media of a scene handed ahead may load before the channel is open:
    // the host hears of them once it is.
    mediaLoaded: (id, w, h, ms) => {
      if (bridge) bridge.updateMediaProps(id, w, h, ms);
      else mediaUntold.push([id, w, h, ms]);
    },
    // A layout due in this frame reads the page's layout: before the
    // drawing writes, the read finds it clean and the frame lays out once.
    // Redrawing some elements moves nothing the stage's placement reads.
    beforeDraw: ({ some }) => {
      laidOutFirst = some && layoutFrame !== null;
      if (laidOutFirst) layout();
    },
    // After a whole drawing the stage is laid out again in the same frame
    // when a layout was due; the editing layers follow every drawing.
    drawn: ({ some }) => {
      if (!some && laidOutFirst) layout();
      else if (!some) scheduleLayout();
      laidOutFirst = false;
      layers.forEach((l) => l.viewDrawn?.());
    },
  },
});

// ---- stage geometry ----

const rulersShown = () => vs.ruler;

const layout = () => {
  layoutFrame?.();
  layoutFrame = null;
  document.body.classList.toggle('rulers', rulersShown());
  const w = mirror ? mirror.containerW : 0;
  const h = mirror ? mirror.containerH : 0;
  const viewW = ui.viewport.clientWidth;
  const viewH = ui.viewport.clientHeight;
  const place = layoutStage({ viewW, viewH, boxW: ui.viewport.offsetWidth, boxH: ui.viewport.offsetHeight, stageW: w, stageH: h, zoom: vs.zoom, fit: vs.fit });
  lastLayout = place;
  ui.content.style.width = `${place.contentW}px`;
  ui.content.style.height = `${place.contentH}px`;
  ui.frame.style.left = `${place.left}px`;
  ui.frame.style.top = `${place.top}px`;
  ui.frame.style.width = `${w * place.zoom}px`;
  ui.frame.style.height = `${h * place.zoom}px`;
  ui.stage.style.width = `${w}px`;
  ui.stage.style.height = `${h}px`;
  const reopen = opening && mirror && (opening.viewW !== viewW || opening.viewH !== viewH) && opening.zoom === place.zoom &&
    opening.scroll[0] === ui.viewport.scrollLeft && opening.scroll[1] === ui.viewport.scrollTop;
  if ((openedScene || reopen) && mirror) {
    // A scene just opened starts with its stage in view, not the margin.
    const first = openedScene;
    openedScene = false;
    [ui.viewport.scrollLeft, ui.viewport.scrollTop] = openingScroll(place, w, h, viewW, viewH);
    // The view's size with the scene's content in it: scroll bars that the
    // content brings are no new size of the view at the next layout.
    if (madeAhead && (first || reopen)) {
      opening = { viewW: ui.viewport.clientWidth, viewH: ui.viewport.clientHeight, zoom: place.zoom, scroll: [ui.viewport.scrollLeft, ui.viewport.scrollTop] };
    }
  } else if (opening && (opening.zoom !== place.zoom || opening.scroll[0] !== ui.viewport.scrollLeft || opening.scroll[1] !== ui.viewport.scrollTop)) {
    opening = null;
  }
  const [ax, ay] = stageViewAngles(vs.stageView);
  const rx = ax + vs.orbit[0];
  const ry = ay + vs.orbit[1];
  ui.stage.style.transform = `scale(${place.zoom})${rx || ry ? ` rotateX(${rx}deg) rotateY(${ry}deg)` : ''}`;
  document.body.classList.toggle('turned', Boolean(rx || ry));
  document.body.classList.toggle('auto-keyframe', vs.autoKeyframe);
  document.body.classList.toggle('container-handles', vs.containerHandler);
  document.body.classList.toggle('orbit-tool', (vs.tools & 8) !== 0);
  const offset = sceneOffset(place, rulersShown());
  const scroll = [ui.viewport.scrollLeft, ui.viewport.scrollTop];
  if (rulersShown()) {
    const dragged = (key, marks) => {
      if (rulerDrag?.key !== key || !rulerDrag.moved) return marks;
      return [...marks.filter((m) => m !== rulerDrag.size), rulerDrag.to];
    };
    const marksH = dragged('h', breakpointMarks(mirror?.breakpoints, 'h'));
    const marksV = dragged('v', breakpointMarks(mirror?.breakpoints, 'v'));
    rulerMap = { h: offset[0] - RULER - scroll[0], v: offset[1] - RULER - scroll[1], zoom: place.zoom };
    drawRulerOnce(ui.rulerTop, { horizontal: true, length: Math.max(0, window.innerWidth - RULER), origin: offset[0] - RULER - scroll[0], zoom: place.zoom, marks: marksH, ratio: window.devicePixelRatio || 1 });
    drawRulerOnce(ui.rulerLeft, { horizontal: false, length: Math.max(0, window.innerHeight - RULER), origin: offset[1] - RULER - scroll[1], zoom: place.zoom, marks: marksV, ratio: window.devicePixelRatio || 1 });
  }
  report(offset, scroll, place.zoom);
  // The stage may now be drawn at another zoom or place: the editing layers
  // draw their frames from it in the same frame.
  const placed = `${place.zoom} ${offset} ${scroll} ${rx} ${ry} ${viewW} ${viewH} ${w} ${h}`;
  if (placed !== lastPlaced) {
    lastPlaced = placed;
    layers.forEach((l) => l.laidOut?.());
  }
};

// A ruler is drawn again only when what it shows changed: every edit lays
// the stage out again, and most move nothing the rulers show.
const rulerDrawn = new WeakMap();
const drawRulerOnce = (canvas, options) => {
  const key = `${options.length} ${options.origin} ${options.zoom} ${options.ratio} ${options.marks.join(',')}`;
  if (rulerDrawn.get(canvas) === key) return;
  rulerDrawn.set(canvas, key);
  drawRuler(canvas, { ...options, colors: rulerColors[theme] });
};

// At most one report of each kind a frame, and only when it changed.
const report = (offset, scroll, zoom) => {
  if (!bridge) return;
  if (vs.fit && reported.zoom !== zoom) {
    reported.zoom = zoom;
    vs.zoom = zoom;
    bridge.setZoomFactor(zoom);
  }
  if (!reported.offset || reported.offset[0] !== offset[0] || reported.offset[1] !== offset[1]) {
    reported.offset = offset;
    bridge.setSceneOffset(offset[0], offset[1]);
  }
  if (!reported.scroll || reported.scroll[0] !== scroll[0] || reported.scroll[1] !== scroll[1]) {
    reported.scroll = scroll;
    bridge.setScrollValue(scroll[0], scroll[1]);
  }
};

const scheduleLayout = () => {
  if (!layoutFrame) layoutFrame = nextFrame(window, layout);
};

// ---- time ----

const stopPlayback = () => {
  stopPlay?.();
  stopPlay = null;
};
const play = (t) => {
  stopPlayback();
  let time = Number.isFinite(t) ? t : 0;
  view.seek(time);
  stopPlay = clock.add((ms) => {
    time += ms;
    const end = view.duration;
    if (time >= end) {
      time = end;
      stopPlayback();
    }
    view.seek(time);
  });
};

// ---- scene and packets ----

// The scene of a packet in the mirror and the view; null for none.
const openScene = (hasScene, text) => {
  stopPlayback();
  mirror = hasScene ? createMirror(text) : null;
  if (hasScene && !mirror) log('skipping a scene packet that cannot be read');
  if (mirror) {
    vs.containerHandler = mirror.showContainerHandler;
    vs.tools = mirror.transformTools;
    vs.autoKeyframe = mirror.autoAddKeyframe;
    if (mirror.view.zoomFactor !== undefined) vs.zoom = clampZoom(mirror.view.zoomFactor);
    if (mirror.view.fitToViewport !== undefined) vs.fit = mirror.view.fitToViewport;
    if (mirror.view.showRuler !== undefined) vs.ruler = mirror.view.showRuler;
    if (mirror.view.snapEnabled !== undefined) vs.snap = mirror.view.snapEnabled;
    ui.outputCss.textContent = mirror.outputCss;
  } else ui.outputCss.textContent = '';
  document.body.classList.toggle('no-scene', !mirror);
  const sceneKey = mirror ? `${mirror.symbolResourceId}/${mirror.scene?.id}` : null;
  if (sceneKey !== shownSceneKey) {
    // Only the first scene of a page made ahead follows the view's sizes.
    if (shownSceneKey !== null || sceneKey === null) madeAhead = false;
    opening = null;
    openedScene = sceneKey !== null;
  }
  shownSceneKey = sceneKey;
  // The stage is placed in the frame before the scene is drawn into it, so
  // that measuring the view does not lay out the new scene twice.
  scheduleLayout();
  view.show(mirror);
  refreshLinks();
  layers.forEach((l) => l.sceneChanged?.(mirror));
};
// The host hears of each scene of its own drawn.
const showScene = (hasScene, text) => {
  openScene(hasScene, text);
  if (mirror) afterDrawn(() => bridge?.sceneDrawn());
};

// A page made ahead gets the scene of the project being opened before it
// learns its id (sendSceneAhead), with a token: it builds the scene and lays
// it out while the host finishes the open. Once connected it asks with the
// token; the host answers currentSceneKept when that scene is still its own,
// else sends its scene. Until either comes, the page takes no packets, as it
// took none before it had a scene; a scene whose text is the same finds its
// drawing done.
let sceneAhead = null;
let aheadToken = null;
const showSceneAhead = (text, token) => {
  if (bridge || typeof text !== 'string') return;
  openScene(true, text);
  if (!mirror) return;
  sceneAhead = text;
  aheadToken = typeof token === 'string' && token !== '' ? token : null;
  view.flushNow();
  layout();
};
// The host hands a large scene in pieces, each a script of its own, and
// then names its token.
let aheadPieces = [];
const addSceneAheadPiece = (piece) => {
  if (typeof piece === 'string') aheadPieces.push(piece);
};
const showSceneAheadPieces = (token) => {
  const text = aheadPieces.join('');
  aheadPieces = [];
  showSceneAhead(text, token);
};
const keepSceneAhead = () => {
  sceneAhead = null;
  aheadToken = null;
  scheduleLayout();
  afterDrawn(() => bridge?.sceneDrawn());
};
const onSceneChanged = (hasScene, text) => {
  const ahead = sceneAhead;
  sceneAhead = null;
  aheadToken = null;
  if (hasScene && text === ahead && mirror) {
    keepSceneAhead();
    return;
  }
  showScene(hasScene, text);
};
// A confirmation of another scene than the one held: the page asks for
// the host's scene as any page does.
const onSceneKept = (token) => {
  if (sceneAhead !== null && aheadToken !== null && token === aheadToken && mirror) keepSceneAhead();
  else bridge?.sendSceneDataToJS();
};
// The first ask once connected.
const askScene = (object) => {
  if (sceneAhead !== null && aheadToken !== null) object.sendSceneDataToJSHolding(aheadToken);
  else object.sendSceneDataToJS();
};

// After the frame that shows what the page holds now; a hidden page draws
// no frame, so it tells at once.
const afterDrawn = (fn) => {
  if (document.hidden) setTimeout(fn);
  else requestAnimationFrame(() => setTimeout(fn));
};

// One dataChangedToJS call: what a command tells the page, in order; each
// packet as if it came alone, the time and the end of the command as their
// own signals would. The view draws from the mirror alone, and the notes of
// the call's packets already name all they changed: a repaint asked after
// them would only compare every other element with what it shows.
const onPackets = (text) => {
  let noted = false;
  for (const packet of packetList(text)) {
    if (!mirror || sceneAhead !== null) return;
    const notice = readNotice(packet);
    if (notice) {
      if (notice.time !== undefined) handlers.setCurrentTime(notice.time);
      if (notice.updateScenePos) handlers.needUpdateScenePos();
      if (notice.repaint && !noted) handlers.needRepaint();
      if (notice.drawnTicket) afterDrawn(() => bridge?.packetsDrawn(notice.drawnTicket));
      continue;
    }
    const note = applyPacket(mirror, packet);
    if (!note) continue;
    noted = true;
    view.changed(note);
    if (note.resources.length) refreshLinks();
    if (note.stage) scheduleLayout();
    layers.forEach((l) => l.packetApplied?.(note, mirror));
  }
};

// Web fonts and the project's style sheets, as links in the head.
const webFontBase = webFontServiceBase(params.get('webFontBaseUrl'));
const refreshLinks = () => {
  for (const link of document.querySelectorAll('link[data-project]')) link.remove();
  if (!mirror) return;
  for (const href of projectLinks([...mirror.resources.values()], webFontBase)) {
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = href;
    link.dataset.project = '';
    document.head.appendChild(link);
  }
};

// ---- tasks ----

// The answer names the host's request: a ticket that is not a whole number
// the host could have sent is answered with nothing.
const finishAllTask = async (ticket) => {
  if (!Number.isSafeInteger(ticket) || ticket < 1) {
    log('a request to finish came without its ticket');
    return;
  }
  if (rulerDrag) onRulerUp();
  for (const layer of layers) {
    try {
      await layer.flush?.();
    } catch (error) {
      log('an editing layer failed to finish its work', error);
    }
  }
  view.flushNow();
  bridge?.onAllTaskFinished(ticket);
};

// ---- input ----

const pointerOf = (event) => [event.clientX, event.clientY];

const onWheel = (event) => {
  if (!event.ctrlKey) return;
  event.preventDefault();
  if (!mirror || !lastLayout) return;
  const pointer = pointerOf(event);
  const scroll = [ui.viewport.scrollLeft, ui.viewport.scrollTop];
  const before = sceneOffset(lastLayout, rulersShown());
  const scenePoint = mapToScene(pointer, before, scroll, lastLayout.zoom);
  if (vs.fit) {
    vs.fit = false;
    bridge?.setFitToViewport(false);
  }
  vs.zoom = wheelZoom(lastLayout.zoom, wheelNotches(event));
  bridge?.setZoomFactor(vs.zoom);
  layout();
  const after = sceneOffset(lastLayout, rulersShown());
  const [sx, sy] = scrollForAnchor(scenePoint, pointer, after, lastLayout.zoom);
  ui.viewport.scrollLeft = sx;
  ui.viewport.scrollTop = sy;
  layout();
};

// Leaving the fit: the margins come back around the stage at the same
// zoom; the view scrolls by them so that the stage stays where it was.
const keepStageInPlace = () => {
  const before = sceneOffset(lastLayout, rulersShown());
  const shown = [before[0] - ui.viewport.scrollLeft, before[1] - ui.viewport.scrollTop];
  layout();
  const after = sceneOffset(lastLayout, rulersShown());
  ui.viewport.scrollLeft = after[0] - shown[0];
  ui.viewport.scrollTop = after[1] - shown[1];
  layout();
};

let orbitFrom = null;
const onPointerDown = (event) => {
  if ((vs.tools & 8) === 0 || event.button !== 0) return;
  orbitFrom = { x: event.clientX, y: event.clientY, orbit: vs.orbit.slice() };
  ui.viewport.setPointerCapture?.(event.pointerId);
};
const onPointerMove = (event) => {
  if (!orbitFrom) return;
  vs.orbit = [orbitFrom.orbit[0] - (event.clientY - orbitFrom.y) / 2, orbitFrom.orbit[1] + (event.clientX - orbitFrom.x) / 2];
  scheduleLayout();
};
const onPointerUp = () => {
  orbitFrom = null;
};

// ---- channel ----

const handlers = {
  currentSceneChanged: onSceneChanged,
  currentSceneKept: onSceneKept,
  dataChangedToJS: onPackets,
  play: (t) => play(t),
  pause: (t) => {
    stopPlayback();
    view.seek(t);
  },
  setCurrentTime: (t) => {
    if (stopPlay) return;
    view.seek(t);
  },
  autoKeyframeModeChanged: (on) => {
    vs.autoKeyframe = on === true;
    scheduleLayout();
  },
  zoomFactorChanged: (z) => {
    vs.zoom = clampZoom(z);
    reported.zoom = null;
    scheduleLayout();
  },
  fitToViewportChanged: (fit) => {
    const leaving = vs.fit && fit !== true;
    vs.fit = fit === true;
    reported.zoom = null;
    if (leaving && mirror && lastLayout) keepStageInPlace();
    else scheduleLayout();
  },
  rulerVisibilityChanged: (show) => {
    vs.ruler = show === true;
    scheduleLayout();
  },
  snapEnabledChanged: (on) => {
    vs.snap = on === true;
  },
  containerHandlerVisibilityChanged: (show) => {
    vs.containerHandler = show === true;
    scheduleLayout();
  },
  transformToolChanged: (tools) => {
    vs.tools = Number.isInteger(tools) ? tools : 0;
    if ((vs.tools & 8) === 0) orbitFrom = null;
    scheduleLayout();
  },
  changeStageView: (mode) => {
    if (!Number.isInteger(mode) || mode < 0 || mode > 3) return;
    vs.stageView = mode;
    if (mode === 3) vs.orbit = [0, 0];
    scheduleLayout();
  },
  finishAllTask,
  needRepaint: () => view.repaint(),
  needUpdateScenePos: () => scheduleLayout(),
};

// Signals the editing layers take (text editing, drawing, points).
const layerSignals = ['textEditShortcutsChanged', 'execTextEditorCommand', 'startEditText', 'stopEditText', 'editPoint', 'openPath',
  'straightSegment', 'requestEditHtml', 'requestSendCurrentTextFormat', 'cancelBuildingItem', 'insertRectangle', 'insertRoundedRect',
  'insertEllipse', 'insertShape'];
for (const name of layerSignals) {
  handlers[name] = (...args) => layers.forEach((l) => l.signals?.[name]?.(...args));
}

const start = (id) => {
  openCanvasChannel(params.get('webChannelBaseUrl'), id, { WebSocket: window.WebSocket, QWebChannel: window.QWebChannel }, () => {
    bridge = null;
    log('the web channel closed');
  }, window.canvasScope)
    .then((object) => {
      bridge = object;
      connectSignals(object, handlers);
      object.getDoubleClickToEditText((text) => view.setPlaceholder(text));
      layers.forEach((l) => l.connected?.(object));
      askScene(object);
      for (const args of mediaUntold.splice(0)) object.updateMediaProps(...args);
      object.onTextEditShortcutsChanged();
    })
    .catch((error) => {
      log(`no canvas object: ${error.message}`);
      onSceneChanged(false, '');
    });
};

// ---- rulers: drag a breakpoint, click a range, right-click for the menu ----
const rulerPoint = (event) => {
  const horizontal = event.currentTarget === ui.rulerTop;
  const r = event.currentTarget.getBoundingClientRect();
  const key = horizontal ? 'h' : 'v';
  const offset = horizontal ? event.clientX - r.left : event.clientY - r.top;
  return { dir: horizontal ? 0 : 1, key, pos: rulerScene(offset, rulerMap[key], rulerMap.zoom), view: horizontal ? event.clientX : event.clientY };
};
const sendRecords = (records, runOnly) => {
  const list = records.filter(Boolean);
  if (bridge && mirror && list.length) bridge.submitCommandFromJS(JSON.stringify(packet(packetContext(mirror), list)), runOnly);
};
const onRulerDown = (event) => {
  if (!mirror || event.button !== 0) return;
  const at = rulerPoint(event);
  const mark = markAt(mirror.breakpoints?.[at.key], at.pos, rulerMap.zoom);
  rulerDrag = { ...at, id: mark ? mark[0] : null, size: mark ? mark[1] : null, to: at.pos, moved: false };
  event.currentTarget.setPointerCapture?.(event.pointerId);
  event.preventDefault();
};
const onRulerMove = (event) => {
  if (!rulerDrag) return;
  const at = rulerPoint(event);
  if (!rulerDrag.moved && Math.abs(at.view - rulerDrag.view) < 3) return;
  rulerDrag.moved = true;
  rulerDrag.to = Math.round(at.pos);
  scheduleLayout();
};
const onRulerUp = () => {
  const d = rulerDrag;
  rulerDrag = null;
  if (!d || !mirror) return;
  const list = mirror.breakpoints?.[d.key];
  if (d.moved && d.id !== null) sendRecords([rulerDragRecord(list, d.dir, d.id, d.to)], false);
  else if (!d.moved) sendRecords([rulerClickRecord(mirror.breakpoints, d.dir, d.pos)], true);
  scheduleLayout();
};
// Runs before the document's handler asks the host for its menu, so the
// host knows it is the breakpoint menu.
const onRulerMenu = (event) => {
  if (!mirror) return;
  const at = rulerPoint(event);
  bridge?.setEditingBreakpoint(...rulerMenuArgs(mirror.breakpoints?.[at.key], at.dir, at.pos, rulerMap.zoom));
};
for (const ruler of [ui.rulerTop, ui.rulerLeft]) {
  ruler.addEventListener('pointerdown', onRulerDown);
  ruler.addEventListener('pointermove', onRulerMove);
  ruler.addEventListener('pointerup', onRulerUp);
  ruler.addEventListener('pointercancel', () => {
    rulerDrag = null;
    scheduleLayout();
  });
  ruler.addEventListener('contextmenu', onRulerMenu);
}

document.addEventListener('contextmenu', (event) => {
  event.preventDefault();
  bridge?.onShowContextMenu();
});
window.addEventListener('wheel', onWheel, { passive: false });
ui.viewport.addEventListener('scroll', scheduleLayout);
ui.viewport.addEventListener('pointerdown', onPointerDown);
ui.viewport.addEventListener('pointermove', onPointerMove);
ui.viewport.addEventListener('pointerup', onPointerUp);
window.addEventListener('resize', scheduleLayout);
window.addEventListener('keydown', (event) => {
  // The browser's own zoom keys would scale the page under the view's zoom.
  if (event.ctrlKey && ['+', '-', '=', '0'].includes(event.key)) event.preventDefault();
});

// The seam for editing layers and for tests.
window.MurelCanvas = {
  addLayer: (layer) => layers.push(layer),
  get mirror() {
    return mirror;
  },
  get bridge() {
    return bridge;
  },
  view,
  viewState: vs,
  showSceneAhead,
  addSceneAheadPiece,
  showSceneAheadPieces,
  get playing() {
    return stopPlay !== null;
  },
  layout: () => {
    view.flushNow();
    layout();
  },
  // The page's own input changed the selection.
  selectionChanged: () => layers.forEach((l) => l.selectionChanged?.()),
  // What the page does for each signal of the host, by its name.
  handlers,
};

window.MurelCanvas.editor = createEditor({ window, canvas: window.MurelCanvas });
window.MurelCanvas.addLayer(window.MurelCanvas.editor);
window.MurelCanvas.textEditing = createTextEditing({ window, canvas: window.MurelCanvas });
window.MurelCanvas.addLayer(window.MurelCanvas.textEditing);
window.MurelCanvas.pointEditing = createPointEditing({ window, canvas: window.MurelCanvas });
window.MurelCanvas.addLayer(window.MurelCanvas.pointEditing);
// A double-click on an element edits its text, unless its points are edited.
window.MurelCanvas.elementDoubleClicked = (id) => {
  if (!window.MurelCanvas.pointEditing.pointEditing.includes(id)) window.MurelCanvas.textEditing.start(id);
};

layout();
// While the page waits for its scene.
window.requestIdleCallback?.(() => loadLabelFont(document.createElement('canvas')));
let idKnown = false;
whenCanvasId(window, (id) => {
  idKnown = true;
  start(id);
});
madeAhead = !idKnown;
