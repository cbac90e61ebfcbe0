// The canvas page in chromium with a stand-in for the host's channel
// object: start-up calls, drawing, hostile project content, bad packets,
// the context menu and the task answer.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, resourceUrl } from '../../test-support/browser.mjs';

// Runs in the page before its scripts: a WebSocket and QWebChannel that
// hand the page a recording "mucanvas_0".
const fakeChannel = () => {
  const calls = [];
  const handlers = {};
  const object = new Proxy({}, {
    get(target, name) {
      if (typeof name !== 'string') return undefined;
      if (name === 'getDoubleClickToEditText') return (cb) => cb('Double-click to edit text');
      if (/^[a-z]/.test(name) && !['then'].includes(name)) {
        return Object.assign((...args) => calls.push([name, ...args.filter((a) => typeof a !== 'function')]), {
          connect: (fn) => (handlers[name] = handlers[name] || []).push(fn),
        });
      }
      return undefined;
    },
  });
  // What the project's frames tell the page of themselves.
  window.frameMessages = [];
  window.addEventListener('message', (event) => window.frameMessages.push(event.data));
  window.fake = {
    calls,
    sockets: 0,
    emit: (name, ...args) => (handlers[name] || []).forEach((fn) => fn(...args)),
    count: (name) => calls.filter((c) => c[0] === name).length,
  };
  window.WebSocket = class {
    constructor() {
      window.fake.sockets += 1;
      setTimeout(() => this.onopen && this.onopen(), 0);
    }
  };
  window.QWebChannel = function QWebChannel(socket, cb) {
    setTimeout(() => cb({ objects: { mucanvas_0: object } }), 0);
  };
};

const text = (html) => [html, 'sans-serif', 16, [0, 0, 0, 255], [0, 0, 0, 0], 'normal', false, false, false, 1, 32, 100, 0, 0, 0];
const scenePacket = {
  scene: {
    id: 5, n: 'S', k: 8, f: [1, 255, 255, 255, 255], currentTime: 0,
    elems: [
      { id: 1, n: 'Box', k: 5, r: [100, 50, 200, 100], f: [1, 200, 30, 30, 255] },
      { id: 2, n: 'Text', k: 4, r: [10, 300, 300, 40], txt: text('<b>hi</b><img src=x onerror="window.pwned=1"><script>window.pwned=2</script>') },
      { id: 3, n: 'Widget', k: 3, r: [400, 300, 100, 100], srcdoc: '<script>try{parent.pwned=3}catch(e){};try{top.location="about:blank"}catch(e){}</script>' },
      { id: 4, n: 'Empty', k: 4, r: [400, 10, 100, 40], txt: text('') },
      { id: 6, n: 'Page', k: 3, r: [520, 300, 100, 100], useresource: true, rs: 11 },
      // The html as pages show it (with generic families) comes from the project too.
      { id: 7, n: 'Shown', k: 4, r: [10, 360, 300, 40], txt: ['<i>own</i>', 'sans-serif', 16, [0, 0, 0, 255], [0, 0, 0, 0], 'normal', 0, 0, 0, 1, 32, 100, 0, 0, 0, '<i style="font-family: Q, serif">shown</i><img src=x onerror="window.pwned=7"><script>window.pwned=8</script>'] },
    ],
    timelines: [{ id: 1, n: 'Main', dur: 1000, anims: [{ el: 1, p: 'lt', t: 0, d: 1000, s: 100, e: 300, es: 0 }] }],
  },
  // An HTML page resource as the editor sends it to the canvas: its
  // address in the project scheme, which names no folder.
  resources: [[11, 7, 'page.html', 'murel-project://0123456789abcdef/page.html']],
  outputCss: '', symbolResourceId: -1, containerW: 640, containerH: 480, docAlign: 0,
  autoAddKeyframe: false, showContainerHandler: false, transformTools: 0, zoomFactor: 1, fitToViewport: false, showRuler: true, snapEnabled: true,
};

// Where an element is drawn in its parent and at what size, as style
// lengths: its left and top with the translation its transform leads with
// (the canvas places its elements by their transforms), then its width and
// height.
const shownBoxes = () => {
  window.shownBox = (el) => {
    const transform = getComputedStyle(el).transform;
    const m = new DOMMatrixReadOnly(transform === 'none' ? undefined : transform);
    return [`${parseFloat(el.style.left) + m.m41}px`, `${parseFloat(el.style.top) + m.m42}px`, el.style.width, el.style.height];
  };
};

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  page = await browser.newPage();
  await page.addInitScript(fakeChannel);
  await page.addInitScript(shownBoxes);
  await page.goto(resourceUrl('canvas/index.html', { webChannelBaseUrl: 'ws://127.0.0.1:1/?token=t' }));
});
after(async () => browser?.close());

const rect = (id) => page.evaluate((i) => {
  const r = document.querySelector(`[data-id="${i}"]`).getBoundingClientRect();
  return [r.left, r.top, r.width, r.height];
}, id);
// The page draws and lays out in animation frames it asks for when told
// (or from a timer, sooner); frame callbacks run in the order asked for, so
// two frames after a change the page has drawn it and laid out what the
// drawing asked for.
const settle = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const offset = async () => {
  const calls = await page.evaluate(() => window.fake.calls.filter((c) => c[0] === 'setSceneOffset' || c[0] === 'setScrollValue'));
  const last = (name) => calls.filter((c) => c[0] === name).pop().slice(1);
  return { offset: last('setSceneOffset'), scroll: last('setScrollValue') };
};

