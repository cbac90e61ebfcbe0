// view.js: the DOM drawing of the mirror, made by the player's own
// renderer, so the canvas shows what the exported page plays. It adds the
// canvas's part: project text through the sanitizer, widgets in locked-down
// frames, the editing flags, animated values at the shown time (symbol
// instances' own timelines included), and one write pass per frame.

import { buildNode } from '../player/renderer.js';
import { overlayValues } from '../player/animvalues.js';
import { compileTimeline, valuesAt } from '../player/timeline.js';
import { indexResources, resourceLinks } from '../player/resources.js';
import { createSymbolView } from '../player/stage.js';
import { createSymbolPlayer } from '../player/symbols.js';
import { groupPlaybacks, positionsAt } from '../player/playback.js';
import { writeStyle, applyPerspective } from '../player/renderer.js';
import { readTransform } from '../player/records.js';
import { ensureTextParts } from '../player/kinds.js';
import { runtimeTimeline } from './mirror.js';
import { cleanRecord, isEmptyHtml, sanitizeSymbolData } from './sanitize.js';
import { nextFrame } from './frame.js';
import { createSceneLayout } from './scenelayout.js';

const warn = (...args) => console.warn('Murel canvas:', ...args);

// Animated properties that take an element out of the stage's plane.
const DEPTH_PROPERTIES = new Set(['rX', 'rY', 'tZ', 'sZ']);
// Whether a record's transform takes its element out of the stage's plane;
// read into one object, as the view asks it of each element drawn.
const planeRead = {};
export const hasDepth = (t) => {
  if (t === undefined) return false;
  const tf = readTransform(t, planeRead);
  return tf.rx !== 0 || tf.ry !== 0 || tf.tz !== 0 || tf.sz !== 1;
};
const TEXT_KINDS = new Set([4, 5, 9, 11]);

const walkNodes = (node, f) => {
  f(node);
  for (const child of node.children) walkNodes(child, f);
};

// Animated values as drawn: numbers, text and lists of them.
const sameValue = (a, b) => {
  if (Object.is(a, b)) return true;
  if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (!sameValue(a[i], b[i])) return false;
  return true;
};
export const sameValues = (a, b) => {
  if (a === undefined || b === undefined) return a === b;
  let n = 0;
  for (const key in a) {
    if (!(key in b) || !sameValue(a[key], b[key])) return false;
    n += 1;
  }
  for (const key in b) n -= 1;
  return n === 0;
};
const copyValue = (v) => (Array.isArray(v) ? v.map(copyValue) : v);
// A copy that keeps what these values are now, whatever is later done to
// the object they came in.
export const copyValues = (values) => {
  if (values === undefined) return undefined;
  const out = {};
  for (const key in values) out[key] = copyValue(values[key]);
  return out;
};
// Record keys known changed, together: null (any) wins; undefined (none)
// gives way.
export const mergeKeys = (a, b) => {
  if (a === undefined) return b;
  if (b === undefined) return a;
  if (a === null || b === null) return null;
  return [...new Set([...a, ...b])];
};

const isProjectUrl = (url) => typeof url === 'string' && url.startsWith('murel-project://');

// The editor's document for a widget's own code. Once loaded it asks this
// page for the code and writes it in place of itself, so the code never
// rides in an address: any length, any text.
const CODE_FRAME_URL = 'murel-project://code/';
const CODE_UNSHOWN = "This widget's code cannot be shown on the canvas.";
// A surrogate without its pair is no character: the exported page's frame
// shows the replacement mark in its place, and so does the canvas.
export const wellFormed = (text) =>
  text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');

const isHttp = (url) => {
  try {
    return /^https?:$/.test(new URL(url).protocol);
  } catch {
    return false;
  }
};

