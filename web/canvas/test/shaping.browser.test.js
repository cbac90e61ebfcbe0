// Text editing, point editing, motion-path anchors and shape adjustments of
// the canvas page in chromium, against a recording stand-in for the host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, resourceUrl, HANG_GUARD_MS } from '../../test-support/browser.mjs';

const fakeChannel = () => {
  const calls = [];
  const handlers = {};
  const object = new Proxy({}, {
    get(target, name) {
      if (typeof name !== 'string') return undefined;
      if (name === 'getDoubleClickToEditText') return (cb) => cb('Double-click to edit text');
      if (/^[a-z]/.test(name) && name !== 'then') {
        return Object.assign((...args) => calls.push([name, ...args.filter((a) => typeof a !== 'function')]), {
          connect: (fn) => (handlers[name] = handlers[name] || []).push(fn),
        });
      }
      return undefined;
    },
  });
  window.fake = {
    calls,
    emit: (name, ...args) => (handlers[name] || []).forEach((fn) => fn(...args)),
    of: (name) => calls.filter((c) => c[0] === name),
    packets: () => calls.filter((c) => c[0] === 'submitCommandFromJS').map((c) => ({ ...JSON.parse(c[1]), runOnly: c[2] })),
    clear: () => calls.splice(0, calls.length),
  };
  window.WebSocket = class {
    constructor() {
      setTimeout(() => this.onopen && this.onopen(), 0);
    }
  };
  window.QWebChannel = function QWebChannel(socket, cb) {
    setTimeout(() => cb({ objects: { mucanvas_0: object } }), 0);
  };
};

const txt = (html) => [html, "'Arial'", 16, [67, 67, 67, 255], [0, 0, 0, 0], 'normal', 0, 0, 0, 1, 128, 120, 0, 0, 0];
const scenePacket = {
  scene: {
    id: 5, n: 'S', k: 8, f: [1, 255, 255, 255, 255], currentTime: 0,
    elems: [
      { id: 1, n: 'Text', k: 4, r: [100, 50, 300, 60], txt: txt('hello world') },
      { id: 2, n: 'Curve', k: 11, r: [50, 200, 100, 100], s: [593, [[0, 0, 0, 0, 0, 0, 1], [100, 100, 100, 100, 100, 100]]], l: [1, 2, 0, 0, 0, 255] },
      { id: 3, n: 'Rounded', k: 9, r: [300, 200, 200, 100], s: [12, [0.2]], selected: true },
      { id: 4, n: 'Mover', k: 5, r: [0, 0, 20, 20], selected: true },
      { id: 6, n: 'Line', k: 11, r: [450, 50, 100, 0], s: [590, [[0, 0, 0, 0, 0, 0, 1], [100, 0, 100, 0, 100, 0]]] },
    ],
    timelines: [{
      id: 1, n: 'Main', dur: 1000, motionElems: [4],
      anims: [{ el: 4, p: 'pos', t: 0, d: 1000, s: [0, 0], e: [300, 0], es: 0, cp: [[0, 0, 0, 0, 100, 150, 0, 0], [300, 0, 200, 150, 300, 0, 1, 1000]] }],
    }],
  },
  resources: [], outputCss: '', symbolResourceId: -1, containerW: 640, containerH: 480, docAlign: 0,
  autoAddKeyframe: false, showContainerHandler: false, transformTools: 0, zoomFactor: 1, fitToViewport: false, showRuler: false, snapEnabled: false,
};

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.setViewportSize({ width: 900, height: 700 });
  await page.addInitScript(fakeChannel);
  await page.goto(resourceUrl('canvas/index.html', { webChannelBaseUrl: 'ws://127.0.0.1:1/?token=t' }));
  await page.evaluate(() => {
    window.canvasId = 0;
  });
  await page.waitForFunction(() => window.fake.of('sendSceneDataToJS').length > 0);
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), scenePacket);
  await page.waitForFunction(() => document.querySelector('[data-id="1"]'));
  await page.evaluate(() => window.MurelCanvas.layout());
});
after(async () => browser?.close());

