import { test } from 'node:test';
import assert from 'node:assert/strict';
import { joinResourceUrl, cssUrlValue } from '../urls.js';

const rows = [
  ['resources', 'a b#1.png', 'resources/a%20b%231.png'],
  ['', 'a b#1.png', 'a%20b%231.png'],
  ['../', 'x?.png', '../x%3F.png'],
  ['../preloader/preloader_res', 'ü 100%.jpg', '../preloader/preloader_res/%C3%BC%20100%25.jpg'],
  ['my res', 'a/b.png', 'my%20res/a%2Fb.png'],
  ['resources', 'file:///tmp/a b.png', 'file:///tmp/a b.png'],
];
test('resource file names join their folder one encoded segment each', () => {
  for (const [folder, name, url] of rows) assert.equal(joinResourceUrl(folder, name), url, `${folder} + ${name}`);
});

test('a CSS url value cannot be closed by the address', () => {
  assert.equal(cssUrlValue('a"b\\c'), 'url("a\\22 b\\5c c")');
});
