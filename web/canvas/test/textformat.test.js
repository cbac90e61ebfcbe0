import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  commandName, parseRgba, parsePx, parseMultiple, cssFamily, parseShortcut, readShortcuts, createShortcutMatcher,
  formatReport, textRecord, modelFamily, listStyle,
} from '../textformat.js';

test('command names match whatever their case, others are not ours', () => {
  assert.equal(commandName('superScript'), 'superscript');
  assert.equal(commandName('RemoveFormat'), 'removeformat');
  assert.equal(commandName('mceSetContent'), 'mcesetcontent');
  assert.equal(commandName('selectAll'), 'selectall');
  for (const name of ['createLink', 'formatBlock', '', null, 'bold2']) assert.equal(commandName(name), null);
});

test('colour values read as rgba with alpha 0..1', () => {
  assert.deepEqual(parseRgba('rgba(255, 0, 0, 0.501961)'), [255, 0, 0, 0.501961]);
  assert.deepEqual(parseRgba('rgba(0, 0, 0, 1)'), [0, 0, 0, 1]);
  assert.deepEqual(parseRgba('rgb(10,20,30)'), [10, 20, 30, 1]);
  assert.deepEqual(parseRgba('rgba(300, -4, 12.6, 7)'), [255, 0, 13, 1]);
  for (const bad of ['red', 'rgba(1, 2)', 'rgba(1, 2, 3, x)', 'rgba(1,2,3,4);background:url(x)', '', undefined]) assert.equal(parseRgba(bad), null, bad);
});

test('px values and multiples', () => {
  assert.equal(parsePx('14px'), 14);
  assert.equal(parsePx('14'), 14);
  assert.equal(parsePx('2.5px'), 2.5);
  assert.equal(parsePx('-3px'), null);
  assert.equal(parsePx('-3px', { min: -100 }), -3);
  assert.equal(parsePx('7'), 7);
  for (const bad of ['14em', 'px', '1e400px', 'calc(1px)', '']) assert.equal(parsePx(bad), null, bad);
  assert.equal(parseMultiple('1.2'), 1.2);
  assert.equal(parseMultiple('1.5'), 1.5);
  assert.equal(parseMultiple('0'), null);
  assert.equal(parseMultiple('1.2;color:red'), null);
});

test('families are quoted for a style and cannot break out of it', () => {
  assert.equal(cssFamily("'Open Sans'"), '"Open Sans"');
  assert.equal(cssFamily('"Open Sans"'), '"Open Sans"');
  assert.equal(cssFamily('Arial, Helvetica, sans-serif'), '"Arial", "Helvetica", sans-serif');
  assert.equal(cssFamily("Georgia, 'Times New Roman', serif"), '"Georgia", "Times New Roman", serif');
  for (const bad of ['', '  ', "A'; color: red", 'A}b', '<x>', 'a"b']) assert.equal(cssFamily(bad), null, bad);
  assert.equal(modelFamily("'Arial'"), 'Arial');
  assert.equal(modelFamily('Georgia, serif'), 'Georgia, serif');
  assert.equal(listStyle('Decimal'), 'decimal');
  assert.equal(listStyle('url(x)'), null);
});

test('shortcut patterns', () => {
  assert.deepEqual(parseShortcut('meta+b'), { ctrl: true, shift: false, alt: false, keys: ['b'] });
  assert.deepEqual(parseShortcut('meta+shift+l'), { ctrl: true, shift: true, alt: false, keys: ['l'] });
  assert.deepEqual(parseShortcut('meta+k+b'), { ctrl: true, shift: false, alt: false, keys: ['k', 'b'] });
  assert.equal(parseShortcut('meta+shift'), null);
  assert.equal(parseShortcut(''), null);
});

const key = (k, mods = {}) => ({ key: k, code: `Key${k.toUpperCase()}`, ctrlKey: false, shiftKey: false, altKey: false, ...mods });

