// The pointer and touch: where the pointer rests sets the speed, a click or a tap toggles
// scrubbing by vertical motion, and the page keeps the browser from zooming on a double tap.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  NEAR_CORNER,
  describeSteps,
  observeCleanly,
  paceAt,
  REACTION_TIMEOUT_MS,
  SLOW_PACE,
  SLOW_POINTER,
  slotSteps,
  START_PACE,
  startSession,
  withViewer,
  wrapPosition,
} from './support/index.mjs';

const TEST_TIMEOUT_MS = 120000;
// Window pixels: at the visible far corner a frame lasts about half a second.
const VISIBLE_FAR_CORNER = { x: 509, y: 383 };
// About two y units: a clear move up or down.
const MOTION_PIXELS = 4;
const MIN_SINGLE_STEPS = 5;
// Near the corner frames change faster than at the start-up pace, so samples less than a start-up
// frame apart see a change at nearly every look; only how often the watch looks matters there.
const FAST_CAPTURE_GAP_LIMIT_MS = START_PACE.framePeriod;
// The counts differ by a factor of thousands; a factor of 4 leaves room for a busy machine.
const LEAST_SPEED_RATIO = 4;

// Frame changes per second in a clean look of `spanMs`.
function changesPerSecond(look, spanMs) {
  return (slotSteps(look.samples).length * 1000) / spanMs;
}

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

test('the pointer position sets the speed', { timeout: TEST_TIMEOUT_MS }, (t) =>
  withViewer(session, {}, async (viewer) => {
    assert.notEqual(await viewer.runAt(NEAR_CORNER, REACTION_TIMEOUT_MS), null, 'no run near the corner');
    const fastSpanMs = 1000;
    const fast = await observeCleanly('speed near the corner', FAST_CAPTURE_GAP_LIMIT_MS, () =>
      viewer.watch.recordFor(fastSpanMs));
    assert.equal(fast.unreliable, '', fast.unreliable);
    // Several frames of the far corner's pace.
    await viewer.moveTo(VISIBLE_FAR_CORNER);
    const slowSpanMs = 2500;
    const slow = await observeCleanly('speed at the far corner', paceAt(VISIBLE_FAR_CORNER).captureGapLimit,
      () => viewer.watch.recordFor(slowSpanMs));
    assert.equal(slow.unreliable, '', slow.unreliable);
    const fastPerSecond = changesPerSecond(fast, fastSpanMs);
    const slowPerSecond = changesPerSecond(slow, slowSpanMs);
    t.diagnostic(`changes per second: near the corner ${fastPerSecond}, at the far corner ${slowPerSecond}`);
    assert.ok(slowPerSecond > 0, 'no frame changed with the pointer at the far corner');
    assert.ok(fastPerSecond > LEAST_SPEED_RATIO * slowPerSecond,
      `changes per second: near the corner ${fastPerSecond}, at the far corner ${slowPerSecond}`);
  }));

// Scrub mode, entered and left by `toggle` at window pixel `at`: the first motion stops the run,
// each motion then steps one frame (down forwards, up backwards, level as down), and leaving
// restores the run that was going.
async function checkScrubbing(viewer, toggle) {
  await viewer.type('-');
  const backwards = await observeCleanly('backward run', START_PACE.captureGapLimit, () =>
    viewer.watch.record((s) => {
      const steps = slotSteps(s);
      return steps.length >= 2 && steps[steps.length - 1].delta === -1;
    }, REACTION_TIMEOUT_MS));
  assert.equal(backwards.unreliable, '', backwards.unreliable);
  const turned = slotSteps(backwards.samples);
  assert.equal(turned[turned.length - 1]?.delta, -1, `not running backwards: ${describeSteps(turned)}`);

  // Entering scrub mode keeps the run going until the first motion; two changes show that.
  await viewer.moveTo(SLOW_POINTER);
  await toggle(SLOW_POINTER);
  let running = await viewer.watch.waitForFrame(REACTION_TIMEOUT_MS);
  for (let change = 0; change < 2 && running !== null; ++change) {
    running = await viewer.watch.waitForSlotOtherThan(running, REACTION_TIMEOUT_MS);
  }
  assert.notEqual(running, null, 'entering scrub mode stopped the run');
  const at = { x: SLOW_POINTER.x, y: SLOW_POINTER.y + MOTION_PIXELS };
  await viewer.moveTo(at);
  const held = await viewer.watch.waitUntilSteady(SLOW_PACE.steadyHold, REACTION_TIMEOUT_MS);
  assert.notEqual(held, null, 'the first motion in scrub mode did not stop the run');

  const moves = [
    { what: 'down', to: { x: at.x, y: at.y + MOTION_PIXELS }, expected: wrapPosition(held + 1) },
    { what: 'up', to: { x: at.x, y: at.y - MOTION_PIXELS }, expected: held },
    { what: 'level counts as down', to: { x: at.x + MOTION_PIXELS, y: at.y - MOTION_PIXELS }, expected: wrapPosition(held + 1) },
  ];
  let shown = held;
  for (const move of moves) {
    await viewer.moveTo(move.to);
    assert.equal(await viewer.watch.waitForSlotOtherThan(shown, REACTION_TIMEOUT_MS), move.expected, move.what);
    const steady = await viewer.watch.waitUntilSteady(SLOW_PACE.steadyHold, REACTION_TIMEOUT_MS);
    assert.equal(steady, move.expected, `${move.what}: one motion must make one step`);
    shown = steady;
  }

  // Leaving restores the backward run, at the pace the pointer sets once back in normal mode.
  await toggle(moves[moves.length - 1].to);
  assert.notEqual(await viewer.watch.waitForSlotOtherThan(shown, REACTION_TIMEOUT_MS), null,
    'leaving scrub mode did not resume the run');
  await viewer.moveTo(SLOW_POINTER);
  const resumed = await observeCleanly('resumed run', SLOW_PACE.captureGapLimit, () =>
    viewer.watch.record((s) => slotSteps(s).length >= MIN_SINGLE_STEPS, REACTION_TIMEOUT_MS));
  assert.equal(resumed.unreliable, '', resumed.unreliable);
  const steps = slotSteps(resumed.samples);
  for (const step of steps) assert.equal(step.delta, -1, describeSteps(steps));
  assert.ok(steps.length >= MIN_SINGLE_STEPS, describeSteps(steps));
}

// A click and a tap toggle scrub mode alike.
const TOGGLES = [
  { name: 'a click', touch: false, toggle: (viewer) => () => viewer.click() },
  {
    name: 'a tap',
    touch: true,
    toggle: (viewer) => (point) => {
      const p = viewer.toPage(point);
      return viewer.page.touchscreen.tap(p.x, p.y);
    },
  },
];

for (const row of TOGGLES) {
  test(`${row.name} toggles scrub mode, where vertical motion steps the frames`, { timeout: TEST_TIMEOUT_MS }, () =>
    withViewer(session, { touch: row.touch }, async (viewer) => {
      assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'the run never began');
      await checkScrubbing(viewer, row.toggle(viewer));
      assert.equal(await viewer.visible('#ended'), false, `${row.name} ended the program`);
    }));
}

test('a double tap cannot zoom the canvas', { timeout: TEST_TIMEOUT_MS }, () =>
  withViewer(session, { touch: true }, async (viewer) => {
    const touchAction = await viewer.page.$eval('#canvas', (c) => getComputedStyle(c).touchAction);
    assert.ok(['none', 'manipulation'].includes(touchAction), `touch-action: ${touchAction}`);
  }));
