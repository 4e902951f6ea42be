// How the program ends in the page: Escape or a double-click stops the animation for good and
// shows the end notice, whose button starts the program again in place, without loading the
// page, as often as asked.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { NEAR_CORNER, paceAt, REACTION_TIMEOUT_MS, startSession, withViewer } from './support/index.mjs';

const TEST_TIMEOUT_MS = 120000;
// Near the picture's far corner: about half a second a frame, so a request made just after a
// frame change comes long before the next one.
const LONG_FRAME_POINTER = { x: 500, y: 370 };
// Over this long a running page would have changed the frame several times, even at the slowest
// pace the pointer has set.
const STILL_SPAN_MS = paceAt(LONG_FRAME_POINTER).framePeriod * 4;

const ENDINGS = [
  { name: 'Escape', act: (viewer) => viewer.type('Escape') },
  {
    name: 'a double-click',
    act: async (viewer) => {
      const p = viewer.toPage(LONG_FRAME_POINTER);
      await viewer.page.mouse.click(p.x, p.y, { count: 2 });
    },
  },
];

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

for (const ending of ENDINGS) {
  test(`${ending.name} ends it for good, and the restart button starts it again`, { timeout: TEST_TIMEOUT_MS }, () =>
    withViewer(session, {}, async (viewer) => {
      const shown = await viewer.runAt(LONG_FRAME_POINTER, REACTION_TIMEOUT_MS);
      assert.notEqual(shown, null, 'no run at the long-frame pace');
      await viewer.watch.collect();
      await ending.act(viewer);
      await viewer.page
        .waitForFunction(
          () => document.getElementById('ended')?.checkVisibility({ visibilityProperty: true }),
          { timeout: REACTION_TIMEOUT_MS },
        )
        .catch(() => assert.fail(`#ended did not show within ${REACTION_TIMEOUT_MS} ms of ${ending.name}`));
      // The frame on the canvas when the request came is the last one shown.
      for (const sample of await viewer.watch.collect()) {
        if (sample.slot !== null) assert.equal(sample.slot, shown, 'a frame was shown after the request to end');
      }
      const notice = await viewer.page.evaluate(() => ({
        text: document.getElementById('ended').innerText,
        restart: document.getElementById('restart')?.tagName,
        restartShown: document.getElementById('restart')?.checkVisibility({ visibilityProperty: true }),
      }));
      assert.match(notice.text, /ended/i, 'the notice does not say the program has ended');
      assert.equal(notice.restart, 'BUTTON', '#restart');
      assert.ok(notice.restartShown, 'the restart button is hidden');

      // Nothing brings it back: not a key that would run it, nor a pointer that would speed it up.
      // The page may hide or empty the canvas; what it still shows must not change.
      await viewer.type('+');
      await viewer.moveTo(NEAR_CORNER);
      const still = await viewer.watch.recordFor(STILL_SPAN_MS);
      const canvasShown = await viewer.page.$eval('#canvas', (c) =>
        c.width > 0 && c.height > 0 && c.checkVisibility({ visibilityProperty: true }));
      if (canvasShown) assert.ok(still.length > 0, 'the canvas shows but could not be read');
      const hashes = new Set(still.map((s) => s.hash));
      assert.ok(hashes.size <= 1, `the canvas changed ${hashes.size - 1} times after the end`);

      // A page loaded afresh would have lost this.
      await viewer.page.evaluate(() => { window.__beforeRestart = true; });
      await viewer.page.click('#restart');
      assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'not running after the restart');
      assert.equal(await viewer.visible('#ended'), false, 'the end notice shows after the restart');
      assert.equal(await viewer.page.evaluate(() => window.__beforeRestart), true, 'the page loaded again');
      assert.equal(await viewer.page.evaluate(() => document.activeElement?.id), 'canvas',
        'the restarted program lacks the keys');
      // The program started afresh hears the keys and the pointer as the first did.
      await ending.act(viewer);
      await viewer.page
        .waitForFunction(() => document.documentElement.dataset.state === 'ended', { timeout: REACTION_TIMEOUT_MS })
        .catch(() => assert.fail(`${ending.name} did not end the restarted program`));
    }));
}

// Every event type's listener count on the canvas and the document, as "type:count" strings.
async function listenerCounts(viewer) {
  const counts = [];
  for (const expression of ['document.getElementById("canvas")', 'document']) {
    const { result } = await viewer.input.send('Runtime.evaluate', { expression });
    const { listeners } = await viewer.input.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
    const byType = new Map();
    for (const l of listeners) byType.set(l.type, (byType.get(l.type) ?? 0) + 1);
    counts.push(...[...byType].map(([type, n]) => `${expression.length > 8 ? 'canvas' : 'document'} ${type}:${n}`));
  }
  return counts.sort();
}

const RESTARTS = 20;

test(`started again ${RESTARTS} times, the program keeps its memory and hears each event once`, { timeout: TEST_TIMEOUT_MS }, () =>
  withViewer(session, {}, async (viewer) => {
    // Once running, every frame has loaded and the heap has grown to hold them.
    assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'the run never began');
    const heap = () => viewer.page.evaluate(() => window.Module.HEAP8.length);
    const first = { heap: await heap(), listeners: await listenerCounts(viewer) };
    for (let restart = 0; restart < RESTARTS; ++restart) {
      await viewer.page.focus('#canvas');
      await viewer.type('Escape');
      await viewer.page.waitForFunction(() => document.documentElement.dataset.state === 'ended',
        { timeout: REACTION_TIMEOUT_MS });
      await viewer.page.click('#restart');
      await viewer.waitUntilStarted(REACTION_TIMEOUT_MS);
    }
    assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'not running after the restarts');
    assert.deepEqual({ heap: await heap(), listeners: await listenerCounts(viewer) }, first);
  }));
