// Chromium with a profile of its own, the page served from the build folder as a strict host
// serves it, and a tab on it that keeps what the page says on its console and throws.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { serve } from '../../../scripts/web-serve.mjs';
import { FrameWatch } from './frames.mjs';
import { canvasGeometry, FRAME_COUNT } from './geometry.mjs';
import { keyEvents } from './keys.mjs';
import { installFrameWatch } from './page-watch.mjs';

const REPOSITORY = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
// CTest names the folders; run by hand, the tests take them from the work tree.
export const DIST_DIR = process.env.TOLMARIN_WEB_DIST ?? join(REPOSITORY, 'dist/web');
export const ASSETS_DIR = process.env.TOLMARIN_ASSETS_DIR ?? join(REPOSITORY, 'assets');
const CHROMIUM = '/usr/bin/chromium';
const FIXTURES_DIR = join(REPOSITORY, 'tests/web/fixtures');
// Where the tests serve the reference frames beside the page, and pages of their own.
const REFERENCE_PREFIX = 'reference/';
const HIGH_DENSITY_FOLDER = '2x/';
export const FIXTURES_PREFIX = 'fixtures/';

// What course platforms send: scripts only from the site itself, WebAssembly allowed, and no
// inline script or style. Every page the tests open is served under it.
export const STRICT_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
export const STRICT_HOST = { headers: { 'Content-Security-Policy': STRICT_POLICY } };