// The page draws and lays out in animation frames it asks for when told
// (or from a timer, sooner); frame callbacks run in the order asked for, so
// two frames after a change the page has drawn it and laid out what the
// drawing asked for.
const settle = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const emit = (name, ...args) => page.evaluate(([n, a]) => window.fake.emit(n, ...a), [name, args]);
// The packets the page has sent so far. A gesture's records leave from the
// handler of its input event, and playwright's input calls return only once
// the page has handled the event: a packet not here now does not come.
const packetsSoFar = () => page.evaluate(() => window.fake.packets());
// The packets the page has sent, once there is one.
const packets = async () => {
  await page.waitForFunction(() => window.fake.packets().length > 0);
  return packetsSoFar();
};
const clear = () => page.evaluate(() => window.fake.clear());
const html = () => page.evaluate(() => document.querySelector('[data-id="1"] [data-part="text"]').innerHTML);
const lastReport = () => page.evaluate(() => JSON.parse(window.fake.of('onTextFormatChanged').pop()?.[1] ?? 'null'));
const selectWord = (word) => page.evaluate((w) => {
  const block = document.querySelector('[data-id="1"] [data-part="text"]');
  const walker = document.createTreeWalker(block, 4);
  for (let t = walker.nextNode(); t; t = walker.nextNode()) {
    const at = t.data.indexOf(w);
    if (at >= 0) {
      const r = document.createRange();
      r.setStart(t, at);
      r.setEnd(t, at + w.length);
      getSelection().removeAllRanges();
      getSelection().addRange(r);
      return true;
    }
  }
  return false;
}, word);
const stopNow = async () => {
  await emit('stopEditText', true);
  await settle();
};
const reset = async () => {
  await stopNow();
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), scenePacket);
  await page.evaluate(() => window.MurelCanvas.layout());
  await clear();
};

test('editing starts at the element and ends with one text record only when the text changed', async () => {
  await reset();
  await emit('startEditText', 1);
  const started = await page.evaluate(() => window.fake.of('setEditingText').pop());
  const box = await page.evaluate(() => document.querySelector('[data-id="1"]').getBoundingClientRect().toJSON());
  assert.deepEqual(started.slice(1), [true, Math.round(box.left), Math.round(box.top)]);
  await stopNow();
  assert.deepEqual((await page.evaluate(() => window.fake.of('setEditingText').pop())).slice(1), [false, 0, 0]);
  assert.equal((await packetsSoFar()).length, 0);

  await emit('startEditText', 1);
  await page.keyboard.press('End');
  await page.keyboard.type('abc');
  await emit('stopEditText', false);
  const [p] = await packets();
  assert.equal(p.actions.length, 1);
  const r = p.actions[0];
  assert.equal(r.cmd, 1008);
  assert.equal(r.params[0].value, 1);
  assert.match(r.params[1].value, /abc/);
  assert.deepEqual(r.params.slice(2).map((x) => x.value), [false, false, false, false, 16, 'Arial', 67, 67, 67, 255, 0, 0, 0, 0, 0, 0]);
  assert.equal(p.runOnly, false);
});

test('a double-click edits a text; a scene resend ends editing with the text typed', async () => {
  await reset();
  const box = await page.evaluate(() => document.querySelector('[data-id="1"]').getBoundingClientRect().toJSON());
  await page.mouse.dblclick(box.left + 20, box.top + 20);
  await page.waitForFunction(() => window.MurelCanvas.textEditing.editingId === 1);
  await page.keyboard.press('End');
  await page.keyboard.type('!');
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), scenePacket);
  assert.equal(await page.evaluate(() => window.MurelCanvas.textEditing.editingId), null);
  const p = (await packets()).find((x) => x.actions[0].cmd === 1008);
  assert.equal(p.sceneId, 5);
  assert.match(p.actions[0].params[1].value, /!/);
  assert.deepEqual((await page.evaluate(() => window.fake.of('setEditingText').pop())).slice(1), [false, 0, 0]);
});

test('a line or an unknown element is not edited as text', async () => {
  await reset();
  await emit('startEditText', 6);
  await emit('startEditText', 99);
  assert.equal((await page.evaluate(() => window.fake.of('setEditingText').length)), 0);
});

