// renderer.js: the small part that writes to the DOM. An element export
// object becomes a node: its DOM element and `apply(values, parentWidth,
// parentHeight)`, which writes the values of one merged record (see
// records.js). The loader lays out a scene once per layout; a clock can call
// `apply` with animated values later. Styles are written through the CSSOM
// one property at a time, and only when they changed.

import { mergeRecord, computeBox, borderOffset, placeBox, readTransform, transformCss, originCss } from './records.js';
import { borderStyle, cornerStyle, fillStyle, isColor, paintsFill, paintedBorderWidth, readShadow, boxShadowCss, dropShadowCss, filterCss, clipCss, opacityCss, overflowCss, displayCss, cursorCss } from './styles.js';
import { kinds } from './kinds.js';
import { overlaidKeys, fullTransformInto } from './animvalues.js';
import { roundedText } from './numbers.js';

const warn = (...args) => console.warn('Murel player:', ...args);
const px = (v) => (Number.isInteger(v) ? `${v}px` : roundedText(v, 4, 'px'));

// The properties a playing timeline writes most: a named store on the
// CSSOM costs less than a keyed one (`style[name]`).
const setStyle = (style, name, value) => {
  switch (name) {
    case 'left': style.left = value; break;
    case 'top': style.top = value; break;
    case 'width': style.width = value; break;
    case 'height': style.height = value; break;
    case 'transform': style.transform = value; break;
    case 'opacity': style.opacity = value; break;
    case 'backgroundColor': style.backgroundColor = value; break;
    default: style[name] = value;
  }
};

// The properties of a node's own element that a frame writes every time
// or often: what the node last wrote there is kept in fields of the node
// itself (`hot` + the name), the rest in `node.written`. A frame then reads
// one object per element for them all.
const HOT = new Map(['left', 'top', 'width', 'height', 'opacity', 'overflow', 'display', 'cursor', 'transform', 'transformOrigin',
  'backgroundColor', 'pointerEvents', 'transformStyle'].map((name) => [name, `hot${name[0].toUpperCase()}${name.slice(1)}`]));

// The element's declaration, kept: a frame writes several properties.
const ownStyle = (node) => node.elStyle ?? (node.elStyle = node.el.style);

// Writes a hot property of the node's own element when it differs from
// the last value written there, one function per property: named look-ups
// and stores throughout.
const writeLeft = (node, v) => { if (node.hotLeft !== v) { node.hotLeft = v; if (node.placeByTransform) place(node); else ownStyle(node).left = v; } };
const writeTop = (node, v) => { if (node.hotTop !== v) { node.hotTop = v; if (node.placeByTransform) place(node); else ownStyle(node).top = v; } };
const writeWidth = (node, v) => { if (node.hotWidth !== v) { node.hotWidth = v; ownStyle(node).width = v; } };
const writeHeight = (node, v) => { if (node.hotHeight !== v) { node.hotHeight = v; ownStyle(node).height = v; } };
const writeOpacity = (node, v) => { if (node.hotOpacity !== v) { node.hotOpacity = v; ownStyle(node).opacity = v; } };
const writeOverflow = (node, v) => { if (node.hotOverflow !== v) { node.hotOverflow = v; ownStyle(node).overflow = v; } };
const writeDisplay = (node, v) => { if (node.hotDisplay !== v) { node.hotDisplay = v; ownStyle(node).display = v; } };
const writeCursor = (node, v) => { if (node.hotCursor !== v) { node.hotCursor = v; ownStyle(node).cursor = v; } };
const writeTransform = (node, v) => { if (node.hotTransform !== v) { node.hotTransform = v; if (node.placeByTransform) place(node); else ownStyle(node).transform = v; } };
// A node built with `placeByTransform` in its context (the design canvas)
// keeps left and top at 0 and leads its transform with the box's place: the
// same picture, and a browser moves such an element by its transform alone,
// without laying out and painting again the siblings it sits among. The hot
// fields keep the left, top and transform the node stands for.
const place = (node) => {
  const own = node.hotTransform;
  const text = `translate(${node.hotLeft ?? '0px'}, ${node.hotTop ?? '0px'})${own ? ` ${own}` : ''}`;
  if (node.placedTransform !== text) {
    node.placedTransform = text;
    ownStyle(node).transform = text;
  }
};
const writeOrigin = (node, v) => { if (node.hotTransformOrigin !== v) { node.hotTransformOrigin = v; ownStyle(node).transformOrigin = v; } };
const writeBackground = (node, v) => { if (node.hotBackgroundColor !== v) { node.hotBackgroundColor = v; ownStyle(node).backgroundColor = v; } };
const writePointer = (node, v) => { if (node.hotPointerEvents !== v) { node.hotPointerEvents = v; ownStyle(node).pointerEvents = v; } };
const writeTransformStyle = (node, v) => { if (node.hotTransformStyle !== v) { node.hotTransformStyle = v; ownStyle(node).transformStyle = v; } };
const hotWriters = {
  left: writeLeft, top: writeTop, width: writeWidth, height: writeHeight, opacity: writeOpacity, overflow: writeOverflow, display: writeDisplay,
  cursor: writeCursor, transform: writeTransform, transformOrigin: writeOrigin, backgroundColor: writeBackground, pointerEvents: writePointer,
  transformStyle: writeTransformStyle,
};

