// The browser build's figures beside their limits: how soon the page shows its still first frame
// on a slow link and the program's first frame on a fast one, whether the program's frame takes the
// still's place without a change, how many bytes a first visit costs, and how much CPU Chromium
// spends playing it against a minimal page that only draws the frames. It reports; it is not a
// test, and exits 0 whatever the figures.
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
  programScale,
  STRICT_HOST,
} from '../../tests/web/support/index.mjs';

const BENCH_DIR = dirname(fileURLToPath(import.meta.url));

const FIRST_FRAME_LIMIT_MS = 300;
const SLOW_STILL_LIMIT_MS = 1000;
const TRANSFER_LIMITS_BYTES = { 1: 1.2e6, 2: 3.5e6 };
const CPU_RATIO_LIMIT = 1.2;
// The program's frame is the still's very pixels.
const HANDOVER_LIMIT = 0;

// A slow mobile link: 1.6 Mbit/s either way, 150 ms from request to response.
const SLOW_LINK = {
  offline: false,
  latency: 150,
  downloadThroughput: 1.6e6 / 8,
  uploadThroughput: 1.6e6 / 8,
};
const FIRST_FRAME_NAVIGATIONS = 7;
const SLOW_NAVIGATIONS = 3;
// The in-page watch looks this often: as often as nested timers run.
const WATCH_POLL_MS = 4;
const CPU_ROUNDS = 5;
const CPU_SPAN_MS = 10000;
// After loading: the frames are decoded by then, so what is measured is playing.
const CPU_SETTLE_MS = 3000;
// Two looks at the canvas this far apart tell whether it is playing.
const PLAYING_CHECK_MS = 300;
const NAVIGATION_TIMEOUT_MS = 15000;
const SLOW_NAVIGATION_TIMEOUT_MS = 60000;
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

// A tab as a first visit sees the page: past the service worker an earlier tab registered, and
// with the browser's cache off; over `link` if given, and with the in-page watch if `watch`.
async function newTab(browser, dpr, { link = null, watch = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ ...VIEWPORT, deviceScaleFactor: dpr });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.setBypassServiceWorker', { bypass: true });
  if (link) await cdp.send('Network.emulateNetworkConditions', link);
  if (!watch) return { page, cdp };
  await page.evaluateOnNewDocument(installFrameWatch, {
    pollMs: WATCH_POLL_MS,
    stopAfterFirstContent: false,
    border: canvasGeometry(programScale(dpr)).border,
  });
  return { page, cdp };
}

// From the start of the navigation, by the page's own clock: when the still first frame was drawn,
// and, unless only the still is asked for, when the program's first frame was, with how it
// differs from the still and whether the canvas went blank in between.
async function visit(browser, url, { dpr = 1, link = null, stillOnly = false } = {}) {
  const { page } = await newTab(browser, dpr, { link, watch: true });
  const timeout = link ? SLOW_NAVIGATION_TIMEOUT_MS : NAVIGATION_TIMEOUT_MS;
  try {
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout });
    await page.waitForFunction(
      (still) => document.documentElement.dataset[still ? 'still' : 'state'] === (still ? 'shown' : 'running'),
      { timeout, polling: WATCH_POLL_MS }, stillOnly);
    const handover = await page.evaluate(() => window.__frameWatch.judgeHandover());
    const samples = await page.evaluate(() => window.__frameWatch.take());
    const shown = samples.findIndex((s) => s.kind === 'content');
    handover.blankSamples = shown < 0 ? 0 : samples.slice(shown).filter((s) => s.kind !== 'content').length;
    return handover;
  } finally {
    await page.close();
  }
}

async function measureFirstFrame(browser, url) {
  // Not counted: fills the server's gzip cache and the system's file cache.
  await visit(browser, url);
  const visits = [];
  for (let i = 0; i < FIRST_FRAME_NAVIGATIONS; ++i) visits.push(await visit(browser, url));
  return visits;
}

