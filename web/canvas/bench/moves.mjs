// moves.mjs: benchmark, not a test. The canvas page in headless chromium
// with a stand-in host channel and a scene of 1,000 boxes takes 1,000 move
// packets, one task each as a web channel delivers them, timed from the
// first to the end of the frame after the last, against the same moves as
// direct style writes. With CPU=1 in the environment it lists the
// functions that took most time in the packets' runs.
//   MUREL_RESOURCES_DIR=build/bin/resources node web/canvas/bench/moves.mjs [runs] [packet.json]
// Without a packet file (or with "") it makes the boxes itself;
// bench_canvas_page_bench writes the real scene (MUREL_BENCH_PACKET).
import { readFileSync } from 'node:fs';
import { launchBrowser } from '../../test-support/browser.mjs';
import { openCanvasPage, makePacket } from './benchpage.mjs';

const args = process.argv.slice(2);
const trace = args.includes('--trace');
const [runsArg, packetFile] = args.filter((a) => !a.startsWith('--'));
const runs = Number(runsArg ?? 7);

const packet = packetFile ? readFileSync(packetFile, 'utf8') : makePacket();
const elems = JSON.parse(packet).scene.elems;
const moves = elems.map((e) => [e.id, e.r[0] + 3, e.r[1] + 2]);
// As the canvas sends a move: the element's packet, then the command's end
// asking for the scene's place and a repaint.
const end = { cmd: 41, isUndoCmd: false, params: [{ type: 4, value: true }, { type: 4, value: true }] };
const packets = elems.map((e) => JSON.stringify([{ cmd: 1000, isUndoCmd: false, params: [{ type: 1, value: e.id }, { type: 7, value: { r: [e.r[0] + 3, e.r[1] + 2, ...e.r.slice(2)] } }] }, end]));

const browser = await launchBrowser();
const page = await browser.newPage();
await openCanvasPage(page);
await page.evaluate(() => {
  window.settle = () => new Promise((r) => setTimeout(r, 300));
  // One task per message, as the channel's socket delivers them.
  window.inTasks = (list, fn) => new Promise((resolve) => {
    const ch = new MessageChannel();
    let i = 0;
    let t0 = 0;
    ch.port1.onmessage = () => {
      if (i === 0) t0 = performance.now();
      fn(list[i]);
      if (++i < list.length) ch.port2.postMessage(0);
      else window.endOfFrame().then((t1) => resolve(t1 - t0));
    };
    ch.port2.postMessage(0);
  });
});

const freshScene = () => page.evaluate(async (text) => {
  window.fake.emit('currentSceneChanged', false, '');
  await window.settle();
  window.fake.emit('currentSceneChanged', true, text);
  await window.settle();
}, packet);
const runPackets = () => page.evaluate((list) => window.inTasks(list, (p) => window.fake.emit('dataChangedToJS', p)), packets);
const runWrites = () => page.evaluate((list) => {
  const byId = new Map([...document.querySelectorAll('#stage .murel-element[data-id]')].map((el) => [Number(el.dataset.id), el]));
  return window.inTasks(list.map((m) => JSON.stringify(m)), (text) => {
    const [id, left, top] = JSON.parse(text);
    const el = byId.get(id);
    el.style.left = `${left}px`;
    el.style.top = `${top}px`;
  });
}, moves);

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const times = { packets: [], writes: [] };
for (let i = 0; i < runs; ++i) {
  await freshScene();
  times.packets.push(await runPackets());
  await freshScene();
  times.writes.push(await runWrites());
}
const m = Object.fromEntries(Object.entries(times).map(([k, v]) => [k, median(v)]));
console.log(`move packets ${m.packets.toFixed(1)} ms, direct style writes ${m.writes.toFixed(1)} ms, ratio ${(m.packets / m.writes).toFixed(2)}`);

if (process.env.CPU) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  const self = {};
  for (let i = 0; i < 5; ++i) {
    await freshScene();
    await cdp.send('Profiler.start');
    await runPackets();
    const { profile } = await cdp.send('Profiler.stop');
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    profile.samples.forEach((id, k) => {
      const n = byId.get(id);
      const key = `${n.callFrame.functionName || '(anon)'}:${n.callFrame.lineNumber}`;
      self[key] = (self[key] ?? 0) + (profile.timeDeltas[k] ?? 0) / 1000 / 5;
    });
  }
  console.log(Object.entries(self).sort((a, b) => b[1] - a[1]).slice(0, 30).map(([k, v]) => `${v.toFixed(1)} ${k}`).join('\n'));
}
await browser.close();
