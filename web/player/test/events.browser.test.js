// Events in chromium, from playwright's mouse, keyboard and viewport: each
// fires once and in the order the browser produces them; a trigger runs
// once per pass of play; playbacks move media as the timeline says.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from '../../test-support/browser.mjs';
import { writePage, openDoc, box, settled, activate } from './pagefixture.mjs';

const LOG = [103, 1];
const on = (...types) => types.map((t) => [t, LOG]);

const scene = (elems, timelines, more = {}) => ({
  id: 1, k: 8, n: 'One', aa: false, st: [0, 0],
  rp: [[0, 0, { f: [1, 255, 255, 255, 255], r: [0, 0, 400, 300, 0] }]],
  elems, timelines, ...more,
});

const base = (scenes, more = {}) => ({ w: 400, h: 300, mpv: 2, resourceFolder: 'resources', resources: [[1, 1, 'Tone', ['tone.wav']]], scenes, ...more });

const docs = {
  events: base(
    [scene(
      [
        box(1, 'Box', 6, [100, 100, 100, 60], { e: on(100, 101, 102, 103, 104, 105, 106, 107, 108, 109), rp: [[0, 0, { f: [1, 200, 200, 200, 255], r: [100, 100, 100, 60, 0], tb: 0 }]] }),
        box(2, 'Pad', 6, [0, 200, 400, 100], { e: on(110, 111) }),
      ],
      [
        { id: 1, n: 'Timeline', dur: 1000, ra: [[0, 0, []]] },
        { id: 2, n: 'Other', dur: 1000, e: on(151, 152, 153, 154, 155, 156), ra: [[0, 0, []]] },
      ],
      { e: on(50) },
    )],
    { e: on(20, 21, 50, 52, 53, 54, 56) },
  ),
  trigger: base([scene([], [{ id: 1, n: 'Timeline', dur: 600, t: [[300, [[103, 2]]]], ra: [[0, 0, []]] }])]),
  'start at 1000': base([scene([box(3, 'Sound', 2, [0, 0, 100, 60], { rs: 1 })], [
    { id: 1, n: 'Timeline', dur: 11000, ra: [[0, 0, [{ el: 3, p: 'pb', t: 1000, d: 10000, a: [1, 0, 1] }]]] },
  ])]),
  'pause at 4000': base([scene([box(3, 'Sound', 2, [0, 0, 100, 60], { rs: 1 })], [
    { id: 1, n: 'Timeline', dur: 4000, ra: [[0, 0, [{ el: 3, p: 'pb', t: 0, d: 4000, a: [1, 0, 1] }, { el: 3, p: 'pb', t: 4000, d: 0, a: [4, 4000] }]]] },
  ])]),
  volume: base([scene([box(3, 'Sound', 1, [0, 0, 100, 60], { rs: 1 })], [
    { id: 1, n: 'Timeline', dur: 1000, ra: [[0, 0, [{ el: 3, p: 'vol', t: 0, d: 1000, s: 100, e: 0, es: 0 }]]] },
  ])]),
};

const FUNCTIONS = `[
  [1, 'log', function (doc, e) { window.log.push(e.getType()); }],
  [2, 'trigger', function () { window.triggered = (window.triggered || 0) + 1; }]
]`;

let browser;
let fixture;
before(async () => {
  browser = await launchBrowser();
  fixture = await writePage({ docs, functions: FUNCTIONS });
});
after(async () => {
  await browser?.close();
  await fixture?.remove();
});

const take = (page) => page.evaluate(() => window.log.splice(0));

// A swipe over the page: a move to `from`, a press, one move to `to` and the
// release, their events stamped `gapMs` apart. The browser gives each DOM
// event the stamp it was sent with, so however long the round trips take on
// a busy machine, the page sees the swipe as quick as its stamps say.
const swipe = async (page, from, to, gapMs = 50) => {
  const cdp = await page.context().newCDPSession(page);
  const start = Date.now() / 1000;
  const send = (type, [x, y], buttons, i) => cdp.send('Input.dispatchMouseEvent', {
    type, x, y, buttons, button: type === 'mouseMoved' && buttons === 0 ? 'none' : 'left', clickCount: type === 'mouseMoved' ? 0 : 1, timestamp: start + (i * gapMs) / 1000,
  });
  await send('mouseMoved', from, 0, 0);
  await send('mousePressed', from, 1, 1);
  await send('mouseMoved', to, 1, 2);
  await send('mouseReleased', to, 0, 3);
  await cdp.detach();
  // playwright's mouse goes on from where the swipe left the pointer.
  await page.mouse.move(...to);
};

