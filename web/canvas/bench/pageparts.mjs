// pageparts.mjs: benchmark, not a test. Times the canvas page's part of
// the author's acts at two scene sizes (not the editor's, nor the wait from
// the author's input to the window), in headless chromium with a stand-in
// host channel: each act from its input (a real pointer event, or the
// host's batch of packets) to the end of the frame that shows it. The acts:
//   press    a press on one element (hit test, selection, the drag's start)
//   step     one pointer move of a drag of that element (median of the steps)
//   follow   pointer moves a frame apart for a while: frames that showed the
//            dragged element somewhere new, per second
//   release  the drag's end, its packet built and sent
//   undo1    the batch that puts one moved element back
//   undoAll  the batch that puts every element back (one packet each)
//   select   the batch that selects every element (Select All)
//   undoSel  as undoAll with every element selected, their outlines shown
// Prints each act's median at both sizes and their ratio. With CPU=1 in the
// environment it lists, for the big scene, the functions that took most
// time in each act; with TRACE=1 it sums the main thread's work in each act
// by kind (script, style, layout, paint, …), with DETAIL=Paint (or another
// kind) also each long event of that kind. With --qt the page runs in Qt
// WebEngine, the editor's engine (qtpage.mjs), instead of Debian's
// chromium: the two engines differ in what a change costs them.
//   MUREL_RESOURCES_DIR=build/bin/resources node web/canvas/bench/pageparts.mjs [--qt] [runs] [big] [small] [acts,…]
import { spawnSync } from 'node:child_process';
import { launchBrowser } from '../../test-support/browser.mjs';
import { openCanvasPage } from './benchpage.mjs';
import { launchQtPage } from './qtpage.mjs';

const qt = process.argv.includes('--qt');
if (qt && typeof WebSocket === 'undefined') {
  const again = spawnSync(process.execPath, ['--experimental-websocket', '--no-warnings', ...process.argv.slice(1)], { stdio: 'inherit' });
  process.exit(again.status ?? 1);
}
const [runsArg, bigArg, smallArg, actsArg] = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const runs = Number(runsArg ?? 3);
const sizes = [Number(smallArg ?? 10), Number(bigArg ?? 5000)];
const ACTS = ['press', 'step', 'follow', 'release', 'undo1', 'undoAll', 'select', 'undoSel'];
const acts = actsArg ? actsArg.split(',') : ACTS;
const W = 1000;
const H = 700;
const FOLLOW_MS = 1500;

// N boxes over the stage in a grid, each its own fill.
const scenePacket = (count) => {
  const columns = Math.max(1, Math.ceil(Math.sqrt((count * W) / H)));
  const rows = Math.ceil(count / columns);
  const cw = W / columns;
  const ch = H / rows;
  const elems = [];
  for (let i = 0; i < count; i++) {
    const x = Math.round((i % columns) * cw * 100) / 100;
    const y = Math.round(Math.floor(i / columns) * ch * 100) / 100;
    elems.push({ id: i + 1, n: `e${i + 1}`, k: 5, r: [x, y, Math.max(2, Math.round(cw * 0.7)), Math.max(2, Math.round(ch * 0.7))], f: [1, 40 + (i % 200), 90, 200, 255] });
  }
  return {
    scene: { id: 1 << 20, n: 'Bench', k: 8, f: [1, 255, 255, 255, 255], currentTime: 0, elems, timelines: [{ id: 1, n: 'Main', dur: 0, anims: [] }] },
    resources: [], outputCss: '', symbolResourceId: -1, containerW: W, containerH: H, docAlign: 0,
    autoAddKeyframe: false, showContainerHandler: false, transformTools: 0, zoomFactor: 1, fitToViewport: false, showRuler: true, snapEnabled: true,
  };
};

const END = { cmd: 41, isUndoCmd: true, params: [{ type: 4, value: true }, { type: 4, value: true }] };
const movePacket = (e, dx, undo) => ({ cmd: 1000, isUndoCmd: undo, params: [{ type: 1, value: e.id }, { type: 7, value: { r: [e.r[0] + dx, e.r[1], ...e.r.slice(2)] } }] });
const selectPacket = (e, on) => ({ cmd: 33, isUndoCmd: false, params: [{ type: 1, value: e.id }, { type: 4, value: on }] });

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

