// mirror.js: the page's copy of the shown scene, built from a scene packet
// and changed by update packets. Pure: a packet in, the mirror changed in
// place and a note of what the view must redraw out. A packet that does not
// fit (unknown id, short list, wrong kind) changes nothing and returns null;
// applying the same packet twice leaves the same mirror (the page's own
// edits come back as echoes).

import { parsePacket, reader, isObject } from './packets.js';
import { overlayValues } from '../player/animvalues.js';

const warn = (...args) => console.warn('Murel canvas:', ...args);

const num = (v, fallback) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);

// The mirror of a scene packet (text or object); null when it is not one.
export const createMirror = (packet) => {
  let data = packet;
  if (typeof packet === 'string') {
    try {
      data = JSON.parse(packet);
    } catch {
      return null;
    }
  }
  if (!isObject(data) || !isObject(data.scene)) return null;
  const scene = data.scene;
  if (!Array.isArray(scene.elems)) scene.elems = [];
  const mirror = {
    scene,
    resources: new Map(),
    outputCss: typeof data.outputCss === 'string' ? data.outputCss : '',
    symbolResourceId: Number.isInteger(data.symbolResourceId) ? data.symbolResourceId : -1,
    containerW: num(data.containerW, 0),
    containerH: num(data.containerH, 0),
    docAlign: Number.isInteger(data.docAlign) ? data.docAlign : 0,
    autoAddKeyframe: data.autoAddKeyframe === true,
    showContainerHandler: data.showContainerHandler === true,
    transformTools: Number.isInteger(data.transformTools) ? data.transformTools : 0,
    breakpoints: isObject(data.breakpoints) ? data.breakpoints : null,
    loader: isObject(data.canvasLoaderData) ? data.canvasLoaderData : null,
    view: {
      zoomFactor: num(data.zoomFactor, undefined),
      fitToViewport: typeof data.fitToViewport === 'boolean' ? data.fitToViewport : undefined,
      showRuler: typeof data.showRuler === 'boolean' ? data.showRuler : undefined,
      snapEnabled: typeof data.snapEnabled === 'boolean' ? data.snapEnabled : undefined,
    },
    timeline: null,
    currentTime: num(scene.currentTime, 0),
    index: new Map(),
  };
  for (const entry of Array.isArray(data.resources) ? data.resources : []) {
    if (Array.isArray(entry) && Number.isInteger(entry[0]) && Number.isInteger(entry[1])) mirror.resources.set(entry[0], entry);
  }
  const timelines = Array.isArray(scene.timelines) ? scene.timelines : [];
  mirror.timeline = readTimeline(isObject(timelines[0]) ? timelines[0] : {});
  reindex(mirror);
  return mirror;
};

// The canvas form of a timeline ({"anims", "l", "dur", …}) with its entries
// in a list of its own.
const readTimeline = (raw) => ({
  id: Number.isInteger(raw.id) ? raw.id : -1,
  dur: num(raw.dur, 0),
  labels: isObject(raw.l) ? { ...raw.l } : {},
  anims: (Array.isArray(raw.anims) ? raw.anims : []).filter(isObject),
  raw,
});

const reindex = (mirror) => {
  mirror.index = new Map();
  for (const child of mirror.scene.elems) if (isObject(child) && Number.isInteger(child.id)) indexTree(mirror, child, mirror.scene);
};
// The index follows a tree edit by the elements it moves alone: an edit
// in a big scene costs what it touches.
const indexTree = (mirror, elem, parent) => {
  mirror.index.set(elem.id, { elem, parent });
  for (const child of Array.isArray(elem.elems) ? elem.elems : []) {
    if (isObject(child) && Number.isInteger(child.id)) indexTree(mirror, child, elem);
  }
};
const unindexTree = (mirror, elem) => {
  if (mirror.index.get(elem.id)?.elem === elem) mirror.index.delete(elem.id);
  for (const child of Array.isArray(elem.elems) ? elem.elems : []) {
    if (isObject(child) && Number.isInteger(child.id)) unindexTree(mirror, child);
  }
};

