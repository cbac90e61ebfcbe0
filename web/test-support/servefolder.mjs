// servefolder.mjs: a folder over http on loopback, answering as the web
// servers that authors publish to do: a length and "Accept-Ranges: bytes"
// on every file, a single byte range as 206 Partial Content, a range that
// lies past the end as 416. Engines read media by ranges: WebKitGTK's media
// source, given a file of no stated length, at times asks again from a
// byte on and fails the file when that is answered 200 with the whole
// body. A server without lengths and ranges tests what no author has.
//   serveFolder(folder) gives {origin, failed (every answer of 400 and
//   above, "METHOD /path STATUS"), close()}.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webm': 'video/webm', '.ogg': 'audio/ogg', '.woff': 'font/woff',
};

// The [first, last] bytes that a Range header asks of a file of `size`
// bytes; null for the whole file (no header, another unit, several ranges
// or a malformed one, which a server may answer whole), 'unsatisfiable'
// for a range that starts past the end.
export const byteRange = (header, size) => {
  const m = /^bytes=(\d*)-(\d*)$/.exec(String(header ?? '').trim());
  if (!m || (m[1] === '' && m[2] === '')) return null;
  if (size === 0) return 'unsatisfiable';
  if (m[1] === '') {
    // The last n bytes.
    const n = Number(m[2]);
    if (n === 0) return 'unsatisfiable';
    return [Math.max(0, size - n), size - 1];
  }
  const first = Number(m[1]);
  const last = m[2] === '' ? size - 1 : Number(m[2]);
  if (m[2] !== '' && last < first) return null;
  if (first >= size) return 'unsatisfiable';
  return [first, Math.min(last, size - 1)];
};

export const serveFolder = async (folder) => {
  const failed = [];
  const server = createServer(async (req, res) => {
    let name = req.url;
    const answer = (status, headers, body) => {
      if (status >= 400 && name !== '/favicon.ico') failed.push(`${req.method} ${name} ${status}`);
      res.writeHead(status, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    };
    let body;
    let file;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      file = path.join(folder, path.normalize(name));
      if (!file.startsWith(folder + path.sep)) throw new Error('outside');
      body = await readFile(file);
    } catch {
      answer(404, { 'content-length': 0 });
      return;
    }
    const headers = { 'content-type': TYPES[path.extname(file).toLowerCase()] ?? 'application/octet-stream', 'accept-ranges': 'bytes' };
    const range = byteRange(req.headers.range, body.length);
    if (range === 'unsatisfiable') {
      answer(416, { ...headers, 'content-range': `bytes */${body.length}`, 'content-length': 0 });
    } else if (range) {
      const [first, last] = range;
      answer(206, { ...headers, 'content-range': `bytes ${first}-${last}/${body.length}`, 'content-length': last - first + 1 },
        body.subarray(first, last + 1));
    } else {
      answer(200, { ...headers, 'content-length': body.length }, body);
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    failed,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
};
