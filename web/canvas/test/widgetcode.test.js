// A widget's own code reaches its frame as text the exported page's frame
// would show: a surrogate without its pair becomes the replacement mark,
// and everything else stays as the author typed it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { wellFormed } from '../view.js';

test('unpaired surrogates become the replacement mark, pairs stay', () => {
  const rows = [
    ['lone \uD800 here', 'lone \uFFFD here'],
    ['\uDC00 first', '\uFFFD first'],
    ['last \uDBFF', 'last \uFFFD'],
    ['swapped \uDC00\uD800', 'swapped \uFFFD\uFFFD'],
    ['a pair \uD83D\uDE00 stays', 'a pair \uD83D\uDE00 stays'],
    ['<p>plain €</p>', '<p>plain €</p>'],
  ];
  for (const [text, shown] of rows) assert.equal(wellFormed(text), shown, JSON.stringify(text));
});
