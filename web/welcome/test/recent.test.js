import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MAX_RECENT, folderOf, recentRows } from '../recent.js';

test('rows keep the host order and split off the folder', () => {
  const rows = recentRows([
    { name: 'b.murel', path: '/home/ann/b.murel' },
    { name: '<b>x</b>.murel', path: '/home/ann/<b>x</b>.murel' },
    { name: 'c.murelpack', path: 'C:\\Work\\c.murelpack' },
  ]);
  assert.deepEqual(rows, [
    { name: 'b.murel', folder: '/home/ann', path: '/home/ann/b.murel' },
    { name: '<b>x</b>.murel', folder: '/home/ann', path: '/home/ann/<b>x</b>.murel' },
    { name: 'c.murelpack', folder: 'C:\\Work', path: 'C:\\Work\\c.murelpack' },
  ]);
});

test('entries that are not two non-empty texts are left out', () => {
  const good = { name: 'a.murel', path: '/a.murel' };
  const rows = recentRows([
    null,
    'a.murel',
    { name: 'a.murel' },
    { name: '', path: '/x.murel' },
    { name: 'n.murel', path: 7 },
    { name: ['a'], path: '/a' },
    good,
  ]);
  assert.deepEqual(rows, [{ name: 'a.murel', folder: '/', path: '/a.murel' }]);
});

test('an answer that is not a list gives no rows', () => {
  for (const answer of [undefined, null, {}, 'x', 3]) assert.deepEqual(recentRows(answer), []);
});

test('the list is capped', () => {
  const many = Array.from({ length: MAX_RECENT + 5 }, (_, i) => ({ name: `${i}.murel`, path: `/p/${i}.murel` }));
  const rows = recentRows(many);
  assert.equal(rows.length, MAX_RECENT);
  assert.equal(rows.at(-1).name, `${MAX_RECENT - 1}.murel`);
});

test('folderOf', () => {
  const cases = [
    ['/a/b/c.murel', '/a/b'],
    ['/c.murel', '/'],
    ['c.murel', ''],
    ['D:\\p\\c.murel', 'D:\\p'],
  ];
  for (const [input, folder] of cases) assert.equal(folderOf(input), folder, input);
  // A name with separators in it is cut off whole.
  assert.equal(folderOf('/p/a/b.murel', 'a/b.murel'), '/p');
  assert.equal(folderOf('/a/b.murel', 'a/b.murel'), '/');
  assert.equal(folderOf('/p/xb.murel', 'b.murel'), '/p');
});