export const createView = ({ window, stage, hooks = {} }) => {
  const document = window.document;
  let mirror = null;
  let root = null;
  let nodes = new Map();
  // The symbol instances among the nodes, in the same order.
  let instances = new Set();
  let links = null;
  let compiled = null;
  let playbacks = [];
  let time = 0;
  let animated = {};
  // Where the elements are drawn, for the editing layers: told here of every
  // change, as the drawing is.
  const layout = createSceneLayout({ valuesOf: (elem) => overlayValues(elem, animated[elem.id]) });
  const reloads = new Map();
  const reported = new Set();
  const symbolCache = new Map();
  let placeholder = '';
  let counter = 0;
  let pending = null;
  let frame = null;
  // What each code frame is to show: { html } or { message }. A frame asks
  // again whenever its document loads anew; only the frame itself is
  // answered.
  const frameCode = new WeakMap();
  window.addEventListener('message', (e) => {
    if (!e.data || e.data.murelCodeReady !== true || !e.source) return;
    for (const frameEl of document.querySelectorAll('iframe')) {
      if (frameEl.contentWindow !== e.source) continue;
      const shown = frameCode.get(frameEl);
      if (shown) e.source.postMessage({ murelCode: shown }, '*');
      return;
    }
  });

  const withReload = (url, id) => {
    const n = reloads.get(id);
    if (!url || !n) return url;
    return `${url}${url.includes('?') ? '&' : '?'}r=${n}`;
  };

  const makeLinks = () => {
    const index = indexResources([...mirror.resources.values()]);
    const base = resourceLinks(index, '');
    return {
      imageUrl: (id) => withReload(base.imageUrl(id), id),
      fileUrl: (id) => withReload(base.fileUrl(id), id),
      mediaUrls: (id) => base.mediaUrls(id).map((u) => withReload(u, id)),
      symbol: (id) => {
        const raw = base.symbol(id);
        if (!raw) return null;
        if (!symbolCache.has(raw)) symbolCache.set(raw, sanitizeSymbolData(raw, window));
        return symbolCache.get(raw);
      },
      // An HTML page's address in the project scheme, which names no
      // folder of the author's.
      htmlUrl: (id) => {
        const entry = index.get(id);
        return entry && entry[1] === 7 && isProjectUrl(entry[3]) ? withReload(entry[3], id) : null;
      },
    };
  };

  const context = () => ({
    document,
    baseUrl: window.location.href,
    // An element moved among thousands is drawn again alone.
    placeByTransform: true,
    preserve3d: mirror.scene.t3d === true,
    nextId: (prefix) => `${prefix}-c${++counter}`,
    ...links,
    createSymbolView: (id) => {
      const symbol = links.symbol(id);
      if (!symbol) {
        warn(`symbol resource ${id} is missing`);
        return null;
      }
      const host = createSymbolView(symbol, links, { document, baseUrl: window.location.href, idPrefix: `sym${++counter}` });
      // The symbol's player builds the views of its other scenes later.
      const buildView = host.buildView.bind(host);
      host.buildView = (index) => {
        const built = buildView(index);
        if (built.root) lockFrames(built.root);
        return built;
      };
      if (host.view.root) lockFrames(host.view.root);
      return host;
    },
  });

  // Frames show a widget only from its own code, the project's HTML file
  // or a web address, never with our origin, and never learn our address.
  // Each loads a document of its own, so that its scripts run under its own
  // policy rather than under this page's: the code in the code document's
  // address, the HTML file at its project address.
  const lockFrameAttributes = (node) => {
    for (const frameEl of node.el.querySelectorAll('iframe')) {
      frameEl.setAttribute('sandbox', 'allow-scripts');
      frameEl.setAttribute('referrerpolicy', 'no-referrer');
    }
  };
  const showCode = (frameEl, shown) => {
    frameCode.set(frameEl, shown);
    frameEl.src = CODE_FRAME_URL;
  };
  // A widget whose content cannot be set up says so in its own frame; the
  // rest of the scene is drawn all the same.
  const lockFrame = (n) => {
    if (n.kind !== 3 || !n.parts.frame) return;
    const { elem } = n;
    const frameEl = n.parts.frame;
    frameEl.removeAttribute('src');
    frameEl.removeAttribute('srcdoc');
    frameCode.delete(frameEl);
    try {
      if (typeof elem.srcdoc === 'string' && elem.srcdoc !== '') showCode(frameEl, { html: wellFormed(elem.srcdoc) });
      else if (elem.useresource === true) {
        const url = links.htmlUrl(elem.rs);
        if (url !== null) frameEl.src = url;
      } else if (typeof elem.url === 'string' && isHttp(elem.url)) frameEl.src = elem.url;
    } catch (e) {
      warn(`widget ${elem.id} cannot be shown`, e);
      showCode(frameEl, { message: CODE_UNSHOWN });
    }
  };
  const lockFrames = (node) => {
    lockFrameAttributes(node);
    walkNodes(node, lockFrame);
  };

  // Natural size and duration, once per element and source.
  const watchMedia = (n) => {
    const media = n.parts.media;
    if (!media || (n.kind !== 1 && n.kind !== 2)) return;
    const id = n.elem.id;
    media.addEventListener('loadedmetadata', () => {
      const key = `${id}\u0000${media.currentSrc}`;
      if (reported.has(key)) return;
      reported.add(key);
      const ms = Number.isFinite(media.duration) ? Math.round(media.duration * 1000) : 0;
      const [w, h] = n.kind === 2 ? [media.videoWidth | 0, media.videoHeight | 0] : [0, 0];
      hooks.mediaLoaded?.(id, w, h, ms);
    });
    media.muted = true;
    // The editor needs the natural size and duration even of media the
    // exported page loads late.
    if (media.preload === 'none') media.preload = 'metadata';
  };

  // The scene's own id is no element's: scene and element ids are counted
  // apart, so the root stays out of the map (node(0) gives it). One walk
  // locks the frames, watches the media and indexes the nodes of a whole
  // scene; symbol instances are kept apart too (holdSymbols).
  const build = (elem, isRoot = false) => {
    const node = buildNode(elem, context());
    lockFrameAttributes(node);
    walkNodes(node, (n) => {
      lockFrame(n);
      watchMedia(n);
      if (!isRoot || n !== node) {
        nodes.set(n.elem.id, n);
        if (n.kind === 7) instances.add(n);
      }
    });
    return node;
  };

  const dropNode = (id) => {
    const node = nodes.get(id);
    if (!node) return;
    walkNodes(node, (n) => {
      if (nodes.get(n.elem.id) === n) {
        nodes.delete(n.elem.id);
        shownAnimated.delete(n.elem.id);
        deepIds.delete(n.elem.id);
      }
      instances.delete(n);
    });
    node.el.remove();
    if (node.parent) node.parent.children = node.parent.children.filter((c) => c !== node);
  };

  // The record drawn for an element: its own, or a copy with its HTML
  // cleaned. The copy is kept until the record changes: an animated text
  // is not cleaned again every frame.
  const recordOf = (node, elem) => {
    if (node.cleanOf === elem && node.cleanRecord) return node.cleanRecord;
    node.cleanOf = elem;
    node.cleanRecord = cleanRecord(elem, window);
    return node.cleanRecord;
  };

  // What a frame draws. A node is drawn again only when its record changed
  // (the mirror's notes and the editing layers name the element, and the
  // record keys when they know them), when its animated values differ from
  // those it was drawn with, or when its parent's box changed size: a frame
  // of a playing timeline draws the animated elements alone, whatever the
  // scene holds. `frameAll` draws every node as changed (a whole scene, or a
  // change nobody named); otherwise `frameDue` maps each node due to the
  // record keys known changed (null: any; undefined: the record is as drawn).
  let frameAll = false;
  let frameDue = new Map();
  let stamp = 0;
  // The ids (0 the scene) drawn with animated values laid over.
  const shownAnimated = new Set();
  // The symbol instances drawn in this frame.
  const drawnInstances = new Set();
  // The scene's perspective shows only on what leaves the stage's plane,
  // and costs Qt WebEngine, for every move of an element among thousands, a
  // pass over all of them: the root draws it while an element's record
  // (these ids) or a track of the timeline leaves the plane.
  const deepIds = new Set();
  let deepTimeline = false;
  const deepScene = () => deepIds.size > 0 || deepTimeline;

  // The selection flag of an element; a symbol instance's also draws its
  // frame (canvas.css), which no other element's does: the style sheet
  // reads no flag of theirs, and thousands selected at once restyle nothing.
  const flagSelected = (node, selected) => {
    node.selectedFlag = selected;
    node.el.toggleAttribute('data-selected', selected);
    if (node.kind === 7) node.el.toggleAttribute('data-selected-frame', selected);
  };

  const draw = (node, parentW, parentH) => {
    const isRoot = node === root;
    const { elem } = node;
    node.stamp = stamp;
    const keys = frameAll ? null : frameDue.get(node);
    const id = isRoot ? 0 : elem.id;
    const own = animated[id];
    const before = node.box;
    const wasW = before?.width;
    const wasH = before?.height;
    const asDrawn = before !== null && node.drawnW === parentW && node.drawnH === parentH && sameValues(node.drawnAnim, own);
    // A change of the selection flag alone writes no style and moves
    // nothing inside: thousands selected at once redraw nothing else.
    if (asDrawn && !isRoot && keys?.length > 0 && keys.every((k) => k === 'selected')) {
      const selected = elem.selected === true;
      if (selected !== (node.selectedFlag ?? false)) flagSelected(node, selected);
      return;
    }
    if (keys !== undefined) node.cleanRecord = null;
    if (!isRoot && !frameAll) layout.moved(id);
    if (node.kind === 7) drawnInstances.add(node);
    const record = recordOf(node, isRoot ? mirror.scene : elem);
    let values = overlayValues(record, own);
    if (isRoot && node.deepShown !== true) values = { ...values, pso: undefined };
    else if (!isRoot) {
      if (hasDepth(record.t)) deepIds.add(id);
      else deepIds.delete(id);
    }
    // A record changed in unknown keys, or a node never drawn, writes all;
    // otherwise the renderer writes the groups that the animated values,
    // now and last time, and the changed keys touch (all of them in a
    // parent of another size).
    const box = before === null || keys === null ? node.apply(values, parentW, parentH) : node.apply(values, parentW, parentH, { record, animated: own, changed: keys });
    node.drawnW = parentW;
    node.drawnH = parentH;
    node.drawnAnim = copyValues(own);
    if (own === undefined) shownAnimated.delete(id);
    else shownAnimated.add(id);
    if (!isRoot) {
      if (elem.visible === false) writeStyle(node, node.el, 'display', 'none');
      // Only this view sets the flags; a fresh node has neither.
      const selected = elem.selected === true;
      const locked = elem.locked === true;
      if (selected !== (node.selectedFlag ?? false)) flagSelected(node, selected);
      if (locked !== (node.lockedFlag ?? false)) node.el.toggleAttribute('data-locked', (node.lockedFlag = locked));
    }
    if (TEXT_KINDS.has(node.kind)) {
      const empty = node.kind === 4 && isEmptyHtml(values.txt?.[0]);
      if (empty) {
        ensureTextParts(node);
        writeStyle(node, node.parts.textLayer, 'display', 'flex');
        node.parts.text.dataset.placeholder = placeholder;
      } else if (node.parts.text?.dataset.placeholder !== undefined) delete node.parts.text.dataset.placeholder;
    }
    // What lies inside is drawn in the box's size: again only when that
    // changed (or in a whole drawing).
    if (frameAll || before === null || wasW !== box.width || wasH !== box.height) {
      for (const child of node.children) draw(child, box.width, box.height);
    }
  };

  const parentSize = (node) => (node === root ? [mirror.containerW, mirror.containerH] : [node.parent.box.width, node.parent.box.height]);
  const depthOf = (node) => {
    let depth = 0;
    for (let n = node.parent; n; n = n.parent) depth += 1;
    return depth;
  };

  // Draws the nodes this work changes, parents before what lies inside
  // them; false when a parent has not been drawn yet.
  const drawChanges = (work) => {
    const due = new Map();
    const note = (node, keys) => {
      if (node) due.set(node, due.has(node) ? mergeKeys(due.get(node), keys) : keys);
    };
    for (const [id, keys] of work.records) note(nodes.get(id), keys);
    for (const id of work.rebuild) note(nodes.get(id), null);
    if (work.scene) note(root, null);
    if (root && (root.drawnW !== mirror.containerW || root.drawnH !== mirror.containerH)) note(root, undefined);
    if (work.time || work.timeline) {
      const check = (id) => {
        const node = id === 0 ? root : nodes.get(id);
        if (node && !sameValues(node.drawnAnim, animated[id])) note(node, due.get(node));
      };
      for (const key in animated) check(Number(key));
      for (const id of shownAnimated) if (animated[id] === undefined) check(id);
    }
    const list = [];
    for (const node of due.keys()) {
      if (node !== root && !node.parent?.box) return false;
      list.push([depthOf(node), node]);
    }
    list.sort((a, b) => a[0] - b[0]);
    frameDue = due;
    for (const [, node] of list) {
      // Drawn already inside a parent whose box changed size.
      if (node.stamp === stamp) continue;
      const [w, h] = parentSize(node);
      draw(node, w, h);
    }
    frameDue = new Map();
    return true;
  };

  const drawAll = () => {
    if (!root) return;
    layout.touchAll();
    frameAll = true;
    draw(root, mirror.containerW, mirror.containerH);
    frameAll = false;
  };

  const recompile = () => {
    compiled = compileTimeline(runtimeTimeline(mirror), [0, 0]);
    playbacks = groupPlaybacks(compiled.playbacks);
    deepTimeline = compiled.tracks.some((track) => DEPTH_PROPERTIES.has(track.p));
  };
  // The root shows the perspective once the scene has depth, and loses it
  // once it has none.
  const showDepth = () => {
    const deep = deepScene();
    if (!root || root.deepShown === deep) return;
    root.deepShown = deep;
    if (deep) applyPerspective(root, overlayValues(recordOf(root, mirror.scene), animated[0]).pso);
    else writeStyle(root, root.el, 'perspective', 'none');
  };
  const retime = () => {
    animated = compiled && compiled.tracks.length ? valuesAt(compiled, time) : {};
  };

  // A symbol instance shows its own timelines where the exported page has
  // them at the shown time: its player held at the position that the shown
  // timeline's playback entries give (its start before the first), nested
  // symbols likewise. An instance is held again only when that position or
  // its layout changed: of `list`, the instances a frame may have changed.
  const holdSymbols = (list) => {
    if (list.size === 0) return;
    const positions = positionsAt(playbacks, time);
    for (const node of list) {
      if (!node.symbol || nodes.get(node.elem.id) !== node) continue;
      const player = node.symbol.player ?? createSymbolPlayer(node, null, { window });
      if (!player) continue;
      const at = positions.get(node.elem.id) ?? 0;
      const key = `${at} ${player.view?.layoutKey}`;
      if (node.heldAt === key) continue;
      node.heldAt = key;
      player.holdAt(at);
    }
  };

  // Children of a mirror parent after `elem`: the next one that has a node.
  const placeNode = (elem, parentElem) => {
    const parentNode = parentElem === mirror.scene ? root : nodes.get(parentElem.id);
    if (!parentNode) return;
    const node = build(elem);
    node.parent = parentNode;
    const list = Array.isArray(parentElem.elems) ? parentElem.elems : [];
    const at = list.indexOf(elem);
    const holder = parentNode.parts.children ?? parentNode.el;
    const nextElem = list.slice(at + 1).find((e) => nodes.get(e.id)?.parent === parentNode);
    const next = nextElem ? nodes.get(nextElem.id) : null;
    if (next) holder.insertBefore(node.el, next.el);
    else holder.appendChild(node.el);
    const siblings = parentNode.children.filter((c) => c !== node);
    const nextIndex = next ? siblings.indexOf(next) : -1;
    if (nextIndex >= 0) siblings.splice(nextIndex, 0, node);
    else siblings.push(node);
    parentNode.children = siblings;
  };

  // `inFrame`: run by the animation frame (not asked for now by flushNow).
  const flush = (inFrame = false) => {
    frame = null;
    const work = pending;
    pending = null;
    if (!work || !mirror) return;
    // Redrawing elements moves nothing the stage's placement reads: a whole
    // drawing, a tree edit, the scene's own record or the stage's size may.
    const some = !work.full && !work.all && !work.scene && work.remove.length === 0 && work.rebuild.length === 0 && root !== null && root.drawnW === mirror.containerW && root.drawnH === mirror.containerH;
    if (inFrame) hooks.beforeDraw?.({ some });
    // A whole scene is built and drawn off the document and attached once.
    let detached = null;
    if (work.full) {
      stage.replaceChildren();
      nodes = new Map();
      instances = new Set();
      shownAnimated.clear();
      deepIds.clear();
      root = build({ ...mirror.scene, k: 8 }, true);
      root.elem = mirror.scene;
      detached = root.el;
    } else {
      for (const id of work.remove) dropNode(id);
      for (const id of work.rebuild) {
        dropNode(id);
        const hit = mirror.index.get(id);
        if (hit) placeNode(hit.elem, hit.parent);
      }
    }
    if (work.timeline) recompile();
    if (work.timeline || work.time) retime();
    stamp += 1;
    drawnInstances.clear();
    const whole = work.full || work.all || !drawChanges(work);
    if (whole) drawAll();
    showDepth();
    // Without a new time, timeline or tree only the instances drawn again
    // may be held elsewhere.
    holdSymbols(whole || work.time || work.timeline || work.rebuild.length || work.remove.length ? instances : drawnInstances);
    if (detached) {
      stage.appendChild(detached);
      // Where each element lies is known before the author first points
      // at one, when the page has nothing else to do.
      window.requestIdleCallback?.(() => layout.entries());
    }
    hooks.drawn?.({ some });
  };

  // `part`: what changed. `only` lists elements whose own records changed,
  // `keys` the record keys when known; `scene` the scene's own record;
  // `all` a change that names nothing, after which every element is drawn.
  const schedule = (part) => {
    pending = pending ?? { full: false, all: false, scene: false, remove: [], rebuild: [], timeline: false, time: false, records: new Map() };
    if (part.full) pending.full = true;
    if (part.all) pending.all = true;
    if (part.scene) pending.scene = true;
    for (const id of part.only ?? []) {
      const keys = part.keys ?? null;
      pending.records.set(id, pending.records.has(id) ? mergeKeys(pending.records.get(id), keys) : keys);
    }
    pending.remove.push(...(part.remove ?? []));
    pending.rebuild.push(...(part.rebuild ?? []));
    if (part.timeline) pending.timeline = true;
    if (part.time) pending.time = true;
    if (!frame) frame = nextFrame(window, () => flush(true));
  };

  return {
    show(next) {
      mirror = next;
      layout.reset(next);
      symbolCache.clear();
      links = mirror ? makeLinks() : null;
      if (!mirror) {
        stage.replaceChildren();
        nodes = new Map();
        instances = new Set();
        shownAnimated.clear();
        deepIds.clear();
        root = null;
        pending = null;
        return;
      }
      time = mirror.currentTime;
      schedule({ full: true, timeline: true, time: true });
    },
    // A change note of the mirror.
    changed(note) {
      if (!mirror) return;
      layout.noted(note);
      if (note.resources.length) {
        for (const id of note.resources) reloads.set(id, (reloads.get(id) ?? 0) + 1);
        symbolCache.clear();
        links = makeLinks();
        const users = new Set(note.resources);
        const rebuild = [];
        for (const [id, node] of nodes) {
          if (node !== root && (users.has(node.elem.rs) || node.kind === 7)) rebuild.push(id);
        }
        schedule({ rebuild });
      }
      // A note that names no element may have changed any of them.
      schedule({ rebuild: note.rebuild, remove: note.remove, timeline: note.timeline, time: note.timeline, only: note.only, keys: note.keys, scene: note.scene, all: note.only === undefined });
    },
    seek(t) {
      time = t;
      schedule({ time: true });
    },
    // Anything may have changed: every element is drawn again.
    repaint() {
      layout.touchAll();
      schedule({ all: true });
    },
    // These elements' records changed in these keys (null: any): they are
    // drawn again alone, and what lies inside them when their box changes
    // size. Whoever changes a record says so here (or repaints).
    drawElements(ids, keys = null) {
      if (!mirror || ids.length === 0) return;
      layout.touch(ids, keys);
      schedule({ only: ids, keys });
    },
    // Writes what is pending now (tests, task flush).
    flushNow() {
      frame?.();
      flush();
    },
    // Only an empty text box shows the placeholder: those are drawn again,
    // not the whole tree (the host tells it just after a page made ahead
    // has drawn its first scene).
    setPlaceholder(text) {
      const next = typeof text === 'string' ? text : '';
      if (next === placeholder) return;
      placeholder = next;
      const only = [];
      for (const [id, node] of nodes) if (node.kind === 4) only.push(id);
      if (only.length) schedule({ only });
    },
    get time() {
      return time;
    },
    get duration() {
      return compiled ? compiled.duration : 0;
    },
    node: (id) => (id === 0 ? root : nodes.get(id)),
    // An element's record with the values of the time last drawn laid over:
    // where the editing layers find it.
    shownValues: (elem) => overlayValues(elem, animated[elem.id]),
    // Where each element is drawn (scenelayout.js), for the editing layers.
    layout,
    get mirror() {
      return mirror;
    },
  };
};