test('commands on a selected word and the report that follows', async () => {
  await reset();
  await emit('startEditText', 1);
  assert.ok(await selectWord('world'));
  for (const [name, value] of [['bold', ''], ['fontsize', '14px'], ['forecolor', 'rgba(255, 0, 0, 0.501961)'], ['lineheight', '1.5'], ['justifyCenter', ''], ['letterspace', '2px']]) {
    await emit('execTextEditorCommand', name, value);
  }
  await emit('execTextEditorCommand', 'formatBlock', 'h1');
  await page.evaluate(() => window.fake.clear());
  await emit('requestSendCurrentTextFormat');
  const report = await lastReport();
  assert.equal(report.bold, true);
  assert.equal(report.fontsize, 14);
  assert.deepEqual(report.foreground, { r: 255, g: 0, b: 0, a: 128 });
  assert.equal(report.lineheight, 1.5);
  assert.equal(report.alignment, 4);
  assert.equal(report.letterspace, 2);
  assert.equal(report.cancopy, true);
  const text = await html();
  assert.match(text, /font-size: 14px/);
  assert.doesNotMatch(text, /<font|<h1/);
  assert.match(text, /hello/);
});

test('hostile HTML entering the editor is cleaned and text stays text', async () => {
  await reset();
  await emit('startEditText', 1);
  await emit('execTextEditorCommand', 'pasteHTML', '<img src=x onerror="window.pwned=1"><b>ok</b>');
  await emit('execTextEditorCommand', 'mceInsertContent', '<a href="javascript:window.pwned=2">l1</a><a href="https://example.org/">l2</a>');
  await emit('execTextEditorCommand', 'insertText', '<i>raw</i>');
  // A picture that came in has tried to load (and failed) before pwned is read.
  await page.waitForFunction(() => [...document.querySelectorAll('[data-id="1"] img')].every((img) => img.complete));
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  const text = await html();
  assert.doesNotMatch(text, /onerror|javascript:/);
  assert.match(text, /href="https:\/\/example.org\/"/);
  assert.match(text, /&lt;i&gt;raw&lt;\/i&gt;/);
  await emit('execTextEditorCommand', 'mceSetContent', '<p>new <script>window.pwned=3</script>all</p>');
  await emit('execTextEditorCommand', 'selectall', '');
  assert.equal(await html(), '<p>new all</p>');
  assert.equal(await page.evaluate(() => getSelection().toString()), 'new all');
});

test('a link from the dialog keeps the selected words and their size; the editor undo takes it back', async () => {
  const linkState = () => page.evaluate(() => {
    const a = document.querySelector('[data-id="1"] [data-part="text"] a');
    if (!a) return null;
    const t = document.createTreeWalker(a, 4).nextNode();
    return [a.textContent, t ? getComputedStyle(t.parentElement).fontSize : '', a.getAttribute('href')];
  });
  const rows = [
    ['the selected words', 'learn more', 'learn more', 1],
    ['no words', '', 'learn more', 1],
    ['other words', 'read on', 'read on', 2],
  ];
  for (const [label, words, linked, undos] of rows) {
    await reset();
    await emit('startEditText', 1);
    await emit('execTextEditorCommand', 'mceSetContent', '<p>Now <span style="font-size: 36px">learn more</span> today</p>');
    assert.ok(await selectWord('learn more'), label);
    await emit('requestSendCurrentTextFormat');
    assert.equal((await lastReport()).selection, 'learn more', label);
    await emit('execTextEditorCommand', 'mceInsertContent', `<a href="https://example.org/">${words}</a>`);
    assert.deepEqual(await linkState(), [linked, '36px', 'https://example.org/'], label);
    assert.equal(await page.evaluate(() => document.querySelector('[data-id="1"] [data-part="text"]').textContent.replace(/\u00a0/g, ' ')), `Now ${linked} today`, label);
    for (let i = 0; i < undos; i += 1) await page.keyboard.press('Control+z');
    assert.equal(await linkState(), null, label);
    assert.equal(await page.evaluate(() => document.querySelector('[data-id="1"] [data-part="text"]').textContent), 'Now learn more today', label);
  }
  // Nothing selected and no words: no empty link.
  await reset();
  await emit('startEditText', 1);
  await page.evaluate(() => getSelection().collapseToEnd());
  await emit('execTextEditorCommand', 'mceInsertContent', '<a href="https://example.org/"></a>');
  assert.doesNotMatch(await html(), /<a/);
  await stopNow();
});