// An element by id. Scene and element ids are counted apart, so the
// scene's own id may also be an element's: 0 or the type 8 that some
// packets add name the scene; otherwise an element of that id comes first.
export const findElement = (mirror, id, type) => {
  if (type === 8) return id === 0 || id === mirror.scene.id ? mirror.scene : null;
  if (id === 0) return mirror.scene;
  const hit = mirror.index.get(id);
  if (hit) return hit.elem;
  return type === undefined && id === mirror.scene.id ? mirror.scene : null;
};
export const parentOf = (mirror, id) => mirror.index.get(id)?.parent ?? null;

const childrenOf = (elem) => {
  if (!Array.isArray(elem.elems)) elem.elems = [];
  return elem.elems;
};

const detach = (mirror, id) => {
  const hit = mirror.index.get(id);
  if (!hit) return null;
  const list = childrenOf(hit.parent);
  const at = list.indexOf(hit.elem);
  if (at >= 0) list.splice(at, 1);
  if (hit.parent !== mirror.scene && list.length === 0) delete hit.parent.elems;
  return hit;
};

const insert = (mirror, elem, parent, index) => {
  const list = childrenOf(parent);
  const at = index < 0 || index > list.length ? list.length : index;
  list.splice(at, 0, elem);
};

// The parent an entry names: type 8 is the scene.
const parentFor = (mirror, id, type) => (type === 8 ? mirror.scene : findElement(mirror, id));

// Changes the view acts on: elements to rebuild (their subtree), whether to
// lay out again, the timeline, resources and the stage. "only" lists the
// elements whose own records changed (none but those rebuilt, by default),
// "scene" says that the scene's own record did: the view redraws just them
// (and what lies inside them when a box changes size); "keys", when set
// with "only", names the record keys that changed, so that only what they
// style is written.
const change = (extra = {}) => ({ rebuild: [], remove: [], layout: true, timeline: false, resources: [], stage: false, only: [], scene: false, ...extra });
// A change of one element's own record, or of the scene's.
const ownChange = (mirror, elem, { keys, ...extra } = {}) => change(elem === mirror.scene ? { ...extra, scene: true } : { ...extra, only: [elem.id], keys });

const addElement = (mirror, obj, index, parentId, parentType) => {
  const parent = parentFor(mirror, parentId, parentType);
  if (!parent || parent === obj) return null;
  const removed = detach(mirror, obj.id);
  if (removed) unindexTree(mirror, removed.elem);
  insert(mirror, obj, parent, index);
  indexTree(mirror, obj, parent);
  return change({ rebuild: [obj.id], remove: removed ? [obj.id] : [] });
};

const removeElement = (mirror, id) => {
  if (!mirror.index.has(id)) return change({ layout: false });
  unindexTree(mirror, detach(mirror, id).elem);
  return change({ remove: [id] });
};

// 1 add / 2 remove: the element object inserts it, its id removes it.
const treeEdit = (mirror, r) => {
  if (r.count < 4) return null;
  const index = r.int(1);
  const parentId = r.int(2);
  const parentType = r.int(3);
  if (index === undefined || parentId === undefined || parentType === undefined) return null;
  const obj = r.element(0);
  if (obj) return addElement(mirror, obj, index, parentId, parentType);
  const id = r.int(0);
  return id === undefined ? null : removeElement(mirror, id);
};

// Sets or clears a record key from an array entry: an empty array means
// the layout has no such group.
const setGroup = (elem, key, value) => {
  if (value.length === 0) delete elem[key];
  else elem[key] = value;
};

// Element property packets: [entry readers, apply].
const elementKey = (key, read, { rebuild = false, clearEmpty = false, typeAt = -1 } = {}) => (mirror, r) => {
  const id = r.int(0);
  const value = read(r, 1);
  if (id === undefined || value === undefined) return null;
  const elem = findElement(mirror, id, typeAt >= 0 ? r.int(typeAt) : undefined);
  if (!elem) return change({ layout: false });
  if (clearEmpty && Array.isArray(value)) setGroup(elem, key, value);
  else elem[key] = value;
  return ownChange(mirror, elem, { rebuild: rebuild ? [elem.id] : [] });
};

