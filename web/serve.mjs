// SPDX-License-Identifier: MIT
// A small static file server for the page, on 127.0.0.1 only: node web/serve.mjs FOLDER [PORT]
// (PORT 0 takes a free one). Prints the page's address once it listens. Serves the files of
// FOLDER and nothing else: no listing, no path outside it (symbolic links are followed only
// where they end inside it), GET and HEAD only. Where the folder holds a brotli (.br) or gzip
// (.gz) copy of a file and the browser takes that encoding, the copy goes out as it stands.
// Every answer is revalidated (no-cache with an ETag), so a new build is seen at once; the
// service worker is what keeps the page for offline use. A development server: a production
// host needs what the README lists.
import {createServer} from 'node:http';
import {createHash} from 'node:crypto';
import {readFile, realpath} from 'node:fs/promises';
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
const root = await realpath(resolve(folderArgument));
// What the page keeps to: its own files only, no frames around it, no referrer sent on.
const kSecurityHeaders = {
  'Content-Security-Policy': "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; " +
    "connect-src 'self'; style-src 'self'; font-src 'self'; img-src 'self'; manifest-src 'self'; " +
    "worker-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'",
  'Referrer-Policy': 'no-referrer',
  'X-Content-Type-Options': 'nosniff',
  'Cross-Origin-Opener-Policy': 'same-origin',
};

// Whether the request's Accept-Encoding allows `name`: by its own q, or else by that of "*"
// (a q of 0 refuses).
function accepts(header = '', name) {
  const weights = new Map();
  for (const part of header.split(',')) {
    const [coding, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (coding) weights.set(coding, q ? Number(q.slice(2)) : 1);
  }
  const weight = weights.has(name) ? weights.get(name) : weights.get('*');
  return weight !== undefined && weight > 0;
}

// The file inside the folder with every link resolved, or nothing when it is missing or ends
// outside the folder.
async function inside(file) {
  try {
    const real = await realpath(file);
    return real.startsWith(root + sep) ? real : null;
  } catch {
    return null;
  }
}

// The file's best copy for the request: its body and encoding (null for the file itself).
async function bestCopy(file, request) {
  for (const {name, suffix} of kEncodings) {
    if (!accepts(request.headers['accept-encoding'], name)) continue;
    const copy = await inside(file + suffix);
    if (copy) return {body: await readFile(copy), encoding: name};
  }
  const real = await inside(file);
  if (!real) throw new Error('not in the folder');
  return {body: await readFile(real), encoding: null};
}

async function hasCopies(file) {
  for (const {suffix} of kEncodings)
    if (await inside(file + suffix)) return true;
  return false;
}

const server = createServer(async (request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {'Allow': 'GET, HEAD', ...kSecurityHeaders}).end();
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
  } catch {
    response.writeHead(400, kSecurityHeaders).end();
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  const type = kTypes[extname(file)];
  if (!file.startsWith(root + sep) || path.includes('\0') || !type) {
    response.writeHead(404, kSecurityHeaders).end();
    return;
  }
  let copy;
  try {
    copy = await bestCopy(file, request);
  } catch {
    response.writeHead(404, kSecurityHeaders).end();
    return;
  }
  const tag = '"' + createHash('sha256').update(copy.body).digest('base64url').slice(0, 22) + '"';
  const headers = {
    'Content-Type': type,
    'Cache-Control': 'no-cache',
    'ETag': tag,
    ...kSecurityHeaders,
  };
  if (copy.encoding) headers['Content-Encoding'] = copy.encoding;
  if (copy.encoding || await hasCopies(file)) headers['Vary'] = 'Accept-Encoding';
  const tags = (request.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
  if (tags.includes(tag) || tags.includes('*')) {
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