// The channel opens on a socket; the page has run its start-up once loaded.
// What a socket brings comes in one answer: when it has come, all has.
test('waits for its id, then asks once for the scene and the key bindings', async () => {
  assert.equal(await page.evaluate(() => window.fake.sockets), 0);
  assert.equal(await page.evaluate(() => window.fake.count('sendSceneDataToJS')), 0);
  await page.evaluate(() => {
    window.canvasId = 0;
    window.canvasId = 0;
  });
  assert.equal(await page.evaluate(() => window.fake.sockets), 1);
  await page.waitForFunction(() => window.fake.count('sendSceneDataToJS') > 0);
  assert.equal(await page.evaluate(() => window.fake.count('sendSceneDataToJS')), 1);
  assert.equal(await page.evaluate(() => window.fake.count('onTextEditShortcutsChanged')), 1);
});

test('draws the scene where the canvas maps it, at every zoom', async () => {
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), scenePacket);
  for (const zoom of [0.5, 1, 2]) {
    await page.evaluate((z) => window.fake.emit('zoomFactorChanged', z), zoom);
    await settle();
    const { offset: o, scroll: s } = await offset();
    const [x, y, w, h] = await rect(1);
    assert.ok(Math.abs(x - (100 * zoom + o[0] - s[0])) < 0.5, `zoom ${zoom}: left ${x}`);
    assert.ok(Math.abs(y - (50 * zoom + o[1] - s[1])) < 0.5, `zoom ${zoom}: top ${y}`);
    assert.ok(Math.abs(w - 200 * zoom) < 0.5 && Math.abs(h - 100 * zoom) < 0.5);
  }
  await page.evaluate(() => window.fake.emit('zoomFactorChanged', 1));
  await settle();
});

test('shows the timeline at the time it is told', async () => {
  await page.evaluate(() => window.fake.emit('setCurrentTime', 500, true));
  await settle();
  const { offset: o } = await offset();
  const [x] = await rect(1);
  assert.ok(Math.abs(x - (200 + o[0])) < 0.5, `left ${x}`);
  await page.evaluate(() => window.fake.emit('setCurrentTime', 0, true));
  await settle();
  // The time that comes with an edit's packets, in the same call.
  const end = { cmd: 41, isUndoCmd: false, params: [{ type: 4, value: true }, { type: 4, value: true }] };
  const at = (ms) => ({ cmd: 76, isUndoCmd: false, params: [{ type: 1, value: ms }, { type: 4, value: false }] });
  await page.evaluate((b) => window.fake.emit('dataChangedToJS', JSON.stringify(b)), [at(500), end]);
  await settle();
  assert.ok(Math.abs((await rect(1))[0] - x) < 0.5);
  await page.evaluate((b) => window.fake.emit('dataChangedToJS', JSON.stringify(b)), [at(0), end]);
  await settle();
});

test('the page tells when it drew a result it was asked to tell of, after the frame that shows it, with its ticket', async () => {
  const geometry = (r) => ({ cmd: 1000, isUndoCmd: false, params: [{ type: 1, value: 1 }, { type: 7, value: { r } }] });
  const bools = (...v) => v.map((value) => ({ type: 4, value }));
  const end = (ticket) => ({ cmd: 41, isUndoCmd: false, params: [...bools(true, false), ...(ticket ? [{ type: 1, value: ticket }] : [])] });
  const drawnCalls = () => page.evaluate(() => window.fake.count('packetsDrawn'));
  const before = await drawnCalls();
  // In one task: the answer comes after the frame with the result, not at once.
  const atOnce = await page.evaluate((b) => {
    window.fake.emit('dataChangedToJS', JSON.stringify(b));
    return window.fake.count('packetsDrawn');
  }, [geometry([100, 50, 210, 100]), end(41)]);
  assert.equal(atOnce, before);
  await page.waitForFunction((n) => window.fake.count('packetsDrawn') === n + 1, before);
  assert.equal((await rect(1))[2], 210);
  const answer = await page.evaluate(() => window.fake.calls.filter((c) => c[0] === 'packetsDrawn').pop());
  assert.deepEqual(answer, ['packetsDrawn', 41]);
  // Without the ask, no answer.
  await page.evaluate((b) => window.fake.emit('dataChangedToJS', JSON.stringify(b)), [geometry([100, 50, 200, 100]), end(0)]);
  await settle();
  await page.evaluate(() => new Promise((r) => setTimeout(r, 0)));
  assert.equal(await drawnCalls(), before + 1);
});

test('project text and widgets never run in the page', async () => {
  // The widget's script, in its head, has run once the parser has made its
  // body; the text's picture has tried to load once it is complete.
  await page.frameLocator('[data-id="3"] iframe').locator('body').waitFor({ state: 'attached' });
  await page.waitForFunction(() => [...document.querySelectorAll('[data-id="2"] img')].every((img) => img.complete));
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  const img = await page.evaluate(() => document.querySelector('[data-id="2"] img')?.outerHTML ?? '');
  assert.ok(!/onerror/i.test(img), img);
  assert.equal(await page.evaluate(() => document.querySelectorAll('[data-id="2"] script').length), 0);
  await page.waitForFunction(() => [...document.querySelectorAll('[data-id="7"] img')].every((img) => img.complete));
  const shown = await page.evaluate(() => document.querySelector('[data-id="7"] [data-part="text"]')?.innerHTML ?? '');
  assert.ok(shown.includes('serif') && !/onerror|script/i.test(shown), shown);
  const frame = await page.evaluate(() => {
    const f = document.querySelector('[data-id="3"] iframe');
    return [f.getAttribute('sandbox'), f.getAttribute('referrerpolicy')];
  });
  assert.deepEqual(frame, ['allow-scripts', 'no-referrer']);
  assert.equal(await page.evaluate(() => document.querySelector('[data-id="4"] [data-placeholder]')?.dataset.placeholder), 'Double-click to edit text');
});

