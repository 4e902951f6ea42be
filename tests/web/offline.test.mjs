// The page without a connection, once it has run with one: it opens again from what its service
// worker kept, "Start again" needs nothing from the network, and Chromium finds the page
// installable.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { REACTION_TIMEOUT_MS, startSession, withViewer } from './support/index.mjs';

const TEST_TIMEOUT_MS = 120000;
// Caching the program's files can take a while on a busy machine.
const KEPT_TIMEOUT_MS = 30000;

// Each test on a fresh origin, whose first visit is the page's first.
async function withFirstVisit(options, body) {
  const session = await startSession();
  try {
    await withViewer(session, options, async (viewer) => {
      await viewer.page.waitForFunction(() => document.documentElement.dataset.offline === 'ready',
        { timeout: KEPT_TIMEOUT_MS }).catch(() => assert.fail('the page never said it was kept for offline use'));
      await body(viewer, session);
    });
  } finally {
    await session.close();
  }
}

async function assertRunning(viewer, what) {
  assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, `not running ${what}`);
}

for (const scale of [1, 2]) {
  test(`after one visit the page opens and runs without a connection, at device pixel ratio ${scale}`, { timeout: TEST_TIMEOUT_MS }, () =>
    withFirstVisit({ scale }, async (viewer, session) => {
      await session.stopServing();
      await viewer.goto();
      await assertRunning(viewer, 'after reloading without the site');
      assert.equal(await viewer.page.evaluate(() => document.documentElement.dataset.state), 'running');
    }));
}

test('"Start again" starts the program again without a connection', { timeout: TEST_TIMEOUT_MS }, () =>
  withFirstVisit({}, async (viewer, session) => {
    await session.stopServing();
    await viewer.type('Escape');
    await viewer.page.waitForFunction(() => document.documentElement.dataset.state === 'ended',
      { timeout: REACTION_TIMEOUT_MS });
    await viewer.page.click('#restart');
    await assertRunning(viewer, 'after "Start again"');
  }));

test('Chromium finds the page installable', { timeout: TEST_TIMEOUT_MS }, () =>
  withFirstVisit({}, async (viewer) => {
    const { installabilityErrors } = await viewer.input.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { errors } = await viewer.input.send('Page.getAppManifest');
    assert.deepEqual(errors, [], 'the manifest has errors');
  }));
