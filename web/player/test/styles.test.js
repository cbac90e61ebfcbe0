import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fillStyle, shadowOffset, readShadow, boxShadowCss, clipCss, filterCss, borderStyle, cornerStyle, readText, opacityCss, overflowCss, displayCss, cursorCss, paintsFill, paintedBorderWidth } from '../styles.js';

const quiet = (fn) => {
  const original = console.warn;
  let count = 0;
  console.warn = () => count++;
  try {
    return [fn(), count];
  } finally {
    console.warn = original;
  }
};

const presets = [
  ['Top Left', 225, [-3.535534, -3.535534]],
  ['Top', 270, [0, -5]],
  ['Top Right', 315, [3.535534, -3.535534]],
  ['Bottom Left', 135, [-3.535534, 3.535534]],
  ['Bottom', 90, [0, 5]],
  ['Bottom Right', 45, [3.535534, 3.535534]],
  ['Right', 0, [5, 0]],
  ['Left', 180, [-5, 0]],
];
test('shadow presets point where their names say, y down', () => {
  for (const [name, angle, offset] of presets) assert.deepEqual(shadowOffset(angle, 5), offset, name);
  assert.equal(boxShadowCss(readShadow([5, 90, 5, 0, 0, 0, 128])), '0px 5px 5px rgba(0, 0, 0, 0.501961)');
});

const images = { 7: 'resources/a%20b.png' };
const fillRows = [
  [[1, 74, 134, 232, 255], { backgroundColor: 'rgba(74, 134, 232, 1)', backgroundImage: 'none' }],
  [[0], { backgroundColor: 'transparent', backgroundImage: 'none' }],
  [[2, 0, 90, [[0, 0, 0, 0, 255], [100, 255, 255, 255, 255]]], { backgroundImage: 'linear-gradient(90deg, rgba(0, 0, 0, 1) 0%, rgba(255, 255, 255, 1) 100%)' }],
  [[2, 1, 50, 25, [[0, 255, 0, 0, 255], [100, 0, 0, 255, 0]], 0, 1], { backgroundImage: 'radial-gradient(circle farthest-side at 50% 25%, rgba(255, 0, 0, 1) 0%, rgba(0, 0, 255, 0) 100%)' }],
  [[3], { backgroundImage: 'none' }],
  [[3, 7, 0, 10, 20], { backgroundImage: 'url("resources/a%20b.png")', backgroundSize: '100% 100%', backgroundRepeat: 'no-repeat' }],
  [[3, 7, 1, 10, 20], { backgroundSize: 'auto', backgroundPosition: '50% 50%', backgroundRepeat: 'no-repeat' }],
  [[3, 7, 2, 10, 20], { backgroundSize: 'contain', backgroundPosition: '50% 50%', backgroundRepeat: 'no-repeat' }],
  [[3, 7, 3, 10, 20], { backgroundSize: 'auto', backgroundPosition: '0% 0%', backgroundRepeat: 'repeat' }],
  [[3, 7, 4, 10, 20], { backgroundSize: 'cover', backgroundPosition: '50% 50%', backgroundRepeat: 'no-repeat' }],
];
test('fills become backgrounds', () => {
  for (const [f, expected] of fillRows) {
    const style = fillStyle(f, (id) => images[id]);
    for (const [key, value] of Object.entries(expected)) assert.equal(style[key], value, `${JSON.stringify(f)} ${key}`);
  }
});

// [fill, whether it paints]: a click on a box's empty part may go past it.
const paintRows = [
  [undefined, false],
  [[0], false],
  [[1, 255, 0, 0, 0], false],
  [[1, 255, 0, 0, 1], true],
  [[1, 10, 0, 0, 255], true],
  [[2, 0, 90, [[0, 0, 0, 0, 0], [100, 0, 0, 0, 0]]], true],
  [[3], false],
  [[3, 7, 0, 10, 20], true],
];
test('a fill paints unless it is none or fully transparent', () => {
  for (const [f, paints] of paintRows) assert.equal(paintsFill(fillStyle(f, (id) => images[id])), paints, JSON.stringify(f));
});

