import { test } from 'node:test';
import assert from 'node:assert/strict';
import { jumpTarget, readTransition, transitionStyles, sceneSpans, locateTime, labelTime } from '../scenes.js';

const scenes = [{ id: 4 }, { id: 9 }, { id: 2 }];

test('jumps land on the scene they name', () => {
  const cases = [
    [0, -2, 1], [2, -2, null], [1, -3, 0], [0, -3, null], [0, -4, 2], [2, -5, 0], [0, 2, 2], [0, 77, null],
  ];
  for (const [current, target, expected] of cases) assert.equal(jumpTarget(scenes, current, target), expected, `${current} → ${target}`);
});

test('transitions: Fade and Push keep easing, the others run linearly from the left', () => {
  assert.deepEqual(readTransition([2, 800, 3, 4]), { type: 2, duration: 800, easing: 3, direction: 4 });
  assert.deepEqual(readTransition([1, 800, 3]), { type: 1, duration: 800, easing: 3, direction: 0 });
  assert.deepEqual(readTransition([3, 500, 7, 5]), { type: 3, duration: 500, easing: 0, direction: 0 });
  assert.deepEqual(readTransition([0, 800]), { type: 0, duration: 0, easing: 0, direction: 0 });
  assert.deepEqual(readTransition(undefined), { type: 0, duration: 0, easing: 0, direction: 0 });
});

test('transition styles start with the old scene in place and end with the new one', () => {
  const cases = [
    [{ type: 1, easing: 0, direction: 0 }, 0.25, { from: '0.75', to: '0.25' }, 'opacity'],
    [{ type: 2, easing: 0, direction: 2 }, 0.5, { from: 'translate(-50%, 0%)', to: 'translate(50%, 0%)' }, 'transform'],
    [{ type: 2, easing: 0, direction: 7 }, 0, { from: '', to: 'translate(100%, 100%)' }, 'transform'],
    [{ type: 3, easing: 0, direction: 0 }, 0.25, { from: '', to: 'inset(0 75% 0 0)' }, 'clipPath'],
    [{ type: 4, easing: 0, direction: 0 }, 0.5, { from: '', to: 'translate(-50%, 0%)' }, 'transform'],
    [{ type: 5, easing: 0, direction: 0 }, 0.5, { from: 'translate(50%, 0%)', to: '' }, 'transform'],
  ];
  for (const [tr, p, expected, prop] of cases) {
    const styles = transitionStyles(tr, p);
    assert.deepEqual({ from: styles.from[prop], to: styles.to[prop] }, expected, `type ${tr.type} at ${p}`);
  }
});

test('label times count each scene transition before its timeline', () => {
  const list = [
    { id: 1, st: [0, 0], timelines: [{ dur: 5000 }] },
    { id: 2, st: [1, 1000, 0], timelines: [{ dur: 3000, l: { here: 2000 } }] },
  ];
  const spans = sceneSpans(list, (i) => list[i].timelines[0].dur);
  assert.equal(labelTime(list, spans, 'here'), 8000);
  assert.equal(labelTime(list, spans, 'none'), null);
  assert.deepEqual(locateTime(spans, 7000), { index: 1, time: 1000 });
  assert.deepEqual(locateTime(spans, 4999), { index: 0, time: 4999 });
  assert.deepEqual(locateTime(spans, 99999), { index: 1, time: 3000 });
});
