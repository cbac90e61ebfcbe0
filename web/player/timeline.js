// timeline.js: what a timeline's runtime data says each animated property
// is at a time, and how a playing timeline moves through time, labels and
// triggers. Pure functions; compileTimeline does the parsing once so that
// valuesAt stays cheap enough to run every frame, and a playing timeline's
// frame records keep what the last frame read (a memo: the values stay the
// same).

import { ease } from './easing.js';
import { stretchPath, pointAtFraction, endAngle } from './motionpath.js';

// Properties the model holds as whole numbers: it interpolates them as
// integers, dropping the fraction (toward zero).
const INTEGER_PROPS = new Set(['d', 'lw', 'ga', 'fz', 'ls', 'ws', 'ti', 'shr', 'sha', 'shd', 'fhf', 'fbf']);

const LENGTH_RE = /^(-?(?:\d+\.?\d*|\.\d+)(?:e[+-]?\d+)?)([a-z%]*)$/i;

// A value of "s" or "e" as {kind, …}: numbers, numbers with a unit sign
// ("13px", "50%", "45deg"), colours [r, g, b, a] and points [x, y].
const readValue = (v) => {
  if (typeof v === 'number' && Number.isFinite(v)) return { kind: 'number', n: v, unit: null };
  if (typeof v === 'string') {
    const m = LENGTH_RE.exec(v.trim());
    if (m) return { kind: 'number', n: Number(m[1]), unit: m[2] };
    return null;
  }
  if (Array.isArray(v) && v.length === 4 && v.every(Number.isFinite)) return { kind: 'color', c: v.slice() };
  if (Array.isArray(v) && v.length === 2 && v.every(Number.isFinite)) return { kind: 'point', c: v.slice() };
  return null;
};

// readValue(v) through `read`, the values this compile has parsed: many
// entries start or end at the same value (every element at full opacity,
// the same two colours), and share one parse, which nothing changes. A
// zero number is parsed each time: as a key it is also -0.
const sharedValue = (v, read) => {
  let key;
  if (typeof v === 'string') key = v;
  else if (typeof v === 'number') key = v === 0 ? null : v;
  else if (Array.isArray(v) && v.length <= 4 && v.every((x) => typeof x === 'number' && !Object.is(x, -0))) key = `[${v}]`;
  else key = null;
  if (key === null) return readValue(v);
  const known = typeof v === 'string' ? read.texts : read.others;
  let value = known.get(key);
  if (value === undefined) known.set(key, (value = readValue(v)));
  return value;
};

const writeValue = (v, n) => (v.unit === null ? n : `${n}${v.unit}`);

// The colour between a and b at f, each channel truncated and kept in
// 0–255 as the model does, written into the four items of `into`.
const mixColourInto = (a, b, f, into) => {
  for (let k = 0; k < 4; ++k) into[k] = Math.min(255, Math.max(0, Math.trunc(a[k] + (b[k] - a[k]) * f)));
  return into;
};

// The model's interpolation: numbers linearly (truncated for whole-number
// properties), colour channels each truncated to an integer and kept in
// 0–255, points per coordinate.
const interpolate = (p, s, e, f) => {
  if (s.kind === 'number') {
    const n = s.n + (e.n - s.n) * f;
    return writeValue(s, INTEGER_PROPS.has(p) ? Math.trunc(n) : n);
  }
  if (s.kind === 'color') return mixColourInto(s.c, e.c, f, [0, 0, 0, 0]);
  return [s.c[0] + (e.c[0] - s.c[0]) * f, s.c[1] + (e.c[1] - s.c[1]) * f];
};

const output = (p, v) => {
  if (v.kind === 'number') return writeValue(v, v.n);
  return v.c.slice();
};

const layoutData = (timeline, layout) => {
  const ra = Array.isArray(timeline && timeline.ra) ? timeline.ra : [];
  const hit = ra.find((r) => Array.isArray(r) && r[0] === layout[0] && r[1] === layout[1] && Array.isArray(r[2]));
  return hit ? hit[2] : [];
};

const compileEntry = (raw, isPath, read) => {
  const t = Number.isFinite(raw.t) ? raw.t : 0;
  const d = Number.isFinite(raw.d) && raw.d > 0 ? raw.d : 0;
  const s = sharedValue(raw.s, read);
  const e = sharedValue(raw.e, read);
  if (!s || !e || s.kind !== e.kind || (isPath ? s.kind !== 'point' : s.kind === 'point')) return null;
  if (s.kind === 'number' && s.unit !== e.unit) return null;
  const entry = { t, d, s, e, es: Number.isInteger(raw.es) ? raw.es : 0 };
  if (isPath) {
    const path = stretchPath(raw.cp);
    // Without anchors the stretch is the straight line between the keys.
    entry.path = path.points.length >= 2 ? path : stretchPath([[...s.c, ...s.c, ...s.c], [...e.c, ...e.c, ...e.c]]);
    entry.ao = raw.ao === true;
  }
  return entry;
};

