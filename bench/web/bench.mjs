// The browser build's figures beside their limits: how soon the page shows its first frame, how
// many bytes it needs, and how much CPU Chromium spends playing it against a minimal page that
// only draws the frames. It reports; it is not a test, and exits 0 whatever the figures.
//
// Run after `make web`, with the browser tests' packages installed (tests/web/install.sh):
//   node bench/web/bench.mjs
// It takes about three minutes; keep the machine otherwise quiet.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

import { serve } from '../../scripts/web-serve.mjs';
import {
  ASSETS_DIR,
  canvasGeometry,
  DIST_DIR,
  installFrameWatch,
  launchBrowser,
} from '../../tests/web/support/index.mjs';

const BENCH_DIR = dirname(fileURLToPath(import.meta.url));

const FIRST_FRAME_LIMIT_MS = 300;
const TRANSFER_LIMITS_BYTES = { 1: 1.2e6, 2: 3.5e6 };
const CPU_RATIO_LIMIT = 1.2;

const FIRST_FRAME_NAVIGATIONS = 7;
// The in-page watch looks this often for the first frame: as often as nested timers run.
const FIRST_FRAME_POLL_MS = 4;
const CPU_ROUNDS = 5;
const CPU_SPAN_MS = 10000;
// After loading: the frames are decoded by then, so what is measured is playing.
const CPU_SETTLE_MS = 3000;
// Two looks at the canvas this far apart tell whether it is playing.
const PLAYING_CHECK_MS = 300;
const NAVIGATION_TIMEOUT_MS = 15000;
const VIEWPORT = { width: 800, height: 600 };
const BYTES_PER_MEGABYTE = 1e6;

const CLOCK_TICKS_PER_SECOND = Number(execFileSync('getconf', ['CLK_TCK']).toString());

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// CPU ticks (user + system) of `root` and every process below it, by pid.
function treeTicks(root) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;  // gone meanwhile
    }
    // The name in parentheses may hold spaces; the fields after it start with the state.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const pid = Number(entry);
    parents.set(pid, Number(fields[1]));
    ticks.set(pid, Number(fields[11]) + Number(fields[12]));
  }
  const tree = new Map();
  for (const pid of ticks.keys()) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === root) {
        tree.set(pid, ticks.get(pid));
        break;
      }
    }
  }
  return tree;
}

// CPU seconds the process tree spent between two treeTicks; a process that started in between
// counts whole.
function cpuSecondsBetween(before, after) {
  let ticks = 0;
  for (const [pid, t] of after) ticks += t - (before.get(pid) ?? 0);
  return ticks / CLOCK_TICKS_PER_SECOND;
}

async function newTab(browser, scale) {
  const page = await browser.newPage();
  await page.setViewport({ ...VIEWPORT, deviceScaleFactor: scale });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  return { page, cdp };
}

// Milliseconds from navigation start to the first frame on the canvas, by the page's own clock.
async function firstFrameTime(browser, url) {
  const { page } = await newTab(browser, 1);
  try {
    await page.evaluateOnNewDocument(installFrameWatch, {
      pollMs: FIRST_FRAME_POLL_MS,
      stopAfterFirstContent: true,
      border: canvasGeometry(1).border,
    });
    await page.goto(url, { waitUntil: 'load', timeout: NAVIGATION_TIMEOUT_MS });
    await page.waitForFunction(() => window.__frameWatch.first() !== null, {
      timeout: NAVIGATION_TIMEOUT_MS,
    });
    return await page.evaluate(() => window.__frameWatch.first().t);
  } finally {
    await page.close();
  }
}

async function measureFirstFrame(browser, url) {
  // Not counted: fills the server's gzip cache and the system's file cache.
  await firstFrameTime(browser, url);
  const times = [];
  for (let i = 0; i < FIRST_FRAME_NAVIGATIONS; ++i) times.push(await firstFrameTime(browser, url));
  return times;
}

