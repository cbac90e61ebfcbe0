import { test } from 'node:test';
import assert from 'node:assert/strict';
import { webFontServiceBase, projectLinks } from '../links.js';

test('a web font links to the service base, its css path and the font query', () => {
  const base = webFontServiceBase('https://fonts.example.test/');
  assert.equal(base, 'https://fonts.example.test');
  const entries = [
    [3, 4, 'Open Sans', 'Open+Sans:400,i,700,700i', 1],
    [4, 4, 'Gone', 'Lato', 0],
    [5, 4, 'Local', '', 1],
  ];
  assert.deepEqual(projectLinks(entries, base), ['https://fonts.example.test/css?family=Open+Sans:400,i,700,700i']);
});

test('without a service base or with a non-web one, no font is linked', () => {
  const entries = [[3, 4, 'Lato', 'Lato', 1]];
  for (const raw of [null, '', 'javascript:alert(1)', 'file:///tmp', 'not a url']) {
    assert.equal(webFontServiceBase(raw), null);
    assert.deepEqual(projectLinks(entries, webFontServiceBase(raw)), []);
  }
});

test('included style sheets follow in their order; others and addresses of other schemes are left out', () => {
  const entries = [
    [7, 6, 'b.css', 'murel-project://a1b2/b.css', 1, 2],
    [8, 6, 'a.css', 'murel-project://a1b2/a.css', 1, 1],
    [9, 6, 'off.css', 'murel-project://a1b2/off.css', 0, 0],
    [10, 6, 'js.css', 'javascript:alert(1)', 1, 0],
    [11, 6, 'local.css', 'file:///p/local.css', 1, 3],
    [12, 6, 'web.css', 'https://example.org/web.css', 1, 4],
  ];
  assert.deepEqual(projectLinks(entries, null), [
    'murel-project://a1b2/a.css', 'murel-project://a1b2/b.css', 'https://example.org/web.css',
  ]);
});