const int = (r, i) => r.int(i);
const bool = (r, i) => r.bool(i);
const string = (r, i) => r.string(i);
const array = (r, i) => r.array(i);

const unitValue = (value, unit) => (unit === 0 ? value : `${+(value * 100).toFixed(6)}%`);

// An object packet {"elementId", …} for a media element or an image.
const objectEdit = (apply) => (mirror, r) => {
  const o = r.object(0);
  if (!o || !Number.isInteger(o.elementId)) return null;
  const elem = findElement(mirror, o.elementId);
  if (!elem) return change({ layout: false });
  return apply(elem, o, mirror);
};

const GEOMETRY_KEYS = ['r', 't'];

const elementActions = {
  1000: (mirror, r) => {
    const id = r.int(0);
    const geom = r.object(1);
    if (id === undefined || !geom || (geom.r !== undefined && !Array.isArray(geom.r)) || (geom.t !== undefined && !Array.isArray(geom.t))) return null;
    const elem = findElement(mirror, id, r.int(2));
    if (!elem) return change({ layout: false });
    for (const key of GEOMETRY_KEYS) {
      if (geom[key] === undefined) delete elem[key];
      else elem[key] = geom[key];
    }
    return ownChange(mirror, elem, { keys: GEOMETRY_KEYS });
  },
  1001: elementKey('l', array, { clearEmpty: true }),
  1002: elementKey('f', array, { clearEmpty: true, typeAt: 2 }),
  // Opacity comes as 0–1; the record holds percent.
  1003: (mirror, r) => {
    const id = r.int(0);
    const o = r.real(1);
    if (id === undefined || o === undefined) return null;
    const elem = findElement(mirror, id);
    if (!elem) return change({ layout: false });
    elem.o = o * 100;
    return ownChange(mirror, elem);
  },
  1005: elementKey('locked', bool),
  1006: elementKey('visible', bool),
  1008: elementKey('txt', array),
  1009: (mirror, r) => {
    const id = r.int(0);
    const n = r.int(1);
    if (id === undefined || n === undefined || n < 0) return null;
    const values = [];
    for (let i = 2; i < r.count; ++i) {
      const v = r.real(i);
      if (v === undefined) return null;
      values.push(v);
    }
    const elem = findElement(mirror, id);
    if (!elem) return change({ layout: false });
    const s = Array.isArray(elem.s) ? elem.s.slice() : [0];
    s[1] = values;
    elem.s = s;
    return ownChange(mirror, elem, { keys: ['s'] });
  },
  1010: elementKey('cl', string),
  1011: elementKey('d', int),
  1012: elementKey('of', int),
  1016: elementKey('c', string),
  1017: elementKey('rs', int, { rebuild: true }),
  1019: objectEdit((elem, o, mirror) => {
    const keys = ['bgImgX', 'bgImgY', 'bgImgWidth', 'bgImgHeight'];
    const units = ['bgImgXUnit', 'bgImgYUnit', 'bgImgWUnit', 'bgImgHUnit'];
    if (!keys.every((k) => Number.isFinite(o[k])) || !units.every((k) => Number.isInteger(o[k]))) return null;
    elem.ir = keys.map((k, i) => unitValue(o[k], o[units[i]]));
    return ownChange(mirror, elem, { keys: ['ir'] });
  }),
  1021: objectEdit((elem, o) => {
    if (!Number.isFinite(o.volume)) return null;
    elem.vol = o.volume;
    return change({ rebuild: [elem.id] });
  }),
  1023: objectEdit((elem, o) => {
    if (typeof o.loop !== 'boolean') return null;
    elem.lo = o.loop;
    return change({ rebuild: [elem.id] });
  }),
  1024: objectEdit((elem, o) => {
    if (typeof o.controls !== 'boolean') return null;
    elem.ct = o.controls;
    return change({ rebuild: [elem.id] });
  }),
  // No entries: the element is not a media element.
  1026: (mirror, r) => (r.count === 0 ? change({ layout: false }) : elementKey('rs', int, { rebuild: true })(mirror, r)),
  1031: elementKey('lr', array, { clearEmpty: true }),
  1032: (mirror, r) => {
    const id = r.int(0);
    const useResource = r.bool(1);
    if (id === undefined || useResource === undefined) return null;
    const source = useResource ? r.int(2) : r.string(2);
    if (source === undefined) return null;
    const elem = findElement(mirror, id);
    if (!elem) return change({ layout: false });
    elem.useresource = useResource;
    if (useResource) elem.rs = source;
    else elem.url = source;
    return change({ rebuild: [elem.id] });
  },
  1033: elementKey('srcdoc', string, { rebuild: true }),
  1034: (mirror, r) => {
    const id = r.int(0);
    if (id === undefined) return null;
    const elem = findElement(mirror, id);
    return elem ? change({ rebuild: [elem.id] }) : change({ layout: false });
  },
  1035: elementKey('aspectRatioLocked', bool),
  1037: (mirror, r) => freeform(mirror, r),
  1039: (mirror, r) => freeform(mirror, r),
  1040: (mirror, r) => {
    if (r.count === 0) return change({ layout: false });
    const o = r.object(0);
    if (!o || !Number.isInteger(o.el) || typeof o.p !== 'string' || !('v' in o)) return null;
    const elem = findElement(mirror, o.el);
    if (!elem) return change({ layout: false });
    Object.assign(elem, overlayValues(elem, { [o.p]: o.v }));
    return ownChange(mirror, elem);
  },
  1042: elementKey('wc', array, { clearEmpty: true }),
  1043: elementKey('sh', array, { clearEmpty: true }),
  1044: elementKey('fe', array, { clearEmpty: true }),
  1045: (mirror, r) => {
    const pso = r.array(0);
    if (!pso || pso.length < 3 || !pso.slice(0, 3).every(Number.isFinite)) return null;
    mirror.scene.pso = pso.slice(0, 3);
    return change({ scene: true });
  },
};