test('the Edit HTML request answers the current HTML; bound keys run commands', async () => {
  await reset();
  await emit('textEditShortcutsChanged', JSON.stringify([{ cmd: 'bold', pattern: 'meta+b' }, { cmd: 'italic', pattern: 'meta+k+i' }]));
  await emit('startEditText', 1);
  await emit('requestEditHtml', 12);
  assert.deepEqual((await page.evaluate(() => window.fake.of('editTextInnerHTML').pop())).slice(1), [12, 'hello world']);
  await selectWord('hello');
  await page.keyboard.press('Control+b');
  assert.match(await html(), /<b>hello<\/b>|font-weight: bold/);
  await page.keyboard.press('Control+b');
  assert.doesNotMatch(await html(), /<b>|font-weight/);
  await page.keyboard.down('Control');
  await page.keyboard.press('k');
  await page.keyboard.press('i');
  await page.keyboard.up('Control');
  assert.match(await html(), /<i>hello<\/i>|font-style: italic/);
});

test('a text being edited is drawn again alone: typing repaints no layer larger than the text', async () => {
  await reset();
  const cdp = await page.context().newCDPSession(page);
  let layers = [];
  cdp.on('LayerTree.layerTreeDidChange', (p) => {
    if (p.layers) layers = p.layers;
  });
  await cdp.send('LayerTree.enable');
  try {
    await emit('startEditText', 1);
    await page.keyboard.press('End');
    // The layer tree comes with a frame; what starting the edit paints may
    // come some frames later on a busy machine: the count starts once a
    // frame has gone by with no layer painted.
    const guard = Date.now() + 60000;
    const counts = () => JSON.stringify(layers.map((l) => [l.layerId, l.paintCount]));
    let seen = '';
    await settle();
    while ((layers.length === 0 || counts() !== seen) && Date.now() < guard) {
      seen = counts();
      await settle();
    }
    const before = new Map(layers.map((l) => [l.layerId, l.paintCount]));
    const repainted = () => layers.filter((l) => l.drawsContent && l.paintCount > (before.get(l.layerId) ?? 0));
    await page.keyboard.type('x');
    while (repainted().length === 0 && Date.now() < guard) await settle();
    const box = await page.evaluate(() => document.querySelector('[data-id="1"] [data-part="text"]').getBoundingClientRect().toJSON());
    const shown = repainted().map((l) => `${l.width}x${l.height}`);
    assert.ok(shown.length > 0, 'the typed key was never painted');
    assert.ok(repainted().every((l) => l.width <= box.width + 1 && l.height <= box.height + 1),
      `repainted ${shown.join(', ')} for a text of ${box.width}x${box.height}`);
  } finally {
    await cdp.detach();
  }
});

// Every letter typed is drawn while the text is edited, whatever the text
// held as the edit began and wherever it stands: judged by the page's
// picture, in the letter's own box without the caret at either side.
const TYPED = 'WMB';
const big = (html) => [html, "'Arial'", 40, [40, 40, 40, 255], [0, 0, 0, 0], 'normal', 0, 0, 0, 1, 32, 120, 0, 0, 0];
const sceneWith = (elems, extra = {}) => ({
  ...scenePacket, ...extra, scene: { ...scenePacket.scene, elems, timelines: [{ id: 1, n: 'Main', dur: 1000, anims: [] }] },
});
const typingStates = [
  { name: 'a new text, its placeholder shown', scene: sceneWith([]), inserted: { id: 7, n: 'Text', k: 4, r: [40, 40, 360, 120], txt: big('') } },
  { name: 'an empty box', scene: sceneWith([{ id: 7, n: 'Box', k: 5, r: [40, 40, 360, 120] }]) },
  {
    name: 'a text of two lines emptied after Select All',
    scene: sceneWith([{ id: 7, n: 'Text', k: 4, r: [40, 40, 360, 120], txt: big('words that wrap onto two lines') }]),
    before: async () => {
      await emit('execTextEditorCommand', 'selectAll');
      await page.keyboard.press('Backspace');
    },
  },
  { name: 'a text inside a symbol', scene: sceneWith([{ id: 7, n: 'Text', k: 4, r: [40, 40, 360, 120], txt: big('') }], { symbolResourceId: 3 }) },
  {
    name: 'a text in a phone layout',
    scene: sceneWith([{ id: 7, n: 'Text', k: 4, r: [10, 40, 340, 120], txt: big('') }], { containerW: 375, containerH: 600, breakpoints: { h: [0, 375], v: [] } }),
  },
  {
    name: 'a text after an undo',
    scene: sceneWith([{ id: 7, n: 'Text', k: 4, r: [40, 40, 360, 120], txt: big('') }]),
    before: async () => {
      await page.keyboard.type('A');
      await page.keyboard.press('Control+z');
      await page.waitForFunction(() => document.querySelector('[data-id="7"] [data-part="text"]').textContent === '');
    },
  },
];