// What a first visit at `dpr` costs, counted by a server of its own (a fresh origin, which no
// service worker has seen): every response's status line, headers and body, until the page has
// its files kept for offline use, the service worker's fetches included. By path.
async function measureTransfer(browser, dpr) {
  const sent = [];
  const server = await serve(DIST_DIR, 0, {}, { ...STRICT_HOST, onResponse: (r) => sent.push(r) });
  const page = await browser.newPage();
  try {
    await page.setViewport({ ...VIEWPORT, deviceScaleFactor: dpr });
    await page.goto(server.url, { waitUntil: 'load', timeout: NAVIGATION_TIMEOUT_MS });
    await page.waitForFunction(() => document.documentElement.dataset.offline === 'ready',
      { timeout: NAVIGATION_TIMEOUT_MS });
    await page.waitForNetworkIdle({ timeout: NAVIGATION_TIMEOUT_MS });
  } finally {
    await page.close();
    await server.close();
  }
  return sent;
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
    const visits = await measureFirstFrame(browser.browser, server.url);
    const times = visits.map((v) => v.programAt);
    const firstFrame = median(times);
    rows.push([
      `navigation to the program's first frame, ratio 1, median of ${times.length}`,
      `${firstFrame.toFixed(1)} ms (min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)})`,
      `${FIRST_FRAME_LIMIT_MS} ms`,
      verdict(firstFrame <= FIRST_FRAME_LIMIT_MS),
    ]);
    rows.push([`  the still before it, median`, `${median(visits.map((v) => v.stillAt)).toFixed(1)} ms`, '', '']);

    const handovers = [...visits];
    for (const dpr of [1, 2]) {
      const stills = [];
      for (let i = 0; i < SLOW_NAVIGATIONS; ++i) {
        stills.push((await visit(browser.browser, server.url, { dpr, link: SLOW_LINK, stillOnly: true })).stillAt);
      }
      const still = median(stills);
      rows.push([
        `slow link, ratio ${dpr}: navigation to the still, median of ${stills.length}`,
        `${still.toFixed(0)} ms (${stills.map((t) => t.toFixed(0)).join(', ')})`,
        `${SLOW_STILL_LIMIT_MS} ms`,
        verdict(still <= SLOW_STILL_LIMIT_MS),
      ]);
      const full = await visit(browser.browser, server.url, { dpr, link: SLOW_LINK });
      handovers.push(full);
      rows.push([`  and to the program's first frame, once`, `${(full.programAt / 1000).toFixed(2)} s`, '', '']);
    }

    // Every visit above, at both ratios: the program's first frame against the still it replaced.
    const worst = Math.max(...handovers.map((h) => (h.sameSize ? h.largest : Infinity)));
    const differing = Math.max(...handovers.map((h) => h.differing ?? Infinity));
    const moved = handovers.filter((h) => !h.sameBox).length;
    const blank = handovers.reduce((sum, h) => sum + h.blankSamples, 0);
    rows.push([
      `program's first frame against the still, ${handovers.length} visits: largest difference`,
      `${worst} (${differing} pixels differ; canvas moved ${moved} times; ${blank} blank looks)`,
      `${HANDOVER_LIMIT}`,
      verdict(worst <= HANDOVER_LIMIT && moved === 0 && blank === 0),
    ]);

    for (const dpr of [1, 2]) {
      const sent = await measureTransfer(browser.browser, dpr);
      const bytes = sent.reduce((sum, r) => sum + r.bytes, 0);
      const files = [...new Set(sent.filter((r) => r.status === 200).map((r) => r.path))];
      const plain = files.reduce((sum, path) => sum + plainSize(path), 0);
      const revalidated = sent.filter((r) => r.status === 304).length;
      rows.push([
        `transfer of a first visit at ratio ${dpr}, gzip, until kept offline`,
        `${megabytes(bytes)} (plain ${megabytes(plain)})`,
        megabytes(TRANSFER_LIMITS_BYTES[dpr]),
        verdict(bytes <= TRANSFER_LIMITS_BYTES[dpr]),
      ]);
      rows.push([`  ${files.length} files sent whole, ${revalidated} revalidated (304)`, '', '', '']);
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
