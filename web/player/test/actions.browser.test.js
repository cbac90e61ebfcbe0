// Every action type played in chromium: a click (playwright's mouse) on
// the element "Trigger" runs the action of the row, and the test reads
// what the page shows afterwards through the API and the DOM.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser } from '../../test-support/browser.mjs';
import { writePage, openDoc, box, settled, activate } from './pagefixture.mjs';

const symbolData = {
  scenes: [{ id: 1, k: 8, n: 'S1', rp: [[0, 0, { r: [0, 0, 100, 100, 0] }]], elems: [], timelines: [{ id: 1, n: 'Timeline', dur: 3000, l: { smid: 1500 }, ra: [[0, 0, []]] }] }],
};

const scenes = (actions) => [
  {
    id: 1, k: 8, n: 'One', aa: true, st: [0, 0],
    rp: [[0, 0, { f: [1, 255, 255, 255, 255], r: [0, 0, 400, 300, 0] }]],
    elems: [
      box(1, 'Trigger', 6, [0, 0, 100, 50], { e: [[100, ...actions]] }),
      box(2, 'Box', 5, [150, 0, 100, 50]),
      box(3, 'Sound', 1, [0, 100, 100, 30], { rs: 1 }),
      box(4, 'Sym', 7, [200, 100, 100, 100], { rs: 2 }),
    ],
    timelines: [
      { id: 1, n: 'Timeline', dur: 4000, l: { mid: 2000 }, ra: [[0, 0, [{ el: 2, p: 'o', t: 0, d: 4000, s: 100, e: 0, es: 0 }]]] },
      { id: 2, n: 'Other', dur: 2000, ra: [[0, 0, []]] },
    ],
  },
  { id: 2, k: 8, n: 'Two', aa: true, st: [1, 200, 0], rp: [[0, 0, { r: [0, 0, 400, 300, 0] }]], elems: [], timelines: [{ id: 1, n: 'Timeline', dur: 1000, l: { two: 500 }, ra: [[0, 0, []]] }] },
  { id: 3, k: 8, n: 'Three', aa: true, st: [0, 0], rp: [[0, 0, { r: [0, 0, 400, 300, 0] }]], elems: [], timelines: [{ id: 1, n: 'Timeline', dur: 1000, ra: [[0, 0, []]] }] },
];

const doc = (actions) => ({
  w: 400, h: 300, mpv: 2, resourceFolder: 'resources',
  resources: [[1, 1, 'Tone', ['tone.wav']], [2, 3, 'Sym', symbolData]],
  scenes: scenes(actions),
  e: [[23, [103, 3]]],
});

const FUNCTIONS = `[
  [1, 'remember', function (doc, e) {
    window.fnResult = [this.getName(), doc === OrvikMurel.getDocument(), e.getType(), typeof e.getTarget().getName];
  }],
  [2, 'fail', function () { throw new Error('planned'); }],
  [3, 'onError', function () { window.errors = (window.errors || 0) + 1; }]
]`;

// What the page shows.
const observe = () => {
  const d = OrvikMurel.getDocument();
  const tl = (t) => (t ? { time: t.getTime(), playing: t.isPlaying(), speed: t.getSpeed(), reverse: t.isReverse() } : null);
  const media = d.getElement('Sound')?.getDomElement().querySelector('audio');
  const sym = d.getElement('Sym')?.getSymbol();
  const boxEl = d.getElement('Box');
  return {
    scene: d.getSceneIndex(),
    views: document.querySelector('.murel-stage').children.length,
    main: tl(d.getMainTimeline()),
    other: tl(d.getTimeline('Other')),
    sym: sym ? { time: sym.getTime(), playing: sym.isPlaying() } : null,
    media: media ? { paused: media.paused, currentTime: media.currentTime, muted: media.muted, volume: media.volume, rate: media.playbackRate } : null,
    boxShown: boxEl ? getComputedStyle(boxEl.getDomElement()).display !== 'none' : null,
    text: boxEl ? boxEl.getText() : null,
    boldCount: boxEl ? boxEl.getDomElement().querySelectorAll('b').length : null,
    fn: window.fnResult ?? null,
    errors: window.errors ?? 0,
    fullScreen: document.fullscreenElement !== null,
    page: location.pathname.split('/').pop(),
  };
};

const near = (a, b, tolerance) => Math.abs(a - b) <= tolerance;

