// kinds.js: what each element kind adds to its node: child DOM elements on
// creation and their values on apply. Project texts reach the DOM as
// attributes and properties; only a text's inner HTML and a widget's
// "srcdoc" are HTML, by design.

import { readText, rgba } from './styles.js';
import { shapePath, freeformShape } from './shapes.js';
import { writeStyle } from './renderer.js';
import { appendMediaSources } from './resources.js';

const warn = (...args) => console.warn('Murel player:', ...args);
const SVG = 'http://www.w3.org/2000/svg';
const pct = (v) => {
  if (typeof v === 'number' && Number.isFinite(v)) return `${v}px`;
  if (typeof v === 'string' && /^-?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?%$/i.test(v)) return v;
  return null;
};

const part = (node, ctx, name, tag = 'div', parent = node.el) => {
  const el = ctx.document.createElement(tag);
  el.dataset.part = name;
  parent.appendChild(el);
  node.parts[name] = el;
  return el;
};
const fillBox = (el) => {
  el.style.position = 'absolute';
  el.style.left = '0';
  el.style.top = '0';
  el.style.width = '100%';
  el.style.height = '100%';
};
const setAttr = (el, name, value) => {
  if (el.getAttribute(name) !== value) el.setAttribute(name, value);
};

// Text of texts, divs and shapes: a flex column aligns the block vertically.
// The layer is made when there first is a text with content to show (most
// boxes have none or an empty one), above the element's own parts and below
// its child elements. Until then `node.pendingText` keeps the text read last
// (the "txt" value itself while it has no content: it is read when needed).
const makeTextParts = (node) => {
  const doc = node.el.ownerDocument;
  const layer = doc.createElement('div');
  layer.dataset.part = 'textLayer';
  fillBox(layer);
  layer.style.display = 'flex';
  layer.style.flexDirection = 'column';
  layer.style.pointerEvents = 'none';
  const block = doc.createElement('div');
  block.dataset.part = 'text';
  block.style.pointerEvents = 'auto';
  block.style.overflowWrap = 'break-word';
  layer.appendChild(block);
  const firstChild = [...node.el.children].find((c) => c.dataset.part === undefined) ?? null;
  node.el.insertBefore(layer, firstChild);
  node.parts.textLayer = layer;
  node.parts.text = block;
};

const showText = (node, text) => {
  const layer = node.parts.textLayer;
  if (!text) {
    writeStyle(node, layer, 'display', 'none');
    return;
  }
  const block = node.parts.text;
  writeStyle(node, layer, 'display', 'flex');
  writeStyle(node, layer, 'justifyContent', text.justifyContent);
  for (const [name, value] of Object.entries(text.block)) writeStyle(node, block, name, value);
  if (node.html !== text.html) {
    node.html = text.html;
    block.innerHTML = text.html;
  }
};

// The text block of a text kind's node (editing and the API write into it),
// made as the last text read left it; null for other kinds.
export const ensureTextParts = (node) => {
  if (node.parts.text) return node.parts.text;
  if (![4, 5, 9, 11].includes(node.kind)) return null;
  makeTextParts(node);
  const pending = node.pendingText;
  showText(node, Array.isArray(pending) ? readText(pending) : pending ?? null);
  node.pendingText = undefined;
  return node.parts.text;
};

const textKind = {
  apply(node, values) {
    const { txt } = values;
    if (!node.parts.text && Array.isArray(txt) && txt[0] === '') {
      node.pendingText = txt;
      return;
    }
    const text = readText(txt);
    if (!node.parts.text) {
      if (!text || text.html === '') {
        node.pendingText = text;
        return;
      }
      makeTextParts(node);
      node.pendingText = undefined;
    }
    showText(node, text);
  },
};

const mediaKind = (tag) => ({
  create(node, ctx) {
    const { elem } = node;
    const media = part(node, ctx, 'media', tag);
    fillBox(media);
    media.style.objectFit = 'fill';
    media.preload = elem.pl === false ? 'none' : 'auto';
    media.loop = elem.lo === true;
    media.controls = elem.ct === true;
    if (Number.isFinite(elem.vol)) media.volume = Math.min(1, Math.max(0, elem.vol / 100));
    appendMediaSources(ctx.document, media, ctx.mediaUrls(elem.rs));
  },
});

const sandboxed = 'allow-scripts allow-forms allow-popups allow-presentation';