// The key of property `name` of a part of the node (an element inside its
// own) in `node.written`, made once per part and property.
const partKeys = new WeakMap();
const partKey = (target, name) => {
  let keys = partKeys.get(target);
  if (!keys) partKeys.set(target, (keys = new Map()));
  let key = keys.get(name);
  if (key === undefined) keys.set(name, (key = `${target.dataset.part || 'part'}:${name}`));
  return key;
};

// Writes `value` to style property `name` when it differs from the last
// value this node wrote there.
export const writeStyle = (node, target, name, value) => {
  const own = target === node.el;
  if (own && HOT.has(name)) {
    hotWriters[name](node, value);
    return;
  }
  const key = own ? name : partKey(target, name);
  // Until the node writes a property itself, its element holds the value
  // copied from its kind's element. Written values are strings: no entry
  // reads as undefined. Most nodes never write one of these: their store
  // is made on the first.
  const { written } = node;
  let last = written === null ? undefined : written.get(key);
  if (last === undefined && node.base) last = node.base.get(key);
  if (last === value) return;
  if (written === null) node.written = new Map([[key, value]]);
  else written.set(key, value);
  setStyle(own ? ownStyle(node) : target.style, name, value);
};

// What the node holds as written, by key: its kind's element's values,
// then its own ("part:name" for its parts).
export const writtenStyles = (node) => {
  const out = new Map(node.base ?? []);
  for (const [name, field] of HOT) {
    const value = node[field];
    if (value !== undefined) out.set(name, value);
  }
  if (node.written) for (const [key, value] of node.written) out.set(key, value);
  return out;
};

// A length in px on the node's own element, from the number it was made
// of: the same number as the last time gives the same text, which is
// written already.
const writeLength = (node, write, v, lastV) => {
  if (v !== lastV) write(node, px(v));
};

// The box on the node's own element; `was` is the box written last.
const writeBox = (node, box, was) => {
  writeLength(node, writeLeft, box.left, was?.left);
  writeLength(node, writeTop, box.top, was?.top);
  writeLength(node, writeWidth, box.width, was?.width);
  writeLength(node, writeHeight, box.height, was?.height);
};

const writeAll = (node, target, styles) => {
  for (const name in styles) writeStyle(node, target, name, styles[name]);
};

// The last text made for each of the values that a timeline usually
// animates on many elements alike (opacity, transform, solid fill), one
// set per drawing context: the elements of a frame then share one text
// instead of making it each.
const TRANSFORM_FIELDS = ['rx', 'ry', 'rz', 'sx', 'sy', 'sz', 'kx', 'ky', 'tx', 'ty', 'tz', 'ox', 'oy', 'oz'];
const sharedTexts = (ctx) =>
  ctx.sharedTexts ??
  (ctx.sharedTexts = {
    opacityOf: undefined,
    opacity: opacityCss(undefined),
    transformOf: Object.fromEntries(TRANSFORM_FIELDS.map((k) => [k, NaN])),
    transform: '',
    turnOf: NaN,
    turn: '',
    colourOf: [NaN, NaN, NaN, NaN],
    solidFill: null,
  });
const opacityText = (texts, o) => {
  if (o !== texts.opacityOf) {
    texts.opacityOf = o;
    texts.opacity = opacityCss(o);
  }
  return texts.opacity;
};
// transformCss(tf), which reads the fields above alone.
const transformText = (texts, tf) => {
  const read = texts.transformOf;
  if (read.rx !== tf.rx || read.ry !== tf.ry || read.rz !== tf.rz || read.sx !== tf.sx || read.sy !== tf.sy || read.sz !== tf.sz || read.kx !== tf.kx ||
      read.ky !== tf.ky || read.tx !== tf.tx || read.ty !== tf.ty || read.tz !== tf.tz || read.ox !== tf.ox || read.oy !== tf.oy || read.oz !== tf.oz) {
    for (const k of TRANSFORM_FIELDS) read[k] = tf[k];
    texts.transform = transformCss(tf);
  }
  return texts.transform;
};
// Whether transform values `tf` turn about z alone: no other rotation,
// scale, skew, translation or moved origin.
const turnsOnly = (tf) => tf.rx === 0 && tf.ry === 0 && tf.sx === 1 && tf.sy === 1 && tf.sz === 1 && tf.kx === 0 && tf.ky === 0 &&
  tf.tx === 0 && tf.ty === 0 && tf.tz === 0 && tf.ox === 0.5 && tf.oy === 0.5 && tf.oz === 0;
