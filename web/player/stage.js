// stage.js: a document's stage in its container and a symbol's stage in
// its instance box: size, centring, fitting and the responsive layout.

import { getBreakpointBySize, hasBreakpoints, sameLayout } from './layouts.js';
import { buildNode, layoutTree } from './renderer.js';

const warn = (...args) => console.warn('Murel player:', ...args);
const px = (v) => `${+v.toFixed(4)}px`;

// Where a w × h stage sits in a container: "center" none, horizontal,
// vertical or both; `autofit` scales it to the container keeping its ratio;
// a responsive stage takes the container's size.
export const placeStage = ({ containerWidth, containerHeight, width, height, center = 'none', autofit = false, responsive = false }) => {
  if (responsive) return { width: containerWidth, height: containerHeight, scale: 1, left: 0, top: 0 };
  let scale = 1;
  if (autofit && width > 0 && height > 0 && containerWidth > 0 && containerHeight > 0) scale = Math.min(containerWidth / width, containerHeight / height);
  const horizontal = center === 'horizontal' || center === 'both';
  const vertical = center === 'vertical' || center === 'both';
  return {
    width,
    height,
    scale,
    left: horizontal ? (containerWidth - width * scale) / 2 : 0,
    top: vertical ? (containerHeight - height * scale) / 2 : 0,
  };
};

// A symbol's stage inside an instance box: Qt alignment flags (1 left,
// 2 right, 4 centre; 32 top, 64 bottom, 128 centre) and "af" (fit).
export const placeSymbol = ({ boxWidth, boxHeight, width, height, align = 0, autofit = false, responsive = false }) => {
  if (responsive) return { width: boxWidth, height: boxHeight, scale: 1, left: 0, top: 0 };
  const scale = autofit && width > 0 && height > 0 ? Math.min(boxWidth / width, boxHeight / height) : 1;
  const free = [boxWidth - width * scale, boxHeight - height * scale];
  const left = align & 4 ? free[0] / 2 : align & 2 ? free[0] : 0;
  const top = align & 128 ? free[1] / 2 : align & 64 ? free[1] : 0;
  return { width, height, scale, left, top };
};

// The stage size of a symbol: its first scene's base box.
const sceneSize = (scene) => {
  const base = Array.isArray(scene?.rp) ? scene.rp.find((e) => Array.isArray(e) && e[0] === 0 && e[1] === 0) : null;
  const r = base?.[2]?.r;
  return Array.isArray(r) && Number.isFinite(r[2]) && Number.isFinite(r[3]) ? [r[2], r[3]] : [0, 0];
};

// A scene of `data` ({scenes, b}) as a view, the first one unless `index`
// (among the usable scenes) says otherwise: `layout(width, height)` sizes
// the scene and picks its layout. `links` are the resource look-ups of the
// document that holds it.
export const createSceneView = (data, links, env, index = 0) => {
  const scenes = Array.isArray(data.scenes) ? data.scenes : [];
  const scene = scenes.filter((s) => s && typeof s === 'object' && Number.isInteger(s.id))[index];
  if (scenes.length && !scene) warn('no usable scene');
  let counter = 0;
  const ctx = {
    document: env.document,
    baseUrl: env.baseUrl,
    preserve3d: scene?.t3d === true,
    // The scene of a symbol lets the pointer through where it paints nothing.
    inSymbol: env.inSymbol === true,
    nextId: (prefix) => `${prefix}-${env.idPrefix}-${++counter}`,
    ...links,
    createSymbolView: (id) => {
      const symbol = links.symbol(id);
      if (!symbol) {
        warn(`symbol resource ${id} is missing`);
        return null;
      }
      return createSymbolView(symbol, links, { ...env, idPrefix: `${env.idPrefix}s${++counter}` });
    },
  };
  const root = scene ? buildNode({ ...scene, k: 8 }, ctx) : null;
  let last = null;
  return {
    root,
    el: root?.el ?? env.document.createElement('div'),
    layoutKey: [0, 0],
    size: [0, 0],
    layout(width, height) {
      const key = hasBreakpoints(data.b) ? getBreakpointBySize(data.b, Math.trunc(width), Math.trunc(height)) : [0, 0];
      if (last && last[0] === width && last[1] === height && sameLayout(key, this.layoutKey)) return false;
      last = [width, height];
      this.size = [width, height];
      this.layoutKey = key;
      if (root) layoutTree(root, key, width, height);
      return true;
    },
  };
};

