import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createMirror, applyPacket, findElement, runtimeTimeline } from '../mirror.js';
import { computeBox } from '../../player/records.js';
import { compileTimeline, valuesAt } from '../../player/timeline.js';

console.warn = () => {};

const e = (type, value) => (value === undefined ? { type } : { type, value });
const packet = (cmd, params, isUndoCmd = false) => JSON.stringify({ cmd, isUndoCmd, params });

const scenePacket = () => ({
  scene: {
    id: 7, n: 'Scene 1', k: 8, r: [0, 0, 640, 480], currentTime: 250,
    elems: [
      { id: 1, n: 'Box', k: 5, selected: false, locked: false, visible: true, aspectRatioLocked: false, r: [10, 20, 100, 50], f: [1, 255, 0, 0, 255] },
      { id: 2, n: 'Group', k: 6, r: [200, 100, 300, 200], elems: [{ id: 3, n: 'Inner', k: 5, r: [5, 5, 20, 20] }] },
    ],
    timelines: [{ id: 1, n: 'Main', dur: 1000, l: { start: 0 }, anims: [{ el: 1, p: 'lt', t: 0, d: 1000, s: 10, e: 110, es: 0 }] }],
  },
  resources: [[1, 0, 'pic.png', 'file:///tmp/pic.png']],
  outputCss: 'body{}', symbolResourceId: -1, containerW: 640, containerH: 480, docAlign: 0,
  autoAddKeyframe: false, showContainerHandler: false, transformTools: 0,
});

const ids = (elem) => (elem.elems ?? []).map((c) => c.id);

test('reads every key of the scene packet', () => {
  const m = createMirror(JSON.stringify(scenePacket()));
  assert.equal(m.containerW, 640);
  assert.equal(m.currentTime, 250);
  assert.equal(m.resources.get(1)[3], 'file:///tmp/pic.png');
  assert.equal(findElement(m, 3).n, 'Inner');
  assert.equal(findElement(m, 0), m.scene);
  assert.equal(createMirror('not json'), null);
  assert.equal(createMirror('{"scene": 3}'), null);
});

const added = { id: 9, n: 'New', k: 4, r: [1, 2, 3, 4] };
const treeRows = [
  // [name, packets, expected children of the scene, of the group]
  ['add', [packet(1, [e(11, added), e(1, 1), e(1, 7), e(1, 8)])], [1, 9, 2], [3]],
  ['add then undo', [packet(1, [e(11, added), e(1, 1), e(1, 7), e(1, 8)]), packet(1, [e(1, 9), e(1, -1), e(1, 7), e(1, 8)], true)], [1, 2], [3]],
  ['add twice (echo)', [packet(1, [e(11, added), e(1, 1), e(1, 7), e(1, 8)]), packet(1, [e(11, added), e(1, 1), e(1, 7), e(1, 8)])], [1, 9, 2], [3]],
  ['nested remove', [packet(2, [e(1, 3), e(1, -1), e(1, 2), e(1, 6)])], [1, 2], []],
  ['nested remove undone', [packet(2, [e(1, 3), e(1, -1), e(1, 2), e(1, 6)]), packet(2, [e(11, { id: 3, n: 'Inner', k: 5 }), e(1, 0), e(1, 2), e(1, 6)], true)], [1, 2], [3]],
  ['move to another parent', [packet(3, [e(1, 1), e(1, 0), e(7, { r: [1, 1, 5, 5] }), e(1, 2), e(1, 6)])], [2], [1, 3]],
  ['reorder', [packet(4, [e(1, 2), e(1, 0)])], [2, 1], [3]],
];
test('element tree packets, forward and undone', () => {
  for (const [name, packets, sceneIds, groupIds] of treeRows) {
    const m = createMirror(scenePacket());
    for (const p of packets) assert.ok(applyPacket(m, p), name);
    assert.deepEqual(ids(m.scene), sceneIds, name);
    assert.deepEqual(ids(findElement(m, 2)), groupIds, name);
    for (const id of [...sceneIds, ...groupIds]) assert.ok(findElement(m, id), `${name}: ${id} indexed`);
  }
});