// name: [actions, setup in the page ahead of the action (API calls), check
// of what the page shows after the action (o) and just before it (b)].
const ROWS = {
  'start timeline': [[[1, -1, 2, 0]], null, (o) => o.main.playing && o.main.speed === 2 && o.main.time > 0 && !o.main.reverse],
  'play timeline backwards': [[[2, 2, 1, 1]], null, (o) => o.other.playing && o.other.reverse && o.other.time < 2000 && !o.main.playing],
  'play timeline from a label': [[[3, -1, 'mid', 0.5, 0]], null, (o) => o.main.playing && o.main.time >= 2000 && o.main.time < 2400 && o.main.speed === 0.5],
  'pause timeline': [[[4, -1]], (d) => d.getMainTimeline().playFrom(1000), (o, b) => b.main.playing && !o.main.playing && o.main.time === b.main.time && o.main.time >= 1000],
  'pause timeline at': [[[5, -1, 'mid']], (d) => d.getMainTimeline().play(), (o) => !o.main.playing && o.main.time === 2000],
  'toggle timeline': [[[6, -1]], null, (o) => o.main.playing],
  'seek timeline': [[[7, -1, 1500]], null, (o) => !o.main.playing && o.main.time === 1500],
  'no timeline': [[[2, -20, 1, 0]], null, (o) => !o.main.playing && !o.other.playing && o.main.time === 0],
  'start symbol': [[[20, 4, 1, 0]], null, (o) => o.sym.playing && o.sym.time > 0 && o.sym.time < 1000],
  'play symbol': [[[21, 4, 1, 0]], (d) => d.getElement('Sym').getSymbol().seek(1000), (o) => o.sym.playing && o.sym.time > 1000],
  'play symbol from a label': [[[22, 4, 'smid', 1, 0]], null, (o) => o.sym.playing && o.sym.time >= 1500 && o.sym.time < 2000],
  'pause symbol': [[[23, 4]], (d) => d.getElement('Sym').getSymbol().play(), (o, b) => b.sym.playing && !o.sym.playing && o.sym.time === b.sym.time && o.sym.time > 0],
  'pause symbol at': [[[24, 4, 1000]], null, (o) => !o.sym.playing && o.sym.time === 1000],
  'toggle symbol': [[[25, 4]], null, (o) => o.sym.playing],
  'seek symbol': [[[26, 4, 2500]], null, (o) => !o.sym.playing && o.sym.time === 2500],
  'seek the current symbol': [[[26, -1, 1000]], null, (o) => o.main.time === 1000 && o.scene === 0],
  'document label in a later scene': [[[24, -3, 'two']], null, (o) => o.scene === 1 && o.main.time === 500 && !o.main.playing],
  'start media': [[[40, 3, 1]], null, (o) => !o.media.paused && o.media.currentTime < 1 && o.media.rate === 1],
  'play media': [[[41, 3, 2]], null, (o) => !o.media.paused && o.media.rate === 2],
  'play media from': [[[42, 3, 5000, 1]], null, (o) => !o.media.paused && o.media.currentTime >= 5 && o.media.currentTime < 6],
  'pause media': [[[43, 3]], (d) => d.getElement('Sound').playMedia(), (o) => o.media.paused],
  'pause media at': [[[44, 3, 3000]], (d) => d.getElement('Sound').playMedia(), (o) => o.media.paused && near(o.media.currentTime, 3, 0.01)],
  'mute media': [[[45, 3]], null, (o) => o.media.muted],
  'media volume': [[[46, 3, 30]], null, (o) => near(o.media.volume, 0.3, 1e-6)],
  'toggle mute': [[[47, 3]], null, (o) => o.media.muted],
  'mute all media': [[[48]], null, (o) => o.media.muted],
  'toggle media': [[[49, 3]], null, (o) => !o.media.paused],
  'seek media': [[[50, 3, 7000]], null, (o) => o.media.paused && near(o.media.currentTime, 7, 0.01)],
  'media full screen': [[[51, 3]], null, (o) => o.fullScreen],
  'hide element': [[[70, 2]], null, (o) => o.boxShown === false],
  'show element': [[[71, 2]], (d) => d.getElement('Box').hide(), (o) => o.boxShown === true],
  'toggle element': [[[72, 2]], null, (o) => o.boxShown === false],
  'next scene with its transition': [[[100, -2]], null, (o) => o.scene === 1 && o.views === 1],
  'last scene': [[[100, -4]], null, (o) => o.scene === 2 && o.views === 1],
  'scene by id with its own fade': [[[100, 3, 1, 300, 0]], null, (o) => o.scene === 2 && o.views === 1],
  'no previous scene': [[[100, -3]], null, (o) => o.scene === 0 && o.views === 1],
  'change text': [[[102, 2, '<b>bold</b>']], null, (o) => o.text === '<b>bold</b>' && o.boldCount === 0],
  'run a function': [[[103, 1]], null, (o) => JSON.stringify(o.fn) === JSON.stringify(['Trigger', true, 100, 'function'])],
  'a failing function': [[[103, 2], [7, -1, 1200]], null, (o) => o.errors === 1 && o.main.time === 1200],
};