// A track of element `el`'s property `p`: its entries in time order.
const newTrack = (el, p) => ({ el, p, entries: [], bare: false, colour: false });

// What a frame reads of a track (frameValues), one flat record per track
// made on the first frame: besides the track's own facts, the entry whose
// span of time holds the last frame (see spanAt) and the entry after it,
// since a playing timeline stays in one span for many frames; and the
// values object of the track's element in the values last filled. Kept
// apart from the track so that a timeline only ever read at a time
// (valuesAt: the canvas, its thumbnails) carries none of it. The span's
// numbers are read from its entries, not copied: a number field holds a
// box of its own, thousands of them for as long as the page plays.
// An opacity of bare numbers is read by the span too: trackValue gives it
// as the same number.
const frameRecord = (track) => ({
  track, el: track.el, p: track.p, entries: track.entries, bare: track.bare || isPlainOpacity(track), colour: track.colour,
  spanIndex: -1, span: null, next: null, filled: null, values: null,
});

// Boxes and transforms read an animated length or angle with a unit as its
// number (animvalues.js); a percentage stays text.
const BARE_PROPS = new Set(['lt', 'rt', 'tp', 'b', 'w', 'h', 'rX', 'rY', 'rZ', 'sX', 'sY', 'sZ', 'skX', 'skY', 'tX', 'tY', 'tZ', 'toX', 'toY', 'toZ']);
// A track's entries share the kind and unit of its first.
const isPlainOpacity = (track) => track.p === 'o' && track.entries[0].s.kind === 'number' && track.entries[0].s.unit === null;
const markBare = (track) => {
  const s = track.entries[0].s;
  track.bare = BARE_PROPS.has(track.p) && s.kind === 'number' && s.unit !== null && s.unit !== '%';
  track.colour = s.kind === 'color';
  return track;
};

// The runtime data of one timeline for one responsive layout, parsed: the
// tracks (one per element and property, entries in time order), the
// playback entries ("pb", left to the playback code), labels, triggers
// ordered by time and the duration. Entries that cannot be read are
// skipped.
export const compileTimeline = (timeline, layout = [0, 0]) => {
  const tracks = new Map();
  const playbacks = [];
  let end = 0;
  const read = { texts: new Map(), others: new Map() };
  for (const raw of layoutData(timeline, layout)) {
    if (!raw || typeof raw !== 'object' || typeof raw.p !== 'string') continue;
    const el = Number.isInteger(raw.el) ? raw.el : -1;
    if (raw.p === 'pb') {
      playbacks.push(raw);
      if (Number.isFinite(raw.t)) end = Math.max(end, raw.t + (Number.isFinite(raw.d) ? raw.d : 0));
      continue;
    }
    const entry = compileEntry(raw, raw.p === 'pos', read);
    if (!entry) continue;
    const key = `${el}\u0000${raw.p}`;
    if (!tracks.has(key)) tracks.set(key, newTrack(el, raw.p));
    const track = tracks.get(key);
    const prev = track.entries[track.entries.length - 1];
    // A track keeps one kind of value, in time order.
    if (prev && (prev.s.kind !== entry.s.kind || prev.t > entry.t || prev.s.unit !== entry.s.unit)) continue;
    track.entries.push(entry);
    end = Math.max(end, entry.t + entry.d);
  }
  // Each key of a motion path knows the last stretch at or before it that
  // moved, so that a frame finds the way the element faces without walking
  // back through the keys.
  for (const track of tracks.values()) {
    if (track.p !== 'pos') continue;
    let moved = null;
    for (const entry of track.entries) {
      if (entry.d > 0) moved = entry;
      entry.moved = moved;
    }
  }
  const labels = {};
  const l = timeline && timeline.l;
  if (l && typeof l === 'object' && !Array.isArray(l)) {
    for (const [name, time] of Object.entries(l)) if (Number.isFinite(time)) labels[name] = time;
  }
  const triggers = (Array.isArray(timeline && timeline.t) ? timeline.t : [])
    .filter((r) => Array.isArray(r) && Number.isFinite(r[0]) && Array.isArray(r[1]))
    .map((r) => ({ time: r[0], actions: r[1] }))
    .sort((a, b) => a.time - b.time);
  const dur = timeline && Number.isFinite(timeline.dur) ? timeline.dur : 0;
  // "dur" is measured on the layout active at export; another layout's
  // animations may run longer, and are not cut short.
  return {
    id: timeline && Number.isInteger(timeline.id) ? timeline.id : -1,
    name: timeline && typeof timeline.n === 'string' ? timeline.n : '',
    duration: Math.max(dur, end),
    tracks: [...tracks.values()].map(markBare),
    // The tracks' frame records, made by the first frameValues.
    frameRecords: null,
    playbacks,
    labels,
    triggers,
  };
};