// The index a walk of the tree gives: each element by id with its parent.
const walked = (m) => {
  const out = new Map();
  const visit = (elem, parent) => {
    out.set(elem.id, { elem, parent });
    for (const child of elem.elems ?? []) visit(child, elem);
  };
  for (const child of m.scene.elems) visit(child, m.scene);
  return out;
};
const grouped = { id: 9, n: 'New group', k: 6, r: [0, 0, 50, 50], elems: [{ id: 10, n: 'Inside', k: 5, r: [1, 1, 5, 5] }] };
const indexRows = [
  ...treeRows.map(([name, packets]) => [name, packets]),
  ['a group added with what it holds', [packet(1, [e(11, grouped), e(1, 0), e(1, 7), e(1, 8)])]],
  ['a group removed with what it holds', [packet(2, [e(1, 2), e(1, -1), e(1, 7), e(1, 8)])]],
  ['a group moved into another with what it holds', [packet(1, [e(11, grouped), e(1, 0), e(1, 7), e(1, 8)]), packet(3, [e(1, 2), e(1, 0), e(7, { r: [0, 0, 9, 9] }), e(1, 9), e(1, 6)])]],
  ['an element replaced by one of its id holding others', [packet(1, [e(11, { ...grouped, id: 2, elems: [{ id: 11, k: 5 }] }), e(1, 0), e(1, 7), e(1, 8)])]],
];
test('the index follows every tree edit as a walk of the tree gives it', () => {
  for (const [name, packets] of indexRows) {
    const m = createMirror(scenePacket());
    for (const p of packets) assert.ok(applyPacket(m, p), name);
    const want = walked(m);
    assert.deepEqual([...m.index.keys()].sort((a, b) => a - b), [...want.keys()].sort((a, b) => a - b), name);
    for (const [id, hit] of want) {
      assert.equal(m.index.get(id).elem, hit.elem, `${name}: ${id}`);
      assert.equal(m.index.get(id).parent, hit.parent, `${name}: parent of ${id}`);
    }
  }
});

const kf = { el: 1, p: 'o', anims: [{ el: 1, p: 'o', t: 0, d: 500, s: 0, e: 100, es: 0 }] };
const timelineRows = [
  ['17 adds', [packet(17, [e(7, { anims: kf.anims })])], ['1:lt', '1:o']],
  ['17 undone removes the element\'s', [packet(17, [e(7, { el: 1 })], true)], []],
  ['18 removes a scene animation', [packet(17, [e(7, { anims: [{ el: 0, p: 'psoX', t: 0, d: 0, s: 1, e: 2 }] })]), packet(18, [e(7, { el: 0 })])], ['1:lt']],
  ['19 full object', [packet(19, [e(7, kf)])], ['1:lt', '1:o']],
  ['19 undone {el, p}', [packet(19, [e(7, kf)]), packet(19, [e(7, { el: 1, p: 'o' })], true)], ['1:lt']],
  ['20 forward {el, p}', [packet(20, [e(7, { el: 1, p: 'lt' })])], []],
  ['20 undone full object', [packet(20, [e(7, { el: 1, p: 'lt' })]), packet(20, [e(7, { el: 1, p: 'lt', anims: [{ el: 1, p: 'lt', t: 0, d: 0, s: 3, e: 3 }] })], true)], ['1:lt']],
  ['21 replaces the keyframe', [packet(21, [e(7, { el: 1, p: 'lt', anims: [] })])], []],
];
test('animation packets 17–20 in both forms', () => {
  for (const [name, packets, tracks] of timelineRows) {
    const m = createMirror(scenePacket());
    for (const p of packets) assert.ok(applyPacket(m, p), name);
    const got = [...new Set(m.timeline.anims.map((a) => `${a.el}:${a.p}`))].sort();
    assert.deepEqual(got, tracks, name);
  }
});

test('a keyframe packet moves the value the timeline gives', () => {
  const m = createMirror(scenePacket());
  applyPacket(m, packet(21, [e(7, { el: 1, p: 'lt', anims: [{ el: 1, p: 'lt', t: 0, d: 1000, s: 0, e: 400, es: 0 }] })]));
  const values = valuesAt(compileTimeline(runtimeTimeline(m), [0, 0]), 500);
  assert.equal(values[1].lt, 200);
});

test('labels: add, undo, rename, move', () => {
  const m = createMirror(scenePacket());
  applyPacket(m, packet(13, [e(7, { labelName: 'a', timeStamp: 300 })]));
  assert.equal(m.timeline.labels.a, 300);
  applyPacket(m, packet(15, [e(7, { oldLabelName: 'a', newLabelName: 'b' })]));
  assert.deepEqual(Object.keys(m.timeline.labels).sort(), ['b', 'start']);
  applyPacket(m, packet(16, [e(7, { labelName: 'b', newTimeStamp: 900 })]));
  assert.equal(m.timeline.labels.b, 900);
  applyPacket(m, packet(13, [e(7, { labelName: 'b', timeStamp: 900 })], true));
  assert.equal(m.timeline.labels.b, undefined);
});