// Quiet and reproducible: no sandbox as root, no GPU, no traffic of Chromium's own.
const BROWSER_FLAGS = [
  '--headless=new',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
const ROOT_FLAGS = ['--no-sandbox'];

// Room around the canvas and its caption.
export const VIEWPORT = { width: 800, height: 600 };
// How often the in-page watch copies the canvas: several times within the shortest gap a look
// allows.
export const WATCH_POLL_MS = 8;
const LOAD_TIMEOUT_MS = 15000;

// Chromium's helpers may still be writing to the profile as the browser exits.
const REMOVE_PROFILE = { recursive: true, force: true, maxRetries: 5, retryDelay: 200 };

// A browser with a fresh profile in a temporary folder, removed by close().
export async function launchBrowser() {
  const profile = await mkdtemp(join(tmpdir(), 'tolmarin-chromium-'));
  try {
    const runningAsRoot = process.getuid?.() === 0;
    const browser = await puppeteer.launch({
      executablePath: CHROMIUM,
      // The flag list says headless itself, so puppeteer adds none of its own.
      headless: false,
      userDataDir: profile,
      defaultViewport: null,
      args: [...BROWSER_FLAGS, ...(runningAsRoot ? ROOT_FLAGS : [])],
    });
    return {
      browser,
      async close() {
        await browser.close().catch(() => {});
        await rm(profile, REMOVE_PROFILE);
      },
    };
  } catch (error) {
    await rm(profile, REMOVE_PROFILE);
    throw error;
  }
}

// A browser and the page's server, with the reference frames under /reference/ and the tests' own
// pages under /fixtures/. `host` is the host the server plays (see web-serve.mjs), the strict one
// unless said otherwise; `dist` the folder it serves as the site.
export async function startSession({ host = STRICT_HOST, dist = DIST_DIR } = {}) {
  const server = await serve(dist, 0, {
    [`/${REFERENCE_PREFIX}`]: ASSETS_DIR,
    [`/${FIXTURES_PREFIX}`]: FIXTURES_DIR,
  }, host);
  try {
    const browser = await launchBrowser();
    return {
      browser: browser.browser,
      url: server.url,
      // Stops serving: the site is gone, as for a visitor without a connection.
      stopServing: () => server.close(),
      // The reference frames' telling pixels by scale, made by the first tab that needs them.
      references: new Map(),
      async close() {
        await browser.close();
        await server.close();
      },
    };
  } catch (error) {
    await server.close();
    throw error;
  }
}

// The scale of the program a page at device pixel ratio `dpr` loads.
export function programScale(dpr) {
  return dpr > 1 ? 2 : 1;
}

// A tab on the page, watched from the document's start: at device pixel ratio `dpr` (the program's
// `scale` by default), in a viewport of `viewport` CSS pixels, with a touch screen if `touch`, as a
// phone's or tablet's browser lays pages out if `mobile`.
export class Viewer {
  problems = [];

  constructor(session, page, scale) {
    this.session = session;
    this.page = page;
    this.scale = scale;
    this.geometry = canvasGeometry(scale);
    this.watch = new FrameWatch(page);
    page.on('console', (message) => {
      if (message.type() === 'error') this.problems.push(`console error: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.problems.push(`page error: ${error.message}`));
    page.on('response', (response) => {
      if (response.status() >= 400) this.problems.push(`HTTP ${response.status()}: ${response.url()}`);
    });
  }

  static async open(session, { scale = 1, dpr = scale, viewport = VIEWPORT, touch = false, mobile = false } = {}) {
    const page = await session.browser.newPage();
    const viewer = new Viewer(session, page, programScale(dpr));
    try {
      // Input goes straight to the protocol, so that a test can send it without waiting for each
      // event to be taken in.
      viewer.input = await page.createCDPSession();
      await page.setViewport({ ...viewport, deviceScaleFactor: dpr, hasTouch: touch, isMobile: mobile });
      await page.evaluateOnNewDocument(installFrameWatch, {
        pollMs: WATCH_POLL_MS,
        stopAfterFirstContent: false,
        border: viewer.geometry.border,
      });
      await viewer.goto();
      return viewer;
    } catch (error) {
      await page.close().catch(() => {});
      throw error;
    }
  }

  // Loads the page afresh, as a new tab would.
  async goto() {
    await this.page.goto(this.session.url, { waitUntil: 'load', timeout: LOAD_TIMEOUT_MS });
    await this.afterLoad();
  }

  // Once the page has loaded (also after it reloaded itself): where the canvas is, and the
  // references the watch matches against.
  async afterLoad() {
    await this.page.waitForSelector('#canvas', { timeout: LOAD_TIMEOUT_MS });
    await this.page.bringToFront();
    await this.measureCanvas();
    const { border, width, height, visibleColumns, visibleRows } = this.geometry;
    this.referenceBase =
      `${this.session.url}${REFERENCE_PREFIX}${this.scale === 2 ? HIGH_DENSITY_FOLDER : ''}`;
    // Picking the telling pixels takes seconds; the session keeps them for its later tabs.
    this.references = this.session.references.get(this.scale);
    if (!this.references) {
      this.references = await this.page.evaluate(
        (options) => window.__frameWatch.decodeReferences(options),
        {
          base: this.referenceBase,
          scale: this.scale,
          frameCount: FRAME_COUNT,
          visibleColumns,
          visibleRows,
        },
      );
      this.session.references.set(this.scale, this.references);
    }
    await this.page.evaluate((options) => window.__frameWatch.useReferences(options), {
      ...this.references,
      border,
      canvasWidth: width,
      canvasHeight: height,
      visibleColumns,
    });
    this.watch.useReferences(this.references);
  }

  // Where the canvas is on the page, in CSS pixels.
  async measureCanvas() {
    this.canvasBox = await this.page.$eval('#canvas', (canvas) => {
      const r = canvas.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    });
    return this.canvasBox;
  }

  // Window (canvas device) pixel `point` in the page's CSS pixels, however large the page shows the
  // canvas.
  toPage(point) {
    const { x, y, width, height } = this.canvasBox;
    return {
      x: x + (point.x * width) / this.geometry.width,
      y: y + (point.y * height) / this.geometry.height,
    };
  }

  // A tap at window pixel `point`.
  async tap(point) {
    const p = this.toPage(point);
    await this.page.touchscreen.tap(p.x, p.y);
  }

  // Whether the program runs: the page says so once main has drawn its first frame.
  waitUntilStarted(timeoutMs) {
    return this.page.waitForFunction(() => document.documentElement.dataset.state === 'running',
      { timeout: timeoutMs });
  }

  async moveTo(point) {
    const p = this.toPage(point);
    await this.page.mouse.move(p.x, p.y);
  }

  // A press and release of the left button where the pointer is.
  async click() {
    await this.page.mouse.down();
    await this.page.mouse.up();
  }

  // Rests the pointer on window pixel `point` once the run has begun (the start values override
  // what input set while the frames load) and waits out the frame under way, so that the frames
  // then come at the pointer's pace. The slot seen last, or null if the run stopped or never began.
  async runAt(point, timeoutMs) {
    let shown = await this.watch.waitUntilRunning(timeoutMs);
    if (shown === null) return null;
    await this.moveTo(point);
    for (let change = 0; change < 2 && shown !== null; ++change) {
      shown = await this.watch.waitForSlotOtherThan(shown, timeoutMs);
    }
    return shown;
  }

  // Types key `name` (see keys.mjs) into whatever has the focus, with the modifier keys `held`.
  async type(name, held = []) {
    for (const event of keyEvents(name, held)) await this.input.send('Input.dispatchKeyEvent', event);
  }

  // Whether the element is rendered (not hidden, not display: none).
  visible(selector) {
    return this.page.evaluate((s) => {
      const element = document.querySelector(s);
      return element !== null && element.checkVisibility({ visibilityProperty: true });
    }, selector);
  }

  problemReport() {
    return this.problems.join('\n');
  }

  async close() {
    await this.page.close().catch(() => {});
  }
}

// Runs `body` with a viewer and closes it after; a test's last check is that the page reported no
// error on its console and threw none. A failure also tells what the page reported.
export async function withViewer(session, options, body) {
  const viewer = await Viewer.open(session, options);
  try {
    await body(viewer);
  } catch (error) {
    if (viewer.problems.length > 0) {
      error.message += `\nthe page also reported:\n${viewer.problemReport()}`;
    }
    throw error;
  } finally {
    await viewer.close();
  }
  if (viewer.problems.length > 0) {
    throw new Error(`the page reported problems:\n${viewer.problemReport()}`);
  }
}
