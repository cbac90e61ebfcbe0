import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';
import { depfileText, parseArgs } from '../build.mjs';

const buildScript = fileURLToPath(new URL('../build.mjs', import.meta.url));

test('arguments', () => {
  assert.deepEqual(parseArgs(['a.js', 'b.js', '--depfile', 'b.d', '--minify']), {
    positional: ['a.js', 'b.js'],
    depfile: 'b.d',
    globalName: undefined,
    minify: true,
  });
  assert.equal(parseArgs(['a.js', 'b.js', '--global-name', 'MUPlayer']).globalName, 'MUPlayer');
  assert.throws(() => parseArgs(['a.js']), /usage/);
  assert.throws(() => parseArgs(['a.js', 'b.js', '--depfile']), /needs a value/);
  assert.throws(() => parseArgs(['a.js', 'b.js', '--watch']), /unknown option/);
});

test('depfile escapes what make would read otherwise', () => {
  assert.equal(depfileText('/o/x.js', ['/a b/m.js', '/c#/$n.js']), '/o/x.js: /a\\ b/m.js /c\\#/$$n.js\n');
});

test('a page becomes one classic script and names every module it read', async (t) => {
  const dir = await mkdtemp(path.join(tmpdir(), 'murel-build-'));
  t.after(() => rm(dir, { recursive: true, force: true }));
  await writeFile(path.join(dir, 'part.js'), 'export const greet = (n) => `hi ${n ?? "you"}`;\n');
  await writeFile(path.join(dir, 'main.js'), "import { greet } from './part.js';\nglobalThis.out = greet();\n");
  const out = path.join(dir, 'out', 'page.js');
  const dep = path.join(dir, 'out', 'page.d');
  await promisify(execFile)(process.execPath, [buildScript, path.join(dir, 'main.js'), out, '--depfile', dep]);

  const bundle = await readFile(out, 'utf8');
  assert.doesNotMatch(bundle, /^\s*(import|export)\b/m);
  const context = {};
  new Function('globalThis', bundle)(context);
  assert.equal(context.out, 'hi you');
  const deps = await readFile(dep, 'utf8');
  assert.ok(deps.startsWith(`${out}: `));
  for (const name of ['main.js', 'part.js']) assert.ok(deps.includes(path.join(dir, name)), deps);
});
