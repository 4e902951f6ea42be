// Which frame the canvas shows over time, from the samples the in-page watch takes, and looking
// again when a look's samples came too far apart to have seen every frame.
import { setTimeout as sleep } from 'node:timers/promises';

import { FRAME_COUNT, wrapPosition } from './geometry.mjs';

// A sample shows a frame when at most this many of the telling pixels are off the nearest
// reference, and at least half as many as the least different pair of frames differs on are off
// the runner-up: what decoders round differently is far below the tolerance, and what frames differ
// on far above it.
const MATCH_MISMATCH_LIMIT = 4;
const MATCH_MARGIN_SHARE = 0.5;
// How often the test collects the page's samples; the page takes them on its own clock.
const COLLECT_MS = 25;
// How many looks a test takes before it gives up on a clean one.
export const OBSERVATION_TRIES = 3;

// The slot a page sample shows, or null when it shows none clearly. `fewestPerPair` is how many
// telling pixels the least different pair of frames differs on.
function shownSlot(record, fewestPerPair) {
  if (record.kind !== 'content' || record.slot === null) return null;
  if (record.distance > MATCH_MISMATCH_LIMIT) return null;
  if (record.second - record.distance < fewestPerPair * MATCH_MARGIN_SHARE) return null;
  return record.slot;
}

export function cyclicDelta(from, to) {
  const forward = wrapPosition(to - from);
  return forward > FRAME_COUNT / 2 ? forward - FRAME_COUNT : forward;
}

// The changes of the shown slot between consecutive samples that showed one.
export function slotSteps(samples) {
  const steps = [];
  let previous = null;
  for (const s of samples) {
    if (s.slot === null) continue;
    if (previous !== null && previous.slot !== s.slot) {
      steps.push({ from: previous.slot, to: s.slot, delta: cyclicDelta(previous.slot, s.slot), t: s.t });
    }
    previous = s;
  }
  return steps;
}

// "3->4 4->6 ...", for failure messages; slots are frame numbers less one.
export function describeSteps(steps) {
  return steps.map((s) => `${s.from}->${s.to}`).join(' ');
}

export function lastSlot(samples) {
  return samples.length === 0 ? null : samples[samples.length - 1].slot;
}

// True if the last samples all show one slot, first seen at least `holdMs` before the last one.
export function endsSteady(samples, holdMs) {
  const last = samples[samples.length - 1];
  if (!last || last.slot === null) return false;
  for (let i = samples.length - 1; i >= 0; --i) {
    if (samples[i].slot !== last.slot) return false;
    if (last.t - samples[i].t >= holdMs) return true;
  }
  return false;
}

// The samples from the last one that showed the frame before the last change.
export function sinceLastChange(samples) {
  let finalSlot = null;
  for (let i = samples.length - 1; i >= 0; --i) {
    const slot = samples[i].slot;
    if (slot === null) continue;
    if (finalSlot === null) finalSlot = slot;
    if (slot !== finalSlot) return samples.slice(i);
  }
  return samples;
}

// The longest time between two consecutive samples that showed a frame: a frame on the canvas for
// less than that may have come and gone unseen.
export function largestCaptureGap(samples) {
  let largest = 0;
  let previous = null;
  for (const s of samples) {
    if (s.slot === null) continue;
    if (previous !== null) largest = Math.max(largest, s.t - previous.t);
    previous = s;
  }
  return largest;
}

export function describeGap(gapMs, limitMs) {
  return `largest capture gap ${gapMs.toFixed(1)} ms > ${limitMs.toFixed(1)} ms`;
}

// Takes `look` until its samples have no capture gap over `gapLimitMs`, at most
// OBSERVATION_TRIES times, calling `again` before each new look. Only the gaps decide: what a
// clean look shows is for the test to judge. Resolves to {samples, unreliable}, unreliable being
// empty for a clean look and otherwise saying why there was none.
export async function observeCleanly(name, gapLimitMs, look, again = async () => {}) {
  let worst = 0;
  for (let tries = 1; ; ++tries) {
    const samples = await look();
    const gap = largestCaptureGap(samples);
    if (gap <= gapLimitMs) return { samples, unreliable: '' };
    worst = Math.max(worst, gap);
    if (tries === OBSERVATION_TRIES) {
      return {
        samples: [],
        unreliable: `no clean observation in ${OBSERVATION_TRIES} tries: ${describeGap(worst, gapLimitMs)}`,
      };
    }
    console.error(`re-observed: ${describeGap(gap, gapLimitMs)}; ${name}, look ${tries + 1} of ${OBSERVATION_TRIES}`);
    await again();
  }
}

// The test's side of the in-page watch: collects its samples and waits on what they show.
export class FrameWatch {
  #page;
  #fewestPerPair = Infinity;

  constructor(page) {
    this.#page = page;
  }

  // What the page's references came to; until then no sample shows a frame.
  useReferences({ fewestPerPair }) {
    this.#fewestPerPair = fewestPerPair;
  }

  // The samples the page took since the last collection.
  async collect() {
    const records = await this.#page.evaluate(() => window.__frameWatch.take());
    return records.map((r) => ({
      t: r.t,
      kind: r.kind,
      pageState: r.pageState,
      hash: r.hash,
      slot: shownSlot(r, this.#fewestPerPair),
      match: { slot: r.slot, distance: r.distance, second: r.second },
    }));
  }

  // Samples from now until `done` holds for those so far or `timeoutMs` passes.
  async record(done, timeoutMs) {
    await this.collect();
    const samples = [];
    const deadline = performance.now() + timeoutMs;
    while (performance.now() < deadline) {
      await sleep(COLLECT_MS);
      for (const s of await this.collect()) {
        samples.push(s);
        if (done(samples)) return samples;
      }
    }
    return samples;
  }

  recordFor(ms) {
    return this.record(() => false, ms);
  }

  async waitForFrame(timeoutMs) {
    return lastSlot(await this.record((s) => s[s.length - 1].slot !== null, timeoutMs));
  }

  async waitForSlotOtherThan(slot, timeoutMs) {
    const last = lastSlot(
      await this.record((s) => {
        const shown = s[s.length - 1].slot;
        return shown !== null && shown !== slot;
      }, timeoutMs),
    );
    return last === slot ? null : last;
  }

  // The slot once it has stayed on the canvas for `holdMs`, or null.
  async waitUntilSteady(holdMs, timeoutMs) {
    const samples = await this.record((s) => endsSteady(s, holdMs), timeoutMs);
    return endsSteady(samples, holdMs) ? lastSlot(samples) : null;
  }

  // Waits until the animation is visibly running; the slot seen last, or null.
  async waitUntilRunning(timeoutMs) {
    const first = await this.waitForFrame(timeoutMs);
    if (first === null) return null;
    return this.waitForSlotOtherThan(first, timeoutMs);
  }
}
