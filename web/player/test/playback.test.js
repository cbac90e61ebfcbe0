import { test } from 'node:test';
import assert from 'node:assert/strict';
import { compileTimeline } from '../timeline.js';
import { TimelinePlayer, readPlaybacks, playbackAt } from '../playback.js';

const make = (timeline) => {
  const log = [];
  const tl = new TimelinePlayer(compileTimeline(timeline), {
    fire: (type) => log.push(type),
    trigger: (actions, time) => log.push(`t${time}`),
  });
  return { tl, log };
};

const withTriggers = { dur: 1000, l: { half: 500 }, t: [[0, [[1]]], [300, [[1]]], [700, [[1]]]] };

test('play fires Play, Update on each moving step and Complete at the end', () => {
  const { tl, log } = make({ dur: 100 });
  tl.play();
  tl.step(60);
  tl.step(60);
  tl.step(60);
  assert.deepEqual(log, [151, 150, 150, 153]);
  assert.equal(tl.time, 100);
  assert.equal(tl.playing, false);
});

test('triggers run once per pass, in the order play meets them, either direction', () => {
  const { tl, log } = make(withTriggers);
  tl.start();
  for (let i = 0; i < 10; ++i) tl.step(120);
  assert.deepEqual(log.filter((x) => typeof x === 'string'), ['t0', 't300', 't700']);
  log.length = 0;
  tl.setReverse(true);
  tl.play();
  tl.step(400);
  tl.step(400);
  assert.deepEqual(log.filter((x) => typeof x === 'string'), ['t700', 't300']);
  assert.ok(log.includes(155));
});

test('a seek runs no trigger and fires Seek', () => {
  const { tl, log } = make(withTriggers);
  tl.seek(800);
  tl.seek('half');
  assert.deepEqual(log, [156, 150, 156, 150]);
  assert.equal(tl.time, 500);
  assert.equal(tl.seek('nowhere'), false);
});

test('speed scales the clock, and changing it fires Speed Change once', () => {
  const { tl, log } = make({ dur: 1000 });
  tl.play({ speed: 2 });
  tl.play({ speed: 2 });
  tl.step(100);
  assert.equal(tl.time, 200);
  assert.equal(log.filter((x) => x === 154).length, 1);
});

test('play at the end starts over; pause at a label stops there', () => {
  const { tl } = make(withTriggers);
  tl.seek(1000);
  tl.play();
  assert.equal(tl.time, 0);
  tl.pauseAt('half');
  assert.equal(tl.playing, false);
  assert.equal(tl.time, 500);
});

test('values come only from the timeline time', () => {
  const { tl } = make({ dur: 1000, ra: [[0, 0, [{ el: 2, p: 'lt', t: 0, d: 1000, s: '0px', e: '100px', es: 0 }]]] });
  tl.play();
  tl.step(250);
  assert.deepEqual(tl.values(), { 2: { lt: '25px' } });
});

const pb = (t, d, a) => ({ el: 4, p: 'pb', t, d, a });

test('a Start at 1000 on a 10 000 ms video plays it from 0 until 11 000', () => {
  const list = readPlaybacks([pb(1000, 10000, [1, 0, 1])]);
  assert.equal(playbackAt(list, 500), null);
  assert.deepEqual(playbackAt(list, 1000), { position: 0, playing: true, speed: 1, index: 0 });
  assert.equal(playbackAt(list, 6000).position, 5000);
  const end = playbackAt(list, 12000);
  assert.equal(end.playing, false);
  assert.equal(end.position, 10000);
});

test('a Pause at 4000 after a Start at 0 holds the video at 4000; at half speed at 2000', () => {
  for (const [speed, at] of [[1, 4000], [0.5, 2000]]) {
    const list = readPlaybacks([pb(0, 4000, [1, 0, speed]), pb(4000, 0, [4, at])]);
    assert.equal(playbackAt(list, 3999).playing, true);
    assert.ok(Math.abs(playbackAt(list, 3999).position - 3999 * speed) < 1e-9);
    assert.deepEqual(playbackAt(list, 4000), { position: at, playing: false, speed: 0, index: 1 });
  }
});

test('backwards playbacks run towards 0 and stop there', () => {
  const list = readPlaybacks([pb(0, 10000, [1, 10000, -1])]);
  assert.equal(playbackAt(list, 2500).position, 7500);
  assert.equal(playbackAt(list, 2500).speed, -1);
  assert.equal(playbackAt(list, 20000).position, 0);
});
