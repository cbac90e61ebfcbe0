import { test } from 'node:test';
import assert from 'node:assert/strict';
import { overlayValues, mergeValues, overlaidKeys } from '../animvalues.js';

const record = {
  r: [10, 20, 100, '50%', 0],
  o: 100,
  l: [1, 2, 0, 0, 0, 255],
  f: [1, 255, 255, 255, 255],
  sh: [5, 90, 5, 0, 0, 0, 128],
  wc: [1, 0, 0, 0, 0],
  txt: ['t', 'f', 12, [0, 0, 0, 255], [0, 0, 0, 0], 'normal', 0, 0, 0, 1, 32, 120, 0, 0, 0],
  t: [[0, 0, 15]],
};

test('animated values land on the record groups the renderer reads', () => {
  const cases = [
    [{ lt: '30px' }, (r) => r.r[0], 30],
    [{ tp: '25%' }, (r) => r.r[1], '25%'],
    [{ w: '150px', h: '40%' }, (r) => r.r.slice(2, 4), [150, '40%']],
    [{ o: 40 }, (r) => r.o, 40],
    [{ d: 0 }, (r) => r.d, 0],
    [{ rZ: '90deg' }, (r) => r.t[0], [0, 0, 90]],
    [{ sX: 50 }, (r) => r.t[1], [50, 100, 100]],
    [{ pos: [3, 4] }, (r) => r.t[3], [3, 4, 0]],
    [{ pos: [3, 4], ao: 45 }, (r) => r.t[0][2], 60],
    [{ rZ: '10deg', ao: 45 }, (r) => r.t[0][2], 55],
    [{ fc: [1, 2, 3, 4] }, (r) => r.f, [1, 1, 2, 3, 4]],
    [{ lw: '6px', lc: [9, 8, 7, 6] }, (r) => r.l, [1, 6, 9, 8, 7, 6]],
    [{ shc: [1, 2, 3, 4], shd: '9px' }, (r) => r.sh, [5, 90, 9, 1, 2, 3, 4]],
    [{ crt: '5px', crl: '10%' }, (r) => r.wc, [1, 5, 0, 0, '10%']],
    [{ fbf: '4px' }, (r) => r.fe, [0, 0, 100, 100, 100, 0, 0, 4]],
    [{ tc: [1, 1, 1, 255], fz: '20px' }, (r) => [r.txt[2], r.txt[3]], [20, [1, 1, 1, 255]]],
    [{ tlr: '50%' }, (r) => r.lr, ['50%', 0, 0, 0]],
    [{ iX: '-20px', iW: '150%' }, (r) => r.ir, [-20, 0, '150%', '100%']],
  ];
  for (const [values, read, expected] of cases) assert.deepEqual(read(overlayValues(record, values)), expected, JSON.stringify(values));
});

test('a picture placement is animated from the stored one', () => {
  const rec = overlayValues({ ...record, ir: [5, '10%', 200, 100] }, { iY: '4px', iH: '50%' });
  assert.deepEqual(rec.ir, [5, 4, 200, '50%']);
});

test('the stored record is left as it was', () => {
  const copy = JSON.parse(JSON.stringify(record));
  overlayValues(record, { lt: '1px', rZ: '5deg', fc: [0, 0, 0, 0], fbf: '2px' });
  assert.deepEqual(record, copy);
});

// With a scratch the copies are reused from call to call: each result must
// equal the one made without, whatever the calls before it left there.
test('a kept scratch gives each overlay what a fresh copy gives', () => {
  const scratchCalls = [
    [record, { lt: '30px', rZ: '90deg', fc: [1, 2, 3, 4] }],
    [{ ...record, r: [1, 2, 3, 4, 0, 'extra', 7], t: [[1, 2, 3, 4], [50, 60, 70, 80], [1, 2, 3], [4, 5, 6, 7], [10, 20, 30, 40]] }, { tp: 5, sY: '20%', tZ: 3 }],
    [record, { h: '9px', pos: [3, 4], ao: 10 }],
    [{ ...record, t: 5, r: [1, 2, 3, 4] }, { rX: '1deg', w: '2px' }],
    [{ ...record, t: [null, [1, null]] }, { skY: 7, fc: [9, 8, 7] }],
    [{ r: [5, 6, 7, 8, 0] }, { b: '1px', toZ: 2, fc: [5, 6, 7, 8] }],
  ];
  const scratch = {};
  for (const [rec, values] of scratchCalls) {
    assert.deepEqual(overlayValues(rec, values, scratch), overlayValues(rec, values), JSON.stringify(values));
  }
});

test('later timelines win per property', () => {
  assert.deepEqual(mergeValues([{ 1: { lt: '1px', o: 5 } }, { 1: { o: 9 }, 2: { w: '3px' } }]), { 1: { lt: '1px', o: 9 }, 2: { w: '3px' } });
});

// The renderer redraws, of an animated element, only what overlaidKeys
// says the animated properties change: each property changes that record
// value and no other, and each property that changes one is listed.
test('each animated property changes only the record value overlaidKeys names', () => {
  const full = { ...record, lr: [1, 2, 3, 4], fe: [0, 0, 100, 100, 100, 0, 0, 0], ir: [0, 0, 10, 10], pso: [50, 50, 1200], f: [2, 1, 10, 20, [[0, 1, 2, 3, 255]], 1, 1] };
  const samples = {
    pos: [[7, 8]], ao: [12], fc: [[1, 2, 3, 4]], lc: [[1, 2, 3, 4]], tc: [[1, 2, 3, 4]], thc: [[1, 2, 3, 4]], shc: [[1, 2, 3, 4]],
    d: [0], ccr: ['7px'], cov: ['7px'], coc: ['7px'], vol: [50], ga: [33],
  };
  const clips = { ccr: [2, 5], cov: [3, 5, 5], coc: [3, 5, 5] };
  // The runtime keys of the animatable properties, and two that change no
  // record value.
  const keys = [
    'lt', 'rt', 'tp', 'b', 'w', 'h', 'rX', 'rY', 'rZ', 'sX', 'sY', 'sZ', 'skX', 'skY', 'tX', 'tY', 'tZ', 'toX', 'toY', 'toZ',
    'pos', 'ao', 'o', 'd', 'lw', 'lc', 'fc', 'ga', 'gX', 'gY', 'fz', 'tc', 'thc', 'lh', 'ti', 'ws', 'ls', 'shr', 'sha', 'shd', 'shc',
    'fif', 'fhf', 'fcf', 'frf', 'fsf', 'fpf', 'fgf', 'fbf', 'tlr', 'trr', 'blr', 'brr', 'iX', 'iY', 'iW', 'iH', 'psoX', 'psoY', 'psoZ',
    'crt', 'crr', 'crb', 'crl', 'ccr', 'cov', 'coc', 'vol', 'nope',
  ];
  for (const p of keys) {
    for (const v of samples[p] ?? ['7px', 7, '7%', '7deg']) {
      const base = clips[p] ? { ...full, wc: clips[p] } : p === 'ga' ? { ...full, f: [2, 0, 10, [[0, 1, 2, 3, 255]]] } : full;
      const rec = overlayValues(base, { [p]: v });
      const changed = Object.keys(rec).filter((k) => JSON.stringify(rec[k]) !== JSON.stringify(base[k]));
      assert.ok(changed.length <= 1, `${p} changes ${changed}`);
      if (changed.length) assert.equal(changed[0], overlaidKeys[p], `${p} = ${JSON.stringify(v)}`);
    }
  }
});