test('widget frames load documents of their own: the code in the code document, the page at its project address', async () => {
  // The engine here does not know the editor's scheme: what is checked is
  // where each frame is sent and under which sandbox, never the canvas's
  // own policy.
  const frames = await page.evaluate(() => [3, 6].map((id) => {
    const f = document.querySelector(`[data-id="${id}"] iframe`);
    return [f.getAttribute('sandbox'), f.getAttribute('src'), f.hasAttribute('srcdoc')];
  }));
  const code = scenePacket.scene.elems.find((e) => e.id === 3).srcdoc;
  // The code never rides in the address.
  assert.deepEqual(frames, [
    ['allow-scripts', 'murel-project://code/', false],
    ['allow-scripts', 'murel-project://0123456789abcdef/page.html', false],
  ]);
  assert.ok(code.length > 0);
});

test('an empty text box shows the placeholder text last told', async () => {
  const shown = () => page.evaluate(() => [...document.querySelectorAll('[data-placeholder]')].map((e) => [e.closest('[data-id]').dataset.id, e.dataset.placeholder]));
  for (const words of ['Edit me', 'Double-click to edit text']) {
    await page.evaluate((w) => window.MurelCanvas.view.setPlaceholder(w), words);
    await settle();
    assert.deepEqual(await shown(), [['4', words]]);
  }
});

test('garbage packets change nothing and a valid one then applies', async () => {
  const before = await rect(1);
  await page.evaluate(() => {
    for (const p of ['x', '{"cmd":1000}', '{"cmd":1000,"params":[{"type":1,"value":1},{"type":7,"value":{"r":"no"}},{"type":1,"value":5}]}', '{"cmd":77777,"params":[]}']) window.fake.emit('dataChangedToJS', p);
  });
  await settle();
  assert.deepEqual(await rect(1), before);
  await page.evaluate(() => window.fake.emit('dataChangedToJS', JSON.stringify({ cmd: 1000, isUndoCmd: false, params: [{ type: 1, value: 1 }, { type: 7, value: { r: [0, 0, 50, 60] } }, { type: 1, value: 5 }] })));
  await settle();
  const [, , w, h] = await rect(1);
  assert.deepEqual([w, h], [50, 60]);
});

test('a command\'s packets come in one call and apply in order, a bad one skipped', async () => {
  const geometry = (r) => ({ cmd: 1000, isUndoCmd: false, params: [{ type: 1, value: 1 }, { type: 7, value: { r } }, { type: 1, value: 5 }] });
  const batch = [geometry([0, 0, 70, 80]), { cmd: 77777, params: [] }, geometry([0, 0, 90, 40])];
  await page.evaluate((b) => window.fake.emit('dataChangedToJS', JSON.stringify(b)), batch);
  await settle();
  const [, , w, h] = await rect(1);
  assert.deepEqual([w, h], [90, 40]);
});

test('a right-click asks the host for its menu once; tasks are answered', async () => {
  // playwright's click returns once the page has handled the press and the
  // release, so a second request would be here once the first is.
  await page.mouse.click(500, 400, { button: 'right' });
  await page.waitForFunction(() => window.fake.count('onShowContextMenu') > 0);
  assert.equal(await page.evaluate(() => window.fake.count('onShowContextMenu')), 1);
  // Each request is answered with its own ticket; one without a ticket is
  // answered with nothing.
  await page.evaluate(() => {
    window.fake.emit('finishAllTask');
    window.fake.emit('finishAllTask', 41);
    window.fake.emit('finishAllTask', 'x');
    window.fake.emit('finishAllTask', 42);
  });
  await page.waitForFunction(() => window.fake.count('onAllTaskFinished') === 2);
  assert.deepEqual((await page.evaluate(() => window.fake.calls.filter((c) => c[0] === 'onAllTaskFinished').map((c) => c[1]))).sort(), [41, 42]);
});

test('Ctrl+wheel leaves fitting and zooms about the pointer', async () => {
  await page.evaluate(() => window.fake.emit('fitToViewportChanged', true));
  await settle();
  await page.mouse.move(400, 300);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -100);
  await page.keyboard.up('Control');
  await page.waitForFunction(() => window.fake.count('setFitToViewport') > 0);
  await settle();
  const calls = await page.evaluate(() => window.fake.calls.filter((c) => c[0] === 'setFitToViewport' || c[0] === 'setZoomFactor'));
  assert.deepEqual(calls.find((c) => c[0] === 'setFitToViewport'), ['setFitToViewport', false]);
  const zoom = calls.pop()[1];
  assert.ok(zoom >= 0.1 && zoom <= 4);
});

