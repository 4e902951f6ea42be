// How fast the page runs, and so how closely a test must watch it.
import { pointerWaitMs, START_WAIT_MS } from './geometry.mjs';

// Window pixels (at scale 1) where a resting pointer sets a count of about 2.5 million, 200 ms a
// frame: slow enough to see every frame even on a busy machine.
export const SLOW_POINTER = { x: 399, y: 180 };
// Near the picture's top-left corner the count is near 0: as fast as the page goes.
export const NEAR_CORNER = { x: 4, y: 4 };
// Generous bound for anything the page should do within a frame or two.
export const REACTION_TIMEOUT_MS = 5000;

// `framePeriod`: the count's share of a frame alone, a lower bound. Samples less than half a
// frame apart cannot miss one, even one shown late; a frame on the canvas four periods is held,
// not merely slow to change.
export function paceOfWait(framePeriod) {
  return { framePeriod, captureGapLimit: framePeriod / 2, steadyHold: framePeriod * 4 };
}

export function paceAt(point, scale = 1) {
  return paceOfWait(pointerWaitMs(scale, point));
}

export const START_PACE = paceOfWait(START_WAIT_MS);
export const SLOW_PACE = paceAt(SLOW_POINTER);
