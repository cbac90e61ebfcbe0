// Clock ticks that find nothing moved since the last drawing draw nothing;
// whatever moves the drawing's sources draws again on the next tick.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPlayer, watchMainTimeline } from '../player.js';

const TICK = 50;

// "A" moves 0 → 200 px in the scene's one second.
const data = {
  scenes: [{
    id: 1, n: 'Main', aa: false, rp: [[0, 0, { r: [0, 0, 300, 300] }]],
    elems: [{ id: 10, n: 'A', k: 5, rp: [[0, 0, { r: [0, 0, 10, 10] }]] }],
    timelines: [{ id: 1, n: 'Main', dur: 1000, ra: [[0, 0, [{ el: 10, p: 'lt', t: 0, d: 1000, s: '0px', e: '200px', es: 0 }]]] }],
  }],
};

// Scene views of plain records standing in for the DOM: each node counts
// its drawings and keeps the values of the last.
const fakeNode = (elem) => {
  const node = { elem, el: {}, kind: elem.k, children: [], box: null, drawn: null, draws: 0, values: { ...elem.rp[0][2] } };
  node.apply = (values) => {
    node.draws += 1;
    node.drawn = values;
    node.box = { width: 100, height: 100 };
    return node.box;
  };
  for (const child of elem.elems ?? []) node.children.push(Object.assign(fakeNode(child), { parent: node }));
  return node;
};
const fakeHost = () => {
  const host = {
    el: { appendChild() {} },
    buildView: (index) => ({ root: fakeNode({ ...data.scenes[index], k: 8 }), el: { remove() {}, style: {} }, layoutKey: [0, 0] }),
    layoutView: () => false,
    stageSize: [300, 300],
    size: () => host.stageSize,
  };
  return host;
};

// name: [what is done once the timeline stands still (at the end, or
// paused half way), whether the next tick draws "A", where "A" is then].
const ROWS = {
  'a tick after the end draws nothing': [() => {}, false, 200],
  'a tick of a paused timeline draws nothing': [(player) => player.pause(), false, 100],
  'a seek draws the new time': [(player) => player.seek(250), true, 50],
  'a stage of another size draws again': [(player, host) => (host.stageSize = [400, 300]), true, 200],
  'playing again draws': [(player) => player.playFrom(0), true, 10],
};

for (const [name, [change, draws, left]] of Object.entries(ROWS)) {
  test(name, () => {
    const host = fakeHost();
    const player = createPlayer({ data, host, env: { window: {} } });
    watchMainTimeline(player);
    player.activateScene(0, null, true);
    const a = player.nodes.get(10);
    const pausing = name.includes('paused');
    for (let clock = 0; clock < (pausing ? 500 : 1500); clock += TICK) player.tick(TICK);
    if (pausing) player.pause();
    player.tick(TICK);
    change(player, host);
    // A tick runs from the changed sources, as the next frame does.
    const before = a.draws;
    player.tick(TICK);
    assert.equal(a.draws > before, draws, 'whether the tick drew "A"');
    assert.equal(a.drawn.r[0], left, 'where "A" is drawn');
    // One drawing of what moved: the ticks that follow have nothing new.
    const after = a.draws;
    if (!player.timelines[0].playing) {
      player.tick(TICK);
      assert.equal(a.draws, after, 'a second tick of the same sources draws nothing');
    }
  });
}