// Types without an action leave the page as it was.
const NOTHING = [[8, -1], [19, -1], [52, 3], [69, 3], [999, 1]];

let browser;
let fixture;
before(async () => {
  browser = await launchBrowser();
  const docs = { nothing: doc(NOTHING), 'go here': doc([[101, 'other.html', false]]), 'go new window': doc([[101, 'other.html', true]]) };
  for (const [name, [actions]] of Object.entries(ROWS)) docs[name] = doc(actions);
  fixture = await writePage({ docs, functions: FUNCTIONS });
});
after(async () => {
  await browser?.close();
  await fixture?.remove();
});

// The clock steps that follow the action, in the click's own task: no
// animation frame of the machine's speed falls between action and reading.
const STEP_MS = 100;
const STEPS = 4;

// Opens the row's document, makes the page active with a click beside the
// stage (media may then play) and clicks the trigger. Listeners around the
// trigger's own run in the click's task: ahead of the action, the setup and
// one clock step, then `before` is read; after it, STEPS clock steps, then
// `seen` is read.
const clickRow = async (name, setup) => {
  const page = await openDoc(browser, fixture, name);
  await activate(page);
  await page.waitForFunction(() => document.querySelector('audio').readyState >= 1);
  await page.evaluate(`window.observe = ${observe}; window.setup = ${setup};`);
  await page.evaluate(([ms, steps]) => {
    window.addEventListener('click', () => {
      if (window.setup) {
        window.setup(OrvikMurel.getDocument());
        OrvikMurel.clock.step(ms);
      }
      window.before = window.observe();
    }, { capture: true, once: true });
    window.addEventListener('click', () => {
      for (let i = 0; i < steps; ++i) OrvikMurel.clock.step(ms);
      window.seen = window.observe();
    }, { once: true });
  }, [STEP_MS, STEPS]);
  await page.mouse.click(50, 25);
  return page;
};

// What the click's task saw, before and after the action. The browser
// answers play and full-screen requests later: whether the media is paused
// and the page full screen is read once it has answered them.
const readRow = async (page) => {
  await page.waitForFunction(() => window.seen !== undefined);
  await settled(page);
  return page.evaluate(() => {
    const now = window.observe();
    const seen = { ...window.seen, fullScreen: now.fullScreen };
    if (seen.media) seen.media = { ...seen.media, paused: now.media.paused };
    return { seen, before: window.before };
  });
};

for (const [name, [, setup, check]] of Object.entries(ROWS)) {
  test(`action: ${name}`, async () => {
    const page = await clickRow(name, setup);
    const { seen, before } = await readRow(page);
    assert.ok(check(seen, before), JSON.stringify({ seen, before }));
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });
}

test('action types without an action change nothing', async () => {
  const page = await clickRow('nothing', null);
  const { seen, before } = await readRow(page);
  assert.deepEqual(seen, before);
  await page.close();
});

test('Go To URL in this window navigates', async () => {
  const page = await clickRow('go here', null);
  await page.waitForURL(/other\.html$/);
  await page.close();
});

test('Go To URL in a new window opens a popup without a handle on the page', async () => {
  const page = await openDoc(browser, fixture, 'go new window');
  const popup = browser.context.waitForEvent('page');
  await page.mouse.click(50, 25);
  const other = await popup;
  await other.waitForLoadState();
  assert.match(other.url(), /other\.html$/);
  assert.equal(await other.evaluate(() => window.opener), null);
  assert.match(page.url(), /index\.html/);
  await other.close();
  await page.close();
});
