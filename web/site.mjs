// SPDX-License-Identifier: MIT
// Finishes the page's folder once its files are in it:
//   node web/site.mjs [--first-screen JSON] FOLDER FILE...
// Writes the constants the page shares with the program (page_constants.js, from the C++
// headers), puts the first screen (as web_first_screen writes it) into index.html, draws the
// icons (SVG, and PNG for the home screens that want one), writes the service worker with the
// list of the files it keeps, their contents' hashes and a build name made from them, and puts
// a gzip and a brotli copy beside each file that compresses, for the server to send as it
// stands.
import {createHash} from 'node:crypto';
import {readFileSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {brotliCompressSync, constants, deflateSync, gzipSync} from 'node:zlib';
import {rowHtml} from './page_rows.js';

const options = process.argv.slice(2);
let firstScreen = null;
if (options[0] === '--first-screen') {
  firstScreen = JSON.parse(readFileSync(options[1], 'utf8'));
  options.splice(0, 2);
}
const [folder, ...files] = options;
if (!folder || files.length === 0) {
  console.error('usage: node web/site.mjs [--first-screen JSON] FOLDER FILE...');
  process.exit(2);
}
const here = new URL('.', import.meta.url).pathname;

// ---- The constants of the boundary with the program, as the C++ headers define them.
const kConstantSources = {'../screen/cell_grid.h': ['kColumns', 'kRows'],
                          'page_constants.h': ['kCtrlBit', 'kShiftBit', 'kAltBit', 'kAltGraphBit', 'kBreakStruck']};
let constantsModule = '// The constants the page shares with the program, from its C++ headers.\n';
for (const [header, names] of Object.entries(kConstantSources)) {
  const text = readFileSync(join(here, header), 'utf8');
  for (const name of names) {
    const match = text.match(new RegExp(`constexpr int ${name} = (-?\\d+);`));
    if (!match) throw new Error(`${name} is not in ${header}`);
    constantsModule += `export const ${name} = ${match[1]};\n`;
  }
}
writeFileSync(join(folder, 'page_constants.js'), constantsModule);
if (!files.includes('page_constants.js')) files.push('page_constants.js');

// ---- The first screen, as the program draws it, in the page from the start.
if (firstScreen) {
  const page = readFileSync(join(folder, 'index.html'), 'utf8');
  const rows = firstScreen.rows.map(rowHtml).join('');
  if (!page.includes('<!--@FIRST-SCREEN@-->')) throw new Error('index.html has no place for the first screen');
  writeFileSync(join(folder, 'index.html'), page.replace('<!--@FIRST-SCREEN@-->', rows));
}

// ---- The icon: the calculator's blue screen with three lines of text, the last one yellow,
// inside the middle of the square that a round home-screen mask keeps. In 32nds of a side.
const kBackground = [0x00, 0x00, 0xaa];
const kBars = [
  {x: 8, y: 10, width: 16, height: 3, colour: [0xaa, 0xaa, 0xaa]},
  {x: 8, y: 15, width: 11, height: 3, colour: [0xaa, 0xaa, 0xaa]},
  {x: 8, y: 20, width: 14, height: 3, colour: [0xff, 0xff, 0x55]},
];

const hex = (colour) => '#' + colour.map((part) => part.toString(16).padStart(2, '0')).join('');

function iconSvg() {
  const bars = kBars.map((bar) => `<rect x="${bar.x}" y="${bar.y}" width="${bar.width}" ` +
                                  `height="${bar.height}" fill="${hex(bar.colour)}"/>`);
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">` +
         `<rect width="32" height="32" fill="${hex(kBackground)}"/>${bars.join('')}</svg>\n`;
}

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// The icon at `size` pixels a side (a multiple of 32), as an RGB PNG.
function iconPng(size) {
  const scale = size / 32;
  const rowBytes = 1 + 3 * size;  // each row starts with its filter type, 0 (none)
  const pixels = Buffer.alloc(rowBytes * size);
  const paint = (x0, y0, width, height, colour) => {
    for (let y = y0 * scale; y < (y0 + height) * scale; ++y)
      for (let x = x0 * scale; x < (x0 + width) * scale; ++x)
        pixels.set(colour, y * rowBytes + 1 + 3 * x);
  };
  paint(0, 0, 32, 32, kBackground);
  for (const bar of kBars) paint(bar.x, bar.y, bar.width, bar.height, bar.colour);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits a channel, RGB, no interlace
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        pngChunk('IHDR', header), pngChunk('IDAT', deflateSync(pixels, {level: 9})),
                        pngChunk('IEND', Buffer.alloc(0))]);
}

const icons = {'icon.svg': iconSvg(), 'icon-192.png': iconPng(192), 'icon-512.png': iconPng(512)};
for (const [name, content] of Object.entries(icons)) writeFileSync(join(folder, name), content);

// ---- The service worker: the page's address and every file with its contents' hash, under a
// build name made from them.
const kept = [...files, ...Object.keys(icons)];
const digest = createHash('sha256');
const sha256 = (name) => createHash('sha256').update(readFileSync(join(folder, name))).digest('hex');
const list = [{path: './', sha256: sha256('index.html')},
              ...kept.map((name) => ({path: name, sha256: sha256(name)}))];
for (const file of list) digest.update(file.path + '\0' + file.sha256 + '\0');
const worker = readFileSync(join(here, 'service_worker.js'), 'utf8')
  .replace('@VERSION@', digest.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(list));
writeFileSync(join(folder, 'service-worker.js'), worker);

// ---- Compressed copies of what compresses; fonts and PNGs already are.
const kCompressible = /\.(html|js|css|wasm|svg|webmanifest|txt)$/;
for (const name of [...kept, 'service-worker.js']) {
  if (!kCompressible.test(name)) continue;
  const content = readFileSync(join(folder, name));
  const gzip = gzipSync(content, {level: 9});
  const brotli = brotliCompressSync(content, {
    params: {[constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: content.length},
  });
  rmSync(join(folder, name + '.gz'), {force: true});
  rmSync(join(folder, name + '.br'), {force: true});
  if (gzip.length < content.length) writeFileSync(join(folder, name + '.gz'), gzip);
  if (brotli.length < content.length) writeFileSync(join(folder, name + '.br'), brotli);
}