// Fit on Screen toggled off keeps the zoom the fit chose; the margins that
// come back around the stage must not push it out of view.
test('leaving the fit keeps the stage where it was', async () => {
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), scenePacket);
  await page.evaluate(() => window.fake.emit('fitToViewportChanged', true));
  await settle();
  const frame = () => page.evaluate(() => {
    const r = document.getElementById('stage').getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom].map(Math.round);
  });
  const fitted = await frame();
  await page.evaluate(() => window.fake.emit('fitToViewportChanged', false));
  await settle();
  assert.deepEqual(await frame(), fitted);
  const [w, h] = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
  assert.ok(fitted[0] >= 0 && fitted[1] >= 0 && fitted[2] <= w && fitted[3] <= h, `${fitted} in ${w} x ${h}`);
  await page.evaluate(() => window.fake.emit('zoomFactorChanged', 1));
  await settle();
});

// Scene and element ids are counted apart: a new project's first element
// has its scene's id.
test('an element added with the scene\'s id is drawn and the scene stays', async () => {
  const empty = { ...scenePacket, scene: { ...scenePacket.scene, id: 1, elems: [], timelines: [] } };
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), empty);
  await settle();
  const box = { id: 1, n: 'Box', k: 5, r: [30, 40, 120, 80], f: [1, 10, 120, 200, 255] };
  await page.evaluate((b) => window.fake.emit('dataChangedToJS', JSON.stringify({
    cmd: 1, isUndoCmd: false, params: [{ type: 11, value: b }, { type: 1, value: -1 }, { type: 1, value: 1 }, { type: 1, value: 8 }],
  })), box);
  await settle();
  const drawn = await page.evaluate(() => {
    const stage = document.getElementById('stage');
    const el = stage.querySelector('[data-id="1"]:not([data-kind="8"])');
    return { scene: stage.children.length, box: el ? window.shownBox(el) : null };
  });
  assert.deepEqual(drawn, { scene: 1, box: ['30px', '40px', '120px', '80px'] });
});

test('a packet for one element redraws what lies inside it; one for the scene redraws the scene', async () => {
  const nested = { ...scenePacket, scene: { ...scenePacket.scene, id: 6, timelines: [], elems: [
    { id: 10, n: 'Group', k: 6, r: [20, 20, 200, 100], elems: [{ id: 11, n: 'Half', k: 5, r: [0, 0, '50%', '50%'] }] },
    { id: 12, n: 'Other', k: 5, r: [300, 20, 40, 40] },
  ] } };
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), nested);
  await settle();
  const send = (cmd, params) => page.evaluate((p) => window.fake.emit('dataChangedToJS', JSON.stringify(p)), { cmd, isUndoCmd: false, params });
  await send(1000, [{ type: 1, value: 10 }, { type: 7, value: { r: [20, 20, 300, 60] } }]);
  await send(1000, [{ type: 1, value: 12 }, { type: 7, value: { r: [310, 25, 40, 40] } }]);
  await settle();
  const styles = () => page.evaluate(() => Object.fromEntries([10, 11, 12].map((id) => {
    return [id, window.shownBox(document.querySelector(`#stage [data-id="${id}"]:not([data-kind="8"])`))];
  })));
  assert.deepEqual(await styles(), { 10: ['20px', '20px', '300px', '60px'], 11: ['0px', '0px', '150px', '30px'], 12: ['310px', '25px', '40px', '40px'] });
  await send(1002, [{ type: 1, value: 6 }, { type: 8, value: [1, 1, 2, 3, 255] }, { type: 1, value: 8 }]);
  await settle();
  assert.equal(await page.evaluate(() => document.querySelector('#stage > [data-kind="8"]').style.backgroundColor), 'rgb(1, 2, 3)');
  assert.deepEqual((await styles())[11], ['0px', '0px', '150px', '30px']);
});

// A frame draws what changed since the node was drawn: a value the timeline
// gives again after another, a box inside an animated box, the stage's size
// and a property whose animation went are all drawn, though no record of
// theirs changed.
test('each frame shows the values of its time, whatever was drawn before', async () => {
  const played = { ...scenePacket, scene: { ...scenePacket.scene, id: 4, elems: [
    { id: 1, n: 'Box', k: 5, r: [50, 50, 200, 100], f: [1, 200, 30, 30, 255] },
    { id: 2, n: 'Quarter', k: 5, r: [0, 400, '25%', 20] },
    { id: 10, n: 'Group', k: 6, r: [20, 200, 200, 100], elems: [{ id: 11, n: 'Half', k: 5, r: [0, 0, '50%', '50%'] }] },
  ], timelines: [{ id: 1, n: 'Main', dur: 200, anims: [
    { el: 1, p: 'lt', t: 0, d: 100, s: 100, e: 300, es: 0 },
    { el: 1, p: 'lt', t: 100, d: 100, s: 300, e: 100, es: 0 },
    { el: 10, p: 'w', t: 0, d: 200, s: 200, e: 400, es: 0 },
  ] }] } };
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), played);
  await settle();
  const shown = () => page.evaluate(() => {
    const box = (id) => window.shownBox(document.querySelector(`#stage [data-id="${id}"]:not([data-kind="8"])`));
    return [box(1)[0], box(11)[2], box(2)[2]];
  });
  const at = async (ms) => {
    await page.evaluate((t) => window.fake.emit('setCurrentTime', t, true), ms);
    await settle();
    return shown();
  };
  assert.deepEqual(await at(0), ['100px', '100px', '160px']);
  assert.deepEqual(await at(100), ['300px', '150px', '160px']);
  assert.deepEqual(await at(200), ['100px', '200px', '160px']);
  assert.deepEqual(await at(100), ['300px', '150px', '160px']);
  assert.deepEqual(await at(100), ['300px', '150px', '160px']);
  const send = (list) => page.evaluate((b) => window.fake.emit('dataChangedToJS', JSON.stringify(b)), list);
  // The box's animation goes: it shows its own left again.
  await send([{ cmd: 56, isUndoCmd: false, params: [{ type: 7, value: { el: 1, p: 'lt', anims: [] } }] }]);
  await settle();
  assert.deepEqual(await shown(), ['50px', '150px', '160px']);
  // The stage grows: what is sized in percent of it follows.
  await send([{ cmd: 59, isUndoCmd: false, params: [{ type: 1, value: 800 }] }]);
  await settle();
  assert.deepEqual(await shown(), ['50px', '150px', '200px']);
  assert.deepEqual(await at(0), ['50px', '100px', '200px']);
  await send([{ cmd: 59, isUndoCmd: false, params: [{ type: 1, value: 640 }] }]);
  await settle();
});