// transformText(texts, tf) for values that turnsOnly accepts, with the
// rotation `rz`, whose text follows their rotation alone: elements turning
// alike share it, and `tf` is read only to make it.
const turnText = (texts, tf, rz) => {
  if (rz !== texts.turnOf) {
    tf.rz = rz;
    texts.turnOf = rz;
    texts.turn = transformCss(tf);
  }
  return texts.turn;
};
// Whether the colour numbers `c` are r, g, b, a.
const colourIs = (c, r, g, b, a) => c[0] === r && c[1] === g && c[2] === b && c[3] === a;
// Whether the node's fill is the solid colour r, g, b, a, as last applied.
const sameSolid = (node, r, g, b, a) => node.solid && node.solidR === r && node.solidG === g && node.solidB === b && node.solidA === a;
// Copies the colour numbers of the solid fill `f` into `c`.
const takeColour = (c, f) => {
  c[0] = f[1];
  c[1] = f[2];
  c[2] = f[3];
  c[3] = f[4];
};
// fillStyle of the solid colour fill `f` ([1, r, g, b, a], finite numbers).
const solidFill = (texts, f) => {
  const c = texts.colourOf;
  if (!colourIs(c, f[1], f[2], f[3], f[4]) || !texts.solidFill) {
    takeColour(c, f);
    texts.solidFill = fillStyle(f);
  }
  return texts.solidFill;
};

// The plain values (opacity, overflow, display, cursor), written every
// apply. The opacity's text is made again only when its number changes.
const writePlain = (node, values, texts) => writePlainOf(node, values.o, values.of, values.d, values.c, texts);
const writePlainOf = (node, o, of, d, c, texts) => {
  if (node.opacityText === undefined || o !== node.opacityOf) {
    // Numbers alone, NaN for anything else (which then misses every time):
    // a field that holds nothing but numbers takes a new one in place.
    node.opacityOf = typeof o === 'number' ? o : NaN;
    node.opacityText = opacityText(texts, o);
  }
  writeOpacity(node, node.opacityText);
  writeOverflow(node, overflowCss(of));
  writeDisplay(node, displayCss(d));
  writeCursor(node, cursorCss(c));
};

const baseElement = (doc) => {
  const el = doc.createElement('div');
  el.className = 'murel-element';
  el.style.position = 'absolute';
  el.style.boxSizing = 'content-box';
  el.style.margin = '0';
  el.style.padding = '0';
  return el;
};

// A fresh node starts as a copy of an element of its kind on which the
// values of an empty record were written: the copy carries those inline
// declarations already parsed, and the node's first apply writes only what
// differs from them. Each node still declares every property inline.
const prototypes = new WeakMap();
const prototypeOf = (doc, k, preserve3d) => {
  let byKind = prototypes.get(doc);
  if (!byKind) prototypes.set(doc, (byKind = new Map()));
  const key = `${k}/${preserve3d}`;
  let proto = byKind.get(key);
  if (!proto) {
    proto = { el: baseElement(doc), kind: kinds[k] ? k : 'group', written: new Map(), parts: {} };
    for (const field of HOT.values()) proto[field] = undefined;
    proto.el.setAttribute('data-kind', String(k));
    applyBase(proto, {}, 0, 0, { preserve3d, imageUrl: () => null });
    byKind.set(key, proto);
  }
  return proto;
};

const isElementObject = (e) => e && typeof e === 'object' && Number.isInteger(e.id) && Number.isInteger(e.k);