const propertyRows = [
  ['1000 geometry', packet(1000, [e(1, 1), e(7, { r: [1, 2, '50%', '120a'], t: [[0, 0, 45]] }), e(1, 5)]), 1, 'r', [1, 2, '50%', '120a']],
  ['1001 no border', packet(1001, [e(1, 1), e(8, [])]), 1, 'l', undefined],
  ['1002 fill', packet(1002, [e(1, 1), e(8, [1, 0, 0, 255, 255]), e(1, 5)]), 1, 'f', [1, 0, 0, 255, 255]],
  ['1003 padded with {0}', packet(1003, [e(1, 1), e(2, 0.25), e(0), e(0), e(0)]), 1, 'o', 25],
  ['1005 scene id 0', packet(1005, [e(1, 0), e(4, true)]), 0, 'locked', true],
  ['1006 hidden', packet(1006, [e(1, 3), e(4, false)]), 3, 'visible', false],
  ['1010 class', packet(1010, [e(1, 1), e(5, 'big'), e(0)]), 1, 'cl', 'big'],
  ['1011 display', packet(1011, [e(1, 1), e(1, 0), e(0)]), 1, 'd', 0],
  ['1019 picture', packet(1019, [e(7, { elementId: 1, bgImgX: 0.5, bgImgY: 10, bgImgWidth: 1, bgImgHeight: 1, bgImgXUnit: 1, bgImgYUnit: 0, bgImgWUnit: 1, bgImgHUnit: 1 })]), 1, 'ir', ['50%', 10, '100%', '100%']],
  ['1032 url', packet(1032, [e(1, 1), e(4, false), e(5, 'https://example.org/')]), 1, 'url', 'https://example.org/'],
  ['1045 perspective', packet(1045, [e(8, [50, 50, 1200])]), 0, 'pso', [50, 50, 1200]],
  ['33 selected', packet(33, [e(1, 3), e(4, true)]), 3, 'selected', true],
];
test('element property packets set their record keys', () => {
  for (const [name, p, id, key, value] of propertyRows) {
    const m = createMirror(scenePacket());
    assert.ok(applyPacket(m, p), name);
    assert.deepEqual(findElement(m, id)[key], value, name);
  }
});

test('"r" lengths: percent of the parent and auto ratios', () => {
  const rows = [
    [[0, 0, '50%', 100], 400, 300, [200, 100]],
    [[0, 0, '120a', 100], 400, 300, [120, 100]],
    [[0, 0, '33.3333%', '50%'], 300, 300, [99.9999, 150]],
  ];
  for (const [r, pw, ph, [w, h]] of rows) {
    const m = createMirror(scenePacket());
    applyPacket(m, packet(1000, [e(1, 1), e(7, { r }), e(1, 5)]));
    const box = computeBox(findElement(m, 1), pw, ph, 5);
    assert.ok(Math.abs(box.width - w) < 1e-6, `${r} width ${box.width}`);
    assert.ok(Math.abs(box.height - h) < 1e-6, `${r} height ${box.height}`);
  }
});

test('resources and breakpoints', () => {
  const m = createMirror(scenePacket());
  const note = applyPacket(m, packet(52, [e(8, [1, 0, 'pic.png', 'file:///tmp/other.png']), e(1, 1)]));
  assert.deepEqual(note.resources, [1]);
  assert.equal(m.resources.get(1)[3], 'file:///tmp/other.png');
  assert.ok(applyPacket(m, packet(39, [e(8, [4, 4, 'Roboto', 'Roboto:400', 1])])));
  assert.equal(m.resources.get(4)[4], 1);
  assert.ok(applyPacket(m, packet(89, [e(1, 0), e(8, [2, 0]), e(8, [1, 320]), e(8, [2, 768])])));
  assert.deepEqual(m.breakpoints.h, [[1, 320], [2, 768]]);
  assert.equal(m.breakpoints.hCurrentId, 2);
});

const malformed = [
  'not json',
  '[1, 2]',
  JSON.stringify({ cmd: 9999, params: [] }),
  JSON.stringify({ cmd: 1000, params: [{ type: 1, value: 1 }] }),
  JSON.stringify({ cmd: 1000, params: [{ type: 5, value: '1' }, { type: 7, value: { r: [0, 0, 1, 1] } }] }),
  '{"cmd": 1003, "params": [{"type": 1, "value": 1}, {"type": 2, "value": 1e400}]}',
  JSON.stringify({ cmd: 1, params: [{ type: 11, value: { id: 9 } }, { type: 1, value: 0 }, { type: 1, value: 7 }, { type: 1, value: 8 }] }),
  JSON.stringify({ cmd: 1009, params: [{ type: 1, value: 1 }, { type: 1, value: 2 }, { type: 5, value: 'x' }] }),
  JSON.stringify({ cmd: 1045, params: [{ type: 8, value: [50, 50] }] }),
  JSON.stringify({ cmd: 19, params: [{ type: 8, value: [] }] }),
];
test('malformed packets change nothing; a later valid one applies', () => {
  const m = createMirror(scenePacket());
  const before = JSON.stringify(m.scene) + JSON.stringify(m.timeline.anims);
  for (const p of malformed) assert.equal(applyPacket(m, p), null, p);
  assert.equal(JSON.stringify(m.scene) + JSON.stringify(m.timeline.anims), before);
  assert.ok(applyPacket(m, packet(1000, [e(1, 1), e(7, { r: [7, 7, 7, 7] }), e(1, 5)])));
  assert.deepEqual(findElement(m, 1).r, [7, 7, 7, 7]);
});