// What loading the page at `scale` takes over the network, as the browser counts it (the bytes
// received, response headers included), by path.
async function measureTransfer(browser, url, scale) {
  const { page, cdp } = await newTab(browser, scale);
  const requests = new Map();
  cdp.on('Network.responseReceived', ({ requestId, response }) => {
    const headers = Object.fromEntries(
      Object.entries(response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    requests.set(requestId, {
      path: new URL(response.url).pathname,
      encoding: headers['content-encoding'] ?? 'identity',
    });
  });
  const finished = new Map();
  cdp.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
    finished.set(requestId, encodedDataLength);
  });
  try {
    await page.evaluateOnNewDocument(installFrameWatch, {
      pollMs: FIRST_FRAME_POLL_MS,
      stopAfterFirstContent: true,
      border: canvasGeometry(scale).border,
    });
    await page.goto(url, { waitUntil: 'load', timeout: NAVIGATION_TIMEOUT_MS });
    await page.waitForFunction(() => window.__frameWatch.first() !== null, {
      timeout: NAVIGATION_TIMEOUT_MS,
    });
    await page.waitForNetworkIdle({ timeout: NAVIGATION_TIMEOUT_MS });
  } finally {
    await page.close();
  }
  return [...requests].map(([id, r]) => ({ ...r, bytes: finished.get(id) ?? 0 }));
}

// The page's own files among the requests: the document, the program's script and its module.
function pageFiles(requests) {
  return requests.filter((r) => r.path === '/' || /\/tolmarin(-2x)?\.(js|wasm)$/.test(r.path));
}

function plainSize(path) {
  const file = path === '/' ? 'index.html' : path.slice(1);
  return statSync(join(DIST_DIR, file)).size;
}

// Whether the canvas changes over a short look, read by copying it as the tests do.
async function playing(page) {
  const look = () =>
    page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      const copy = new OffscreenCanvas(canvas.width, canvas.height).getContext('2d');
      copy.drawImage(canvas, 0, 0);
      const data = copy.getImageData(0, 0, canvas.width, canvas.height).data;
      let sum = 0;
      for (let i = 0; i < data.length; i += 97) sum = (sum * 31 + data[i]) % 1000000007;
      return sum;
    });
  const before = await look();
  await sleep(PLAYING_CHECK_MS);
  return (await look()) !== before;
}

// Seconds of `names` among the page's own performance metrics.
async function pageMetrics(cdp, names) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return Object.fromEntries(names.map((n) => [n, metrics.find((m) => m.name === n)?.value ?? 0]));
}

// While `url` plays in the browser's only tab: the CPU seconds a second that the whole browser
// spends, and the share of the time the page's main thread runs tasks and script, which tells
// the page's own work from the browser's.
async function cpuWhilePlaying(browser, url) {
  const { page, cdp } = await newTab(browser, 1);
  for (const other of await browser.pages()) {
    if (other !== page) await other.close();
  }
  const metricNames = ['TaskDuration', 'ScriptDuration'];
  try {
    await cdp.send('Performance.enable');
    await page.goto(url, { waitUntil: 'load', timeout: NAVIGATION_TIMEOUT_MS });
    await sleep(CPU_SETTLE_MS);
    if (!(await playing(page))) throw new Error(`${url} is not playing`);
    const root = browser.process().pid;
    const before = treeTicks(root);
    const metricsBefore = await pageMetrics(cdp, metricNames);
    const started = performance.now();
    await sleep(CPU_SPAN_MS);
    const after = treeTicks(root);
    const metricsAfter = await pageMetrics(cdp, metricNames);
    const seconds = (performance.now() - started) / 1000;
    return {
      browser: cpuSecondsBetween(before, after) / seconds,
      tasks: (metricsAfter.TaskDuration - metricsBefore.TaskDuration) / seconds,
      script: (metricsAfter.ScriptDuration - metricsBefore.ScriptDuration) / seconds,
    };
  } finally {
    await page.close();
  }
}

