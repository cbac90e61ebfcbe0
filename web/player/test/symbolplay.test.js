// A symbol instance that a timeline's playback entry plays, and what the
// symbol actions of triggers do to it while and after that entry runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPlayer, watchMainTimeline } from '../player.js';
import '../symbols.js';

console.warn = () => {};

const TICK = 50;
const box = (id, n, k, extra = {}) => ({ id, n, k, rp: [[0, 0, { r: [0, 0, 10, 10] }]], ...extra });

// The symbol: "A" moves 0 → 200 px in its one second.
const symbol = {
  dur: 1000,
  scenes: [{
    id: 1, n: 'One', rp: [[0, 0, { r: [0, 0, 100, 100] }]], elems: [box(10, 'A', 5)],
    timelines: [{ id: 1, n: 'Main', dur: 1000, ra: [[0, 0, [{ el: 10, p: 'lt', t: 0, d: 1000, s: '0px', e: '200px', es: 0 }]]] }],
  }],
};
// The scene: its 3 s timeline starts the instance (element 2) at 0 for the
// symbol's second and carries the triggers given.
const sceneDoc = (triggers) => ({
  scenes: [{
    id: 1, n: 'Main', aa: false, rp: [[0, 0, { r: [0, 0, 300, 300] }]], elems: [box(2, 'Instance', 7, { rs: 9 })],
    timelines: [{ id: 1, n: 'Main', dur: 3000, ra: [[0, 0, [{ el: 2, p: 'pb', t: 0, d: 1000, a: [1, 0, 1] }]]], t: triggers }],
  }],
});

// Scene views of plain records standing in for the DOM: each node keeps
// the values it was last drawn with.
const fakeNode = (elem) => {
  const node = { elem, el: {}, kind: elem.k, children: [], box: null, drawn: null, values: { ...elem.rp[0][2] } };
  node.apply = (values) => {
    node.drawn = values;
    node.box = { width: 100, height: 100 };
    return node.box;
  };
  for (const child of elem.elems ?? []) node.children.push(Object.assign(fakeNode(child), { parent: node }));
  if (elem.k === 7) node.symbol = fakeHost(symbol);
  return node;
};
const fakeHost = (data) => ({
  data,
  el: { appendChild() {} },
  buildView: (index) => ({ root: fakeNode({ ...data.scenes[index], k: 8 }), el: { remove() {}, style: {} }, layoutKey: [0, 0] }),
  layoutView: () => false,
  size: () => [300, 300],
});

// name: [triggers, [clock time, where the symbol's time stands]]. The
// symbol is drawn where its own time says: "A" at a fifth of it.
const ROWS = {
  'Start Symbol as the entry ends plays it again': [[[1000, [[20, 2, 1, 0]]]], [[1050, 50], [1200, 200], [1400, 400], [1800, 800], [2500, 1000]]],
  'Start Symbol within the entry starts it over and it plays its whole second': [[[500, [[20, 2, 1, 0]]]], [[700, 200], [1200, 700], [1600, 1000]]],
  'Pause Symbol within the entry keeps it paused past the entry': [[[500, [[23, 2]]]], [[600, 500], [1200, 500], [2000, 500]]],
  'Play Symbol goes on from where Pause Symbol left it': [[[400, [[23, 2]]], [1500, [[21, 2, 1, 0]]]], [[1200, 400], [1700, 600], [2200, 1000]]],
  'Seek Symbol within the entry jumps and plays on': [[[300, [[26, 2, 800]]]], [[300, 800], [400, 900], [1500, 1000]]],
  'Pause Symbol At after the entry': [[[1500, [[24, 2, 250]]]], [[1600, 250], [2000, 250]]],
  'Play Symbol From after the entry': [[[1500, [[22, 2, 100, 1, 0]]]], [[1600, 200], [1900, 500]]],
  'a paused timeline pauses the symbol of its entry': [[[500, [[4, -1]]]], [[500, 500], [900, 500]]],
};

for (const [name, [triggers, samples]] of Object.entries(ROWS)) {
  test(name, () => {
    const data = sceneDoc(triggers);
    const player = createPlayer({ data, host: fakeHost(data), env: { window: {} } });
    watchMainTimeline(player);
    player.activateScene(0, null, true);
    const instance = player.children.get(2);
    let clock = 0;
    for (const [at, expected] of samples) {
      while (clock < at) {
        player.tick(TICK);
        clock += TICK;
      }
      const time = instance.timelines[0].time;
      assert.equal(time, expected, `where the symbol stands at ${at} ms`);
      const left = instance.nodes.get(10).drawn.r[0];
      assert.ok(Math.abs(left - time / 5) < 1e-9, `"A" at ${at} ms is drawn at ${left} px for ${time} ms`);
    }
  });
}
