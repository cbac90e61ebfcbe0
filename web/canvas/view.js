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
import { writeStyle } from '../player/renderer.js';
import { ensureTextParts } from '../player/kinds.js';
import { runtimeTimeline } from './mirror.js';
import { cleanRecord, isEmptyHtml, sanitizeSymbolData } from './sanitize.js';
import { nextFrame } from './frame.js';

const warn = (...args) => console.warn('Murel canvas:', ...args);
const TEXT_KINDS = new Set([4, 5, 9, 11]);

const walkNodes = (node, f) => {
  f(node);
  for (const child of node.children) walkNodes(child, f);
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
      if (nodes.get(n.elem.id) === n) nodes.delete(n.elem.id);
      instances.delete(n);
    });
    node.el.remove();
    if (node.parent) node.parent.children = node.parent.children.filter((c) => c !== node);
  };

  // The record drawn for an element: its own, or a copy with its HTML
  // cleaned.
  const recordOf = (elem) => cleanRecord(elem, window);

  // `changed`: the element's record is known to have changed since it was
  // last drawn, so comparing would only cost time; `keys`, when known, are
  // the record's keys that changed, and the renderer writes their style
  // groups alone.
  const draw = (node, parentW, parentH, isRoot, changed = false, keys = null) => {
    const { elem } = node;
    // A change of the selection flag alone writes no style and moves
    // nothing inside: thousands selected at once redraw nothing else.
    if (changed && node.box !== null && !isRoot && keys?.length > 0 && keys.every((k) => k === 'selected')) {
      const selected = elem.selected === true;
      if (selected !== (node.selectedFlag ?? false)) node.el.toggleAttribute('data-selected', (node.selectedFlag = selected));
      return;
    }
    const id = isRoot ? 0 : elem.id;
    const record = recordOf(isRoot ? mirror.scene : elem);
    const values = overlayValues(record, animated[id]);
    // A frame redraws the whole tree; an element whose values and parent
    // size are those it was last drawn with is left as it is. The first
    // draw of a node writes everything anyway: what it drew is noted after
    // the frame (noteFreshDraws).
    let box;
    if (node.box === null || changed) {
      box = keys && node.box !== null ? node.apply(values, parentW, parentH, { record, animated: animated[id], changed: keys }) : node.apply(values, parentW, parentH);
      node.drawn = null;
      fresh.push([node, values, parentW, parentH]);
    } else {
      const key = drawKey(values, parentW, parentH);
      box = key === node.drawn ? node.box : node.apply(values, parentW, parentH);
      node.drawn = key;
    }
    if (!isRoot) {
      if (elem.visible === false) writeStyle(node, node.el, 'display', 'none');
      // Only this view sets the flags; a fresh node has neither.
      const selected = elem.selected === true;
      const locked = elem.locked === true;
      if (selected !== (node.selectedFlag ?? false)) node.el.toggleAttribute('data-selected', (node.selectedFlag = selected));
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
    for (const child of node.children) draw(child, box.width, box.height, false);
  };

  const drawKey = (values, parentW, parentH) => {
    // The selection is drawn as a flag of its own (see draw).
    const { elems: _children, selected: _selected, ...own } = values;
    return `${parentW} ${parentH} ${JSON.stringify(own)}`;
  };
  // Nodes drawn for the first time, noted once the frame is out, unless
  // anything was asked of the view since (their values may have changed).
  let fresh = [];
  let asked = 0;
  // A whole scene's keys take a while: they are made in the idle time left
  // in each frame, so that the next frame does not wait for them.
  const noteFreshDraws = () => {
    const list = fresh;
    fresh = [];
    if (list.length === 0) return;
    const at = asked;
    const idle = window.requestIdleCallback ? (fn) => window.requestIdleCallback(fn, { timeout: 500 }) : (fn) => window.setTimeout(fn, 50);
    let from = 0;
    const note = (deadline) => {
      if (asked !== at || pending) return;
      const all = !deadline || deadline.didTimeout;
      while (from < list.length && (all || deadline.timeRemaining() > 0)) {
        const [node, values, parentW, parentH] = list[from++];
        if (node.drawn === null) node.drawn = drawKey(values, parentW, parentH);
      }
      if (from < list.length) idle(note);
    };
    idle(note);
  };

  // Draws the nodes of these ids and what lies inside them, each in its
  // parent's box; false when a parent has not been drawn yet. `keys` maps
  // an id to the record keys known to have changed (null: any).
  const drawSome = (ids, keys) => {
    const list = [];
    for (const id of new Set(ids)) {
      const node = nodes.get(id);
      if (!node) continue;
      if (!node.parent?.box) return false;
      list.push(node);
    }
    for (const node of list) draw(node, node.parent.box.width, node.parent.box.height, false, true, keys.get(node.elem.id) ?? null);
    return true;
  };

  const drawAll = () => {
    if (!root) return;
    draw(root, mirror.containerW, mirror.containerH, true);
  };

  const recompile = () => {
    compiled = compileTimeline(runtimeTimeline(mirror), [0, 0]);
    playbacks = groupPlaybacks(compiled.playbacks);
  };
  const retime = () => {
    animated = compiled && compiled.tracks.length ? valuesAt(compiled, time) : {};
  };

  // A symbol instance shows its own timelines where the exported page has
  // them at the shown time: its player held at the position that the shown
  // timeline's playback entries give (its start before the first), nested
  // symbols likewise. An instance is held again only when that position or
  // its layout changed.
  const holdSymbols = () => {
    if (instances.size === 0) return;
    const positions = positionsAt(playbacks, time);
    for (const node of instances) {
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
    if (inFrame) hooks.beforeDraw?.({ some: !work.full && !work.timeline && !work.time && work.only !== null });
    // A whole scene is built and drawn off the document and attached once.
    let detached = null;
    if (work.full) {
      stage.replaceChildren();
      nodes = new Map();
      instances = new Set();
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
    if (work.only) for (const id of work.rebuild) work.keys.set(id, null);
    const some = !work.full && !work.timeline && !work.time && work.only !== null && drawSome([...work.rebuild, ...work.only], work.keys);
    if (!some) drawAll();
    holdSymbols();
    if (detached) stage.appendChild(detached);
    noteFreshDraws();
    hooks.drawn?.({ some });
  };

  const schedule = (part) => {
    asked += 1;
    pending = pending ?? { full: false, remove: [], rebuild: [], timeline: false, time: false, only: [], keys: new Map() };
    if (part.full) pending.full = true;
    // Changes confined to some elements' own records redraw just those;
    // anything else redraws the whole tree. The keys changed are gathered
    // per element: one change of unknown keys makes them all unknown.
    if (part.only && pending.only) {
      for (const id of part.only) {
        pending.only.push(id);
        const had = pending.keys.get(id);
        if (!part.keys || had === null) pending.keys.set(id, null);
        else pending.keys.set(id, had ? [...new Set([...had, ...part.keys])] : part.keys);
      }
    } else pending.only = null;
    pending.remove.push(...(part.remove ?? []));
    pending.rebuild.push(...(part.rebuild ?? []));
    if (part.timeline) pending.timeline = true;
    if (part.time) pending.time = true;
    if (!frame) frame = nextFrame(window, () => flush(true));
  };

  return {
    show(next) {
      asked += 1;
      mirror = next;
      symbolCache.clear();
      links = mirror ? makeLinks() : null;
      if (!mirror) {
        stage.replaceChildren();
        nodes = new Map();
        instances = new Set();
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
      schedule({ rebuild: note.rebuild, remove: note.remove, timeline: note.timeline, time: note.timeline, only: note.only, keys: note.keys });
    },
    seek(t) {
      time = t;
      schedule({ time: true });
    },
    repaint() {
      schedule({});
    },
    // These elements' records changed in these keys (null: any): they are
    // drawn again alone, with what lies inside them.
    drawElements(ids, keys = null) {
      if (!mirror || ids.length === 0) return;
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
    get mirror() {
      return mirror;
    },
  };
};
