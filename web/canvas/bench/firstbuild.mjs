// firstbuild.mjs: benchmark, not a test. A canvas page made ahead (no
// canvas id yet), loaded in a fresh headless chromium page and left idle,
// gets a scene of 1,000 boxes by showSceneAhead, as the editor's warm open
// hands it: timed from the call to its return (build, draw and layout) and
// to the end of the next frame (style, layout and paint left). With
// --trace it sums the main-thread work by kind; with CPU=1 in the
// environment it lists the functions that took most time in the call.
//   MUREL_RESOURCES_DIR=build/bin/resources node web/canvas/bench/firstbuild.mjs [runs] [packet.json] [--trace]
import { readFileSync } from 'node:fs';
import { launchBrowser, resourceUrl } from '../../test-support/browser.mjs';
import { makePacket } from './benchpage.mjs';

const args = process.argv.slice(2);
const trace = args.includes('--trace');
const [runsArg, packetFile] = args.filter((a) => !a.startsWith('--'));
const runs = Number(runsArg ?? 5);
const packet = packetFile ? readFileSync(packetFile, 'utf8') : makePacket();

const browser = await launchBrowser();
const KINDS = ['FunctionCall', 'EvaluateScript', 'v8.compile', 'UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'Layerize', 'Commit', 'ParseHTML'];

const once = async () => {
  const page = await browser.newPage();
  await page.goto(resourceUrl('canvas/index.html', { webChannelBaseUrl: 'ws://127.0.0.1:1/?token=t' }));
  await page.waitForFunction(() => window.MurelCanvas && document.readyState === 'complete');
  await page.evaluate((text) => {
    window.packetText = text;
  }, packet);
  await page.waitForTimeout(500);
  let cdp = null;
  const events = [];
  let done = null;
  if (trace || process.env.CPU) {
    cdp = await page.context().newCDPSession(page);
    if (trace) {
      cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
      done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
      await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline,v8', transferMode: 'ReportEvents' });
    } else {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 50 });
      await cdp.send('Profiler.start');
    }
  }
  const [call, frame] = await page.evaluate(() => new Promise((resolve) => {
    const t0 = performance.now();
    window.MurelCanvas.showSceneAhead(window.packetText);
    const t1 = performance.now();
    requestAnimationFrame(() => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => resolve([t1 - t0, performance.now() - t0]);
      ch.port2.postMessage(0);
    });
  }));
  const count = await page.evaluate(() => document.querySelectorAll('#stage .murel-element[data-id]').length);
  if (count < JSON.parse(packet).scene.elems.length) throw new Error(`${count} elements drawn`);
  let line = '';
  if (trace) {
    await cdp.send('Tracing.end');
    await done;
    const sums = {};
    for (const e of events) if (e.ph === 'X' && e.dur && KINDS.includes(e.name)) sums[e.name] = (sums[e.name] ?? 0) + e.dur / 1000;
    const counts = {};
    for (const e of events) if (e.ph === 'X' && ['UpdateLayoutTree', 'Layout'].includes(e.name)) counts[e.name] = (counts[e.name] ?? 0) + 1;
    if (process.env.DETAIL) for (const e of events) if (e.ph === 'X' && e.dur > 1000 && KINDS.includes(e.name)) console.log(e.name, (e.dur / 1000).toFixed(1), JSON.stringify(e.args).slice(0, 300));
    line = ` | ${Object.entries(sums).map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', ')} | passes ${JSON.stringify(counts)}`;
  } else if (process.env.CPU) {
    const { profile } = await cdp.send('Profiler.stop');
    const self = {};
    const byId = new Map(profile.nodes.map((n) => [n.id, n]));
    profile.samples.forEach((id, i) => {
      const n = byId.get(id);
      const key = `${n.callFrame.functionName || '(anon)'}:${n.callFrame.lineNumber}`;
      self[key] = (self[key] ?? 0) + (profile.timeDeltas[i] ?? 0) / 1000;
    });
    // Inclusive time: each sample counts once for every function on its stack.
    const parent = new Map();
    for (const n of profile.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
    const total = {};
    profile.samples.forEach((id, i) => {
      const seen = new Set();
      for (let at = id; at !== undefined; at = parent.get(at)) {
        const n = byId.get(at);
        const key = `${n.callFrame.functionName || '(anon)'}:${n.callFrame.lineNumber}`;
        if (seen.has(key)) continue;
        seen.add(key);
        total[key] = (total[key] ?? 0) + (profile.timeDeltas[i] ?? 0) / 1000;
      }
    });
    line = `\n${Object.entries(total).sort((a, b) => b[1] - a[1]).slice(0, 40).map(([k, v]) => `  total ${v.toFixed(1)} ${k}`).join('\n')}`;
    line += `\n${Object.entries(self).sort((a, b) => b[1] - a[1]).slice(0, 30).map(([k, v]) => `  ${v.toFixed(1)} ${k}`).join('\n')}`;
  }
  await page.close();
  return [call, frame, line];
};

const calls = [];
const frames = [];
for (let i = 0; i < runs; ++i) {
  const [call, frame, line] = await once();
  calls.push(call);
  frames.push(frame);
  console.log(`run ${i + 1}: call ${call.toFixed(1)} ms, frame ${frame.toFixed(1)} ms${line}`);
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
console.log(`medians: call ${median(calls).toFixed(1)} ms, end of frame ${median(frames).toFixed(1)} ms`);
await browser.close();
