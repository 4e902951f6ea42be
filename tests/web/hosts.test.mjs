// The page as web hosts serve it: under a strict Content-Security-Policy it runs with no console
// error; where the program cannot start it says why where the frame would be; a module sent with
// the wrong type still compiles, fetched once; inside another page's frame it leaves that page its
// focus until it is clicked or tabbed to, and Tab and Shift+Tab lead back out to that page.
import assert from 'node:assert/strict';
import { cp, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { serve } from '../../scripts/web-serve.mjs';
import {
  DIST_DIR,
  FIXTURES_PREFIX,
  keyEvents,
  REACTION_TIMEOUT_MS,
  STRICT_HOST,
  STRICT_POLICY,
  startSession,
  VIEWPORT,
  withViewer,
} from './support/index.mjs';

const TEST_TIMEOUT_MS = 120000;
// Long enough for the notice a page without its script shows, which waits for a slow script.
const NOTICE_TIMEOUT_MS = 10000;
const PROGRAM_MODULE = '/tolmarin.wasm';

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

// Records every policy violation the page meets, from the document's start.
function watchViolations() {
  window.__violations = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.__violations.push(`${event.violatedDirective} ${event.blockedURI}`);
  });
}

test('under a strict policy the page runs with no console error and no violation', { timeout: TEST_TIMEOUT_MS }, () =>
  withViewer(session, {}, async (viewer) => {
    await viewer.page.evaluateOnNewDocument(watchViolations);
    const response = await viewer.page.reload({ waitUntil: 'load' });
    assert.equal(response.headers()['content-security-policy'], STRICT_POLICY, 'the server sent no policy');
    await viewer.afterLoad();
    await viewer.waitUntilStarted(REACTION_TIMEOUT_MS);
    assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'the run never began');
    assert.deepEqual(await viewer.page.evaluate(() => window.__violations), []);
  }));

// A copy of the build without `missing`, removed again by the returned function.
async function distWithout(missing) {
  const folder = await mkdtemp(join(tmpdir(), 'tolmarin-dist-'));
  await cp(DIST_DIR, folder, { recursive: true, filter: (source) => !missing.some((m) => source.endsWith(m)) });
  return { folder, remove: () => rm(folder, { recursive: true, force: true }) };
}

// Hosts on which the program cannot start, and what the page must say there.
const FAILURES = [
  { name: 'the module is missing', missing: [PROGRAM_MODULE], says: /could not be loaded.*404/i },
  { name: 'the program\'s script is missing', missing: ['/tolmarin.js'], says: /could not be loaded/i },
  {
    name: 'the policy refuses WebAssembly',
    host: { headers: { 'Content-Security-Policy': "default-src 'self'; script-src 'self'" } },
    says: /cannot run here/i,
  },
  {
    name: 'the browser has no WebAssembly',
    before: () => { delete window.WebAssembly; },
    says: /no WebAssembly/i,
  },
  {
    name: 'the policy blocks every script',
    host: { headers: { 'Content-Security-Policy': "default-src 'self'; script-src 'none'" } },
    says: /script has not run/i,
  },
];

for (const row of FAILURES) {
  test(`where ${row.name}, the page says so where the frame would be`, { timeout: TEST_TIMEOUT_MS }, async () => {
    const dist = row.missing ? await distWithout(row.missing) : null;
    const server = await serve(dist?.folder ?? DIST_DIR, 0, {}, row.host ?? STRICT_HOST);
    const page = await session.browser.newPage();
    try {
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.setViewport({ ...VIEWPORT, deviceScaleFactor: 1 });
      if (row.before) await page.evaluateOnNewDocument(row.before);
      await page.goto(server.url, { waitUntil: 'load' });
      const notice = await page.waitForFunction(() => {
        const shown = [...document.querySelectorAll('.notice')].find((n) => n.checkVisibility({ visibilityProperty: true }));
        if (!shown) return null;
        const box = (e) => JSON.stringify(e.getBoundingClientRect());
        return { text: shown.innerText, inPlace: box(shown) === box(document.getElementById('stage')) };
      }, { timeout: NOTICE_TIMEOUT_MS }).then((handle) => handle.jsonValue())
        .catch(() => assert.fail('no notice showed'));
      assert.match(notice.text, row.says);
      assert.ok(notice.inPlace, 'the notice is not where the frame would be');
      assert.deepEqual(errors, [], 'the page threw');
    } finally {
      await page.close();
      await server.close();
      await dist?.remove();
    }
  });
}

