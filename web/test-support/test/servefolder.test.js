import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serveFolder } from '../servefolder.mjs';

// [what, method, path, Range header, status, body, headers that must be there]
const rows = [
  ['a whole file', 'GET', '/tune.ogg', undefined, 200, '0123456789',
    { 'content-length': '10', 'accept-ranges': 'bytes', 'content-type': 'audio/ogg' }],
  ['from a byte on, as a media reader resumes', 'GET', '/tune.ogg', 'bytes=1-', 206, '123456789',
    { 'content-range': 'bytes 1-9/10', 'content-length': '9', 'accept-ranges': 'bytes' }],
  ['a closed range', 'GET', '/tune.ogg', 'bytes=2-4', 206, '234', { 'content-range': 'bytes 2-4/10', 'content-length': '3' }],
  ['a range past the end, cut at it', 'GET', '/tune.ogg', 'bytes=8-20', 206, '89', { 'content-range': 'bytes 8-9/10' }],
  ['the last bytes', 'GET', '/tune.ogg', 'bytes=-3', 206, '789', { 'content-range': 'bytes 7-9/10' }],
  ['more last bytes than the file has', 'GET', '/tune.ogg', 'bytes=-30', 206, '0123456789', { 'content-range': 'bytes 0-9/10' }],
  ['a range that starts at the end', 'GET', '/tune.ogg', 'bytes=10-', 416, '', { 'content-range': 'bytes */10' }],
  ['several ranges, answered whole', 'GET', '/tune.ogg', 'bytes=0-1,4-5', 200, '0123456789', { 'content-length': '10' }],
  ['a range backwards, answered whole', 'GET', '/tune.ogg', 'bytes=5-2', 200, '0123456789', { 'content-length': '10' }],
  ['another unit, answered whole', 'GET', '/tune.ogg', 'items=1-2', 200, '0123456789', {}],
  ['the headers of a range alone', 'HEAD', '/tune.ogg', 'bytes=1-', 206, '', { 'content-range': 'bytes 1-9/10', 'content-length': '9' }],
  ['a page in a folder', 'GET', '/sub/page%20one.html', undefined, 200, '<p>one</p>', { 'content-type': 'text/html' }],
  ['a missing file', 'GET', '/missing.ogg', undefined, 404, '', {}],
  ['a file beside the folder', 'GET', '/..%2fsecret.txt', undefined, 404, '', {}],
];

test('a served folder answers whole files and byte ranges as a web server does', async (t) => {
  const root = await mkdtemp(path.join(tmpdir(), 'murel-serve-'));
  const folder = path.join(root, 'site');
  await mkdir(path.join(folder, 'sub'), { recursive: true });
  await writeFile(path.join(folder, 'tune.ogg'), '0123456789');
  await writeFile(path.join(folder, 'sub', 'page one.html'), '<p>one</p>');
  await writeFile(path.join(root, 'secret.txt'), 'secret');
  const served = await serveFolder(folder);
  t.after(async () => {
    await served.close();
    await rm(root, { recursive: true, force: true });
  });
  for (const [what, method, where, range, status, body, headers] of rows) {
    const response = await fetch(served.origin + where, { method, headers: range ? { range } : {} });
    assert.equal(response.status, status, what);
    assert.equal(await response.text(), body, what);
    for (const [name, value] of Object.entries(headers)) assert.equal(response.headers.get(name), value, `${what}: ${name}`);
  }
  assert.deepEqual(served.failed, ['GET /tune.ogg 416', 'GET /missing.ogg 404', 'GET /../secret.txt 404']);
});