export const createSymbolView = (symbol, links, outerEnv) => {
  const env = { ...outerEnv, inSymbol: true };
  const view = createSceneView(symbol, links, env);
  const [width, height] = sceneSize(view.root?.elem);
  let viewSize = null;
  const el = env.document.createElement('div');
  el.className = 'murel-symbol';
  el.style.position = 'absolute';
  el.style.left = '0';
  el.style.top = '0';
  el.style.transformOrigin = '0 0';
  el.appendChild(view.el);
  let initial = view;
  return {
    el,
    view,
    data: symbol,
    // The scene views of the symbol's own player; the first one built above
    // serves its first scene.
    buildView(index) {
      const built = initial && index === 0 ? initial : createSceneView(symbol, links, { ...env, idPrefix: `${env.idPrefix}v${index}` }, index);
      initial = null;
      return built;
    },
    size: () => viewSize ?? [width, height],
    layoutView(v) {
      const [w, h] = viewSize ?? [width, height];
      return v.layout(w, h);
    },
    layout(boxWidth, boxHeight) {
      const place = placeSymbol({ boxWidth, boxHeight, width, height, align: symbol.align | 0, autofit: symbol.af === true, responsive: hasBreakpoints(symbol.b) });
      el.style.left = px(place.left);
      el.style.top = px(place.top);
      el.style.transform = place.scale === 1 ? '' : `scale(${place.scale})`;
      viewSize = hasBreakpoints(symbol.b) ? [boxWidth, boxHeight] : [place.width, place.height];
      const current = this.player?.view ?? this.view;
      if (current.layout(viewSize[0], viewSize[1])) this.player?.relayout();
    },
  };
};

// A document's stage in `container`: {w, h, b, scenes} with the resource
// look-ups of the document. Returns the stage and `relayout()`, which runs
// again when the container changes size.
export const mountStage = (container, data, links, options, env) => {
  const document = container.ownerDocument;
  const width = Number.isFinite(data.w) ? data.w : 0;
  const height = Number.isFinite(data.h) ? data.h : 0;
  const responsive = hasBreakpoints(data.b);
  const stage = document.createElement('div');
  stage.className = 'murel-stage';
  stage.style.position = 'absolute';
  stage.style.overflow = 'hidden';
  stage.style.transformOrigin = '0 0';
  let initial = createSceneView(data, links, { document, ...env });
  const host = {
    el: stage,
    player: null,
    buildView(index) {
      const built = initial && index === 0 ? initial : createSceneView(data, links, { document, ...env, idPrefix: `${env.idPrefix}v${index}` }, index);
      initial = null;
      return built;
    },
    size: () => size,
    layoutView: (v) => v.layout(size[0], size[1]),
  };
  let size = [width, height];
  const firstView = initial;
  stage.appendChild(firstView.el);
  if (document.defaultView.getComputedStyle(container).position === 'static') container.style.position = 'relative';
  container.appendChild(stage);
  const relayout = () => {
    let containerWidth = container.clientWidth;
    let containerHeight = container.clientHeight;
    // A container without its own height grows to the stage.
    if (containerHeight === 0 && !responsive) {
      container.style.minHeight = px(height);
      containerHeight = container.clientHeight || height;
    }
    if (containerWidth === 0 && !responsive) containerWidth = width;
    const place = placeStage({ containerWidth, containerHeight, width, height, center: options.center, autofit: options.autofit === true, responsive });
    stage.style.left = px(place.left);
    stage.style.top = px(place.top);
    stage.style.width = px(place.width);
    stage.style.height = px(place.height);
    stage.style.transform = place.scale === 1 ? '' : `scale(${place.scale})`;
    size = [place.width, place.height];
    const current = host.player?.view ?? firstView;
    if (current.layout(place.width, place.height)) host.player?.relayout();
    return place;
  };
  relayout();
  const Observer = document.defaultView.ResizeObserver;
  const observer = Observer ? new Observer(() => relayout()) : null;
  observer?.observe(container);
  return {
    stage,
    view: firstView,
    host,
    relayout,
    remove() {
      observer?.disconnect();
      stage.remove();
    },
  };
};