// Dark pixels in a box of the page as drawn.
let decoder;
const inkIn = async (box) => {
  decoder ??= await browser.newPage();
  const png = await page.screenshot({ clip: box });
  return decoder.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (Math.max(d[i], d[i + 1], d[i + 2]) < 128) n += 1;
    return n;
  }, png.toString('base64'));
};
// The box of the letter just before the caret, without 2 px at either side.
const letterBox = () => page.evaluate(() => {
  const s = getSelection();
  const r = document.createRange();
  r.setStart(s.focusNode, s.focusOffset - 1);
  r.setEnd(s.focusNode, s.focusOffset);
  const b = r.getBoundingClientRect();
  return { x: b.left + 2, y: b.top, width: b.width - 4, height: b.height };
});

for (const state of typingStates) {
  test(`each letter typed is drawn at once: ${state.name}`, async () => {
    await stopNow();
    await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), state.scene);
    if (state.inserted) {
      await page.evaluate((e) => window.fake.emit('dataChangedToJS', JSON.stringify({
        cmd: 1, isUndoCmd: false, params: [{ type: 11, value: e }, { type: 1, value: -1 }, { type: 1, value: 5 }, { type: 1, value: 8 }],
      })), state.inserted);
      await page.waitForFunction(() => document.querySelector('[data-id="7"] [data-placeholder]'));
    }
    await page.evaluate(() => window.MurelCanvas.layout());
    await settle();
    await emit('startEditText', 7);
    await state.before?.();
    for (const letter of TYPED) {
      await page.keyboard.type(letter);
      const box = await letterBox();
      assert.ok(box.width > 4, `${letter}: ${JSON.stringify(box)}`);
      let ink = 0;
      const guard = Date.now() + HANG_GUARD_MS;
      while ((ink = await inkIn(box)) < 8 && Date.now() < guard);
      assert.ok(ink >= 8, `${letter} typed, ${ink} dark pixels drawn in its box`);
    }
    await stopNow();
  });
}

test('the task answer waits for the text record', async () => {
  await reset();
  await emit('startEditText', 1);
  await page.keyboard.type('x');
  await emit('finishAllTask', 7);
  await page.waitForFunction(() => window.fake.of('onAllTaskFinished').length > 0);
  assert.deepEqual(await page.evaluate(() => window.fake.of('onAllTaskFinished')), [['onAllTaskFinished', 7]]);
  const order = await page.evaluate(() => window.fake.calls.map((c) => c[0]).filter((n) => n === 'submitCommandFromJS' || n === 'onAllTaskFinished'));
  assert.deepEqual(order, ['submitCommandFromJS', 'onAllTaskFinished']);
});

const handle = (tag) => page.evaluate((t) => {
  const e = document.querySelector(`[data-handle="${t}"], [data-adjust="${t}"]`);
  if (!e) return null;
  const r = e.getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2];
}, tag);
const dragBy = async (from, dx, dy, mods = []) => {
  for (const m of mods) await page.keyboard.down(m);
  await page.mouse.move(from[0], from[1]);
  await page.mouse.down();
  await page.mouse.move(from[0] + dx / 2, from[1] + dy / 2);
  await page.mouse.move(from[0] + dx, from[1] + dy);
  await page.mouse.up();
  for (const m of mods) await page.keyboard.up(m);
};
const redraw = () => page.evaluate(() => window.MurelCanvas.pointEditing.redrawNow());