test('selection packets in one call flag and outline every element and leave their drawing as it was', async () => {
  const ids = Array.from({ length: 40 }, (_, i) => 200 + i);
  const many = { ...scenePacket, scene: { ...scenePacket.scene, id: 9, timelines: [], elems: ids.map((id, i) => ({ id, n: `B${i}`, k: 5, r: [i * 12, 10, 10, 10], f: [1, 10, 20, 30, 255] })) } };
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), many);
  await settle();
  const drawn = () => page.evaluate((list) => list.map((id) => {
    const el = document.querySelector(`#stage [data-id="${id}"]:not([data-kind="8"])`);
    return [el.style.cssText, el.hasAttribute('data-selected'), window.shownBox(el)];
  }), ids);
  const outlines = () => page.evaluate(() => [...document.querySelectorAll('#edit-overlay [data-outline]:not([data-outline="selection"])')].map((o) => Number(o.dataset.outline)).sort((a, b) => a - b));
  const select = (id, on) => ({ cmd: 33, isUndoCmd: false, params: [{ type: 1, value: id }, { type: 4, value: on }] });
  const before = await drawn();
  assert.ok(before.every(([, flagged]) => !flagged));
  // The last one also moves in the same call.
  const moved = { cmd: 1000, isUndoCmd: false, params: [{ type: 1, value: 239 }, { type: 7, value: { r: [500, 30, 10, 10] } }, { type: 1, value: 5 }] };
  await page.evaluate((b) => window.fake.emit('dataChangedToJS', JSON.stringify(b)), [...ids.map((id) => select(id, true)), moved]);
  await settle();
  const after = await drawn();
  assert.deepEqual(after.slice(0, -1), before.slice(0, -1).map(([css, , box]) => [css, true, box]));
  assert.deepEqual(after.at(-1)[1], true);
  assert.deepEqual(after.at(-1)[2].slice(0, 2), ['500px', '30px']);
  assert.deepEqual(await outlines(), ids);
  await page.evaluate((b) => window.fake.emit('dataChangedToJS', JSON.stringify(b)), ids.map((id) => select(id, false)));
  await settle();
  assert.deepEqual((await drawn()).map(([, flagged]) => flagged), ids.map(() => false));
  assert.deepEqual(await outlines(), []);
});

// Only a symbol instance's frame reads the selection in the style sheet:
// selecting thousands of boxes restyles none of them.
test('a selected symbol instance draws its frame solid; a box has no frame', async () => {
  const withInstance = { ...scenePacket, scene: { ...scenePacket.scene, id: 14, timelines: [], elems: [
    { id: 1, n: 'Box', k: 5, r: [10, 10, 50, 50], f: [1, 1, 2, 3, 255] },
    { id: 2, n: 'Instance', k: 7, r: [100, 10, 80, 80] },
  ] } };
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), withInstance);
  await settle();
  const select = (on) => page.evaluate((flag) => window.fake.emit('dataChangedToJS', JSON.stringify([1, 2].map((id) => ({ cmd: 33, isUndoCmd: false, params: [{ type: 1, value: id }, { type: 4, value: flag }] })))), on);
  const frames = () => page.evaluate(() => [1, 2].map((id) => {
    const el = document.querySelector(`#stage [data-id="${id}"]:not([data-kind="8"])`);
    return [el.hasAttribute('data-selected'), getComputedStyle(el, '::after').borderTopStyle, getComputedStyle(el).outlineStyle];
  }));
  assert.deepEqual(await frames(), [[false, 'none', 'none'], [false, 'dashed', 'none']]);
  await select(true);
  await settle();
  assert.deepEqual(await frames(), [[true, 'none', 'none'], [true, 'solid', 'none']]);
  await select(false);
  await settle();
  assert.deepEqual(await frames(), [[false, 'none', 'none'], [false, 'dashed', 'none']]);
});