test('every event type fires once, in order', async () => {
  const page = await openDoc(browser, fixture, 'events');
  // Create, the scene's and the document's Scene Activate, Ready.
  assert.deepEqual(await take(page), [20, 50, 50, 21]);

  await page.mouse.move(150, 130);
  await page.mouse.down();
  await page.mouse.up();
  // The press focuses the element (it has a tab index).
  assert.deepEqual(await take(page), [102, 107, 104, 103, 109, 105, 100]);

  await page.mouse.dblclick(150, 130);
  // playwright moves the pointer there first.
  assert.deepEqual(await take(page), [104, 103, 105, 100, 103, 105, 100, 101]);

  await page.mouse.move(390, 20);
  assert.deepEqual(await take(page), [106, 108]);

  await page.mouse.click(390, 20);
  await page.keyboard.press('Tab');
  assert.deepEqual(await take(page), [53, 109, 54]);

  // A swipe ends within a second of its press, by the events' own stamps.
  await swipe(page, [50, 250], [200, 255]);
  await swipe(page, [300, 250], [100, 245]);
  assert.deepEqual(await take(page), [111, 110]);
  // 1.2 s from press to release: a drag, not a swipe.
  await swipe(page, [300, 250], [100, 245], 600);
  assert.deepEqual(await take(page), []);

  await page.setViewportSize({ width: 900, height: 600 });
  await page.waitForFunction(() => window.log.length > 0);
  assert.deepEqual(await take(page), [56]);

  await page.mouse.wheel(0, 200);
  await page.waitForFunction(() => window.log.length > 0);
  assert.deepEqual(await take(page), [52]);

  // The timeline's own events, from its API.
  await page.evaluate(() => {
    const t = OrvikMurel.getDocument().getTimeline('Other');
    t.play();
    t.setSpeed(2);
    t.setReverse(true);
    t.pause();
    t.seek(100);
    t.play();
  });
  await page.waitForFunction(() => window.log.includes(153));
  assert.deepEqual(await take(page), [151, 154, 155, 152, 156, 151, 153]);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('a trigger runs once per pass, either direction, and a seek runs none', async () => {
  const page = await openDoc(browser, fixture, 'trigger');
  const count = () => page.evaluate(() => window.triggered ?? 0);
  await page.evaluate(() => OrvikMurel.getDocument().play());
  await page.waitForFunction(() => !OrvikMurel.getDocument().isPlaying());
  assert.equal(await count(), 1);
  await page.evaluate(() => {
    const t = OrvikMurel.getDocument().getMainTimeline();
    t.setReverse(true);
    t.play();
  });
  await page.waitForFunction(() => !OrvikMurel.getDocument().isPlaying());
  assert.equal(await count(), 2);
  await page.evaluate(() => {
    const t = OrvikMurel.getDocument().getMainTimeline();
    t.seek(600);
    t.seek(0);
    t.seek(450);
  });
  assert.equal(await count(), 2);
  await page.close();
});

const mediaState = (page) => page.evaluate(() => {
  const v = document.querySelector('video');
  return { paused: v.paused, at: v.currentTime };
});

test('a Start at 1000 ms plays a 10 s video from its beginning', async () => {
  const page = await openDoc(browser, fixture, 'start at 1000');
  await activate(page);
  await page.waitForFunction(() => document.querySelector('video').readyState >= 1);
  const seek = (t) => page.evaluate((ms) => OrvikMurel.getDocument().getMainTimeline().seek(ms), t);
  await seek(500);
  assert.deepEqual(await mediaState(page), { paused: true, at: 0 });
  await seek(3500);
  let st = await mediaState(page);
  assert.ok(st.paused && Math.abs(st.at - 2.5) < 0.01, JSON.stringify(st));
  // The clock's next tick moves the video: step it here rather than wait for
  // a frame, then wait until the browser has answered the play.
  await page.evaluate(() => {
    OrvikMurel.getDocument().getMainTimeline().play();
    OrvikMurel.clock.step(0);
  });
  await settled(page);
  st = await mediaState(page);
  assert.ok(!st.paused && st.at >= 2.5, JSON.stringify(st));
  const paused = await page.evaluate(() => {
    OrvikMurel.getDocument().getMainTimeline().pause();
    OrvikMurel.clock.step(0);
    return document.querySelector('video').paused;
  });
  assert.equal(paused, true);
  await page.close();
});

test('a Pause at 4000 ms holds the video at 4 s', async () => {
  const page = await openDoc(browser, fixture, 'pause at 4000');
  await activate(page);
  await page.waitForFunction(() => document.querySelector('video').readyState >= 1);
  await page.evaluate(() => OrvikMurel.getDocument().getMainTimeline().seek(2000));
  let st = await mediaState(page);
  assert.ok(st.paused && Math.abs(st.at - 2) < 0.01, JSON.stringify(st));
  await page.evaluate(() => OrvikMurel.getDocument().getMainTimeline().playFrom(3800));
  await page.waitForFunction(() => !OrvikMurel.getDocument().isPlaying());
  st = await mediaState(page);
  assert.ok(st.paused && Math.abs(st.at - 4) < 0.01, JSON.stringify(st));
  await page.close();
});

test('an animated volume reaches the media element', async () => {
  const page = await openDoc(browser, fixture, 'volume');
  const at = (t) => page.evaluate((ms) => {
    OrvikMurel.getDocument().getMainTimeline().seek(ms);
    return document.querySelector('audio').volume;
  }, t);
  assert.ok(Math.abs((await at(250)) - 0.75) < 1e-6);
  assert.ok(Math.abs((await at(900)) - 0.1) < 1e-6);
  await page.close();
});