// A free-form path: the element's id, then its record's keys.
const freeform = (mirror, r) => {
  if (r.count === 0) return change({ layout: false });
  const id = r.int(0);
  if (id === undefined) return null;
  const record = r.count > 1 ? r.object(1) : {};
  if (!record) return null;
  const elem = findElement(mirror, id);
  if (!elem) return change({ layout: false });
  Object.assign(elem, record);
  return ownChange(mirror, elem);
};

// Timeline entries: the keyframe object {el, p, anims} replaces what the
// timeline had for that element and property.
const sameTrack = (entry, el, p) => (entry.el ?? -1) === el && entry.p === p;
const replaceTrack = (mirror, el, p, anims) => {
  const tl = mirror.timeline;
  tl.anims = tl.anims.filter((e) => !sameTrack(e, el, p)).concat(anims.filter(isObject));
};
const keyframeObject = (o) => isObject(o) && typeof o.p === 'string' && Array.isArray(o.anims);
const keyframeEdit = (mirror, r) => {
  if (r.count === 0) return change({ layout: false });
  const o = r.object(0);
  if (!keyframeObject(o)) return null;
  replaceTrack(mirror, Number.isInteger(o.el) ? o.el : -1, o.p, o.anims);
  return change({ timeline: true });
};

const labelEdit = (add) => (mirror, r, undo) => {
  const o = r.object(0);
  if (!o || typeof o.labelName !== 'string' || !Number.isFinite(o.timeStamp)) return null;
  if (add !== undo) mirror.timeline.labels[o.labelName] = o.timeStamp;
  else delete mirror.timeline.labels[o.labelName];
  return change({ layout: false, timeline: true });
};