test('point editing: run-only switch, anchor drag, open and close', async () => {
  await reset();
  await emit('editPoint', 2, true);
  let [p] = await packets();
  assert.equal(p.runOnly, true);
  assert.deepEqual(p.actions[0].params.map((x) => x.value), [2, true]);
  await clear();
  await redraw();
  const at = await handle('point:2:1:p');
  assert.ok(at);
  await dragBy(at, -30, -20);
  [p] = await packets();
  assert.equal(p.text, 'Edit Points');
  assert.equal(p.actions[0].cmd, 1037);
  const path = JSON.parse(p.actions[0].params[1].value);
  assert.ok(Math.abs(path[1][0] - 70) < 1e-5 && Math.abs(path[1][1] - 80) < 1e-5, JSON.stringify(path));
  assert.equal(path[0][6], 1);
  // The box shrank with the path: the geometry follows in the same step.
  assert.deepEqual(p.actions.map((r) => r.cmd), [1037, 1000]);
  const ids = p.actions[1].params[4].value;
  const values = Object.fromEntries(ids.map((id, i) => [id, p.actions[1].params[5 + i].value]));
  assert.ok(Math.abs(values[4] - 70) < 1e-5 && Math.abs(values[5] - 80) < 1e-5, JSON.stringify(values));
  await clear();
  await emit('openPath', 2, false);
  [p] = await packets();
  assert.equal(JSON.parse(p.actions[0].params[1].value)[0].length, 6);
  await clear();
  await emit('openPath', 2, true);
  [p] = await packets();
  assert.equal(JSON.parse(p.actions[0].params[1].value)[0][6], 1);
});

test('motion path: move, insert keeping the curve, remove', async () => {
  await reset();
  await redraw();
  const a1 = await handle('motion:4:1:p');
  assert.ok(a1);
  await dragBy(a1, 10, 20);
  let [p] = await packets();
  assert.deepEqual(p.actions.map((r) => r.cmd), [32]);
  assert.deepEqual(p.actions[0].params.slice(0, 4).map((x) => x.value), [4, 1, 310, 20]);
  await clear();
  // A double-click on the drawn curve at its middle. The handles are drawn
  // anew in the frame after each release, which a hand's double-click lets
  // pass between its clicks: the second click comes after that frame, on
  // the curve drawn then, not while it is being replaced.
  await settle();
  const mid = await page.evaluate(() => {
    const path = document.querySelector('[data-path="motion:4"]');
    const p = path.getPointAtLength(path.getTotalLength() / 2);
    return [p.x, p.y];
  });
  await page.mouse.click(mid[0], mid[1]);
  await settle();
  await page.mouse.down({ clickCount: 2 });
  await page.mouse.up({ clickCount: 2 });
  [p] = await packets();
  assert.deepEqual(p.actions.map((r) => r.cmd), [32, 32, 29]);
  assert.equal(p.actions[2].params[8].value, -1);
  // The three anchors the records make draw the old curve within 0.5 px.
  const v = (r) => r.params.slice(2, 8).map((x) => x.value);
  const [a, b, m] = [v(p.actions[0]), v(p.actions[1]), v(p.actions[2])];
  const at = (p0, p1, p2, p3, t) => [0, 1].map((k) => (1 - t) ** 3 * p0[k] + 3 * (1 - t) ** 2 * t * p1[k] + 3 * (1 - t) * t * t * p2[k] + t ** 3 * p3[k]);
  const old = (t) => at([0, 0], [100, 150], [200, 150], [300, 0], t);
  for (let k = 0; k <= 20; k++) {
    const q = at([a[0], a[1]], [a[4], a[5]], [m[2], m[3]], [m[0], m[1]], k / 20);
    const r = at([m[0], m[1]], [m[4], m[5]], [b[2], b[3]], [b[0], b[1]], k / 20);
    const nearest = (pt) => Math.min(...Array.from({ length: 401 }, (_, i) => Math.hypot(old(i / 400)[0] - pt[0], old(i / 400)[1] - pt[1])));
    assert.ok(nearest(q) < 0.5 && nearest(r) < 0.5, `${q} ${r}`);
  }
  await clear();
  const a0 = await handle('motion:4:0:p');
  await page.keyboard.down('Alt');
  await page.mouse.click(a0[0], a0[1]);
  await page.keyboard.up('Alt');
  // Two anchors only: nothing is removed.
  assert.equal((await packetsSoFar()).length, 0);
});

test('adjustment drag sends the values counted', async () => {
  await reset();
  await redraw();
  const at = await handle('3:0');
  assert.ok(at);
  await dragBy(at, 20, 0);
  const [p] = await packets();
  const r = p.actions[0];
  assert.equal(r.cmd, 1009);
  assert.equal(r.params[1].value, 1);
  assert.ok(Math.abs(r.params[2].value - 0.4) < 0.02, String(r.params[2].value));
});
