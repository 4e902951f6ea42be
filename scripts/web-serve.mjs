#!/usr/bin/env node
// Serves a folder over HTTP on 127.0.0.1, gzipped where the browser takes it, so the browser
// build can be tried with `node scripts/web-serve.mjs dist/web` (a page that loads WebAssembly
// will not run from file://). The browser tests and benchmark import serve() and start it
// in-process on a free port.
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { gzip } from 'node:zlib';

const LOOPBACK = '127.0.0.1';
const DEFAULT_PORT = 8080;
const INDEX_FILE = 'index.html';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};
const FALLBACK_TYPE = 'application/octet-stream';
// JPEG and PNG are compressed already: gzip would only cost time.
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.wasm', '.css', '.json', '.svg', '.txt']);

const gzipAsync = promisify(gzip);

class HttpError extends Error {
  constructor(status) {
    super(String(status));
    this.status = status;
  }
}

// True when the Accept-Encoding header takes gzip with a weight above zero.
function acceptsGzip(header) {
  if (!header) return false;
  return header.split(',').some((entry) => {
    const [coding, ...params] = entry.trim().toLowerCase().split(';');
    if (coding.trim() !== 'gzip' && coding.trim() !== '*') return false;
    const weight = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return weight === undefined || Number(weight.slice(2)) > 0;
  });
}

// The segments of a request path, percent-decoded before anything is judged, so that an encoded
// "..", slash or backslash cannot walk out of the folder. The raw path is read rather than a
// parsed URL's, which would quietly drop a literal "..".
function pathSegments(requestUrl) {
  const rawPath = requestUrl.split(/[?#]/, 1)[0];
  let pathname;
  try {
    pathname = decodeURIComponent(rawPath);
  } catch {
    throw new HttpError(400);
  }
  if (!pathname.startsWith('/') || pathname.includes('\0')) throw new HttpError(400);
  const segments = pathname.split(/[/\\]/).filter((s) => s !== '' && s !== '.');
  if (segments.includes('..')) throw new HttpError(403);
  return segments;
}

// A mount is a URL prefix and the folder it maps to; the longest matching prefix wins.
function findMount(mounts, segments) {
  for (const mount of mounts) {
    const prefix = mount.segments;
    if (prefix.every((s, i) => segments[i] === s)) {
      return { root: mount.root, rest: segments.slice(prefix.length) };
    }
  }
  throw new HttpError(404);
}

// The file a request names, with its realpath inside the mount's folder (a symlink may not lead
// out of it), or an HttpError.
async function resolveFile(root, rest) {
  let file = join(root, ...rest);
  let info;
  try {
    info = await stat(file);
    if (info.isDirectory()) {
      file = join(file, INDEX_FILE);
      info = await stat(file);
    }
  } catch {
    throw new HttpError(404);
  }
  if (!info.isFile()) throw new HttpError(404);
  const real = await realpath(file);
  if (real !== root && !real.startsWith(root + sep)) throw new HttpError(403);
  return { file: real, info };
}

// Compressed bytes by file, kept while the file's size and time stay the same.
class GzipCache {
  #entries = new Map();

  async get(file, info, bytes) {
    const key = `${info.size}:${info.mtimeMs}`;
    const entry = this.#entries.get(file);
    if (entry && entry.key === key) return entry.bytes;
    const compressed = await gzipAsync(bytes);
    this.#entries.set(file, { key, bytes: compressed });
    return compressed;
  }
}

function sendError(response, status) {
  const body = `${status}\n`;
  response.writeHead(status, {
    'Content-Type': 'text/plain; charset=utf-8',
    'Content-Length': Buffer.byteLength(body),
  });
  response.end(body);
}

async function handle(request, response, mounts, cache) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.setHeader('Allow', 'GET, HEAD');
    throw new HttpError(405);
  }
  const { root, rest } = findMount(mounts, pathSegments(request.url));
  const { file, info } = await resolveFile(root, rest);
  const extension = extname(file).toLowerCase();
  let body = await readFile(file);
  const headers = {
    'Content-Type': CONTENT_TYPES[extension] ?? FALLBACK_TYPE,
    // A rebuilt page shows on the next load.
    'Cache-Control': 'no-cache',
  };
  if (COMPRESSIBLE.has(extension)) {
    headers.Vary = 'Accept-Encoding';
    if (acceptsGzip(request.headers['accept-encoding'])) {
      body = await cache.get(file, info, body);
      headers['Content-Encoding'] = 'gzip';
    }
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

async function mountOf(prefix, folder) {
  return {
    segments: prefix.split('/').filter((s) => s !== ''),
    root: await realpath(resolve(folder)),
  };
}

// Serves `folder` at / and each folder of `extraRoutes` ({'/prefix/': folder}) under its prefix.
// Port 0 takes a free port. Resolves to {url, close}, url ending in "/".
export async function serve(folder, port = 0, extraRoutes = {}) {
  const mounts = [await mountOf('/', folder)];
  for (const [prefix, extra] of Object.entries(extraRoutes)) {
    mounts.push(await mountOf(prefix, extra));
  }
  mounts.sort((a, b) => b.segments.length - a.segments.length);
  const cache = new GzipCache();
  const server = createServer((request, response) => {
    handle(request, response, mounts, cache).catch((error) => {
      if (response.headersSent) {
        response.destroy();
      } else {
        sendError(response, error instanceof HttpError ? error.status : 500);
      }
    });
  });
  await new Promise((resolveListen, rejectListen) => {
    server.once('error', rejectListen);
    server.listen(port, LOOPBACK, resolveListen);
  });
  const url = `http://${LOOPBACK}:${server.address().port}/`;
  const close = () =>
    new Promise((resolveClose) => {
      server.close(() => resolveClose());
      server.closeAllConnections();
    });
  return { url, close };
}

async function main(args) {
  const [folder, portText] = args;
  if (!folder || args.length > 2) {
    console.error('usage: node scripts/web-serve.mjs <folder> [port]');
    process.exit(2);
  }
  const requested = portText === undefined ? 0 : Number(portText);
  if (!Number.isInteger(requested) || requested < 0 || requested > 65535) {
    console.error(`not a port: ${portText}`);
    process.exit(2);
  }
  const { url } = await serve(folder, requested === 0 ? DEFAULT_PORT : requested);
  console.log(`Serving ${folder} at ${url}`);
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  main(process.argv.slice(2)).catch((error) => {
    console.error(error.message);
    process.exit(1);
  });
}