const KINDS = ['FunctionCall', 'EventDispatch', 'TimerFire', 'FireAnimationFrame', 'UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'Layerize', 'UpdateLayerTree', 'UpdateLayer', 'CompositeLayers', 'Commit', 'HitTest', 'MajorGC', 'MinorGC', 'RasterTask', 'ScheduleStyleRecalculation', 'InvalidateLayout'];
const traceSummary = ({ events }) => {
  const sums = {};
  const counts = {};
  for (const e of events) {
    if (e.ph !== 'X' || !e.dur || !KINDS.includes(e.name)) continue;
    sums[e.name] = (sums[e.name] ?? 0) + e.dur / 1000;
    counts[e.name] = (counts[e.name] ?? 0) + 1;
  }
  if (process.env.DETAIL) for (const e of events) if (e.ph === 'X' && e.dur > 5000 && e.name === process.env.DETAIL) console.log('   ', e.name, (e.dur / 1000).toFixed(1), JSON.stringify(e.args).slice(0, 300));
  return Object.entries(sums).sort((a, b) => b[1] - a[1]).map(([k, v]) => `    ${k} ${v.toFixed(1)} ms in ${counts[k]}`).join('\n');
};
const profileSummary = (profile) => {
  if (profile.events) return traceSummary(profile);
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
  const key = (n) => `${n.callFrame.functionName || '(anon)'}:${n.callFrame.lineNumber + 1}`;
  const self = {};
  const total = {};
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i] ?? 0) / 1000;
    self[key(byId.get(id))] = (self[key(byId.get(id))] ?? 0) + ms;
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const k = key(byId.get(at));
      if (seen.has(k)) continue;
      seen.add(k);
      total[k] = (total[k] ?? 0) + ms;
    }
  });
  const top = (table, n) => Object.entries(table).sort((a, b) => b[1] - a[1]).slice(0, n).map(([k, v]) => `    ${v.toFixed(1)} ${k}`).join('\n');
  return `  inclusive:\n${top(total, 25)}\n  self:\n${top(self, 15)}`;
};

const browser = qt ? null : await launchBrowser();

// A page of 1200 × 900 and a DevTools session on it.
const newPage = async () => {
  if (qt) {
    const { page, close } = await launchQtPage({ width: 1200, height: 900 });
    return { page, session: page.cdp, close };
  }
  const page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
  return { page, session: await page.context().newCDPSession(page), close: () => page.close() };
};

const openPage = async (count) => {
  const { page, session, close } = await newPage();
  await openCanvasPage(page);
  await page.evaluate(() => {
    window.lastInput = 0;
    for (const name of ['pointerdown', 'pointermove', 'pointerup']) window.addEventListener(name, () => (window.lastInput = performance.now()), true);
    // A batch of the host's, as one message: timed to the end of its frame.
    window.batch = (text) => {
      const t0 = performance.now();
      window.fake.emit('dataChangedToJS', text);
      return window.endOfFrame().then((t1) => t1 - t0);
    };
  });
  const packet = scenePacket(count);
  await page.evaluate((text) => window.fake.emit('currentSceneChanged', true, text), JSON.stringify(packet));
  await page.waitForFunction((n) => document.querySelectorAll('#stage .murel-element').length >= n, count);
  await page.evaluate(() => window.endOfFrame());
  return { page, session, close, elems: packet.scene.elems };
};

// Where the middle element is in the view.
const centreOf = (page, id) => page.evaluate((n) => {
  const r = document.querySelector(`#stage [data-id="${n}"]`).getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2];
}, id);
const sinceInput = (page) => page.evaluate(() => window.endOfFrame().then((t) => t - window.lastInput));