export const kinds = {
  // 0 image: the picture at "ir" in a cropping layer, its "alt" as an attribute.
  // Without a picture there is no <img>: the browser would frame an empty one
  // as broken, and the element is just its box.
  0: {
    create(node, ctx) {
      const crop = part(node, ctx, 'crop');
      fillBox(crop);
      crop.style.overflow = 'hidden';
      const url = ctx.imageUrl(node.elem.rs);
      if (!url) {
        warn(`image ${node.elem.id} has no image resource`);
        return;
      }
      const img = part(node, ctx, 'img', 'img', crop);
      img.style.position = 'absolute';
      img.style.maxWidth = 'none';
      img.draggable = false;
      img.src = url;
    },
    apply(node, values) {
      const img = node.parts.img;
      if (!img) return;
      const ir = Array.isArray(values.ir) && values.ir.length === 4 ? values.ir.map(pct) : null;
      if (values.ir !== undefined && (!ir || ir.includes(null))) warn('skipping a malformed picture placement "ir"', values.ir);
      const [left, top, width, height] = ir && !ir.includes(null) ? ir : ['0px', '0px', '100%', '100%'];
      for (const [name, value] of Object.entries({ left, top, width, height })) writeStyle(node, img, name, value);
      setAttr(img, 'alt', typeof values.alt === 'string' ? values.alt : '');
    },
  },
  1: mediaKind('audio'),
  2: mediaKind('video'),
  // 3 HTML widget: a sandboxed frame; "srcdoc" wins over an address.
  3: {
    create(node, ctx) {
      const { elem } = node;
      const frame = part(node, ctx, 'frame', 'iframe');
      fillBox(frame);
      frame.style.border = '0';
      let src = '';
      if (elem.useresource === true) src = ctx.fileUrl(elem.rs) ?? '';
      else if (typeof elem.url === 'string') src = elem.url;
      let sandbox = sandboxed;
      // A page of another origin keeps its own origin; it cannot reach ours.
      try {
        const target = new URL(src, ctx.baseUrl);
        if (elem.useresource !== true && /^https?:$/.test(target.protocol) && target.origin !== new URL(ctx.baseUrl).origin) sandbox += ' allow-same-origin';
      } catch {
        // no usable address: the frame stays empty
      }
      frame.setAttribute('sandbox', sandbox);
      if (typeof elem.srcdoc === 'string' && elem.srcdoc !== '') frame.srcdoc = elem.srcdoc;
      else if (src) frame.src = src;
    },
  },
  4: textKind,
  5: textKind,
  group: {},
  6: {},
  // 7 symbol: a nested player of the resource's symbol, laid out by its box.
  7: {
    create(node, ctx) {
      node.symbol = ctx.createSymbolView(node.elem.rs);
      if (node.symbol) node.el.appendChild(node.symbol.el);
    },
    apply(node, values, box) {
      node.symbol?.layout(box.width, box.height);
    },
  },
  // 8 scene: in depth its elements share one 3D space of their own, above
  // the stage. The scene's own box takes no part in it: its background is
  // the backdrop, and an element leaning back must not sink behind it.
  8: {
    create(node, ctx) {
      if (!ctx.preserve3d) return;
      const space = part(node, ctx, 'children');
      fillBox(space);
      space.style.transformStyle = 'preserve-3d';
    },
  },
  // 9 predefined shape, 11 free-form: SVG outline with fill, border and
  // shadow on it; the text above.
  9: {
    create(node, ctx) {
      const svg = ctx.document.createElementNS(SVG, 'svg');
      svg.dataset.part = 'svg';
      svg.style.position = 'absolute';
      svg.style.left = '0';
      svg.style.top = '0';
      svg.style.overflow = 'visible';
      node.el.appendChild(svg);
      node.parts.svg = svg;
      const clipId = ctx.nextId('murel-clip');
      const clip = ctx.document.createElementNS(SVG, 'clipPath');
      clip.id = clipId;
      clip.setAttribute('clipPathUnits', 'userSpaceOnUse');
      const clipShape = ctx.document.createElementNS(SVG, 'path');
      clip.appendChild(clipShape);
      const defs = ctx.document.createElementNS(SVG, 'defs');
      defs.appendChild(clip);
      svg.appendChild(defs);
      // The fill is a CSS background clipped to the outline, so that every
      // fill type looks as it does on a box.
      const fill = ctx.document.createElement('div');
      fill.dataset.part = 'fill';
      fillBox(fill);
      fill.style.clipPath = `url(#${clipId})`;
      node.el.insertBefore(fill, svg);
      const stroke = ctx.document.createElementNS(SVG, 'path');
      stroke.setAttribute('fill', 'none');
      const heads = ctx.document.createElementNS(SVG, 'g');
      svg.append(stroke, heads);
      Object.assign(node.parts, { fill, clipShape, stroke, heads });
    },
    apply(node, values, box, ctx, { fill }) {
      const { svg, clipShape, stroke, heads } = node.parts;
      setAttr(svg, 'width', String(box.width));
      setAttr(svg, 'height', String(box.height));
      for (const [name, value] of Object.entries(fill)) writeStyle(node, node.parts.fill, name, value);
      const l = Array.isArray(values.l) && values.l.length >= 6 ? values.l : null;
      const lineWidth = l ? l[1] : 0;
      let d = '';
      let headList = [];
      const s = values.s;
      if (!Array.isArray(s) || !Number.isInteger(s[0])) {
        if (s !== undefined) warn('skipping a malformed shape "s"', s);
      } else if (node.kind === 11) {
        const shape = freeformShape(s, lineWidth);
        if (shape) ({ d, heads: headList } = shape);
        else warn('skipping a malformed free-form path', s[1]);
      } else {
        d = shapePath(s[0], s[1], box.width, box.height) ?? '';
        if (!d) warn(`unknown shape type ${s[0]}`);
      }
      setAttr(clipShape, 'd', d);
      setAttr(stroke, 'd', d);
      const color = l ? rgba(l[2], l[3], l[4], l[5]) : 'none';
      setAttr(stroke, 'stroke', color);
      setAttr(stroke, 'stroke-width', String(lineWidth));
      setAttr(stroke, 'stroke-dasharray', l && l[0] === 2 ? `${lineWidth} ${lineWidth}` : l && l[0] === 3 ? `${3 * lineWidth} ${2 * lineWidth}` : 'none');
      const key = JSON.stringify([headList, color, lineWidth]);
      if (node.headsKey !== key) {
        node.headsKey = key;
        heads.replaceChildren(...headList.map((head) => {
          const path = ctx.document.createElementNS(SVG, 'path');
          path.setAttribute('d', head.d);
          path.setAttribute('fill', head.filled ? color : 'none');
          path.setAttribute('stroke', color);
          path.setAttribute('stroke-width', String(head.filled ? 0 : lineWidth));
          return path;
        }));
      }
      textKind.apply(node, values);
    },
  },
};
kinds[11] = kinds[9];