// Builds the node of `elem` and of its children. `ctx` holds the document,
// the resource look-ups and an id counter for SVG references.
// With `placeByTransform` its elements are placed by their transforms (place).
export const buildNode = (elem, ctx) => {
  const doc = ctx.document;
  const kind = kinds[elem.k] ?? kinds.group;
  if (!kinds[elem.k]) warn(`element ${elem.id} has the unknown kind ${elem.k}; it is shown as a group`);
  const proto = prototypeOf(doc, elem.k, ctx.preserve3d === true);
  const el = proto.el.cloneNode(false);
  el.setAttribute('data-id', String(elem.id));
  if (typeof elem.n === 'string') el.setAttribute('data-name', elem.n);
  // Every field a frame reads is declared here, so that they all lie in
  // the node object itself rather than in a store of added properties: a
  // frame visits hundreds of nodes between style writes.
  // What the last apply drew from (`applied…`), what the node wrote last
  // (`hot…`) and the numbers of its solid colour fill (`solid…`) are fields
  // of the node too: a frame touches one object per element for them.
  const node = {
    elem, el, kind: elem.k, children: [], written: null, base: proto.written, parts: {}, box: null,
    applied: false, appliedRecord: undefined, appliedGroups: 0, appliedWidth: 0, appliedHeight: 0,
    styled: undefined, frameCtx: ctx, elStyle: undefined, values: undefined, forcedDisplay: undefined, blurred: false,
    steadyOf: undefined, steadyKeys: 0, groupsOf: undefined, groups: 0, frameKindReads: undefined,
    opacityOf: NaN, opacityText: undefined, fillWritten: undefined, solidWritten: false,
    solid: false, solidR: 0, solidG: 0, solidB: 0, solidA: 0,
    frameTransform: undefined, frameTransformOf: undefined, frameTurnsOnly: false, frameOrigin: undefined, frameRecord: undefined, frameFill: undefined, transformRead: undefined,
    overlaid: undefined, parent: undefined, apply: undefined,
    // The scene's own box never moves.
    placeByTransform: ctx.placeByTransform === true && elem.k !== 8, placedTransform: undefined,
    // Spelt out, not spread: fields added after the literal's own would lie
    // in a store of their own.
    hotLeft: proto.hotLeft, hotTop: proto.hotTop, hotWidth: proto.hotWidth, hotHeight: proto.hotHeight, hotOpacity: proto.hotOpacity,
    hotOverflow: proto.hotOverflow, hotDisplay: proto.hotDisplay, hotCursor: proto.hotCursor, hotTransform: proto.hotTransform,
    hotTransformOrigin: proto.hotTransformOrigin, hotBackgroundColor: proto.hotBackgroundColor, hotPointerEvents: proto.hotPointerEvents,
    hotTransformStyle: proto.hotTransformStyle,
  };
  kind.create?.(node, ctx);
  const holder = node.parts.children ?? el;
  if (elem.elems !== undefined && !Array.isArray(elem.elems)) warn(`element ${elem.id}: "elems" is not an array`);
  for (const child of Array.isArray(elem.elems) ? elem.elems : []) {
    if (!isElementObject(child)) {
      warn('skipping a malformed element', child);
      continue;
    }
    const childNode = buildNode(child, ctx);
    childNode.parent = node;
    node.children.push(childNode);
    holder.appendChild(childNode.el);
  }
  node.apply = (values, parentWidth, parentHeight, over) => applyValues(node, values, parentWidth, parentHeight, ctx, over);
  return node;
};

// The style groups of applyBase, as bits, and the record keys they read.
const BOX = 1;
const BORDER = 2;
const CORNERS = 4;
const FILL = 8;
const SHADOW = 16;
const CLIP = 32;
const TRANSFORM = 64;
const TEXT = 128;
const PICTURE = 256;
const ALL = 511;
const groupsOfKey = { r: BOX, l: BOX | BORDER, lr: CORNERS, f: FILL, sh: SHADOW, fe: SHADOW, wc: CLIP, t: TRANSFORM, txt: TEXT, ir: PICTURE };
// What the kinds' own apply reads (kinds.js), where it writes nothing new
// for the same values; the other kinds apply every time.
const kindGroups = { 0: PICTURE, 4: TEXT, 5: TEXT, 9: BOX | BORDER | FILL | TEXT, 11: BOX | BORDER | FILL | TEXT };

// The groups that the animated `values` ({property key: value}) change when
// laid over a record.
const groupsOfProperty = new Map(Object.entries(overlaidKeys).map(([p, key]) => [p, groupsOfKey[key] ?? 0]));
const animatedGroups = (values) => {
  let groups = 0;
  for (const p in values) groups |= groupsOfProperty.get(p) ?? 0;
  return groups;
};
// A playing timeline fills the same object per element every frame, with
// the same properties: its groups are read once per object.
const animatedGroupsOf = (node, values) => {
  if (values === undefined) return 0;
  if (node.groupsOf !== values) {
    node.groupsOf = values;
    node.groups = animatedGroups(values);
  }
  return node.groups;
};

// The groups that record keys changed in place write; an unknown key
// writes them all.
const changedGroups = (keys) => {
  if (keys === undefined) return 0;
  let groups = 0;
  for (const key of keys) {
    const g = groupsOfKey[key];
    if (g === undefined) return ALL;
    groups |= g;
  }
  return groups;
};

// `over` says that `values` is `over.record` with `over.animated` laid over
// it (overlayValues), as a playing timeline gives every frame. The style
// groups that neither these animated values nor those of the last apply
// touch read what they read then, and keep what they wrote. A record
// changed in place (the canvas edits its own) names the keys it changed in
// `over.changed`: their groups are written again too.
const applyValues = (node, values, parentWidth, parentHeight, ctx, over) => {
  const kind = kinds[node.kind] ?? kinds.group;
  const animated = over ? animatedGroupsOf(node, over.animated) : 0;
  const same = over && node.applied && node.appliedRecord === over.record && node.appliedWidth === parentWidth && node.appliedHeight === parentHeight;
  let groups = same ? animated | node.appliedGroups | changedGroups(over.changed) : ALL;
  // A clipped blur's region follows the box (clippedBlur).
  if (groups & BOX && node.blurred) groups |= CLIP;
  node.applied = true;
  node.appliedRecord = over ? over.record : values;
  node.appliedGroups = animated;
  node.appliedWidth = parentWidth;
  node.appliedHeight = parentHeight;
  const box = applyBase(node, values, parentWidth, parentHeight, ctx, groups);
  if (groups & (kindGroups[node.kind] ?? ALL)) kind.apply?.(node, values, box, ctx, node.styled);
  return box;
};