async function measureCpu(browser, pages) {
  const shares = Object.fromEntries(Object.keys(pages).map((name) => [name, []]));
  const names = Object.keys(pages);
  for (let round = 0; round < CPU_ROUNDS; ++round) {
    // Each page goes first in turn, so that neither always inherits the other's leftovers.
    const order = round % 2 ? [...names].reverse() : names;
    for (const name of order) shares[name].push(await cpuWhilePlaying(browser, pages[name]));
  }
  return shares;
}

// Rows of [what, figure, limit, verdict]; verdict is 'met', 'MISSED' or empty.
function printTable(rows) {
  const header = ['figure', 'measured', 'limit', ''];
  const widths = header.map((_, c) => Math.max(...[header, ...rows].map((r) => r[c].length)));
  const line = (cells) => cells.map((cell, c) => cell.padEnd(widths[c])).join('  ').trimEnd();
  console.log(line(header));
  console.log(line(widths.map((w) => '-'.repeat(w))));
  for (const row of rows) console.log(line(row));
}

const verdict = (met) => (met ? 'met' : 'MISSED');
const megabytes = (bytes) => `${(bytes / BYTES_PER_MEGABYTE).toFixed(3)} MB`;
const percent = (share) => `${(share * 100).toFixed(1)} %`;

async function main() {
  const server = await serve(DIST_DIR, 0, {
    '/minimal/': BENCH_DIR,
    '/minimal/frames/': ASSETS_DIR,
  });
  const browser = await launchBrowser();
  const rows = [];
  try {
    const times = await measureFirstFrame(browser.browser, server.url);
    const firstFrame = median(times);
    rows.push([
      `navigation to first frame, median of ${times.length}`,
      `${firstFrame.toFixed(1)} ms (min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)})`,
      `${FIRST_FRAME_LIMIT_MS} ms`,
      verdict(firstFrame <= FIRST_FRAME_LIMIT_MS),
    ]);

    for (const scale of [1, 2]) {
      const requests = await measureTransfer(browser.browser, server.url, scale);
      const files = pageFiles(requests);
      const gzipped = files.reduce((sum, r) => sum + r.bytes, 0);
      const plain = files.reduce((sum, r) => sum + plainSize(r.path), 0);
      const encodings = [...new Set(files.map((r) => r.encoding))].join(', ');
      rows.push([
        `transfer at ratio ${scale}: ${files.map((r) => r.path).join(' ')} (${encodings})`,
        `${megabytes(gzipped)} (plain ${megabytes(plain)})`,
        megabytes(TRANSFER_LIMITS_BYTES[scale]),
        verdict(gzipped <= TRANSFER_LIMITS_BYTES[scale]),
      ]);
      const others = requests.filter((r) => !files.includes(r));
      if (others.length > 0) {
        rows.push([
          `  other requests at ratio ${scale}: ${others.map((r) => r.path).join(' ')}`,
          megabytes(others.reduce((sum, r) => sum + r.bytes, 0)),
          '',
          '',
        ]);
      }
    }

    const shares = await measureCpu(browser.browser, {
      ours: server.url,
      minimal: `${server.url}minimal/minimal.html`,
    });
    const share = (name, key) => shares[name].map((m) => m[key]);
    const describe = (list) => `${percent(median(list))} of a core (${list.map(percent).join(', ')})`;
    for (const [name, what] of [['ours', 'this page'], ['minimal', 'minimal page']]) {
      rows.push([`browser CPU playing, ${what}, median of ${CPU_ROUNDS}`, describe(share(name, 'browser')), '', '']);
      rows.push([
        `  its main thread: tasks, of which script`,
        `${percent(median(share(name, 'tasks')))}, ${percent(median(share(name, 'script')))}`,
        '',
        '',
      ]);
    }
    const ratio = median(share('ours', 'browser')) / median(share('minimal', 'browser'));
    rows.push([
      'browser CPU, this page / minimal page',
      ratio.toFixed(2),
      CPU_RATIO_LIMIT.toFixed(2),
      verdict(ratio <= CPU_RATIO_LIMIT),
    ]);
  } finally {
    await browser.close();
    await server.close();
  }
  printTable(rows);
}

await main();
