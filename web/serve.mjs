// SPDX-License-Identifier: MIT
// A small static file server for the page, on 127.0.0.1 only: node web/serve.mjs FOLDER [PORT]
// (PORT 0 takes a free one). Prints the page's address once it listens. Serves the files of
// FOLDER and nothing else: no listing, no path outside it, GET and HEAD only. Where the folder
// holds a brotli (.br) or gzip (.gz) copy of a file and the browser takes that encoding, the
// copy goes out as it stands. Every answer is revalidated (no-cache with an ETag), so a new
// build is seen at once; the service worker is what keeps the page for offline use.
import {createServer} from 'node:http';
import {createHash} from 'node:crypto';
import {readFile} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.ttf': 'font/ttf',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
// The encodings of the copies, in the order they are preferred.
const kEncodings = [{name: 'br', suffix: '.br'}, {name: 'gzip', suffix: '.gz'}];

const [folderArgument, portArgument = '8080'] = process.argv.slice(2);
if (!folderArgument || !/^\d+$/.test(portArgument) || Number(portArgument) > 65535) {
  console.error('usage: node web/serve.mjs FOLDER [PORT]');
  process.exit(2);
}
const root = resolve(folderArgument);

// The encodings the request's Accept-Encoding allows (a q of 0 refuses one).
function accepted(header = '') {
  const names = new Set();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) names.add(name);
  }
  return names;
}

// The file's best copy for the request: its body and encoding (null for the file itself).
async function bestCopy(file, request) {
  const allowed = accepted(request.headers['accept-encoding']);
  for (const {name, suffix} of kEncodings) {
    if (!allowed.has(name) && !allowed.has('*')) continue;
    try {
      return {body: await readFile(file + suffix), encoding: name};
    } catch {
      // no copy in this encoding
    }
  }
  return {body: await readFile(file), encoding: null};
}

async function hasCopies(file) {
  for (const {suffix} of kEncodings) {
    try {
      await readFile(file + suffix);
      return true;
    } catch {
      // none in this encoding
    }
  }
  return false;
}

const server = createServer(async (request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {'Allow': 'GET, HEAD'}).end();
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  const type = kTypes[extname(file)];
  if (!file.startsWith(root + sep) || path.includes('\0') || !type) {
    response.writeHead(404).end();
    return;
  }
  let copy;
  try {
    copy = await bestCopy(file, request);
  } catch {
    response.writeHead(404).end();
    return;
  }
  const tag = '"' + createHash('sha256').update(copy.body).digest('base64url').slice(0, 22) + '"';
  const headers = {
    'Content-Type': type,
    'Cache-Control': 'no-cache',
    'ETag': tag,
    'X-Content-Type-Options': 'nosniff',
  };
  if (copy.encoding) headers['Content-Encoding'] = copy.encoding;
  if (copy.encoding || await hasCopies(file)) headers['Vary'] = 'Accept-Encoding';
  const tags = (request.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
  if (tags.includes(tag)) {
    response.writeHead(304, headers).end();
    return;
  }
  headers['Content-Length'] = copy.body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : copy.body);
});

server.listen(Number(portArgument), '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