test('a module sent as application/octet-stream compiles from its bytes, fetched once, with no console error', { timeout: TEST_TIMEOUT_MS }, async () => {
  const fetches = [];
  const server = await serve(DIST_DIR, 0, {}, {
    ...STRICT_HOST,
    types: { '.wasm': 'application/octet-stream' },
    onResponse: (r) => { if (r.path === PROGRAM_MODULE) fetches.push(r.status); },
  });
  const page = await session.browser.newPage();
  try {
    const problems = [];
    page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
    page.on('pageerror', (error) => problems.push(error.message));
    await page.setViewport({ ...VIEWPORT, deviceScaleFactor: 1 });
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => document.documentElement.dataset.state === 'running',
      { timeout: REACTION_TIMEOUT_MS });
    assert.deepEqual(problems, []);
    assert.deepEqual(fetches, [200], 'the module was not fetched exactly once');
  } finally {
    await page.close();
    await server.close();
  }
});

// The course page around the viewer: its field has the focus, the viewer is its frame.
async function openHostPage() {
  const page = await session.browser.newPage();
  const problems = [];
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  page.on('pageerror', (error) => problems.push(error.message));
  await page.setViewport({ ...VIEWPORT, deviceScaleFactor: 1 });
  await page.goto(`${session.url}${FIXTURES_PREFIX}host.html`, { waitUntil: 'load' });
  const frame = await (await page.$('#viewer')).contentFrame();
  await frame.waitForFunction(() => document.documentElement.dataset.state === 'running',
    { timeout: REACTION_TIMEOUT_MS });
  const cdp = await page.createCDPSession();
  const focus = async () => ({
    host: await page.evaluate(() => document.activeElement?.id ?? null),
    viewer: await frame.evaluate(() => document.activeElement?.id || null),
  });
  const type = async (name, held = []) => {
    for (const event of keyEvents(name, held)) await cdp.send('Input.dispatchKeyEvent', event);
  };
  return { page, frame, focus, type, problems };
}

test('inside another page\'s frame the program takes the focus only when clicked or tabbed to', { timeout: TEST_TIMEOUT_MS }, async () => {
  const host = await openHostPage();
  try {
    assert.deepEqual(await host.focus(), { host: 'notes', viewer: null }, 'the page took the focus on loading');
    await host.type('Tab');
    assert.deepEqual(await host.focus(), { host: 'viewer', viewer: 'canvas' }, 'Tab from the field');
    await host.page.click('#notes');
    assert.equal((await host.focus()).host, 'notes');
    const canvas = await host.frame.$('#canvas');
    await canvas.click();
    assert.deepEqual(await host.focus(), { host: 'viewer', viewer: 'canvas' }, 'a click on the canvas');
    assert.deepEqual(host.problems, []);
  } finally {
    await host.page.close();
  }
});

test('Tab and Shift+Tab lead from the canvas back to the page around it', { timeout: TEST_TIMEOUT_MS }, async () => {
  const host = await openHostPage();
  try {
    for (const [held, reached] of [[[], 'next'], [['Shift'], 'notes']]) {
      await host.frame.focus('#canvas');
      await host.type('Tab', held);
      assert.equal((await host.focus()).host, reached, `${[...held, 'Tab'].join('+')} from the canvas`);
    }
    assert.deepEqual(host.problems, []);
  } finally {
    await host.page.close();
  }
});
