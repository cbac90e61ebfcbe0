import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { compileTimeline, valuesAt, frameValues, timelineValues, resolveTime, advance, crossedTriggers } from '../timeline.js';
import { overlayValues } from '../animvalues.js';

// The model's own results, written by tests/tools/qtsampler.
const qtSamples = JSON.parse(readFileSync(new URL('./fixtures/qtsamples.json', import.meta.url), 'utf8'));

// The runtime value as the number the model's property holds.
const modelNumber = (p, v) => {
  if (Array.isArray(v)) return v;
  const n = typeof v === 'number' ? v : parseFloat(v);
  return p === 'o' ? n / 100 : n;
};

test('seeking gives the values the model writes', () => {
  for (const { entries, samples } of qtSamples.keyframes) {
    const p = entries[0].p;
    const compiled = compileTimeline({ dur: 0, ra: [[0, 0, entries]] }, [0, 0]);
    for (const [t, expected] of samples) {
      const actual = modelNumber(p, valuesAt(compiled, t)[-1][p]);
      if (Array.isArray(expected)) assert.deepEqual(actual, expected, `${p} at ${t} ms`);
      else assert.ok(Math.abs(actual - expected) < 1e-6, `${p} at ${t} ms: ${actual} != ${expected}`);
    }
  }
});

const entry = (el, p, t, d, s, e, es = 0) => ({ el, p, t, d, s, e, ...(d > 0 ? { es } : {}) });

test('only the active layout animates, and a layout without data animates nothing', () => {
  const timeline = {
    dur: 1000,
    ra: [
      [0, 0, [entry(3, 'lt', 0, 1000, '0px', '100px')]],
      [1, 0, [entry(3, 'w', 0, 1000, '10%', '20%')]],
    ],
  };
  assert.deepEqual(timelineValues(timeline, [0, 0], 500), { 3: { lt: '50px' } });
  assert.deepEqual(timelineValues(timeline, [1, 0], 500), { 3: { w: '15%' } });
  assert.deepEqual(timelineValues(timeline, [0, 1], 500), {});
  assert.deepEqual(timelineValues({ dur: 0 }, [0, 0], 500), {});
});

test('values keep their encoding through a transition', () => {
  const rows = [
    [entry(0, 'fc', 0, 1000, [0, 0, 0, 255], [255, 101, 10, 0]), [127, 50, 5, 127]],
    [entry(2, 'o', 0, 1000, 20, 60), 40],
    [entry(2, 'toX', 0, 1000, '25%', '75.5%'), '50.25%'],
    [entry(2, 'ga', 0, 1000, 0, 45), 22],
    [entry(2, 'fz', 0, 1000, '12px', '-3px'), '4px'],
    [entry(2, 'lt', 0, 1000, '12px', '-3px'), '4.5px'],
  ];
  for (const [e, expected] of rows) {
    assert.deepEqual(timelineValues({ ra: [[0, 0, [e]]] }, [0, 0], 500)[e.el][e.p], expected, e.p);
  }
});

test('a track holds its first start value before it and steps at zero-length entries', () => {
  const ra = [[0, 0, [entry(1, 'tp', 500, 0, '5%', '10%'), entry(1, 'tp', 800, 200, '10%', '30%', 1)]]];
  const rows = [[0, '5%'], [499, '5%'], [500, '10%'], [900, '15%'], [1000, '30%'], [5000, '30%']];
  for (const [t, v] of rows) assert.equal(timelineValues({ ra }, [0, 0], t)[1].tp, v, `at ${t}`);
});

