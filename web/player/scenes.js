// scenes.js: the order of a document's scenes, where a jump goes, the play
// time across scenes, and the entry transitions as styles of the leaving
// and the arriving scene at a progress. Pure.

import { ease } from './easing.js';

export const NEXT_SCENE = -2;
export const PREVIOUS_SCENE = -3;
export const LAST_SCENE = -4;
export const FIRST_SCENE = -5;

// The index a jump from `current` to `target` (a scene id or one of the
// four relative targets) lands on; null when there is none.
export const jumpTarget = (scenes, current, target) => {
  const count = scenes.length;
  if (count === 0) return null;
  switch (target) {
    case NEXT_SCENE:
      return current + 1 < count ? current + 1 : null;
    case PREVIOUS_SCENE:
      return current > 0 ? current - 1 : null;
    case LAST_SCENE:
      return count - 1;
    case FIRST_SCENE:
      return 0;
    default: {
      const i = scenes.findIndex((s) => s && s.id === target);
      return i < 0 ? null : i;
    }
  }
};

// "st" as {type, duration, easing, direction}. Wipe, Cover and Uncover run
// linearly from the left.
export const readTransition = (st) => {
  const a = Array.isArray(st) ? st : [];
  const type = Number.isInteger(a[0]) && a[0] >= 0 && a[0] <= 5 ? a[0] : 0;
  const duration = Number.isFinite(a[1]) && a[1] > 0 ? a[1] : 0;
  return {
    type,
    duration: type === 0 ? 0 : duration,
    easing: type === 1 || type === 2 ? (Number.isInteger(a[2]) ? a[2] : 0) : 0,
    direction: type === 2 ? (Number.isInteger(a[3]) ? a[3] : 0) : 0,
  };
};

// Where the arriving scene comes from: From Left, Top, Right, Bottom,
// Top Left, Top Right, Bottom Left, Bottom Right as unit offsets.
const DIRECTIONS = [[-1, 0], [0, -1], [1, 0], [0, 1], [-1, -1], [1, -1], [-1, 1], [1, 1]];

const pct = (v) => `${+(v * 100).toFixed(4)}%`;
const translate = (dx, dy) => (dx === 0 && dy === 0 ? '' : `translate(${pct(dx)}, ${pct(dy)})`);

// The styles of the leaving (`from`) and arriving (`to`) scene at progress
// p (0–1) of a transition; at p 1 the arriving scene stands alone.
export const transitionStyles = (transition, p) => {
  const f = ease(transition.easing, p);
  const [dx, dy] = DIRECTIONS[transition.direction] ?? DIRECTIONS[0];
  const none = { opacity: '', transform: '', clipPath: '', zIndex: '' };
  switch (transition.type) {
    case 1:
      return { from: { ...none, opacity: String(+(1 - f).toFixed(6)) }, to: { ...none, opacity: String(+f.toFixed(6)) } };
    case 2:
      return { from: { ...none, transform: translate(-dx * f, -dy * f) }, to: { ...none, transform: translate(dx * (1 - f), dy * (1 - f)) } };
    case 3:
      return { from: none, to: { ...none, zIndex: '1', clipPath: `inset(0 ${pct(1 - f)} 0 0)` } };
    case 4:
      return { from: none, to: { ...none, zIndex: '1', transform: translate(-(1 - f), 0) } };
    case 5:
      return { from: { ...none, zIndex: '1', transform: translate(f, 0) }, to: none };
    default:
      return { from: none, to: none };
  }
};

// The play time of each scene: its transition, then its main timeline.
// {offset of the transition, offset of the timeline, duration}.
export const sceneSpans = (scenes, mainDuration) => {
  let offset = 0;
  return scenes.map((scene, i) => {
    const transition = readTransition(scene?.st);
    const span = { start: offset, timelineStart: offset + transition.duration, duration: mainDuration(i) };
    offset = span.timelineStart + span.duration;
    return span;
  });
};

// A time across all scenes as the scene and the time on its main timeline.
export const locateTime = (spans, t) => {
  if (spans.length === 0) return null;
  for (let i = 0; i < spans.length; ++i) {
    const s = spans[i];
    if (t < s.timelineStart + s.duration || i === spans.length - 1) return { index: i, time: Math.min(s.duration, Math.max(0, t - s.timelineStart)) };
  }
  return null;
};

// The time of a label of the scenes' main timelines, counted from the start
// of the first scene; null when no main timeline has it.
export const labelTime = (scenes, spans, label) => {
  for (let i = 0; i < scenes.length; ++i) {
    const main = Array.isArray(scenes[i]?.timelines) ? scenes[i].timelines[0] : null;
    const labels = main && typeof main.l === 'object' && main.l ? main.l : {};
    if (Object.prototype.hasOwnProperty.call(labels, label) && Number.isFinite(labels[label])) return spans[i].timelineStart + labels[label];
  }
  return null;
};
