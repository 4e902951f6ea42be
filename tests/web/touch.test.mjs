// A phone in a hand: taps and drags on the scaled-down frame act as the mouse does at the same frame
// point, a drag only moves the pointer, the pointer rests where the finger lifted, and a double
// tap ends the program.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { describeSteps, observeCleanly, paceAt, REACTION_TIMEOUT_MS, slotSteps, START_PACE, startSession, withViewer } from './support/index.mjs';

const TEST_TIMEOUT_MS = 120000;
const PHONE = { viewport: { width: 390, height: 844 }, dpr: 3, touch: true, mobile: true };
// Frame points of the 2x program the phone loads, in its window pixels: about 200 ms a frame at
// the first, about 340 ms at the second, and about 14 ms near the top-left corner.
const SLOW_POINT = { x: 798, y: 360 };
const SLOWER_POINT = { x: 700, y: 700 };
const FAST_POINT = { x: 60, y: 60 };
// Longer apart than two taps of one double tap.
const TAP_SPACING_MS = 700;
// A run's mean period may be this far off the pace a point sets.
const PERIOD_TOLERANCE = 0.1;
const MIN_CHANGES = 6;
const DRAG_MOTIONS = 8;

// The run's mean period once it has settled on `pace`, over at least MIN_CHANGES frame changes,
// all single steps forwards.
async function settledPeriod(viewer, pace) {
  // The wait under way when the pace changed ends first.
  let shown = await viewer.watch.waitForFrame(REACTION_TIMEOUT_MS);
  for (let change = 0; change < 2 && shown !== null; ++change) {
    shown = await viewer.watch.waitForSlotOtherThan(shown, REACTION_TIMEOUT_MS);
  }
  assert.notEqual(shown, null, 'the run stopped');
  const look = await observeCleanly('settled run', pace.captureGapLimit, () =>
    viewer.watch.record((s) => slotSteps(s).length >= MIN_CHANGES, pace.framePeriod * (MIN_CHANGES + 4)));
  assert.equal(look.unreliable, '', look.unreliable);
  const steps = slotSteps(look.samples);
  assert.ok(steps.length >= MIN_CHANGES, `only ${steps.length} changes: ${describeSteps(steps)}`);
  for (const step of steps) assert.equal(step.delta, 1, describeSteps(steps));
  return (steps[steps.length - 1].t - steps[0].t) / (steps.length - 1);
}

function assertPeriod(period, pace, what) {
  const off = Math.abs(period - pace.framePeriod) / pace.framePeriod;
  assert.ok(off <= PERIOD_TOLERANCE,
    `${what}: mean period ${period.toFixed(1)} ms, ${(off * 100).toFixed(1)} % off ${pace.framePeriod.toFixed(1)} ms`);
}

async function drag(viewer, from, to) {
  const a = viewer.toPage(from);
  const b = viewer.toPage(to);
  await viewer.page.touchscreen.touchStart(a.x, a.y);
  for (let i = 1; i <= DRAG_MOTIONS; ++i) {
    await viewer.page.touchscreen.touchMove(a.x + ((b.x - a.x) * i) / DRAG_MOTIONS, a.y + ((b.y - a.y) * i) / DRAG_MOTIONS);
  }
  await viewer.page.touchscreen.touchEnd();
}

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

// The tap also turns scrubbing on, which leaves the run going at its speed until the next motion.
for (const row of [
  { name: 'the mouse resting on', act: (viewer, point) => viewer.moveTo(point) },
  { name: 'a tap at', act: (viewer, point) => viewer.tap(point) },
]) {
  test(`${row.name} a point of the scaled-down frame sets the speed that point sets`, { timeout: TEST_TIMEOUT_MS }, (t) =>
    withViewer(session, PHONE, async (viewer) => {
      assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'the run never began');
      const box = await viewer.measureCanvas();
      assert.ok(box.width < 512, `the canvas is ${box.width} CSS pixels wide, not scaled down`);
      await row.act(viewer, SLOW_POINT);
      const period = await settledPeriod(viewer, paceAt(SLOW_POINT, 2));
      t.diagnostic(`mean period ${period.toFixed(1)} ms`);
      assertPeriod(period, paceAt(SLOW_POINT, 2), row.name);
    }));
}

test('a tap that ends scrubbing leaves the run at the speed of where the finger lifted', { timeout: TEST_TIMEOUT_MS }, (t) =>
  withViewer(session, PHONE, async (viewer) => {
    assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'the run never began');
    await viewer.tap(FAST_POINT);
    await sleep(TAP_SPACING_MS);
    // Moving to the second tap steps once in scrub mode; the tap then resumes the start-up run.
    await viewer.tap(SLOWER_POINT);
    const period = await settledPeriod(viewer, paceAt(SLOWER_POINT, 2));
    t.diagnostic(`mean period ${period.toFixed(1)} ms`);
    assertPeriod(period, paceAt(SLOWER_POINT, 2), 'after scrubbing');
  }));

test('lifting the finger after a drag is no click: the pointer only moved', { timeout: TEST_TIMEOUT_MS }, (t) =>
  withViewer(session, PHONE, async (viewer) => {
    assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'the run never began');
    // In scrub mode the second drag's motions would hold the frame.
    await drag(viewer, FAST_POINT, SLOWER_POINT);
    await drag(viewer, SLOWER_POINT, SLOW_POINT);
    const period = await settledPeriod(viewer, paceAt(SLOW_POINT, 2));
    t.diagnostic(`mean period ${period.toFixed(1)} ms`);
    assertPeriod(period, paceAt(SLOW_POINT, 2), 'after two drags');
    assert.equal(await viewer.visible('#ended'), false, 'the drags ended the program');
  }));

test('a double tap ends the program; two taps apart do not', { timeout: TEST_TIMEOUT_MS }, () =>
  withViewer(session, PHONE, async (viewer) => {
    assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'the run never began');
    await viewer.tap(SLOW_POINT);
    await sleep(TAP_SPACING_MS);
    await viewer.tap(SLOW_POINT);
    await sleep(TAP_SPACING_MS);
    assert.equal(await viewer.visible('#ended'), false, 'two taps apart ended the program');
    // A finger lands a little off its first place.
    await viewer.tap(SLOW_POINT);
    await viewer.tap({ x: SLOW_POINT.x + 20, y: SLOW_POINT.y - 20 });
    await viewer.page.waitForFunction(() => document.documentElement.dataset.state === 'ended',
      { timeout: REACTION_TIMEOUT_MS }).catch(() => assert.fail('a double tap did not end the program'));
    assert.equal(await viewer.visible('#ended'), true);
  }));