test('a border paints with its width unless it is none, thin as nothing or transparent', () => {
  const rows = [[undefined, 0], [[1, 4, 0, 0, 0, 255], 4], [[3, 2.5, 9, 9, 9, 1], 2.5], [[1, 0, 0, 0, 0, 255], 0], [[2, 4, 0, 0, 0, 0], 0]];
  for (const [l, width] of rows) assert.equal(paintedBorderWidth(borderStyle(l)), width, JSON.stringify(l));
});

test('malformed fills draw nothing and warn', () => {
  for (const f of [[2, 0, 'x', []], [1, 1, 2], [3, 99, 0, 1, 1], [7], 'red']) {
    const [style, warnings] = quiet(() => fillStyle(f, (id) => images[id]));
    assert.equal(style.backgroundImage, 'none', JSON.stringify(f));
    assert.equal(style.backgroundColor, 'transparent', JSON.stringify(f));
    assert.equal(warnings, 1, JSON.stringify(f));
  }
});

const clipRows = [
  [undefined, 'none'],
  [[1, 10, 10, 10, 10], 'inset(10px 10px 10px 10px)'],
  [[1, 0, 0, 0, '10%'], 'inset(0px 0px 0px 10%)'],
  [[2, '50%'], 'circle(50% at 50% 50%)'],
  [[3, '25%', '50%'], 'ellipse(25% 50% at 50% 50%)'],
];
test('clips become clip paths', () => {
  for (const [wc, css] of clipRows) assert.equal(clipCss(wc), css, JSON.stringify(wc));
  for (const wc of [[1, 1, 2], [2, 'a;b'], [9, 1]]) assert.equal(quiet(() => clipCss(wc))[0], 'none', JSON.stringify(wc));
});

test('filters leave out neutral values', () => {
  assert.equal(filterCss([0, 0, 100, 100, 100, 0, 0, 0]), '');
  assert.equal(filterCss([0, 10, 90, 110.00000000000001, 150, 0, 0, 1]), 'hue-rotate(10deg) contrast(90%) brightness(110%) saturate(150%) blur(1px)');
});

test('borders, corners, plain values and text', () => {
  assert.deepEqual(borderStyle([2, 3, 255, 0, 0, 128]), { borderStyle: 'dotted', borderWidth: '3px', borderColor: 'rgba(255, 0, 0, 0.501961)' });
  assert.equal(cornerStyle(['25%', 10, 10, 10]).borderTopLeftRadius, '25%');
  const plain = { o: 50, of: 1, d: 0 };
  assert.deepEqual([opacityCss(plain.o), overflowCss(plain.of), displayCss(plain.d), cursorCss(plain.c)], ['0.5', 'hidden', 'none', '']);
  const text = readText(['<b>x</b>', "'Arial'", 18, [67, 67, 67, 255], [0, 0, 0, 0], 'normal', 0, 1, 1, 2, 64, 120, 5, 2, 1]);
  assert.equal(text.block.textAlign, 'right');
  assert.equal(text.justifyContent, 'flex-end');
  assert.equal(text.block.textDecoration, 'underline line-through');
  // A factor each run scales by its own size; the file holds it × 100.
  assert.equal(text.block.lineHeight, '1.2');
  assert.equal(readText(['x', "'Arial'", 18, [67, 67, 67, 255], [0, 0, 0, 0], 'normal', 0, 0, 0, 4, 128, 137.5, 0, 0, 0]).block.lineHeight, '1.375');
  assert.equal(quiet(() => readText(['x']))[0], null);
});

test('a text shows the html with generic families when the host sends it', () => {
  const base = ['<span style="font-family:\'Q\'">x</span>', "'Q', monospace", 18, [67, 67, 67, 255], [0, 0, 0, 0], 'normal', 0, 0, 0, 4, 128, 120, 0, 0, 0];
  assert.equal(readText(base).html, base[0]);
  const shown = '<span style="font-family:\'Q\', monospace">x</span>';
  assert.equal(readText([...base, shown]).html, shown);
  assert.equal(readText([...base, 7]).html, base[0]);
  assert.equal(readText([...base, shown]).block.fontFamily, "'Q', monospace");
});
