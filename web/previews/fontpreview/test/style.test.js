import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cssFamily, parseFamilyValue, pixelSize, styleSheetBase, styleSheetHref } from '../style.js';

test('family values give family, weight and italic', () => {
  const rows = [
    ['F:regular', 'F', 'regular', 400, false],
    ['F:700', 'F', '700', 700, false],
    ['F:italic', 'F', 'italic', 400, true],
    ['Sample Sans:700italic', 'Sample Sans', '700italic', 700, true],
    ['F', 'F', '', 400, false],
    ['A:B:300', 'A:B', '300', 300, false],
  ];
  for (const [value, family, variant, weight, italic] of rows)
    assert.deepEqual(parseFamilyValue(value), { family, variant, weight, italic }, value);
});

test('family names cannot leave their CSS string', () => {
  assert.equal(cssFamily('Sample Sans'), '"Sample Sans"');
  assert.equal(cssFamily('a"b\\c'), '"a\\"b\\\\c"');
  assert.equal(cssFamily('a\nb'), '"a\\a b"');
});

test('the style-sheet base is an http(s) address only', () => {
  assert.equal(styleSheetBase('?styleSheetUrl=http%3A%2F%2F127.0.0.1%3A8080%2F'), 'http://127.0.0.1:8080');
  assert.equal(styleSheetBase('?styleSheetUrl=https%3A%2F%2Ffonts.example.com'), 'https://fonts.example.com');
  for (const bad of ['', '?styleSheetUrl=', '?styleSheetUrl=javascript%3Aalert(1)', '?styleSheetUrl=file%3A%2F%2F%2Fetc',
    '?styleSheetUrl=https%3A%2F%2Fu%3Ap%40h.example', '?styleSheetUrl=%3A%3A'])
    assert.equal(styleSheetBase(bad), null, bad);
});

test('style-sheet links encode the family', () => {
  assert.equal(styleSheetHref('http://h', 'F', '700'), 'http://h/css?family=F:700');
  assert.equal(styleSheetHref('http://h', 'Sample Sans', 'regular'), 'http://h/css?family=Sample%20Sans:regular');
  assert.equal(styleSheetHref('http://h', 'a&b=c#d', ''), 'http://h/css?family=a%26b%3Dc%23d');
});

test('sizes are plain pixel values', () => {
  assert.equal(pixelSize('24px'), '24px');
  assert.equal(pixelSize('8px'), '8px');
  for (const bad of ['24', '0px', '-3px', '24px;color:red', 'calc(1px)', ''])
    assert.equal(pixelSize(bad), null, bad);
});
