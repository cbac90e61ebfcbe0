import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rounded, roundedText } from '../numbers.js';

// [value, digits, text]: halves that toFixed rounds up, values just below
// a half whose scaled double reads as one, exact binary halves, tiny and
// huge values, and what is not a finite number.
const rows = [
  [12.5, 0, '13'], [-12.5, 0, '-13'], [1.00005, 4, '1.0001'], [2.00005, 4, '2'], [1.00015, 4, '1.0002'], [0.03125, 4, '0.0313'], [-0.03125, 4, '-0.0313'],
  [359.9999995, 6, '360'], [60.72115, 4, '60.7212'], [-0.00001, 4, '0'], [0, 6, '0'], [-0, 4, '0'], [1e-7, 6, '0'], [6e-7, 6, '0.000001'],
  [123456.78915, 4, '123456.7891'], [1e21, 4, '1e+21'], [3.5e21, 6, '3.5e+21'], [NaN, 4, 'NaN'], [Infinity, 6, 'Infinity'], [-Infinity, 4, '-Infinity'],
];
test('rounds as toFixed does', () => {
  for (const [v, digits, text] of rows) {
    assert.equal(String(rounded(v, digits)), text, `${v} to ${digits}`);
    assert.equal(String(rounded(v, digits)), String(+v.toFixed(digits)), `${v} to ${digits}`);
    assert.equal(roundedText(v, digits), text, `text of ${v} to ${digits}`);
  }
});

test('gives the text of toFixed across lengths, angles and binary halves', () => {
  for (const digits of [4, 6]) {
    for (let i = -200000; i <= 200000; i += 7) {
      const v = i / 128 + i / 1e5;
      const half = i / 65536;
      for (const x of [v, half, v * 1000]) {
        const text = String(+x.toFixed(digits));
        assert.equal(String(rounded(x, digits)), text, `${x} to ${digits}`);
        assert.equal(roundedText(x, digits), text, `text of ${x} to ${digits}`);
      }
    }
  }
});

// Texts with zeros inside and at either end of their decimals, from every
// number of digits the runtime writes.
test('writes the text of every multiple of a step', () => {
  for (const digits of [0, 1, 2, 3, 4, 5, 6]) {
    const step = 10 ** -digits;
    for (const base of [0, 1, 10, 99999, -1, -100]) {
      for (let k = -3000; k <= 3000; ++k) {
        const x = base + k * step * 1.0000001;
        assert.equal(roundedText(x, digits), String(+x.toFixed(digits)), `${x} to ${digits}`);
        assert.equal(roundedText(x, digits, 'px'), `${+x.toFixed(digits)}px`, `${x} to ${digits} in px`);
      }
    }
  }
});