const timelineActions = {
  11: (mirror, r) => {
    const o = r.object(0);
    if (!o) return null;
    mirror.timeline = readTimeline(o);
    mirror.currentTime = num(o.currentTime, 0);
    return change({ timeline: true });
  },
  13: labelEdit(true),
  14: labelEdit(false),
  15: (mirror, r) => {
    const o = r.object(0);
    if (!o || typeof o.oldLabelName !== 'string' || typeof o.newLabelName !== 'string') return null;
    const labels = mirror.timeline.labels;
    if (Object.prototype.hasOwnProperty.call(labels, o.oldLabelName)) {
      labels[o.newLabelName] = labels[o.oldLabelName];
      if (o.newLabelName !== o.oldLabelName) delete labels[o.oldLabelName];
    }
    return change({ layout: false, timeline: true });
  },
  16: (mirror, r) => {
    const o = r.object(0);
    if (!o || typeof o.labelName !== 'string' || !Number.isFinite(o.newTimeStamp)) return null;
    if (o.newTimeStamp >= 0) mirror.timeline.labels[o.labelName] = o.newTimeStamp;
    return change({ layout: false, timeline: true });
  },
  // An animation: its entries when it is in the timeline, else the element
  // whose animation went.
  17: (mirror, r) => animationEdit(mirror, r),
  18: (mirror, r) => animationEdit(mirror, r),
  19: (mirror, r) => keyframePresence(mirror, r),
  20: (mirror, r) => keyframePresence(mirror, r),
  56: keyframeEdit,
  57: keyframeEdit,
  58: keyframeEdit,
  69: keyframeEdit,
};
for (const id of [21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 78, 80, 81]) timelineActions[id] = keyframeEdit;

const animationEdit = (mirror, r) => {
  const o = r.object(0);
  if (!o) return null;
  if (Array.isArray(o.anims)) {
    const anims = o.anims.filter((e) => isObject(e) && typeof e.p === 'string');
    const tracks = new Set(anims.map((e) => `${e.el ?? -1}\u0000${e.p}`));
    const tl = mirror.timeline;
    tl.anims = tl.anims.filter((e) => !tracks.has(`${e.el ?? -1}\u0000${e.p}`)).concat(anims);
    return change({ timeline: true });
  }
  if (!Number.isInteger(o.el)) return null;
  mirror.timeline.anims = mirror.timeline.anims.filter((e) => (e.el ?? -1) !== o.el);
  return change({ timeline: true });
};

const keyframePresence = (mirror, r) => {
  const o = r.object(0);
  if (!o) return null;
  if (Object.keys(o).length === 0) return change({ layout: false });
  if (keyframeObject(o)) {
    replaceTrack(mirror, Number.isInteger(o.el) ? o.el : -1, o.p, o.anims);
    return change({ timeline: true });
  }
  if (typeof o.p !== 'string') return null;
  replaceTrack(mirror, Number.isInteger(o.el) ? o.el : -1, o.p, []);
  return change({ timeline: true });
};

// Resource arrays replace the mirror's entries of the same id.
const putResources = (mirror, arrays) => {
  const ids = [];
  for (const entry of arrays) {
    if (!Array.isArray(entry) || !Number.isInteger(entry[0]) || !Number.isInteger(entry[1])) return null;
  }
  for (const entry of arrays) {
    mirror.resources.set(entry[0], entry);
    ids.push(entry[0]);
  }
  return ids;
};

const resourceList = (mirror, r) => {
  const arrays = [];
  for (let i = 0; i < r.count; ++i) {
    const a = r.array(i);
    if (!a) return null;
    arrays.push(a);
  }
  const ids = putResources(mirror, arrays);
  return ids ? change({ layout: false, resources: ids }) : null;
};

const resourceForm = (mirror, r) => {
  if (r.count === 1 && r.int(0) === -1) return change({ layout: false });
  const a = r.array(0);
  const id = r.int(1);
  if (!a || id === undefined || a[0] !== id) return null;
  const ids = putResources(mirror, [a]);
  return ids ? change({ layout: false, resources: ids }) : null;
};

// Breakpoints: the direction, the current layout key, then [id, size] pairs.
const breakpointEdit = (mirror, r) => {
  const dir = r.int(0);
  if (dir === undefined) return null;
  const lists = [];
  for (let i = 1; i < r.count; ++i) {
    const a = r.array(i);
    if (!a || a.length < 2 || !Number.isInteger(a[0]) || !Number.isFinite(a[1])) return null;
    lists.push(a.slice(0, 2));
  }
  const b = mirror.breakpoints ?? (mirror.breakpoints = { h: [], v: [] });
  if (lists.length > 0) {
    const [current, ...pairs] = lists;
    b.hCurrentId = current[0];
    b.vCurrentId = current[1];
    b[dir === 0 ? 'h' : 'v'] = pairs;
  }
  return change({ stage: true });
};

