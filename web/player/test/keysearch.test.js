// The entry that holds a time is found by halves among the keys; these
// tables hold it to the answer of a walk from the first key, at the places
// where a search goes wrong: before the first key, on a key, between keys,
// on keys sharing a time, on the last key and after it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { compileTimeline, valuesAt, frameValues } from '../timeline.js';
import { readPlaybacks, playbackAt } from '../playback.js';

const entry = (t, d, s, e) => ({ el: 1, p: 'lt', t, d, s, e, ...(d > 0 ? { es: 0 } : {}) });

// Keys at 100, 300 (a step, then a second entry at the same time), 300 again,
// 600 and 1000; the last entry is a step.
const entries = [
  entry(100, 200, '0px', '20px'),
  entry(300, 0, '20px', '50px'),
  entry(300, 300, '50px', '80px'),
  entry(600, 400, '80px', '0px'),
  entry(1000, 0, '0px', '7px'),
];

// The value a walk from the first entry gives: the last entry started at or
// before t, held before the first at its start value.
const walked = (t) => {
  let i = -1;
  for (let k = 0; k < entries.length && entries[k].t <= t; ++k) i = k;
  if (i < 0) return entries[0].s;
  const e = entries[i];
  if (e.d === 0 || t >= e.t + e.d) return e.e;
  const f = (t - e.t) / e.d;
  const a = parseFloat(e.s);
  const b = parseFloat(e.e);
  return `${a + (b - a) * f}px`;
};

const rows = [
  ['long before the first key', -5000, '0px'],
  ['just before the first key', 99, '0px'],
  ['on the first key', 100, '0px'],
  ['inside the first stretch', 200, '10px'],
  ['late in the stretch before the keys sharing a time', 250, '15px'],
  ['on the keys sharing a time', 300, '50px'],
  ['after the keys sharing a time', 450, '65px'],
  ['on a key ending a stretch', 600, '80px'],
  ['inside the stretch before the last key', 800, '40px'],
  ['on the last key', 1000, '7px'],
  ['after the last key', 1e9, '7px'],
];

test('a value is found among its keys as a walk from the first finds it', () => {
  const compiled = compileTimeline({ dur: 1000, ra: [[0, 0, entries]] }, [0, 0]);
  for (const [name, t, expected] of rows) {
    assert.equal(walked(t), expected, `the walk, ${name}`);
    assert.equal(valuesAt(compiled, t)[1].lt, expected, name);
  }
});

test('frames met in any order find the same values as a seek', () => {
  const compiled = compileTimeline({ dur: 1000, ra: [[0, 0, entries]] }, [0, 0]);
  // Forwards, backwards and jumping: a frame's remembered span must never
  // answer for a time outside it.
  const order = [...rows, ...[...rows].reverse(), rows[9], rows[0], rows[5], rows[2], rows[10], rows[6]];
  for (const [name, t, expected] of order) assert.equal(`${frameValues(compiled, t)[1].lt}px`, expected, name);
});

test('the playback entry at a time is the last started at or before it, on shared times too', () => {
  const pb = (t, d, a) => ({ el: 4, p: 'pb', t, d, a });
  const list = readPlaybacks([pb(1000, 1000, [1, 0, 1]), pb(3000, 0, [4, 200]), pb(3000, 0, [4, 700]), pb(5000, 500, [1, 100, 1])]);
  const table = [
    [999, null],
    [1000, 0],
    [2999, 0],
    [3000, 2],
    [4999, 2],
    [5000, 3],
    [1e9, 3],
  ];
  for (const [t, index] of table) {
    const at = playbackAt(list, t);
    assert.equal(at === null ? null : at.index, index, `at ${t}`);
  }
  assert.equal(playbackAt(list, 3000).position, 700);
  assert.equal(playbackAt([], 10), null);
});

test('a motion path waiting after steps keeps facing the way of the last stretch it moved along', () => {
  const straight = (x, y) => ({ pos: [x, y], c1: [x, y], c2: [x, y] });
  const anchors = (a, b) => [[...a.pos, ...a.c1, ...a.c2], [...b.pos, ...b.c1, ...b.c2]];
  const pos = (t, d, s, e, cp) => ({ el: 4, p: 'pos', t, d, s, e, es: 0, cp, ao: true });
  const ra = [[0, 0, [
    pos(0, 1000, [0, 0], [0, 100], anchors(straight(0, 0), straight(0, 100))),
    pos(1000, 0, [0, 100], [0, 100], anchors(straight(0, 100), straight(0, 100))),
    pos(1500, 0, [0, 100], [0, 100], anchors(straight(0, 100), straight(0, 100))),
    pos(2000, 1000, [0, 100], [100, 100], anchors(straight(0, 100), straight(100, 100))),
    pos(3000, 0, [100, 100], [100, 100], anchors(straight(100, 100), straight(100, 100))),
  ]]];
  const compiled = compileTimeline({ dur: 3000, ra }, [0, 0]);
  for (const [t, angle] of [[500, 90], [1200, 90], [1700, 90], [2500, 0], [3000, 0], [9000, 0]]) {
    assert.ok(Math.abs(valuesAt(compiled, t)[4].ao - angle) < 1e-9, `at ${t}: ${valuesAt(compiled, t)[4].ao}`);
  }
});