// The animated properties a frame of a playing timeline most often gives
// an element, which applyFrame writes without laying them over a copy of
// its record: box position, rotation, opacity and a solid colour.
const LT = 1;
const TP = 2;
const RZ = 4;
const OP = 8;
const FC = 16;
const steadyBits = { lt: LT, tp: TP, rZ: RZ, o: OP, fc: FC };
// The bits of `animated`'s properties, -1 when it has any other; read once
// per object, as animatedGroupsOf reads its groups.
const steadyKeysOf = (node, animated) => {
  if (node.steadyOf !== animated) {
    let keys = 0;
    for (const p in animated) {
      const bit = steadyBits[p];
      if (bit === undefined) {
        keys = -1;
        break;
      }
      keys |= bit;
    }
    node.steadyOf = animated;
    node.steadyKeys = keys;
  }
  return node.steadyKeys;
};
const STEADY_GROUPS = BOX | FILL | TRANSFORM;

// Moves the node's box `box` in place to where computeBox puts `record`
// placed at the animated left and top that `keys` names in `animated`
// (the record's own otherwise), and writes its new left and top, when all
// four lengths are numbers of px and the size stays that of `box`, as a
// moving box's does. False when it does not: the caller computes the box
// afresh. The box is the node's alone; a frame may move it. The two
// numbers are read here, not passed: a fraction passed to a call is boxed
// anew, for each element every frame.
const moveBox = (node, box, record, animated, keys, parentWidth, parentHeight) => {
  const r = record.r;
  if (r.length < 4) return false;
  const xs = keys & LT ? animated.lt : r[0];
  const ys = keys & TP ? animated.tp : r[1];
  const width = r[2];
  const height = r[3];
  if (!Number.isFinite(xs) || !Number.isFinite(ys) || width !== box.width || height !== box.height || !Number.isFinite(width) || !Number.isFinite(height)) return false;
  const border = borderOffset(record, node.kind);
  if (border !== box.border) return false;
  const wasLeft = box.left;
  const wasTop = box.top;
  placeBox(box, Number.isInteger(r[4]) ? r[4] : 0, xs, ys, width, height, parentWidth, parentHeight);
  if (box.left !== wasLeft) writeLeft(node, px(box.left));
  if (box.top !== wasTop) writeTop(node, px(box.top));
  return true;
};