test('key presses complete bindings; Ctrl stands for meta', () => {
  const bindings = readShortcuts(JSON.stringify([
    { cmd: 'bold', pattern: 'meta+b' },
    { cmd: 'justifyleft', pattern: 'meta+shift+l' },
    { cmd: 'underline', pattern: 'meta+k+b' },
    { cmd: 'format', pattern: 'meta+f' },
  ]));
  assert.equal(bindings.length, 3);
  const m = createShortcutMatcher(bindings);
  assert.deepEqual(m.feed(key('b', { ctrlKey: true })), { cmd: 'bold' });
  assert.equal(m.feed(key('b')), null);
  assert.equal(m.feed(key('l', { ctrlKey: true })), null);
  assert.deepEqual(m.feed(key('L', { ctrlKey: true, shiftKey: true })), { cmd: 'justifyleft' });
  assert.deepEqual(m.feed(key('k', { ctrlKey: true })), { pending: true });
  assert.deepEqual(m.feed({ key: 'Control', code: 'ControlLeft', ctrlKey: true }), { pending: true });
  assert.deepEqual(m.feed(key('b', { ctrlKey: true })), { cmd: 'underline' });
  // A sequence broken by another key starts over.
  m.feed(key('k', { ctrlKey: true }));
  assert.equal(m.feed(key('x', { ctrlKey: true })), null);
  assert.deepEqual(m.feed(key('b', { ctrlKey: true })), { cmd: 'bold' });
  assert.deepEqual(readShortcuts('not json'), []);
});

test('the report from a style snapshot', () => {
  const report = formatReport({
    style: {
      color: 'rgba(255, 0, 0, 0.5)', backgroundColor: 'rgb(0, 0, 255)', fontFamily: '"Open Sans", Arial', fontSize: '14px',
      fontWeight: '700', fontStyle: 'italic', textAlign: 'center', wordSpacing: '3px', letterSpacing: 'normal',
      lineHeight: '21px', textIndent: '10px',
    },
    decorations: ['none', 'underline'],
    vertical: ['baseline', 'super'],
    sizes: ['14px', '14px'],
    collapsed: false,
    text: 'learn more',
  });
  assert.deepEqual(report, {
    foreground: { r: 255, g: 0, b: 0, a: 128 }, background: { r: 0, g: 0, b: 255, a: 255 }, fontname: 'Open Sans', fontsize: 14,
    bold: true, italic: true, underline: true, strikethrough: false, superscript: true, subscript: false, alignment: 4,
    wordspace: 3, letterspace: 0, lineheight: 1.5, textindent: 10, cancopy: true, selection: 'learn more',
  });
  const mixed = formatReport({ style: { fontSize: '14px', fontWeight: '400', textAlign: 'justify', lineHeight: 'normal' }, sizes: ['14px', '18px'] });
  assert.equal(mixed.fontsize, -1);
  assert.equal(mixed.bold, false);
  assert.equal(mixed.alignment, 8);
  assert.equal(mixed.lineheight, 1.2);
  assert.equal(mixed.cancopy, false);
  assert.equal(mixed.selection, '');
  assert.equal(formatReport({ collapsed: true, text: 'stale' }).selection, '');
  assert.equal(formatReport({ style: { textAlign: 'right' } }).alignment, 2);
  assert.equal(formatReport({ style: { textAlign: 'start' } }).alignment, 1);
  assert.equal(formatReport({ decorations: ['line-through'] }).strikethrough, true);
});

test('the text record carries the element own values with the new HTML', () => {
  const txt = ['<p>old</p>', "'Arial'", 18, [67, 67, 67, 255], [0, 0, 0, 0], 'bold', 0, 1, 0, 4, 128, 120, 0, 2, 3];
  const r = textRecord(7, '<p>abc</p>', txt);
  assert.equal(r.cmd, 1008);
  assert.equal(r.params.length, 18);
  assert.deepEqual(r.params.map((p) => p.type), [1, 5, 4, 4, 4, 4, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]);
  assert.deepEqual(r.params.map((p) => p.value), [7, '<p>abc</p>', true, false, true, false, 18, 'Arial', 67, 67, 67, 255, 0, 0, 0, 0, 2, 3]);
  // A record without "txt" gives the model's defaults, never a non-number.
  const bare = textRecord(1, 'x', undefined);
  assert.ok(bare.params.every((p) => p.type !== 1 || Number.isInteger(p.value)));
  assert.equal(textRecord(-1, 'x', txt), null);
});
