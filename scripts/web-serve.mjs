#!/usr/bin/env node
// Serves a folder over HTTP on 127.0.0.1, gzipped where the browser takes it and revalidated by
// ETag, so the browser build can be tried with `node scripts/web-serve.mjs dist/web` (a page that
// loads WebAssembly will not run from file://). The browser tests and benchmark import serve() and
// start it in-process on a free port, with the headers and types of the host they play.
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
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};
const FALLBACK_TYPE = 'application/octet-stream';
// JPEG and PNG are compressed already: gzip would only cost time.
const COMPRESSIBLE = new Set([
  '.html', '.js', '.mjs', '.wasm', '.css', '.json', '.webmanifest', '.svg', '.txt',
]);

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

// One tag per version of a file and per coding, so that a cache revalidates what it holds.
function entityTag(info, coding) {
  return `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}-${coding}"`;
}

// True when the If-None-Match header names `tag` (or any tag, as "*").
function matchesTag(header, tag) {
  if (!header) return false;
  return header.split(',').some((entry) => {
    const candidate = entry.trim().replace(/^W\//, '');
    return candidate === '*' || candidate === tag;
  });
}

function sendError(response, status) {
  const body = `${status}\n`;
  response.setHeader('Content-Type', 'text/plain; charset=utf-8');
  response.setHeader('Content-Length', Buffer.byteLength(body));
  response.writeHead(status);
  response.end(body);
}

async function handle(request, response, mounts, cache, host) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.setHeader('Allow', 'GET, HEAD');
    throw new HttpError(405);
  }
  const { root, rest } = findMount(mounts, pathSegments(request.url));
  const { file, info } = await resolveFile(root, rest);
  const extension = extname(file).toLowerCase();
  const headers = {
    'Content-Type': host.types[extension] ?? CONTENT_TYPES[extension] ?? FALLBACK_TYPE,
    // A rebuilt page shows on the next load; an unchanged file costs a 304.
    'Cache-Control': 'no-cache',
    ...host.headers,
  };
  const gzipped = COMPRESSIBLE.has(extension) && acceptsGzip(request.headers['accept-encoding']);
  if (COMPRESSIBLE.has(extension)) headers.Vary = 'Accept-Encoding';
  headers.ETag = entityTag(info, gzipped ? 'gzip' : 'identity');
  let status = 304;
  let body = null;
  if (!matchesTag(request.headers['if-none-match'], headers.ETag)) {
    status = 200;
    body = await readFile(file);
    if (gzipped) {
      body = await cache.get(file, info, body);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
  }
  // Set one by one, so that the response can tell its headers when it is counted.
  for (const [name, value] of Object.entries(headers)) response.setHeader(name, value);
  response.writeHead(status);
  response.end(request.method === 'HEAD' || body === null ? undefined : body);
}

// The bytes a response put on the wire: its status line, the headers set here (Node's own Date
// and Connection lines aside, some 60 bytes) and its body.
function sentBytes(response, bodyBytes) {
  const head = Object.entries(response.getHeaders())
    .map(([name, value]) => `${name}: ${value}\r\n`)
    .join('');
  return Buffer.byteLength(`HTTP/1.1 ${response.statusCode} ${response.statusMessage}\r\n${head}\r\n`) +
    bodyBytes;
}

async function mountOf(prefix, folder) {
  return {
    segments: prefix.split('/').filter((s) => s !== ''),
    root: await realpath(resolve(folder)),
  };
}

// Serves `folder` at / and each folder of `extraRoutes` ({'/prefix/': folder}) under its prefix.
// Port 0 takes a free port. `host` plays a particular web host: `headers` go on every file's
// response (a Content-Security-Policy, say), `types` map extensions to other Content-Types, and
// `onResponse({path, status, bytes})` hears of every response sent. Resolves to {url, close},
// url ending in "/".
export async function serve(folder, port = 0, extraRoutes = {}, host = {}) {
  const hostSettings = { headers: {}, types: {}, onResponse: () => {}, ...host };
  const mounts = [await mountOf('/', folder)];
  for (const [prefix, extra] of Object.entries(extraRoutes)) {
    mounts.push(await mountOf(prefix, extra));
  }
  mounts.sort((a, b) => b.segments.length - a.segments.length);
  const cache = new GzipCache();
  const server = createServer((request, response) => {
    let bodyBytes = 0;
    const write = response.write.bind(response);
    const end = response.end.bind(response);
    const count = (chunk) => {
      if (chunk && typeof chunk !== 'function') bodyBytes += Buffer.byteLength(chunk);
    };
    response.write = (chunk, ...rest) => {
      count(chunk);
      return write(chunk, ...rest);
    };
    response.end = (chunk, ...rest) => {
      count(chunk);
      return end(chunk, ...rest);
    };
    response.on('finish', () => {
      hostSettings.onResponse({
        path: request.url.split(/[?#]/, 1)[0],
        status: response.statusCode,
        bytes: sentBytes(response, bodyBytes),
      });
    });
    handle(request, response, mounts, cache, hostSettings).catch((error) => {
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