// What `node.apply(overlayValues(record, animated), …, {record, animated})`
// does, for a frame that follows one drawn from the same record in the same
// parent and animates only the properties above, as bare numbers and a
// colour: the same writes, without the copy of the record and the pass
// over every style group. Returns the box, or null when the frame is not
// one of these and must go through apply. A plain function, not one
// closure per node: the draw walk calls it for every animated element.
export const applyFrame = (node, record, animated, parentWidth, parentHeight) => {
  // Applied once, the node holds what applyBase read in `node.styled`.
  const ctx = node.frameCtx;
  if (animated === undefined || !node.applied || !ctx || node.kind === 8 || node.appliedRecord !== record || node.appliedWidth !== parentWidth || node.appliedHeight !== parentHeight) return null;
  const keys = steadyKeysOf(node, animated);
  if (keys <= 0) return null;
  const lt = animated.lt;
  const tp = animated.tp;
  const rz = animated.rZ;
  const o = animated.o;
  const fc = animated.fc;
  if ((keys & LT && !Number.isFinite(lt)) || (keys & TP && !Number.isFinite(tp)) || (keys & RZ && typeof rz !== 'number') || (keys & OP && typeof o !== 'number')) return null;
  if (keys & FC && !(Array.isArray(fc) && fc.length === 4)) return null;
  if (keys & (LT | TP) && !Array.isArray(record.r)) return null;
  const animatedGroups = animatedGroupsOf(node, animated);
  const groups = animatedGroups | node.appliedGroups;
  if (groups & ~STEADY_GROUPS) return null;
  // A clipped blur's region follows the box, which the full apply writes.
  if (groups & BOX && node.blurred) return null;
  // The groups the kind's own apply reads, none when it has no apply.
  let kindReads = node.frameKindReads;
  if (kindReads === undefined) kindReads = node.frameKindReads = (kinds[node.kind] ?? kinds.group).apply ? kindGroups[node.kind] ?? ALL : 0;
  if (groups & kindReads) return null;
  node.appliedGroups = animatedGroups;
  const texts = sharedTexts(ctx);
  let box = node.box;
  if (groups & BOX || !box) {
    if (!(box && keys & (LT | TP) && moveBox(node, box, record, animated, keys, parentWidth, parentHeight))) {
      const was = box;
      let rec = record;
      if (keys & (LT | TP)) {
        // The record's box copied once; a frame sets its position alone.
        const from = record.r;
        let over = node.frameRecord;
        if (!over || over.of !== from) over = node.frameRecord = { r: from.slice(), l: undefined, of: from };
        const r = over.r;
        r[0] = keys & LT ? lt : from[0];
        r[1] = keys & TP ? tp : from[1];
        over.l = record.l;
        rec = over;
      }
      box = computeBox(rec, parentWidth, parentHeight, node.kind);
      writeBox(node, box, was);
    }
  }
  node.box = box;
  // The same colour as last time gives the same fill (applyFill), written
  // already: an animated colour changes every few frames only. A new fill
  // is kept in `node.styled` once the frame is written.
  let fill;
  let pointed = false;
  if (groups & FILL && !(keys & FC && sameSolid(node, fc[0], fc[1], fc[2], fc[3]))) {
    const kept = node.styled;
    let f = record.f;
    if (keys & FC) {
      f = node.frameFill ?? (node.frameFill = [1, 0, 0, 0, 0]);
      f[1] = fc[0];
      f[2] = fc[1];
      f[3] = fc[2];
      f[4] = fc[3];
    }
    fill = applyFill(node, f, ctx, texts, kept, node.kind === 9 || node.kind === 11);
    pointed = fill !== kept.fill;
  }
  writePlainOf(node, keys & OP ? o : record.o, record.of, record.d, record.c, texts);
  if (groups & TRANSFORM) {
    let tf;
    if (keys & RZ) {
      // The record's transform with the rotation laid over it, read: only
      // the rotation differs from one frame to the next.
      tf = node.frameTransform;
      if (!tf || node.frameTransformOf !== record.t) {
        tf = node.frameTransform = readTransform(fullTransformInto(record.t, [[], [], [], [], []]), {});
        node.frameTransformOf = record.t;
        node.frameTurnsOnly = turnsOnly(tf);
        // The rotation takes no part in the origin.
        node.frameOrigin = originCss(tf);
      }
      const turn = Number.isFinite(rz) ? rz : 0;
      if (node.frameTurnsOnly) writeTransform(node, turnText(texts, tf, turn));
      else {
        tf.rz = turn;
        writeTransform(node, transformText(texts, tf));
      }
      writeOrigin(node, node.frameOrigin);
    } else {
      tf = readTransform(record.t, node.transformRead ?? (node.transformRead = {}));
      writeTransform(node, transformText(texts, tf));
      writeOrigin(node, originCss(tf));
    }
  }
  if (ctx.preserve3d) writeTransformStyle(node, 'preserve-3d');
  // The pointer follows the fill and the border alone; a frame keeps the border.
  if (pointed) {
    const kept = node.styled;
    kept.fill = fill;
    applyPointer(node, fill, kept.border, ctx);
  }
  return box;
};

// The fill "f" on the node's own element; returns what fillStyle gives.
const applyFill = (node, f, ctx, texts, kept, outlined) => {
  let fill;
  // A solid colour gives the same fill as long as its numbers stay: an
  // animated colour changes them every few frames only.
  if (kept && Array.isArray(f) && f[0] === 1 && sameSolid(node, f[1], f[2], f[3], f[4])) fill = kept.fill;
  else if (Array.isArray(f) && f[0] === 1 && isColor(f, 1)) {
    fill = solidFill(texts, f);
    node.solid = true;
    node.solidR = f[1];
    node.solidG = f[2];
    node.solidB = f[3];
    node.solidA = f[4];
  } else {
    fill = fillStyle(f, ctx.imageUrl);
    node.solid = false;
  }
  // The same fill as last time is written already; writeStyle skips the
  // properties of a new one that did not change. One solid colour after
  // another differs in the colour alone.
  const css = outlined ? fillStyle(undefined) : fill;
  if (css !== node.fillWritten) {
    const solid = css === texts.solidFill;
    if (solid && node.solidWritten) writeBackground(node, css.backgroundColor);
    else writeAll(node, node.el, css);
    node.fillWritten = css;
    node.solidWritten = solid;
  }
  return fill;
};