const documentActions = {
  1: treeEdit,
  2: treeEdit,
  3: (mirror, r) => {
    const id = r.int(0);
    const index = r.int(1);
    const geom = r.object(2);
    const parentId = r.int(3);
    const parentType = r.int(4);
    if ([id, index, parentId, parentType].includes(undefined) || !geom) return null;
    const elem = findElement(mirror, id);
    const parent = parentFor(mirror, parentId, parentType);
    if (!elem || elem === mirror.scene || !parent) return change({ layout: false });
    for (const key of ['r', 't']) {
      if (geom[key] === undefined) delete elem[key];
      else elem[key] = geom[key];
    }
    detach(mirror, id);
    insert(mirror, elem, parent, index);
    mirror.index.set(id, { elem, parent });
    return change({ rebuild: [id], remove: [id] });
  },
  4: (mirror, r) => {
    const id = r.int(0);
    const index = r.int(1);
    if (id === undefined || index === undefined) return null;
    const hit = mirror.index.get(id);
    if (!hit) return change({ layout: false });
    detach(mirror, id);
    insert(mirror, hit.elem, hit.parent, index);
    return change({ rebuild: [id], remove: [id] });
  },
  // The selection flag names itself: the view redraws no style for it.
  33: (mirror, r) => {
    const note = elementKey('selected', bool)(mirror, r);
    if (note?.only) note.keys = ['selected'];
    return note;
  },
  39: resourceList,
  40: resourceList,
  47: resourceForm,
  49: resourceForm,
  50: resourceForm,
  52: resourceForm,
  103: resourceForm,
  59: (mirror, r) => stageSize(mirror, r, 'containerW'),
  60: (mirror, r) => stageSize(mirror, r, 'containerH'),
  61: (mirror, r) => {
    const v = r.int(0);
    if (v === undefined) return null;
    mirror.docAlign = v;
    return change({ stage: true });
  },
  72: (mirror, r) => {
    if (r.count === 0) return change({ layout: false });
    const o = r.object(0);
    if (!o) return null;
    mirror.loader = o;
    return change({ stage: true });
  },
  73: (mirror, r) => {
    if (r.count === 0) return change({ layout: false });
    const on = r.bool(0);
    if (on === undefined) return null;
    const o = on ? r.object(1) : null;
    if (on && !o) return null;
    mirror.loader = on ? o : null;
    return change({ stage: true });
  },
  89: breakpointEdit,
  90: breakpointEdit,
  91: breakpointEdit,
};

const stageSize = (mirror, r, key) => {
  const v = r.int(0);
  if (v === undefined || v < 0) return null;
  mirror[key] = v;
  return change({ stage: true });
};

const actions = { ...documentActions, ...timelineActions, ...elementActions };

// The ids the mirror applies.
export const appliedIds = () => Object.keys(actions).map(Number).sort((a, b) => a - b);

// Applies one update packet (text or object). Returns what changed, or
// null when the packet was refused; a refused packet leaves the mirror as
// it was.
export const applyPacket = (mirror, packet) => {
  const p = parsePacket(packet);
  if (!p) {
    warn('skipping a packet that is not an update packet');
    return null;
  }
  const action = actions[p.cmd];
  if (!action) {
    warn(`skipping a packet with the unknown id ${p.cmd}`);
    return null;
  }
  const result = action(mirror, reader(p.params), p.undo);
  if (!result) warn(`skipping a malformed packet ${p.cmd}`);
  else result.cmd = p.cmd;
  return result;
};

// The timeline in the form the player's timeline module reads.
export const runtimeTimeline = (mirror) => ({ ...mirror.timeline.raw, id: mirror.timeline.id, dur: mirror.timeline.dur, l: mirror.timeline.labels, ra: [[0, 0, mirror.timeline.anims]] });