// A frame takes box lengths and angles as numbers: laid over a record they
// must give what their text gives, through steps, holds, odd units and
// numbers whose text reads back otherwise (-0, overflow).
test('frame values lay over a record as the values of the runtime data do', () => {
  const timelineOfFrameValues = { ra: [[0, 0, [
    entry(1, 'lt', 0, 1000, '12px', '-3.25px', 3), entry(1, 'w', 0, 1000, '10%', '50%'), entry(1, 'h', 200, 0, '4px', '-0px'),
    entry(1, 'rZ', 100, 800, '0deg', '-361.123456789deg', 12), entry(1, 'sX', 0, 1000, '100%', '-50%'), entry(1, 'tX', 0, 1000, '2em', '3em'),
    entry(1, 'toY', 0, 1000, 0, 80), entry(1, 'tY', 0, 1000, '-0px', '0px'), entry(1, 'b', 0, 1000, '1e308px', '-1.7e308px', 2),
    entry(1, 'o', 0, 1000, 100, 0), entry(1, 'fc', 0, 1000, [0, 0, 0, 255], [255, 101, 10, 0]),
    entry(2, 'pos', 0, 1000, [0, 0], [10, 20]), entry(3, 'fc', 500, 200, [300, -5, 7.5, 255], [1, 2, 3, 4]), entry(3, 'o', 0, 0, 10, 20),
    entry(4, 'o', 100, 400, 0, 80, 5), entry(4, 'o', 500, 300, 80, 30, 9),
  ]]] };
  const recordOfFrameValues = { r: [1, 2, 3, 4, 0], t: [[0, 0, 5], [100]], f: [1, 1, 2, 3, 255], o: 100 };
  const compiled = compileTimeline(timelineOfFrameValues, [0, 0]);
  // A frame filled again in the object of the one before, and laid over
  // the record with the scratch of the one before, gives the same.
  let refilled = null;
  const scratchOfElement = {};
  const times = [0, 150, 200, 333.3, 600, 999.9, 1000, 4000];
  for (const t of [...times, ...times.slice().reverse()]) {
    const text = valuesAt(compiled, t);
    const frame = frameValues(compiled, t);
    refilled = frameValues(compiled, t, refilled);
    assert.deepEqual(Object.keys(frame), Object.keys(text));
    assert.deepEqual(refilled, frame, `refilled at ${t}`);
    for (const el of Object.keys(text)) {
      assert.deepEqual(Object.keys(frame[el]), Object.keys(text[el]), `keys at ${t}`);
      const laid = overlayValues(recordOfFrameValues, text[el]);
      assert.deepEqual(overlayValues(recordOfFrameValues, frame[el]), laid, `element ${el} at ${t}`);
      const scratch = scratchOfElement[el] ?? (scratchOfElement[el] = {});
      assert.deepEqual(overlayValues(recordOfFrameValues, refilled[el], scratch), laid, `element ${el} at ${t}, scratch`);
    }
    assert.equal(typeof frame[1].lt, 'number', `a length in px is a number at ${t}`);
    assert.equal(typeof frame[1].rZ, 'number', `an angle is a number at ${t}`);
    assert.equal(frame[1].w, text[1].w, `a percentage stays text at ${t}`);
  }
});

test('unreadable entries are skipped', () => {
  const ra = [[0, 0, [null, { p: 'lt' }, entry(1, 'lt', 0, 100, 'wide', '3px'), entry(1, 'lt', 0, 100, '1px', '3%'),
    entry(1, 'o', 0, 100, 0, 100)]]];
  assert.deepEqual(timelineValues({ ra }, [0, 0], 50), { 1: { o: 50 } });
});

test('playbacks are kept apart and count towards the duration', () => {
  const pb = { el: 7, p: 'pb', t: 500, d: 4000, a: [1, 0, 1] };
  const compiled = compileTimeline({ dur: 1000, ra: [[0, 0, [pb, entry(2, 'o', 0, 800, 0, 100)]]] }, [0, 0]);
  assert.deepEqual(compiled.playbacks, [pb]);
  assert.equal(compiled.duration, 4500);
  assert.deepEqual(Object.keys(valuesAt(compiled, 0)), ['2']);
  assert.equal(compileTimeline({ dur: 6000, l: { end: 6000 } }, [0, 0]).duration, 6000);
});

test('times are milliseconds or label names', () => {
  const compiled = compileTimeline({ dur: 3000, l: { intro: 0, outro: 2500 } }, [0, 0]);
  assert.equal(resolveTime(compiled, 'outro'), 2500);
  assert.equal(resolveTime(compiled, 'intro'), 0);
  assert.equal(resolveTime(compiled, 1200), 1200);
  assert.equal(resolveTime(compiled, 'missing'), null);
  assert.equal(resolveTime(compiled, 'toString'), null);
  assert.equal(resolveTime(compiled, NaN), null);
});

test('play moves at its speed in its direction and stops at the ends', () => {
  const rows = [
    [{ time: 0, speed: 1, reverse: false }, 16, { time: 16, ended: false }],
    [{ time: 100, speed: 0.5, reverse: false }, 100, { time: 150, ended: false }],
    [{ time: 990, speed: 2, reverse: false }, 16, { time: 1000, ended: true }],
    [{ time: 500, speed: 1, reverse: true }, 100, { time: 400, ended: false }],
    [{ time: 50, speed: 1.5, reverse: true }, 100, { time: 0, ended: true }],
  ];
  for (const [state, elapsed, expected] of rows) assert.deepEqual(advance(state, elapsed, 1000), expected);
});

test('triggers run once per pass, in the order play meets them', () => {
  const triggers = compileTimeline({ t: [[2000, [[70, 1]]], [500, [[71, 1]]], [1000, [[72, 1]]]] }, [0, 0]).triggers;
  const times = (list) => list.map((tr) => tr.time);
  assert.deepEqual(times(triggers), [500, 1000, 2000]);
  assert.deepEqual(times(crossedTriggers(triggers, 0, 1000)), [500, 1000]);
  assert.deepEqual(times(crossedTriggers(triggers, 1000, 2500)), [2000]);
  assert.deepEqual(times(crossedTriggers(triggers, 2500, 500)), [2000, 1000, 500]);
  assert.deepEqual(times(crossedTriggers(triggers, 500, 0)), []);
  assert.deepEqual(times(crossedTriggers(triggers, 500, 600, { includeFrom: true })), [500]);
  assert.deepEqual(times(crossedTriggers(triggers, 1000, 1000, { includeFrom: true })), [1000]);
  assert.deepEqual(times(crossedTriggers(triggers, 1000, 1000)), []);
});