// What every kind writes on its own element; of the style groups only
// those in `groups`, the others as the last apply left them. Returns the
// box; the fill and shadow read are in `node.styled`.
const applyBase = (node, values, parentWidth, parentHeight, ctx, groups = ALL) => {
  const { el } = node;
  const kept = node.styled;
  const texts = sharedTexts(ctx);
  // A node's first apply finds its element as the copy of its kind's
  // (prototypeOf), which holds what an empty record writes: a group whose
  // record keys are all absent would write nothing, and is not read. That
  // element itself (no `base`) writes them all.
  const fresh = !kept && node.base !== undefined;
  let { box } = node;
  if (groups & BOX || !box) {
    const was = box;
    box = node.kind === 8 ? { left: 0, top: 0, width: parentWidth, height: parentHeight, border: 0 } : computeBox(values, parentWidth, parentHeight, node.kind);
    writeBox(node, box, was);
  }
  node.box = box;
  const outlined = node.kind === 9 || node.kind === 11;
  // A shape draws its border, fill and shadow on its outline (kinds.js).
  let border = kept?.border;
  if (groups & BORDER || !kept) {
    border = borderStyle(outlined ? undefined : values.l);
    writeAll(node, el, border);
  }
  if (node.kind === 5 && groups & CORNERS && !(fresh && values.lr === undefined)) writeAll(node, el, cornerStyle(values.lr));
  let fill = kept?.fill;
  // The copy holds the values of no fill, which a solid colour's equal but
  // for the colour: a first solid fill writes the colour alone.
  if (fresh) node.solidWritten = true;
  if (groups & FILL || !kept) fill = applyFill(node, values.f, ctx, texts, kept, outlined);
  let shadow = kept ? kept.shadow : null;
  // The filter's form depends on the clip (clippedBlur).
  if ((groups & (SHADOW | CLIP) || !kept) && !(fresh && values.sh === undefined && values.fe === undefined && values.wc === undefined)) {
    if (groups & SHADOW || !kept) {
      shadow = readShadow(values.sh);
      writeStyle(node, el, 'boxShadow', outlined ? 'none' : boxShadowCss(shadow));
    }
    const clip = clipCss(values.wc);
    const blur = clippedBlur(node, ctx, clip !== 'none' ? values.fe : undefined, box);
    const filter = blur ? then(filterCss(unblurred(values.fe)), blur) : filterCss(values.fe);
    const dropShadow = outlined ? dropShadowCss(shadow) : '';
    writeStyle(node, el, 'filter', filter && dropShadow ? `${filter} ${dropShadow}` : filter || dropShadow);
    if (groups & CLIP) writeStyle(node, el, 'clipPath', clip);
  }
  // Written every time: a hidden element's "display" is written over the
  // record's by others, and written back from the record here.
  if (!(fresh && values.o === undefined && values.of === undefined && values.d === undefined && values.c === undefined)) writePlain(node, values, texts);
  if (groups & TRANSFORM && !(fresh && values.t === undefined)) {
    // Read into the node's own object: transformCss and originCss keep nothing of it.
    const tf = readTransform(values.t, node.transformRead ?? (node.transformRead = {}));
    writeTransform(node, transformText(texts, tf));
    writeOrigin(node, originCss(tf));
  }
  // The pointer follows the fill and the border alone: the same two as
  // last time leave it as it is.
  const pointed = !kept || fill !== kept.fill || border !== kept.border;
  if (kept) {
    kept.border = border;
    kept.fill = fill;
    kept.shadow = shadow;
  } else node.styled = { border, fill, shadow };
  // The scene's elements are in depth inside its space (kinds.js), never
  // in the plane of its background.
  if (ctx.preserve3d && node.kind !== 8) writeTransformStyle(node, 'preserve-3d');
  if (node.kind === 8) applyPerspective(node, values.pso);
  if (groups === ALL && !(fresh && values.cl === undefined && values.tb === undefined && values.tl === undefined)) applyAttributes(node, values);
  if (groups & (BORDER | FILL) && (pointed || groups === ALL)) applyPointer(node, fill, border, ctx);
  return box;
};

const SVG = 'http://www.w3.org/2000/svg';
const then = (a, b) => (a ? `${a} ${b}` : b);
// The eight filter values with the blur left out.
const unblurred = (fe) => [fe[0], fe[1], fe[2], fe[3], fe[4], fe[5], fe[6], 0];

// WebKit draws a clipped element that has a layer of its own (a 3D
// transform gives it one) without its blur. The blur of a clipped element
// is therefore an SVG filter of its own, which every engine draws as the
// CSS blur: "url(#…)", last in the filter list as blur() is. `fe` is
// undefined for an element without a clip. Gives '' when there is nothing
// to blur, and then takes the filter away: the element declares what a
// fresh one does.
const clippedBlur = (node, ctx, fe, box) => {
  const blur = Array.isArray(fe) && fe.length >= 8 && fe.every((v, i) => i >= 8 || Number.isFinite(v)) ? fe[7] : 0;
  let part = node.parts.blur;
  if (!(blur > 0) || !ctx.nextId) {
    if (part) {
      part.svg.remove();
      delete node.parts.blur;
      node.blurred = false;
    }
    return '';
  }
  if (!part) {
    const doc = node.el.ownerDocument;
    const svg = doc.createElementNS(SVG, 'svg');
    svg.dataset.part = 'blur';
    svg.setAttribute('width', '0');
    svg.setAttribute('height', '0');
    svg.style.position = 'absolute';
    const filter = doc.createElementNS(SVG, 'filter');
    filter.id = ctx.nextId('murel-blur');
    // As CSS filter functions blend.
    filter.setAttribute('color-interpolation-filters', 'sRGB');
    const gauss = doc.createElementNS(SVG, 'feGaussianBlur');
    filter.appendChild(gauss);
    svg.appendChild(filter);
    // First, after a pointer ring (applyPointer) whichever came first.
    node.el.insertBefore(svg, node.parts.edge ? node.parts.edge.nextSibling : node.el.firstChild);
    part = node.parts.blur = { svg, filter, gauss, url: `url(#${filter.id})`, of: null };
    node.blurred = true;
  }
  // The filter's region, in parts of the border box: three deviations
  // around it, where a CSS blur ends too.
  const width = Math.max(1, box.width + 2 * box.border);
  const height = Math.max(1, box.height + 2 * box.border);
  const key = `${blur}/${width}/${height}`;
  if (part.of !== key) {
    part.of = key;
    part.gauss.setAttribute('stdDeviation', String(blur));
    part.filter.setAttribute('x', String(-3 * blur / width));
    part.filter.setAttribute('y', String(-3 * blur / height));
    part.filter.setAttribute('width', String(1 + 6 * blur / width));
    part.filter.setAttribute('height', String(1 + 6 * blur / height));
  }
  return part.url;
};