// A perspective on the scene shows only on elements out of the stage's
// plane, and makes Qt WebEngine pass over every element for each one that
// moves: the scene has it while an element's record, or a track of the
// timeline, turns or moves something in depth.
test('the scene has its perspective while something leaves the stage\'s plane', async () => {
  const flat = { ...scenePacket, scene: { ...scenePacket.scene, id: 12, pso: [40, 60, 900], elems: [
    { id: 1, n: 'A', k: 5, r: [10, 10, 50, 50], f: [1, 1, 2, 3, 255] },
    { id: 2, n: 'B', k: 6, r: [100, 10, 100, 100], elems: [{ id: 3, n: 'C', k: 5, r: [5, 5, 20, 20], t: [[0, 0, 30]] }] },
  ], timelines: [{ id: 1, n: 'Main', dur: 1000, anims: [] }] } };
  const perspective = () => page.evaluate(() => {
    const root = document.querySelector('#stage > [data-kind="8"]');
    return [root.style.perspective, root.style.perspective === 'none' ? '' : root.style.perspectiveOrigin];
  });
  const send = (list) => page.evaluate((b) => window.fake.emit('dataChangedToJS', JSON.stringify(b)), list);
  const geometry = (id, t) => ({ cmd: 1000, isUndoCmd: false, params: [{ type: 1, value: id }, { type: 7, value: { r: [5, 5, 20, 20], t } }] });
  const track = (p) => ({ cmd: 56, isUndoCmd: false, params: [{ type: 7, value: { el: 1, p, anims: [{ el: 1, p, t: 200, d: 400, s: 0, e: 40, es: 0 }] } }] });
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), flat);
  await settle();
  const none = ['none', ''];
  const depth = ['900px', '40% 60%'];
  // [what changes, the perspective then]
  const rows = [
    ['a scene turned about z alone', null, none],
    ['an element inside a group turned about x', geometry(3, [[25, 0, 30]]), depth],
    ['it turned back', geometry(3, [[0, 0, 30]]), none],
    ['an element moved towards the viewer', geometry(3, [[0, 0, 0], [100, 100, 100], [0, 0], [0, 0, 12]]), depth],
    ['it moved back', geometry(3, [[0, 0, 0], [100, 100, 100], [0, 0], [0, 0, 0]]), none],
    ['a track turns an element about y later on', track('rY'), depth],
    ['that track went', { cmd: 56, isUndoCmd: false, params: [{ type: 7, value: { el: 1, p: 'rY', anims: [] } }] }, none],
    ['a track turns an element about z', track('rZ'), none],
  ];
  for (const [name, packet, want] of rows) {
    if (packet) await send([packet]);
    await settle();
    assert.deepEqual(await perspective(), want, name);
  }
  // A scene opened with depth shows it at once.
  const deep = { ...flat, scene: { ...flat.scene, id: 13, elems: [{ id: 1, n: 'A', k: 5, r: [10, 10, 50, 50], t: [[0, 20, 0]] }] } };
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), deep);
  await settle();
  assert.deepEqual(await perspective(), depth);
});

// The scene pictures of the host wait for this notice. The empty scene's
// notice, had there been one, would come before the next scene's.
test('tells the host once it has drawn a scene, and not for no scene', async () => {
  const drawn = () => page.evaluate(() => window.fake.count('sceneDrawn'));
  const before = await drawn();
  await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), scenePacket);
  await page.waitForFunction((n) => window.fake.count('sceneDrawn') > n, before);
  assert.equal(await drawn(), before + 1);
  await page.evaluate((p) => {
    window.fake.emit('currentSceneChanged', false, '');
    window.fake.emit('currentSceneChanged', true, JSON.stringify(p));
  }, scenePacket);
  await page.waitForFunction((n) => window.fake.count('sceneDrawn') > n + 1, before);
  await settle();
  assert.equal(await drawn(), before + 2);
});

// The program's theme comes in the address: the surround and the rulers
// take it, the stage keeps the project's own colours.
test('the surround and the rulers take the dark look when the host says theme=dark', async () => {
  const looks = {};
  for (const theme of ['dark', 'light']) {
    const themed = await browser.newPage();
    await themed.addInitScript(fakeChannel);
    await themed.goto(resourceUrl('canvas/index.html', { webChannelBaseUrl: 'ws://127.0.0.1:1/?token=t', theme }));
    await themed.evaluate(() => {
      window.canvasId = 0;
    });
    await themed.waitForFunction(() => window.fake.count('sendSceneDataToJS') > 0);
    await themed.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), scenePacket);
    await themed.waitForFunction(() => window.fake.count('sceneDrawn') > 0);
    await themed.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    looks[theme] = await themed.evaluate(() => {
      // The ruler's ground: the commonest colour of its top row, between
      // the ticks and labels.
      const ruler = document.getElementById('ruler-top');
      const row = ruler.getContext('2d').getImageData(0, 1, ruler.width, 1).data;
      const counts = new Map();
      for (let i = 0; i < row.length; i += 4) {
        const key = `${row[i]},${row[i + 1]},${row[i + 2]}`;
        counts.set(key, (counts.get(key) || 0) + 1);
      }
      const [r, g, b] = [...counts].sort((x, y) => y[1] - x[1])[0][0].split(',');
      return {
        surround: getComputedStyle(document.body).backgroundColor,
        corner: getComputedStyle(document.getElementById('ruler-corner')).backgroundColor,
        ruler: `rgb(${r}, ${g}, ${b})`,
        stage: getComputedStyle(document.querySelector('#stage > [data-kind="8"]')).backgroundColor,
      };
    });
    assert.deepEqual(themed.pageErrors, []);
    await themed.close();
  }
  assert.deepEqual(looks.dark, { surround: 'rgb(43, 43, 43)', corner: 'rgb(58, 58, 58)', ruler: 'rgb(58, 58, 58)', stage: 'rgb(255, 255, 255)' });
  assert.deepEqual(looks.light, { surround: 'rgb(230, 230, 230)', corner: 'rgb(233, 233, 233)', ruler: 'rgb(243, 243, 243)', stage: 'rgb(255, 255, 255)' });
});

