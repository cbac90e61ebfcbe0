import { test } from 'node:test';
import assert from 'node:assert/strict';
import { runAction, runActions, openUrl } from '../actions.js';

// A context whose every target records the calls it gets.
const fakeContext = () => {
  const calls = [];
  const recorder = (name) => new Proxy({}, { get: (_, method) => (...args) => calls.push([name, method, ...args]) });
  const ctx = {
    timeline: (id) => (id === 99 ? null : recorder(`timeline ${id}`)),
    symbol: (id) => recorder(`symbol ${id}`),
    media: (id) => recorder(`media ${id}`),
    allMedia: () => [recorder('media a'), recorder('media b')],
    element: (id) => recorder(`element ${id}`),
    jumpToScene: (...args) => calls.push(['jumpToScene', ...args]),
    openUrl: (...args) => calls.push(['openUrl', ...args]),
    callFunction: (...args) => calls.push(['callFunction', ...args]),
  };
  return { ctx, calls };
};

const table = [
  [[1, -1, 0.5, 1], [['timeline -1', 'start', { speed: 0.5, reverse: true }]]],
  [[2, 3, 2, 0], [['timeline 3', 'play', { speed: 2, reverse: false }]]],
  [[3, 3, 'intro', 1, 0], [['timeline 3', 'playFrom', 'intro', { speed: 1, reverse: false }]]],
  [[4, 3], [['timeline 3', 'pause']]],
  [[5, 3, 1500], [['timeline 3', 'pauseAt', 1500]]],
  [[6, 3], [['timeline 3', 'toggle']]],
  [[7, 3, 'end'], [['timeline 3', 'seek', 'end']]],
  [[2, -20, 1, 0], []],
  [[2, 99, 1, 0], []],
  [[20, -1, 1, 1], [['symbol -1', 'start', { speed: 1, reverse: true }]]],
  [[21, -2, 1, 0], [['symbol -2', 'play', { speed: 1, reverse: false }]]],
  [[22, 7, 'loop', 0.5, 0], [['symbol 7', 'playFrom', 'loop', { speed: 0.5, reverse: false }]]],
  [[23, -3], [['symbol -3', 'pause']]],
  [[24, 7, 300], [['symbol 7', 'pauseAt', 300]]],
  [[25, 7], [['symbol 7', 'toggle']]],
  [[26, 7, 300], [['symbol 7', 'seek', 300]]],
  [[40, 5, -0.5], [['media 5', 'start', -0.5]]],
  [[41, 5, 2], [['media 5', 'play', 2]]],
  [[42, 5, 1200, 1], [['media 5', 'playFrom', 1200, 1]]],
  [[43, 5], [['media 5', 'pause']]],
  [[44, 5, 800], [['media 5', 'pauseAt', 800]]],
  [[45, 5], [['media 5', 'setMuted', true]]],
  [[46, 5, 40], [['media 5', 'setVolume', 40]]],
  [[47, 5], [['media 5', 'toggleMuted']]],
  [[48], [['media a', 'setMuted', true], ['media b', 'setMuted', true]]],
  [[49, 5], [['media 5', 'toggle']]],
  [[50, 5, 900], [['media 5', 'seek', 900]]],
  [[51, 5], [['media 5', 'fullScreen']]],
  [[70, 6], [['element 6', 'hide']]],
  [[71, 6], [['element 6', 'show']]],
  [[72, 6], [['element 6', 'toggle']]],
  [[100, -2], [['jumpToScene', -2, null]]],
  [[100, 4, 1, 500, 3], [['jumpToScene', 4, { type: 1, duration: 500, easing: 3, direction: 0 }]]],
  [[100, 4, 2, 500, 3, 6], [['jumpToScene', 4, { type: 2, duration: 500, easing: 3, direction: 6 }]]],
  [[101, 'https://example.org/', true], [['openUrl', 'https://example.org/', true]]],
  [[101, 'https://example.org/', false], [['openUrl', 'https://example.org/', false]]],
  [[102, 6, '<b>x</b>'], [['element 6', 'setText', '<b>x</b>']]],
  [[103, 2], [['callFunction', 2]]],
];

test('each action type reaches its target with its parameters', () => {
  for (const [action, expected] of table) {
    const { ctx, calls } = fakeContext();
    runAction(ctx, action);
    assert.deepEqual(calls, expected, JSON.stringify(action));
  }
});

test('unassigned and unknown action types do nothing', () => {
  for (const action of [[8, 1], [19], [52, 5], [69, 5], [104, 1], [0], ['1', 1], null, []]) {
    const { ctx, calls } = fakeContext();
    assert.equal(runAction(ctx, action), false, JSON.stringify(action));
    assert.deepEqual(calls, []);
  }
});

test('a list runs in order', () => {
  const { ctx, calls } = fakeContext();
  runActions(ctx, [[70, 1], [8], [71, 2]]);
  assert.deepEqual(calls, [['element 1', 'hide'], ['element 2', 'show']]);
});

test('a new window opens without a handle on the page', () => {
  const opened = [];
  const window = { open: (...args) => opened.push(args), location: { assign: (u) => opened.push(['same', u]) } };
  openUrl(window, 'https://example.org/', true);
  openUrl(window, 'https://example.org/b', false);
  assert.deepEqual(opened, [['https://example.org/', '_blank', 'noopener'], ['same', 'https://example.org/b']]);
});
