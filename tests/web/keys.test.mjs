// The keys on the focused canvas: running either way, stopping and stepping, on the main keys, on
// the keypad and on the buttons a touch screen shows for them. Each row starts a fresh page in its
// start-up run at a slow pace, and presses its keys in turn, each with the effect it must have on
// the frames seen. Every other key, and every key with Ctrl, Alt or Meta, is the browser's.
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

// The key values a key name types where the name is not the value itself.
const ALL_KEY_VALUES = { NumpadAdd: '+', NumpadSubtract: '-', NumpadMultiply: '*', NumpadDivide: '/' };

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

// A key typed, or its button tapped on a touch screen.
const TYPED = { press: (viewer, key) => viewer.type(key) };
const TAPPED = {
  viewer: { viewport: { width: 390, height: 844 }, dpr: 3, touch: true, mobile: true },
  press: (viewer, key) => viewer.page.tap(`#commands button[data-key="${key}"]`),
};

async function typeDuringLook(viewer, key, done) {
  return look(async () => {
    const trace = await viewer.watch.recordFor(LEAD_IN_MS);
    await viewer.press(key);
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
      await viewer.press(key);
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
  { name: 'the buttons "stop / step back" and "stop / step forwards" stop and step', input: TAPPED, keys: [['/', stop(-1)], ['*', step(+1)], ['/', step(-1)]] },
  { name: 'the buttons "run backwards" and "run forwards" turn the run with a jump of two', input: TAPPED, keys: [['-', turn(+1, -1)], ['+', turn(-1, +1)]] },
];

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

for (const row of ROWS) {
  const input = row.input ?? TYPED;
  test(row.name, { timeout: TEST_TIMEOUT_MS }, () =>
    withViewer(session, input.viewer ?? {}, async (viewer) => {
      viewer.press = (key) => input.press(viewer, key);
      // The slow point at the program's scale: the same pace.
      const slow = { x: SLOW_POINTER.x * viewer.scale, y: SLOW_POINTER.y * viewer.scale };
      let worst = '';
      for (let attempt = 1; attempt <= OBSERVATION_TRIES; ++attempt) {
        if (attempt > 1) await viewer.goto();
        assert.notEqual(await viewer.runAt(slow, REACTION_TIMEOUT_MS), null, 'no slow run');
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

// Each key as the canvas's listeners left it: whether anything cancelled the browser's own action.
function recordKeyDowns(page) {
  return page.evaluate(() => {
    window.__keyDowns = [];
    window.addEventListener('keydown', (event) => window.__keyDowns.push(event), true);
  });
}

function lastKeyDownCancelled(page) {
  return page.evaluate(() => {
    const last = window.__keyDowns[window.__keyDowns.length - 1];
    return { key: last?.key, target: last?.target?.id, cancelled: last?.defaultPrevented };
  });
}

// Keys whose browser action leaves the tab as it is (no reload, zoom or navigation, which would
// change the later tests' pages too); the program's characters with a shortcut modifier among them.
// Ctrl+F comes last: the find bar it opens takes the keys after it.
const BROWSER_KEYS = [
  ['Tab'], ['Tab', ['Shift']], ['c', ['Control']], ['/', ['Control']], ['*', ['Alt']],
  ['-', ['Meta']], ['PageDown'], ['Backspace'], ['ArrowLeft'], ['a'], ['Enter'], ['f', ['Control']],
];
const PROGRAM_KEYS = ['+', '-', '*', '/', ' ', 'NumpadAdd', 'NumpadSubtract', 'NumpadMultiply', 'NumpadDivide'];

test('only the program\'s own keys are taken from the browser', { timeout: TEST_TIMEOUT_MS }, () =>
  withViewer(session, {}, async (viewer) => {
    await viewer.waitUntilStarted(REACTION_TIMEOUT_MS);
    await recordKeyDowns(viewer.page);
    for (const [key, held = []] of BROWSER_KEYS) {
      await viewer.page.focus('#canvas');
      await viewer.type(key, held);
      const seen = await lastKeyDownCancelled(viewer.page);
      const name = [...held, key].join('+');
      assert.deepEqual(seen, { key: ALL_KEY_VALUES[key] ?? key, target: 'canvas', cancelled: false }, `${name} was cancelled`);
    }
    for (const key of PROGRAM_KEYS) {
      await viewer.page.focus('#canvas');
      await viewer.type(key);
      const seen = await lastKeyDownCancelled(viewer.page);
      assert.equal(seen.cancelled, true, `${key} was left to the browser`);
    }
  }));
