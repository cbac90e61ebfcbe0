// The one door from project data to a page: every HTML slot of every
// record, whatever its kind, scene or symbol. The cleaning itself is the
// browser's (page.browser.test.js, and the editor's own pages in Qt
// WebEngine); here a stand-in parser marks what went through it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { HTML_SLOTS, cleanRecord, isLinkAddress, sanitizeSymbolData } from '../sanitize.js';

const PREFIX = '<!DOCTYPE html><body>';
// A parser whose document's body reads back as "clean:" and what it was given.
const marking = {
  DOMParser: class {
    parseFromString(text) {
      return { body: { childNodes: [], innerHTML: `clean:${text.slice(PREFIX.length)}` } };
    }
  },
};
// One that gives back what it was given.
const unchanged = {
  DOMParser: class {
    parseFromString(text) {
      return { body: { childNodes: [], innerHTML: text.slice(PREFIX.length) } };
    }
  },
};

const hostile = '<meta http-equiv="refresh" content="0;url=file:///etc/hostname"><iframe src="https://x.example"></iframe><form></form>';
// A text list with HTML in every slot that may hold it.
const textList = (tag) => [`<i>${tag}</i>`, 'sans-serif', 16, [0, 0, 0, 255], [0, 0, 0, 0], 'normal', 0, 0, 0, 1, 32, 100, 0, 0, 0, `${hostile}${tag}`];

test('every slot that holds HTML is cleaned, and no other', () => {
  for (const [key, slots] of Object.entries(HTML_SLOTS)) {
    const last = Math.max(...slots) + 2;
    const list = Array.from({ length: last + 1 }, (_, i) => `s${i}<b>`);
    const record = { id: 1, k: 4, [key]: list };
    const out = cleanRecord(record, marking);
    for (let i = 0; i <= last; ++i) {
      assert.equal(out[key][i], slots.includes(i) ? `clean:s${i}<b>` : `s${i}<b>`, `${key}[${i}]`);
    }
    // The record itself is left as the project holds it.
    assert.equal(record[key][slots[0]], `s${slots[0]}<b>`);
  }
});

test('the text of a record of any kind is cleaned, slot 15 as well as slot 0', () => {
  for (const k of [4, 5, 9, 11, 0, 3, 7, 42, undefined]) {
    const out = cleanRecord({ id: 2, k, txt: textList('t') }, marking);
    assert.equal(out.txt[0], 'clean:<i>t</i>', `kind ${k}`);
    assert.equal(out.txt[15], `clean:${hostile}t`, `kind ${k}`);
    assert.deepEqual(out.txt.slice(1, 15), textList('t').slice(1, 15));
  }
});

test('a record with nothing to clean is the record itself; slots without text stay', () => {
  const record = { id: 3, k: 4, txt: textList('same') };
  assert.equal(cleanRecord(record, unchanged), record);
  const odd = { id: 4, k: 4, txt: [5, 'serif', 16, [0, 0, 0, 255], [0, 0, 0, 0], 'normal', 0, 0, 0, 1, 32, 100, 0, 0, 0, null] };
  assert.equal(cleanRecord(odd, marking), odd);
  assert.equal(cleanRecord(null, marking), null);
});

test('every text of a symbol is cleaned, at any depth and in every slot', () => {
  const symbol = {
    scenes: [{
      id: 1,
      k: 8,
      elems: [
        { id: 2, k: 4, txt: textList('a') },
        { id: 3, k: 10, elems: [{ id: 4, k: 5, txt: textList('b'), e: [[1, []]] }] },
        { id: 5, k: 7, rs: 9 },
      ],
      timelines: [{ id: 1, anims: [{ el: 2, p: 'fz', t: 0, d: 10, s: 1, e: 2 }] }],
    }],
  };
  const clean = sanitizeSymbolData(symbol, marking);
  const [a, group] = clean.scenes[0].elems;
  const b = group.elems[0];
  assert.equal(a.txt[15], `clean:${hostile}a`);
  assert.equal(b.txt[15], `clean:${hostile}b`);
  assert.equal(b.txt[0], 'clean:<i>b</i>');
  assert.equal(b.e, undefined);
  assert.equal(clean.scenes[0].timelines[0].anims[0].e, 2);
  // The symbol's own data is left as it was.
  assert.equal(symbol.scenes[0].elems[0].txt[15], `${hostile}a`);
});

// The one link rule of every path (drawn, edited, pasted, inserted): what
// stored projects and the exported page use stays, any other scheme goes.
const linkRows = [
  ['https://example.org/a?b#c', true],
  [' HTTP://example.org', true],
  ['mailto:someone@example.org', true],
  ['page2.html', true],
  ['../up/page.html?x=a:b', true],
  ['#top', true],
  ['?webChannelBaseUrl=ws%3A%2F%2F127.0.0.1%3A1234', true],
  ['//example.org/a', true],
  ['', true],
  ['javascript:alert(1)', false],
  ['java\tscript:alert(1)', false],
  ['\u0001JavaScript:alert(1)', false],
  ['vbscript:x', false],
  ['data:text/html,<script>x</script>', false],
  ['data:image/png;base64,AAAA', false],
  ['file:///etc/passwd', false],
  ['murel-page://editor/canvas/index.html', false],
  ['murel-project://0123456789abcdef/page.html', false],
  ['blob:https://example.org/1', false],
  ['ws://127.0.0.1:1/', false],
];
test('a link address stays by one rule', () => {
  for (const [address, kept] of linkRows) assert.equal(isLinkAddress(address), kept, JSON.stringify(address));
  for (const odd of [undefined, null, 5, {}]) assert.equal(isLinkAddress(odd), false);
});