// Index of the last entry starting at or before t; -1 before the first.
const lastStarted = (entries, t) => {
  let lo = 0;
  let hi = entries.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (entries[mid].t <= t) lo = mid + 1;
    else hi = mid;
  }
  return lo - 1;
};

const pathValue = (entries, i, t) => {
  if (i < 0) {
    const first = entries[0];
    return { pos: first.s.c.slice(), angle: endAngle(first.path, false) };
  }
  const entry = entries[i];
  if (entry.d > 0 && t < entry.t + entry.d) {
    const f = ease(entry.es, (t - entry.t) / entry.d);
    const at = pointAtFraction(entry.path, f);
    if (at) return { pos: [at.x, at.y], angle: at.angle };
  }
  // The element waits at the key; it keeps facing the way it came: the
  // way of the last stretch it moved along, noted when compiled.
  const angle = endAngle((entry.moved ?? entry).path, true);
  return { pos: entry.e.c.slice(), angle };
};

// The value of one track at t (ms): before its first entry the track holds
// that entry's start value; an entry of duration 0 is a step; a transition
// runs from "s" to "e" along its easing "es" and then holds "e".
export const trackValue = (track, t) => {
  const { entries, p } = track;
  const i = lastStarted(entries, t);
  if (i < 0) return output(p, entries[0].s);
  const entry = entries[i];
  if (entry.d === 0 || t >= entry.t + entry.d) return output(p, entry.e);
  return interpolate(p, entry.s, entry.e, ease(entry.es, (t - entry.t) / entry.d));
};

// Sets the frame record's span to the one holding t: the times from the
// start of lastStarted(entries, t) to that of the next entry. Before the
// first entry the span is that entry, held at its start number as a step
// of duration 0.
const spanAt = (rec, t) => {
  const { entries } = rec;
  const i = lastStarted(entries, t);
  rec.spanIndex = i;
  rec.span = entries[i < 0 ? 0 : i];
  rec.next = i + 1 < entries.length ? entries[i + 1] : null;
};

// Whether the frame record's span holds t.
const spanHolds = (rec, t) => {
  const { span, next } = rec;
  if (span === null) return false;
  const from = rec.spanIndex < 0 ? -Infinity : span.t;
  const to = next === null ? Infinity : next.t;
  return t >= from && t < to;
};

// The number at t of the track of a frame record that `bare` marks, as
// trackValue would give it without its unit; the text where the number is
// not finite.
const bareValue = (rec, t) => {
  if (!spanHolds(rec, t)) spanAt(rec, t);
  const entry = rec.span;
  let n;
  if (rec.spanIndex < 0) n = entry.s.n;
  else {
    const d = entry.d;
    const at = entry.t;
    const end = entry.e.n;
    if (d === 0 || t >= at + d) n = end;
    else {
      const start = entry.s.n;
      n = start + (end - start) * ease(entry.es, (t - at) / d);
    }
  }
  // + 0: the text of -0 reads back as 0.
  return Number.isFinite(n) ? n + 0 : trackValue(rec.track, t);
};

// The value at t of a frame record's colour track, as trackValue gives it,
// written into the four items of `into`.
const colourInto = (rec, t, into) => {
  if (!spanHolds(rec, t)) spanAt(rec, t);
  const i = rec.spanIndex;
  const entry = rec.span;
  if (i >= 0 && entry.d !== 0 && t < entry.t + entry.d) return mixColourInto(entry.s.c, entry.e.c, ease(entry.es, (t - entry.t) / entry.d), into);
  // A held key is the colour as written.
  const held = i < 0 ? entry.s.c : entry.e.c;
  for (let k = 0; k < 4; ++k) into[k] = held[k];
  return into;
};