// A page made ahead gets the scene of the project being opened before its
// id. The host's own scene, when it is the same, finds it drawn; a changed
// one is built. Until it comes no packet moves anything.
test('draws a scene handed ahead, keeps it for the same scene and builds a changed one', async () => {
  const textOf = JSON.stringify(scenePacket);
  const recoloured = { ...scenePacket, scene: { ...scenePacket.scene, elems: [{ ...scenePacket.scene.elems[0], f: [1, 1, 2, 3, 255] }] } };
  const rows = [['the same scene', textOf, true, 'rgb(200, 30, 30)'], ['a changed scene', JSON.stringify(recoloured), false, 'rgb(1, 2, 3)']];
  for (const [name, hostText, kept, fill] of rows) {
    const ahead = await browser.newPage();
    await ahead.addInitScript(fakeChannel);
    await ahead.addInitScript(shownBoxes);
    await ahead.goto(resourceUrl('canvas/index.html', { webChannelBaseUrl: 'ws://127.0.0.1:1/?token=t' }));
    await ahead.evaluate((t) => window.MurelCanvas.showSceneAhead(t), textOf);
    const box = () => ahead.evaluate(() => {
      const el = document.querySelector('#stage [data-id="1"]');
      return el && { left: window.shownBox(el)[0], fill: el.style.backgroundColor };
    });
    assert.deepEqual(await box(), { left: '100px', fill: 'rgb(200, 30, 30)' }, name);
    assert.equal(await ahead.evaluate(() => window.fake.sockets), 0, name);
    await ahead.evaluate(() => {
      window.drawnAhead = document.querySelector('#stage [data-id="1"]');
      window.canvasId = 0;
    });
    await ahead.waitForFunction(() => window.fake.count('sendSceneDataToJS') > 0);
    const at = { cmd: 76, isUndoCmd: false, params: [{ type: 1, value: 500 }, { type: 4, value: false }] };
    await ahead.evaluate((b) => window.fake.emit('dataChangedToJS', JSON.stringify(b)), [at]);
    await ahead.evaluate((t) => window.fake.emit('currentSceneChanged', true, t), hostText);
    await ahead.waitForFunction(() => window.fake.count('sceneDrawn') > 0);
    // One notice, for the host's scene: none for the scene handed ahead.
    await ahead.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r)))));
    assert.equal(await ahead.evaluate(() => window.fake.count('sceneDrawn')), 1, name);
    assert.equal(await ahead.evaluate(() => window.drawnAhead === document.querySelector('#stage [data-id="1"]')), kept, name);
    assert.deepEqual(await box(), { left: '100px', fill }, name);
    assert.deepEqual(ahead.pageErrors, [], name);
    await ahead.close();
  }
});

// A scene handed ahead with a token: the page asks with the token, and the
// host's short confirmation keeps the drawing; a confirmation of another
// token gets the scene asked for anew; a changed scene from the host is
// built.
test('asks with the token of a scene handed ahead and keeps it on the host\'s confirmation', async () => {
  const textOf = JSON.stringify(scenePacket);
  const recoloured = { ...scenePacket, scene: { ...scenePacket.scene, elems: [{ ...scenePacket.scene.elems[0], f: [1, 1, 2, 3, 255] }] } };
  const rows = [
    ['confirmed', ['currentSceneKept', 'ahead-7'], true, 'rgb(200, 30, 30)', ['sendSceneDataToJSHolding']],
    ['another token', ['currentSceneKept', 'ahead-6'], false, 'rgb(1, 2, 3)', ['sendSceneDataToJSHolding', 'sendSceneDataToJS']],
    ['changed', ['currentSceneChanged', true, JSON.stringify(recoloured)], false, 'rgb(1, 2, 3)', ['sendSceneDataToJSHolding']],
  ];
  for (const [name, answer, kept, fill, asks] of rows) {
    const ahead = await browser.newPage();
    await ahead.addInitScript(fakeChannel);
    await ahead.addInitScript(shownBoxes);
    await ahead.goto(resourceUrl('canvas/index.html', { webChannelBaseUrl: 'ws://127.0.0.1:1/?token=t' }));
    // In two pieces, as the host hands a large scene.
    await ahead.evaluate((t) => {
      window.MurelCanvas.addSceneAheadPiece(t.slice(0, 100));
      window.MurelCanvas.addSceneAheadPiece(t.slice(100));
      window.MurelCanvas.showSceneAheadPieces('ahead-7');
    }, textOf);
    await ahead.evaluate(() => {
      window.drawnAhead = document.querySelector('#stage [data-id="1"]');
      window.canvasId = 0;
    });
    await ahead.waitForFunction(() => window.fake.count('sendSceneDataToJSHolding') > 0);
    assert.deepEqual(await ahead.evaluate(() => window.fake.calls.find((c) => c[0] === 'sendSceneDataToJSHolding').slice(1)), ['ahead-7'], name);
    await ahead.evaluate((a) => window.fake.emit(...a), answer);
    if (!kept && answer[0] === 'currentSceneKept') {
      await ahead.waitForFunction(() => window.fake.count('sendSceneDataToJS') > 0);
      await ahead.evaluate((t) => window.fake.emit('currentSceneChanged', true, t), JSON.stringify(recoloured));
    }
    await ahead.waitForFunction(() => window.fake.count('sceneDrawn') > 0);
    const seen = await ahead.evaluate(() => ({
      asks: window.fake.calls.map((c) => c[0]).filter((n) => n.startsWith('sendSceneDataToJS')),
      kept: window.drawnAhead === document.querySelector('#stage [data-id="1"]'),
      fill: document.querySelector('#stage [data-id="1"]').style.backgroundColor,
    }));
    assert.deepEqual(seen, { asks, kept, fill }, name);
    assert.deepEqual(ahead.pageErrors, [], name);
    await ahead.close();
  }
});