// A symbol instance takes the pointer only where it paints: on its own
// fill or border and on what its symbol draws. Its box, and inside the
// symbol the boxes of the scene and of groups, let it through where they
// paint nothing, so that a click there reaches what lies below the
// instance. Every other element of a symbol takes it, as on a stage; the
// elements of a document's scene keep what the browser gives them.
const applyPointer = (node, fill, border, ctx) => {
  const inSymbol = ctx.inSymbol === true;
  const passes = node.kind === 7 || (inSymbol && (node.kind === 6 || node.kind === 8 || !kinds[node.kind]));
  if (!passes) {
    if (inSymbol) writeStyle(node, node.el, 'pointerEvents', 'auto');
    return;
  }
  const filled = paintsFill(fill);
  writeStyle(node, node.el, 'pointerEvents', filled ? 'auto' : 'none');
  edgeRing(node, filled ? 0 : paintedBorderWidth(border));
};

// A box that paints a border and no fill takes the pointer on the border
// alone: a ring part over the border, below the box's content. `width` 0
// takes the ring away.
const edgeRing = (node, width) => {
  let ring = node.parts.edge;
  if (!width) {
    if (ring) writeStyle(node, ring, 'display', 'none');
    return;
  }
  if (!ring) {
    ring = node.el.ownerDocument.createElement('div');
    ring.dataset.part = 'edge';
    ring.style.position = 'absolute';
    ring.style.pointerEvents = 'auto';
    node.el.insertBefore(ring, node.el.firstChild);
    node.parts.edge = ring;
  }
  const w = `${+width.toFixed(4)}px`;
  const far = `calc(100% - ${w})`;
  const grown = `calc(100% + ${+(2 * width).toFixed(4)}px)`;
  writeStyle(node, ring, 'display', '');
  writeStyle(node, ring, 'left', `-${w}`);
  writeStyle(node, ring, 'top', `-${w}`);
  writeStyle(node, ring, 'width', grown);
  writeStyle(node, ring, 'height', grown);
  writeStyle(node, ring, 'clipPath', `polygon(evenodd, 0 0, 100% 0, 100% 100%, 0 100%, 0 0, ${w} ${w}, ${w} ${far}, ${far} ${far}, ${far} ${w}, ${w} ${w})`);
};

// The scene's perspective "pso" on its node; nothing for none.
export const applyPerspective = (node, pso) => {
  if (pso === undefined) return;
  if (!Array.isArray(pso) || pso.length < 3 || !pso.slice(0, 3).every(Number.isFinite)) {
    warn('skipping a malformed perspective "pso"', pso);
    return;
  }
  writeStyle(node, node.el, 'perspective', px(pso[2]));
  writeStyle(node, node.el, 'perspectiveOrigin', `${+pso[0].toFixed(4)}% ${+pso[1].toFixed(4)}%`);
};

// "cl", "tb" and "tl" go to DOM properties and attributes, never to markup.
const applyAttributes = (node, values) => {
  const { el } = node;
  const className = typeof values.cl === 'string' && values.cl !== '' ? `murel-element ${values.cl}` : 'murel-element';
  if (el.className !== className) el.className = className;
  if (Number.isInteger(values.tb)) el.tabIndex = values.tb;
  else if (el.hasAttribute('tabindex')) el.removeAttribute('tabindex');
  if (typeof values.tl === 'string') el.title = values.tl;
  else if (el.hasAttribute('title')) el.removeAttribute('title');
};

// Lays out a node and its subtree in `layout` inside a parent of the given
// content size; returns the node's box.
export const layoutTree = (node, layout, parentWidth, parentHeight) => {
  const values = mergeRecord(node.elem.rp, layout);
  node.values = values;
  const box = node.apply(values, parentWidth, parentHeight);
  for (const child of node.children) layoutTree(child, layout, box.width, box.height);
  return box;
};