test('an echo of the same packet leaves the same mirror', () => {
  const m = createMirror(scenePacket());
  const p = packet(1000, [e(1, 3), e(7, { r: [9, 9, 9, 9], t: [[0, 0, 10]] }), e(1, 5)]);
  applyPacket(m, p);
  const once = JSON.stringify(m.scene);
  applyPacket(m, p);
  assert.equal(JSON.stringify(m.scene), once);
});

test('an element whose id is also the scene id takes its packets; 0 and type 8 name the scene', () => {
  const m = createMirror(scenePacket());
  const sceneId = m.scene.id;
  applyPacket(m, packet(1, [e(11, { id: sceneId, n: 'Twin', k: 5, r: [0, 0, 10, 10] }), e(1, 0), e(1, sceneId), e(1, 8)]));
  const twin = findElement(m, sceneId);
  assert.equal(twin.n, 'Twin');
  assert.ok(applyPacket(m, packet(1002, [e(1, sceneId), e(8, [1, 1, 2, 3, 255]), e(1, 5)])));
  assert.deepEqual(twin.f, [1, 1, 2, 3, 255]);
  assert.equal(m.scene.f, undefined);
  assert.ok(applyPacket(m, packet(1002, [e(1, sceneId), e(8, [1, 9, 9, 9, 255]), e(1, 8)])));
  assert.deepEqual(m.scene.f, [1, 9, 9, 9, 255]);
  assert.deepEqual(twin.f, [1, 1, 2, 3, 255]);
  assert.ok(applyPacket(m, packet(1000, [e(1, sceneId), e(7, { r: [0, 0, 320, 240] }), e(1, 8)])));
  assert.deepEqual(m.scene.r, [0, 0, 320, 240]);
  assert.deepEqual(twin.r, [0, 0, 10, 10]);
  assert.ok(applyPacket(m, packet(1006, [e(1, sceneId), e(4, false)])));
  assert.equal(twin.visible, false);
  assert.notEqual(m.scene.visible, false);
});

test('a change names the records it changed: one element\'s, the scene\'s, or none for a tree edit or a timeline', () => {
  const rows = [
    ['move', packet(1000, [e(1, 3), e(7, { r: [1, 2, 3, 4] })]), [3], false, ['r', 't']],
    ['select', packet(33, [e(1, 3), e(4, true)]), [3], false, ['selected']],
    ['opacity', packet(1003, [e(1, 1), e(2, 0.5)]), [1], false],
    ['fill', packet(1002, [e(1, 2), e(8, [1, 1, 2, 3, 255]), e(1, 6)]), [2], false],
    ['shape adjustments', packet(1009, [e(1, 2), e(1, 1), e(2, 0.25)]), [2], false, ['s']],
    ['one animated value', packet(1040, [e(7, { el: 1, p: 'o', v: 40 })]), [1], false],
    ['scene fill', packet(1002, [e(1, 7), e(8, [1, 1, 2, 3, 255]), e(1, 8)]), [], true],
    ['scene move', packet(1000, [e(1, 0), e(7, { r: [0, 0, 320, 240] })]), [], true],
    ['perspective', packet(1045, [e(8, [40, 60, 900])]), [], true],
    ['remove', packet(2, [e(1, 3), e(1, 0), e(1, 2), e(1, 6)]), [], false],
    ['timeline', packet(11, [e(7, { id: 1, dur: 500, anims: [] })]), [], false],
  ];
  // A move, a selection and a shape name the record keys they changed;
  // the others leave them unknown.
  for (const [name, p, only, scene, keys] of rows) {
    const note = applyPacket(createMirror(scenePacket()), p);
    assert.ok(note, name);
    assert.deepEqual(note.only, only, name);
    assert.equal(note.scene, scene, name);
    assert.deepEqual(note.keys, only.length ? keys : undefined, name);
  }
});