// Media of a scene handed ahead that load before the channel opens are
// told to the host once it does, after it was asked for its scene.
test('tells the host of media a scene handed ahead loaded before the channel opened', async () => {
  const withAudio = { ...scenePacket, scene: { ...scenePacket.scene, elems: [...scenePacket.scene.elems, { id: 9, n: 'Sound', k: 1, r: [0, 0, 40, 40] }] } };
  const ahead = await browser.newPage();
  await ahead.addInitScript(fakeChannel);
  await ahead.addInitScript(shownBoxes);
  await ahead.goto(resourceUrl('canvas/index.html', { webChannelBaseUrl: 'ws://127.0.0.1:1/?token=t' }));
  await ahead.evaluate((t) => window.MurelCanvas.showSceneAhead(t), JSON.stringify(withAudio));
  await ahead.evaluate(() => document.querySelector('#stage [data-id="9"] audio').dispatchEvent(new Event('loadedmetadata')));
  assert.equal(await ahead.evaluate(() => window.fake.count('updateMediaProps')), 0);
  await ahead.evaluate(() => {
    window.canvasId = 0;
  });
  await ahead.waitForFunction(() => window.fake.count('updateMediaProps') > 0);
  const calls = await ahead.evaluate(() => window.fake.calls.map((c) => c[0]).filter((n) => n === 'sendSceneDataToJS' || n === 'updateMediaProps'));
  assert.deepEqual(calls, ['sendSceneDataToJS', 'updateMediaProps']);
  assert.deepEqual(await ahead.evaluate(() => window.fake.calls.find((c) => c[0] === 'updateMediaProps').slice(1)), [9, 0, 0, 0]);
  assert.deepEqual(ahead.pageErrors, []);
  await ahead.close();
});

// A drag of a selection shows the move before the release: a few elements
// move with their outlines; past a thousand the outlines alone follow and
// the elements go to their places on release. Either way one packet goes
// to the host, with a record for each element.
for (const count of [3, 1200]) {
  test(`a drag of ${count} selected shows the move while the pointer moves`, async () => {
    const elems = Array.from({ length: count }, (_, i) => ({ id: 100 + i, n: `B${i}`, k: 5, r: [(i % 60) * 10, 20 + Math.floor(i / 60) * 12, 8, 10], selected: true }));
    const scene = { ...scenePacket, scene: { ...scenePacket.scene, id: 40 + count, timelines: [], elems }, snapEnabled: false, showRuler: false };
    await page.evaluate((p) => window.fake.emit('currentSceneChanged', true, JSON.stringify(p)), scene);
    await settle();
    await settle();
    const boxes = () => page.evaluate((n) => {
      const one = (el) => { const r = el.getBoundingClientRect(); return [r.left, r.top]; };
      const ids = [100, 100 + Math.floor(n / 2), 100 + n - 1];
      return ids.map((id) => ({
        element: one(document.querySelector(`#stage [data-id="${id}"]:not([data-kind="8"])`)),
        outline: one(document.querySelector(`#edit-overlay [data-outline="${id}"]`)),
      }));
    }, count);
    const before = await boxes();
    const sent = await page.evaluate(() => window.fake.count('submitCommandFromJS'));
    const [x, y] = [before[0].element[0] + 4, before[0].element[1] + 5];
    await page.mouse.move(x, y);
    await page.mouse.down();
    for (let i = 1; i <= 4; ++i) await page.mouse.move(x + 10 * i, y + 7.5 * i);
    await settle();
    await settle();
    const during = await boxes();
    const near = (a, b) => Math.abs(a - b) < 1.5;
    during.forEach((d, i) => {
      // Outlines hold stroke half-pixels: compared with a pixel and a half.
      assert.ok(near(d.outline[0], before[i].outline[0] + 40) && near(d.outline[1], before[i].outline[1] + 30), `outline ${i} ${d.outline} from ${before[i].outline}`);
      if (count <= 1000) assert.ok(near(d.element[0], before[i].element[0] + 40) && near(d.element[1], before[i].element[1] + 30), `element ${i}`);
    });
    assert.equal(await page.evaluate(() => window.fake.count('submitCommandFromJS')), sent);
    await page.mouse.up();
    await settle();
    await settle();
    const after = await boxes();
    after.forEach((a, i) => assert.ok(near(a.element[0], before[i].element[0] + 40) && near(a.element[1], before[i].element[1] + 30), `element ${i} after the release`));
    const packets = await page.evaluate(() => window.fake.calls.filter((c) => c[0] === 'submitCommandFromJS').map((c) => JSON.parse(c[1])));
    assert.equal(packets.length, sent + 1);
    assert.equal(packets.at(-1).actions.filter((a) => a.cmd === 1000).length, count);
  });
}