// One run of every act on a page; the times in ms (follow: frames a second).
const runActs = async (page, session, elems, profiled) => {
  const out = {};
  const cdp = profiled ? session : null;
  const profiles = {};
  if (cdp) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  }
  const timed = async (name, fn) => {
    if (!acts.includes(name)) return;
    let events = null;
    let done = null;
    if (cdp && process.env.TRACE) {
      events = [];
      const collect = ({ value }) => events.push(...value);
      cdp.on('Tracing.dataCollected', collect);
      done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', () => {
        cdp.off('Tracing.dataCollected', collect);
        resolve();
      }));
      await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
    } else if (cdp) await cdp.send('Profiler.start');
    out[name] = await fn();
    if (events) {
      await cdp.send('Tracing.end');
      await done;
      profiles[name] = { events };
    } else if (cdp) profiles[name] = (await cdp.send('Profiler.stop')).profile;
  };
  const target = elems[Math.floor(elems.length / 2)];
  const [x, y] = await centreOf(page, target.id);
  await page.mouse.move(x - 40, y - 40);
  await timed('press', async () => {
    await page.mouse.move(x, y);
    await page.mouse.down();
    return sinceInput(page);
  });
  if (!acts.includes('press')) {
    await page.mouse.move(x, y);
    await page.mouse.down();
  }
  // Past the click distance first: the drag has started.
  await page.mouse.move(x + 5, y + 3);
  await page.evaluate(() => window.endOfFrame());
  await timed('step', async () => {
    const steps = [];
    for (let i = 1; i <= 30; ++i) {
      await page.mouse.move(x + 5 + i * 3, y + 3 + (i % 5));
      steps.push(await sinceInput(page));
    }
    return median(steps);
  });
  await timed('follow', async () => {
    const watch = page.evaluate(([id, span]) => new Promise((resolve) => {
      const el = document.querySelector(`#stage [data-id="${id}"]`);
      let last = `${el.style.left} ${el.style.top} ${el.style.transform}`;
      let changes = 0;
      const end = performance.now() + span;
      const frame = (now) => {
        const at = `${el.style.left} ${el.style.top} ${el.style.transform}`;
        if (at !== last) changes += 1;
        last = at;
        if (now < end) requestAnimationFrame(frame);
        else resolve(changes);
      };
      requestAnimationFrame(frame);
    }), [target.id, FOLLOW_MS]);
    const start = Date.now();
    let moves = 0;
    while (Date.now() < start + FOLLOW_MS) {
      moves += 1;
      await page.mouse.move(x + 100 + 80 * Math.sin(moves / 10), y + 60 * (1 - Math.cos(moves / 10)));
      const wait = start + (moves * 1000) / 60 - Date.now();
      if (wait > 0) await new Promise((r) => setTimeout(r, wait));
    }
    return (await watch) / (FOLLOW_MS / 1000);
  });
  await timed('release', async () => {
    await page.mouse.up();
    return sinceInput(page);
  });
  await timed('undo1', () => page.evaluate((text) => window.batch(text), JSON.stringify([movePacket(target, 0, true), END])));
  const all = (dx, undo) => JSON.stringify([...elems.map((e) => movePacket(e, dx, undo)), END]);
  await page.evaluate((text) => window.batch(text), all(2, false));
  await timed('undoAll', () => page.evaluate((text) => window.batch(text), all(0, true)));
  const selectAll = JSON.stringify([...elems.map((e) => selectPacket(e, true)), END]);
  await timed('select', () => page.evaluate((text) => window.batch(text), selectAll));
  if (!acts.includes('select')) await page.evaluate((text) => window.batch(text), selectAll);
  await page.evaluate((text) => window.batch(text), all(2, false));
  await timed('undoSel', () => page.evaluate((text) => window.batch(text), all(0, true)));
  await page.evaluate((text) => window.batch(text), JSON.stringify([...elems.map((e) => selectPacket(e, false)), END]));
  if (page.pageErrors?.length) throw page.pageErrors[0];
  return { out, profiles };
};

const results = {};
for (const count of sizes) {
  results[count] = {};
  const { page, session, close, elems } = await openPage(count);
  for (let i = 0; i < runs; ++i) {
    const profiled = (process.env.CPU || process.env.TRACE) && count === sizes[1] && i === runs - 1;
    const { out, profiles } = await runActs(page, session, elems, profiled);
    for (const [k, v] of Object.entries(out)) (results[count][k] ??= []).push(v);
    if (profiled) for (const [name, profile] of Object.entries(profiles)) console.log(`${name}, ${count} elements:\n${profileSummary(profile)}`);
  }
  await close();
}
const [small, big] = sizes;
for (const act of acts) {
  const a = median(results[big][act]);
  const b = median(results[small][act]);
  const unit = act === 'follow' ? 'frames/s' : 'ms';
  console.log(`${act.padEnd(8)} ${big}: ${a.toFixed(1)} ${unit} (${results[big][act].map((v) => v.toFixed(1)).join(', ')}), ${small}: ${b.toFixed(1)} ${unit}, ratio ${(a / b).toFixed(2)}`);
}
await browser?.close();
