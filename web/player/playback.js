// playback.js: a timeline being played (time, state, speed, direction and
// the events 150–156 it fires), and where the media or symbol that a
// timeline's "pb" entries drive stands at a time. No DOM: the clock calls
// `step(ms)`, and the caller applies the values.

import { advance, crossedTriggers, resolveTime, valuesAt, frameValues } from './timeline.js';

export const TIMELINE_EVENTS = Object.freeze({ update: 150, play: 151, pause: 152, complete: 153, speed: 154, reverse: 155, seek: 156 });

// One timeline of a scene. `fire(type)` receives the timeline events and
// `trigger(actions)` the action lists of the triggers that play passes.
export class TimelinePlayer {
  constructor(compiled, { fire = () => {}, trigger = () => {} } = {}) {
    this.compiled = compiled;
    this.fire = fire;
    this.trigger = trigger;
    this.time = 0;
    this.playing = false;
    this.speed = 1;
    this.reverse = false;
    // A timeline that was never played or seeked leaves the elements alone.
    this.touched = false;
    // Counts jumps in time, so that what follows the timeline can tell a
    // jump from play.
    this.seeks = 0;
    // What frameValues last gave, filled again by its next call.
    this.frame = null;
  }

  get duration() {
    return this.compiled.duration;
  }

  // A time in ms or a label's name; null when it names no label.
  resolve(time) {
    return resolveTime(this.compiled, time);
  }

  setSpeed(speed) {
    const s = Math.abs(Number(speed));
    if (!Number.isFinite(s) || s === this.speed) return;
    this.speed = s;
    this.fire(TIMELINE_EVENTS.speed);
  }

  setReverse(reverse) {
    const r = reverse === true;
    if (r === this.reverse) return;
    this.reverse = r;
    this.fire(TIMELINE_EVENTS.reverse);
  }

  // Plays on from the current time; a play that already stands at the end
  // it is heading for starts over from the other end.
  play({ speed, reverse } = {}) {
    if (speed !== undefined) this.setSpeed(speed);
    if (reverse !== undefined) this.setReverse(reverse);
    const atEnd = this.reverse ? this.time <= 0 : this.time >= this.duration;
    if (atEnd && this.duration > 0) this.time = this.reverse ? this.duration : 0;
    this.touched = true;
    this.startedAt = this.time;
    if (!this.playing) {
      this.playing = true;
      this.fire(TIMELINE_EVENTS.play);
    }
    // Triggers at the starting point run once, as play leaves them.
    this.pendingFrom = true;
  }

  // Plays from the beginning (the end when reversed).
  start(options = {}) {
    if (options.reverse !== undefined) this.setReverse(options.reverse);
    this.seekQuietly(this.reverse ? this.duration : 0);
    this.play(options);
  }

  playFrom(time, options = {}) {
    const t = this.resolve(time);
    if (t === null) return false;
    this.seekQuietly(t);
    this.play(options);
    return true;
  }

  pause() {
    this.touched = true;
    if (!this.playing) return;
    this.playing = false;
    this.fire(TIMELINE_EVENTS.pause);
  }

  pauseAt(time) {
    const t = this.resolve(time);
    if (t === null) return false;
    this.pause();
    this.seek(t);
    return true;
  }

  toggle() {
    if (this.playing) this.pause();
    else this.play();
  }

  seekQuietly(t) {
    this.time = Math.min(this.duration, Math.max(0, t));
    this.seeks += 1;
    this.touched = true;
  }

  // A seek runs no trigger.
  seek(time) {
    const t = this.resolve(time);
    if (t === null) return false;
    this.seekQuietly(t);
    this.pendingFrom = false;
    this.fire(TIMELINE_EVENTS.seek);
    this.fire(TIMELINE_EVENTS.update);
    return true;
  }

  // One clock step of ms. Returns true while the timeline is playing.
  step(ms) {
    if (!this.playing) return false;
    const from = this.time;
    const { time, ended } = advance(this, ms, this.duration);
    this.time = time;
    const includeFrom = this.pendingFrom === true;
    this.pendingFrom = false;
    for (const tr of crossedTriggers(this.compiled.triggers, from, time, { includeFrom })) {
      this.trigger(tr.actions, tr.time);
      // An action of the trigger may have moved or stopped the timeline.
      if (this.time !== time || !this.playing) return this.playing;
    }
    if (time !== from) this.fire(TIMELINE_EVENTS.update);
    if (ended) {
      this.playing = false;
      this.fire(TIMELINE_EVENTS.complete);
    }
    return this.playing;
  }

  values() {
    return valuesAt(this.compiled, this.time);
  }

  // The values for drawing a frame (frameValues), in one object that the
  // next call fills again.
  frameValues() {
    return (this.frame = frameValues(this.compiled, this.time, this.frame));
  }
}

const PLAYING_CODES = new Set([1, 2, 3]);

// The "pb" entries of one element, in time order: [{t, d, code, start,
// speed}], malformed entries left out.
export const readPlaybacks = (entries) =>
  entries
    .filter((e) => e && Number.isFinite(e.t) && Array.isArray(e.a) && Number.isInteger(e.a[0]) && Number.isFinite(e.a[1]))
    .map((e) => ({ t: e.t, d: Number.isFinite(e.d) ? Math.max(0, e.d) : 0, code: e.a[0], start: e.a[1], speed: Number.isFinite(e.a[2]) ? e.a[2] : 1 }))
    .sort((a, b) => a.t - b.t);

// Where the media or symbol of an element stands at timeline time t (ms):
// {position ms, playing, speed (negative backwards), entry index}, or null
// before the first entry (the element is left as it is).
export const playbackAt = (list, t) => {
  // The last entry starting at or before t, found by halves (the list is
  // in time order): a frame costs the same however many entries there are.
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (list[mid].t <= t) lo = mid + 1;
    else hi = mid;
  }
  const i = lo - 1;
  if (i < 0) return null;
  const pb = list[i];
  if (!PLAYING_CODES.has(pb.code)) return { position: pb.start, playing: false, speed: 0, index: i };
  const elapsed = Math.min(t - pb.t, pb.d);
  const position = Math.max(0, pb.start + elapsed * pb.speed);
  return { position, playing: t - pb.t < pb.d, speed: pb.speed, index: i };
};

// The "pb" entries of a timeline grouped by element: [{el, list}], each list
// as readPlaybacks gives it.
export const groupPlaybacks = (entries) => {
  const byElement = new Map();
  for (const e of entries) {
    if (!e || !Number.isInteger(e.el)) continue;
    if (!byElement.has(e.el)) byElement.set(e.el, []);
    byElement.get(e.el).push(e);
  }
  return [...byElement].map(([el, list]) => ({ el, list: readPlaybacks(list) }));
};

// Where the media or symbols of grouped playbacks stand at timeline time t:
// element id to position (ms); an element whose first entry comes later is
// left out (it stays where it began).
export const positionsAt = (groups, t) => {
  const out = new Map();
  for (const { el, list } of groups) {
    const st = playbackAt(list, t);
    if (st) out.set(el, st.position);
  }
  return out;
};
