// scene.mjs: benchmark, not a test. The canvas page in headless chromium
// with a stand-in host channel draws a scene packet, timed from its arrival
// to the end of the next frame, against building the same boxes, fills and
// borders as plain divs in the shown stage (and in the hidden stage, which
// is never rendered). With --trace it also sums the frame's main-thread
// work by kind (script, style, layout, paint); with CPU=1 in the
// environment it lists the functions that took most time.
//   MUREL_RESOURCES_DIR=build/bin/resources node web/canvas/bench/scene.mjs [runs] [packet.json] [--trace]
// Without a packet file (or with "") it makes 1,000 boxes, each its own fill
// and border; bench_canvas_page_bench writes the real one (MUREL_BENCH_PACKET).
import { readFileSync } from 'node:fs';
import { launchBrowser } from '../../test-support/browser.mjs';
import { openCanvasPage, makePacket } from './benchpage.mjs';

const args = process.argv.slice(2);
const trace = args.includes('--trace');
const [runsArg, packetFile] = args.filter((a) => !a.startsWith('--'));
const runs = Number(runsArg ?? 7);

const packet = packetFile ? readFileSync(packetFile, 'utf8') : makePacket();
const boxes = (() => {
  const rgba = (a) => `rgb(${a[0]}, ${a[1]}, ${a[2]})`;
  return JSON.parse(packet).scene.elems.map((e) => [e.r[0], e.r[1], e.r[2], e.r[3], rgba(e.f.slice(1)), `${e.l[1]}px solid ${rgba(e.l.slice(2))}`]);
})();

const browser = await launchBrowser();
const page = await browser.newPage();
await openCanvasPage(page);
await page.evaluate(() => {
  window.settle = () => new Promise((r) => setTimeout(r, 150));
});

const drawScene = () => page.evaluate(async (text) => {
  window.fake.emit('currentSceneChanged', false, '');
  await window.settle();
  const t0 = performance.now();
  window.fake.emit('currentSceneChanged', true, text);
  const t1 = await window.endOfFrame();
  return t1 - t0;
}, packet);

// hidden: the stage as the Qt bench leaves it, with no scene shown.
const drawDivs = (hidden) => page.evaluate(async ([list, hide]) => {
  window.fake.emit('currentSceneChanged', false, '');
  await window.settle();
  if (!hide) document.body.classList.remove('no-scene');
  const t0 = performance.now();
  const stage = document.getElementById('stage');
  const holder = document.createElement('div');
  holder.style.position = 'absolute';
  holder.style.left = '0';
  holder.style.top = '0';
  stage.appendChild(holder);
  for (const [left, top, width, height, fill, border] of list) {
    const d = document.createElement('div');
    d.style.position = 'absolute';
    d.style.boxSizing = 'border-box';
    d.style.left = `${left}px`;
    d.style.top = `${top}px`;
    d.style.width = `${width}px`;
    d.style.height = `${height}px`;
    d.style.backgroundColor = fill;
    d.style.border = border;
    holder.appendChild(d);
  }
  const t1 = await window.endOfFrame();
  holder.remove();
  return t1 - t0;
}, [boxes, hidden]);

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const times = { scene: [], divsHidden: [], divsShown: [] };
for (let i = 0; i < runs; ++i) {
  times.scene.push(await drawScene());
  times.divsHidden.push(await drawDivs(true));
  times.divsShown.push(await drawDivs(false));
}
const m = Object.fromEntries(Object.entries(times).map(([k, v]) => [k, median(v)]));
console.log(`scene ${m.scene.toFixed(1)} ms, divs in a hidden stage ${m.divsHidden.toFixed(1)} ms (ratio ${(m.scene / m.divsHidden).toFixed(2)}), divs shown ${m.divsShown.toFixed(1)} ms (ratio ${(m.scene / m.divsShown).toFixed(2)})`);

if (process.env.CPU) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  for (let i = 0; i < 5; ++i) await drawScene();
  const { profile } = await cdp.send('Profiler.stop');
  const self = {};
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const dt = profile.timeDeltas;
  profile.samples.forEach((id, i) => {
    const n = byId.get(id);
    const key = `${n.callFrame.functionName || '(anon)'}:${n.callFrame.lineNumber}`;
    self[key] = (self[key] ?? 0) + (dt[i] ?? 0) / 1000 / 5;
  });
  console.log(Object.entries(self).sort((a, b) => b[1] - a[1]).slice(0, 40).map(([k, v]) => `${v.toFixed(1)} ${k}`).join('\n'));
}
const traceOf = async (label, run) => {
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline', transferMode: 'ReportEvents' });
  await run();
  await cdp.send('Tracing.end');
  await done;
  const sums = {};
  const main = events.filter((e) => e.ph === 'X' && e.dur && ['FunctionCall', 'EvaluateScript', 'UpdateLayoutTree', 'Layout', 'Paint', 'PrePaint', 'Layerize', 'UpdateLayer', 'CompositeLayers', 'ParseHTML', 'RunTask', 'Commit', 'HitTest', 'PaintImage', 'FireAnimationFrame', 'RasterTask'].includes(e.name));
  for (const e of main) sums[e.name] = (sums[e.name] ?? 0) + e.dur / 1000;
  console.log(`${label}: ${Object.entries(sums).map(([k, v]) => `${k} ${v.toFixed(1)} ms`).join(', ')}`);
  await cdp.detach();
};
if (trace) {
  await traceOf('scene', drawScene);
  await traceOf('divs shown', () => drawDivs(false));
}
await browser.close();
