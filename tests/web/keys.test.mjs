// The keys on the focused canvas: running either way, stopping and stepping, on the main keys and
// on the keypad. Each row starts a fresh page in its start-up run at a slow pace, and types its
// keys in turn, each with the effect it must have on the frames seen.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  describeSteps,
  endsSteady,
  largestCaptureGap,
  describeGap,
  OBSERVATION_TRIES,
  REACTION_TIMEOUT_MS,
  sinceLastChange,
  SLOW_PACE,
  SLOW_POINTER,
  slotSteps,
  startSession,
  withViewer,
  wrapPosition,
} from './support/index.mjs';

const TEST_TIMEOUT_MS = 180000;
// Enough single steps to trust a direction; at the slow pace they take about a second.
const MIN_SINGLE_STEPS = 5;
// Recorded before a key, so the trace holds the last frames of the old state too.
const LEAD_IN_MS = SLOW_PACE.framePeriod * 2;

// A look whose samples came too far apart to have seen every frame; the row starts over.
class UnclearLook extends Error {}

async function look(record) {
  const samples = await record();
  const gap = largestCaptureGap(samples);
  if (gap > SLOW_PACE.captureGapLimit) throw new UnclearLook(describeGap(gap, SLOW_PACE.captureGapLimit));
  return samples;
}

async function typeDuringLook(viewer, key, done) {
  return look(async () => {
    const trace = await viewer.watch.recordFor(LEAD_IN_MS);
    await viewer.type(key);
    return [...trace, ...(await viewer.watch.record(done, REACTION_TIMEOUT_MS))];
  });
}

// The effects a key may have. Each takes the slot held before it (null while running) and
// returns the slot held after it (null when running).

// A stop: the frame holds, and the last step before it is `lastDelta`.
function stop(lastDelta) {
  return {
    describe: `stops after a step of ${lastDelta}`,
    async check(viewer, key) {
      const trace = sinceLastChange(
        await typeDuringLook(viewer, key, (s) => endsSteady(s, SLOW_PACE.steadyHold)));
      assert.ok(endsSteady(trace, SLOW_PACE.steadyHold), `the frame never held after ${key}`);
      const steps = slotSteps(trace);
      assert.ok(steps.length > 0, `no step seen before the hold after ${key}`);
      assert.equal(steps[steps.length - 1].delta, lastDelta, describeSteps(steps));
      return trace[trace.length - 1].slot;
    },
  };
}

// From a held frame, one step of `delta`, then the frame holds again.
function step(delta) {
  return {
    describe: `steps ${delta}`,
    async check(viewer, key, held) {
      assert.notEqual(held, null, 'a step needs a held frame to start from');
      await viewer.type(key);
      const expected = wrapPosition(held + delta);
      assert.equal(await viewer.watch.waitForSlotOtherThan(held, REACTION_TIMEOUT_MS), expected, key);
      assert.equal(await viewer.watch.waitUntilSteady(SLOW_PACE.steadyHold, REACTION_TIMEOUT_MS), expected,
        `${key} must step once and hold`);
      return expected;
    },
  };
}

// From a run going `from` (+1 or -1), one jump of two frames `to` on the tick that took the key,
// then single steps `to`.
function turn(from, to) {
  return {
    describe: `turns a run of ${from} into one of ${to}`,
    async check(viewer, key) {
      const steps = slotSteps(await typeDuringLook(viewer, key, (s) => {
        const seen = slotSteps(s);
        const jump = seen.findIndex((d) => d.delta === 2 * to);
        return jump >= 0 && seen.slice(jump + 1).filter((d) => d.delta === to).length >= MIN_SINGLE_STEPS;
      }));
      const jump = steps.findIndex((d) => d.delta !== from);
      assert.ok(jump > 0, `no steps of the old run before ${key}: ${describeSteps(steps)}`);
      assert.equal(steps[jump].delta, 2 * to, `the tick that took ${key}: ${describeSteps(steps)}`);
      const after = steps.slice(jump + 1);
      for (const d of after) assert.equal(d.delta, to, describeSteps(steps));
      assert.ok(after.length >= MIN_SINGLE_STEPS, `too few steps after ${key}: ${describeSteps(steps)}`);
      return null;
    },
  };
}

// The start-up run goes forwards but neither "+" nor "-" started it, so a stop from it steps as
// from a hold; a stop from a run that one of them started holds the frame where it is.
const ROWS = [
  { name: '"/" stops with a step back; "*" and "/" step', keys: [['/', stop(-1)], ['*', step(+1)], ['/', step(-1)]] },
  { name: 'the keypad\'s / and * as / and *', keys: [['NumpadDivide', stop(-1)], ['NumpadMultiply', step(+1)], ['NumpadDivide', step(-1)]] },
  { name: 'space steps forwards', keys: [['/', stop(-1)], [' ', step(+1)], [' ', step(+1)]] },
  { name: '"-" and "+" turn the run with a jump of two', keys: [['-', turn(+1, -1)], ['+', turn(-1, +1)]] },
  { name: 'the keypad\'s - and + as - and +', keys: [['NumpadSubtract', turn(+1, -1)], ['NumpadAdd', turn(-1, +1)]] },
  { name: '"+" from the start-up run jumps two; "/" then holds without a step', keys: [['+', turn(+1, +1)], ['/', stop(+1)]] },
  { name: '"*" holds a backward run without a step', keys: [['-', turn(+1, -1)], ['*', stop(-1)]] },
  { name: 'space holds a forward run without a step', keys: [['+', turn(+1, +1)], [' ', stop(+1)]] },
];

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

for (const row of ROWS) {
  test(row.name, { timeout: TEST_TIMEOUT_MS }, () =>
    withViewer(session, {}, async (viewer) => {
      let worst = '';
      for (let attempt = 1; attempt <= OBSERVATION_TRIES; ++attempt) {
        if (attempt > 1) await viewer.goto();
        assert.notEqual(await viewer.runAt(SLOW_POINTER, REACTION_TIMEOUT_MS), null, 'no slow run');
        try {
          let held = null;
          for (const [key, effect] of row.keys) held = await effect.check(viewer, key, held);
          return;
        } catch (error) {
          if (!(error instanceof UnclearLook)) throw error;
          worst = error.message;
          if (attempt < OBSERVATION_TRIES) {
            console.error(`re-observed: ${error.message}; ${row.name}, look ${attempt + 1} of ${OBSERVATION_TRIES}`);
          }
        }
      }
      assert.fail(`no clean observation in ${OBSERVATION_TRIES} tries: last ${worst}`);
    }));
}
