// pagefixture.mjs: a played page for the browser tests of the runtime. A
// temporary folder holds the built player, an entry page, a data script
// that picks one of several documents by the address's hash, a silent
// 10 s WAV (written here, so nothing binary is committed) and a page to
// navigate to.
import { mkdtemp, writeFile, copyFile, mkdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { resourcesDir } from '../../test-support/browser.mjs';

// A silent mono WAV of `ms` milliseconds, 8 kHz, 8 bit.
export const silentWav = (ms) => {
  const rate = 8000;
  const samples = Math.round((rate * ms) / 1000);
  const buf = Buffer.alloc(44 + samples, 128);
  buf.write('RIFF', 0);
  buf.writeUInt32LE(36 + samples, 4);
  buf.write('WAVEfmt ', 8);
  buf.writeUInt32LE(16, 16);
  buf.writeUInt16LE(1, 20);
  buf.writeUInt16LE(1, 22);
  buf.writeUInt32LE(rate, 24);
  buf.writeUInt32LE(rate, 28);
  buf.writeUInt16LE(1, 32);
  buf.writeUInt16LE(8, 34);
  buf.write('data', 36);
  buf.writeUInt32LE(samples, 40);
  return buf;
};

const PAGE = (options) => `<!DOCTYPE html><html><head><meta charset="utf-8"><title>play</title>
<style>html, body { margin: 0; } body { height: 3000px; } #stage { position: relative; width: 400px; height: 300px; }</style>
<script>
// Every play and full-screen request of the page, kept as a promise that
// settles with it: a test awaits them to read the state the browser ends in.
window.requests = [];
(function (record) {
  var play = HTMLMediaElement.prototype.play;
  HTMLMediaElement.prototype.play = function () { return record(play.apply(this, arguments)); };
  var fullscreen = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function () { return record(fullscreen.apply(this, arguments)); };
}(function (promise) {
  window.requests.push(Promise.resolve(promise).then(function () {}, function () {}));
  return promise;
}));
</script>
<script src="muplayer.js"></script></head>
<body><div id="stage"></div>
<script>
window.log = [];
window.murelDoc = OrvikMurel.openDoc('doc.js', 'stage', ${JSON.stringify(options)});
window.ready = window.murelDoc.ready.then(function () { return !!window.murelDoc.api; });
</script></body></html>`;

// docs: {name: document object}; functions: JavaScript source of the "f"
// list shared by all of them (an array expression of [id, name, function]).
export const writePage = async ({ docs, functions = '[]', options = { paused: true } }) => {
  const dir = await mkdtemp(path.join(tmpdir(), 'murel-page-'));
  await copyFile(path.join(resourcesDir(), 'canvas/player/muplayer.js'), path.join(dir, 'muplayer.js'));
  await mkdir(path.join(dir, 'resources'));
  await writeFile(path.join(dir, 'resources/tone.wav'), silentWav(10000));
  await writeFile(path.join(dir, 'other.html'), '<!DOCTYPE html><title>other</title><p>other</p>');
  await writeFile(path.join(dir, 'index.html'), PAGE(options));
  await writeFile(
    path.join(dir, 'doc.js'),
    `(function (Murel) {
  var docs = ${JSON.stringify(docs)};
  var doc = docs[decodeURIComponent(location.hash.slice(1))] || docs[Object.keys(docs)[0]];
  doc.f = ${functions};
  Murel.loadedDocs.push(doc);
}(OrvikMurel));\n`,
  );
  return {
    dir,
    url: (name) => `${pathToFileURL(path.join(dir, 'index.html')).href}#${encodeURIComponent(name)}`,
    remove: () => rm(dir, { recursive: true, force: true }),
  };
};

// Opens a document of the page and waits until it plays.
export const openDoc = async (browser, fixture, name) => {
  const page = await browser.newPage();
  await page.goto(fixture.url(name));
  const ok = await page.evaluate(() => window.ready);
  if (!ok) throw new Error(`the document "${name}" did not open`);
  return page;
};

// Clicks beside the stage's elements so that the page counts as used by a
// person (media may then play) and waits until the page has seen the click:
// a click still on its way would otherwise reach listeners the test adds
// next.
export const activate = async (page) => {
  await page.evaluate(() => {
    window.activated = false;
    window.addEventListener('click', () => { window.activated = true; }, { capture: true, once: true });
  });
  await page.mouse.click(390, 290);
  await page.waitForFunction(() => window.activated);
};

// Waits until every play and full-screen request the page made so far has
// been granted or refused.
export const settled = (page) => page.evaluate(() => Promise.all(window.requests));

export const TXT = (text) => [text, "'DejaVu Sans'", 16, [0, 0, 0, 255], [0, 0, 0, 0], 'normal', 0, 0, 0, 4, 128, 120, 0, 0, 0];
export const box = (id, name, k, r, more = {}) => ({ id, k, n: name, rp: [[0, 0, { f: [1, 200, 200, 200, 255], r: [...r, 0], ...(k === 5 ? { txt: TXT(name) } : {}) }]], ...more });