// The values of every track at t, each object and array new.
const collectValues = (compiled, t) => {
  const out = {};
  const { tracks } = compiled;
  for (let k = 0; k < tracks.length; ++k) {
    const track = tracks[k];
    const values = out[track.el] || (out[track.el] = {});
    if (track.p === 'pos') pathInto(values, track.entries, t);
    else values[track.p] = trackValue(track, t);
  }
  return out;
};

// "pos" and, when the animation turns the element along the path, "ao" at t.
const pathInto = (values, entries, t) => {
  const i = lastStarted(entries, t);
  const { pos, angle } = pathValue(entries, i, t);
  values.pos = pos;
  if (entries[Math.max(i, 0)].ao) values.ao = angle;
};

// The values of every track at t for a frame: those of the tracks that
// `bare` marks as numbers. With `into`, the object (and the colours) that
// the previous call with it returned are filled again instead of new ones:
// every call gives a value to each track, so its keys stay the same.
const collectFrameValues = (compiled, t, into) => {
  const out = into ?? {};
  const records = compiled.frameRecords ?? (compiled.frameRecords = compiled.tracks.map(frameRecord));
  for (let k = 0; k < records.length; ++k) {
    const rec = records[k];
    let values = rec.values;
    if (rec.filled !== out) {
      values = out[rec.el] || (out[rec.el] = {});
      rec.filled = out;
      rec.values = values;
    }
    // The properties a timeline most often animates are stored by name.
    if (rec.bare) {
      const n = bareValue(rec, t);
      switch (rec.p) {
        case 'lt': values.lt = n; break;
        case 'tp': values.tp = n; break;
        case 'rZ': values.rZ = n; break;
        case 'o': values.o = n; break;
        default: values[rec.p] = n;
      }
    } else if (rec.p === 'o') values.o = trackValue(rec.track, t);
    else if (into && rec.colour) {
      const last = values[rec.p];
      values[rec.p] = colourInto(rec, t, Array.isArray(last) ? last : [0, 0, 0, 0]);
    } else if (rec.p === 'pos') pathInto(values, rec.entries, t);
    else values[rec.p] = trackValue(rec.track, t);
  }
  return out;
};

// Every animated value at t: {elementId: {property key: value}}, values in
// the encoding of the runtime data ("13.5px", "50%", 50, [r, g, b, a]).
// "pos" is the translation [x, y]; when its animation turns the element
// along the path, "ao" is the direction of travel in degrees.
export const valuesAt = (compiled, t) => collectValues(compiled, t);

// The values valuesAt gives, for drawing a frame: the lengths and angles
// of boxes and transforms as bare numbers (px, deg), which overlayValues
// reads as it reads their text. A frame makes no text it parses again.
// With `into` (what the previous call with it returned), that object and
// its colours are filled again: for a caller done with a frame's values
// before it asks for the next frame's.
export const frameValues = (compiled, t, into = null) => collectFrameValues(compiled, t, into);

// The values of a timeline's runtime data in a layout at t.
export const timelineValues = (timeline, layout, t) => valuesAt(compileTimeline(timeline, layout), t);

// A time given as milliseconds or as a label's name, in ms; null for an
// unknown label or anything else.
export const resolveTime = (compiled, time) => {
  if (typeof time === 'number') return Number.isFinite(time) ? time : null;
  if (typeof time === 'string' && Object.prototype.hasOwnProperty.call(compiled.labels, time)) return compiled.labels[time];
  return null;
};

// Where a playing timeline is after elapsed ms of the clock: speed is the
// rate (1 normal), reverse plays towards 0. The time stays within
// [0, duration]; ended says the play reached the end it was heading for.
export const advance = ({ time, speed, reverse }, elapsed, duration) => {
  const step = (reverse ? -1 : 1) * Math.abs(speed) * Math.max(0, elapsed);
  const next = Math.min(duration, Math.max(0, time + step));
  return { time: next, ended: reverse ? next <= 0 : next >= duration };
};

// The triggers a play passes when it moves from one time to another, in the
// order it meets them, either direction. The time it leaves is not counted
// (it was reached by the step before) unless includeFrom says the play
// starts there; the time it arrives at is. A seek passes none: callers only
// ask for steps of play.
export const crossedTriggers = (triggers, from, to, { includeFrom = false } = {}) => {
  if (from === to) return includeFrom ? triggers.filter((tr) => tr.time === from) : [];
  const forward = to > from;
  const passed = triggers.filter((tr) =>
    forward
      ? (includeFrom ? tr.time >= from : tr.time > from) && tr.time <= to
      : (includeFrom ? tr.time <= from : tr.time < from) && tr.time >= to,
  );
  return forward ? passed : passed.reverse();
};
