// A storm of random input (keys, motions anywhere over the page, clicks and drags) but no Escape
// and no double-click: the page keeps running, obeys afterwards and reports no error.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import {
  KEY_NAMES,
  keyEvents,
  REACTION_TIMEOUT_MS,
  SLOW_POINTER,
  startSession,
  withViewer,
} from './support/index.mjs';

const TEST_TIMEOUT_MS = 180000;
const STORM_SEED = 20240611;
const STORM_ACTIONS = 6000;
// Spread over this long, so that the spaced presses come often enough for a few clicks.
const STORM_MS = 6000;
const LIVENESS_CHECK_ACTIONS = 250;
const MAX_DRAG_MOTIONS = 3;
// Two presses closer than this in time or place could pair into a double-click, which would end
// the program: presses keep further apart in both.
const PRESS_SPACING_MS = 700;
const PRESS_SPACING_PIXELS = 64;
// After the storm the page may still be in a long wait that a motion far off the picture set.
const AFTER_STORM_TIMEOUT_MS = 10000;
// Motion in normal mode changes only the speed; in scrub mode it would stop the animation.
const SECOND_SLOW_POINTER = { x: SLOW_POINTER.x, y: SLOW_POINTER.y + 20 };

// Every key but Escape: the command characters on the main keys and the keypad, and keys that
// must change nothing (Tab takes the focus away until the next click). Keys the browser itself
// acts on, as F1 opens a help tab, are not the page's to handle.
const STORM_KEYS = KEY_NAMES.filter((name) => name !== 'Escape');
// Input is sent this many events ahead of what the page has taken in: a browser takes pointer
// motion in once a frame, so one event at a time would make a slow storm.
const EVENTS_IN_FLIGHT = 64;
const BUTTON_MASKS = { left: 1, right: 2, middle: 4 };

// A small seeded generator, so that a failing storm can be run again as it was.
function randomSource(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    between: (low, high) => low + Math.floor(next() * (high - low + 1)),
    chance: (p) => next() < p,
  };
}

// Sends input events in order without waiting for each.
class InputStream {
  #pending = [];
  #position = { x: 0, y: 0 };
  #buttons = 0;

  constructor(input) {
    this.input = input;
  }

  async #send(method, params) {
    this.#pending.push(this.input.send(method, params));
    if (this.#pending.length >= EVENTS_IN_FLIGHT) await this.flush();
  }

  // Resolves once the page has taken in everything sent so far.
  async flush() {
    const pending = this.#pending;
    this.#pending = [];
    await Promise.all(pending);
  }

  async key(name) {
    for (const event of keyEvents(name)) await this.#send('Input.dispatchKeyEvent', event);
  }

  async move(point) {
    this.#position = point;
    await this.#send('Input.dispatchMouseEvent', { type: 'mouseMoved', ...point, buttons: this.#buttons });
  }

  async button(type, button) {
    this.#buttons = type === 'mousePressed' ? this.#buttons | BUTTON_MASKS[button] : this.#buttons & ~BUTTON_MASKS[button];
    await this.#send('Input.dispatchMouseEvent', {
      type, ...this.#position, button, buttons: this.#buttons, clickCount: 1,
    });
  }
}

class Storm {
  clicks = 0;
  lastPress = null;
  lastPressTime = -Infinity;

  constructor(viewer, random) {
    this.viewer = viewer;
    this.random = random;
    this.stream = new InputStream(viewer.input);
  }

  // Anywhere in the page's viewport, in CSS pixels.
  anywhere() {
    const { width, height } = this.viewer.page.viewport();
    return { x: this.random.between(0, width - 1), y: this.random.between(0, height - 1) };
  }

  // A point on the canvas, in CSS pixels.
  onCanvas() {
    const box = this.viewer.canvasBox;
    return {
      x: box.x + this.random.between(0, box.width - 1),
      y: box.y + this.random.between(0, box.height - 1),
    };
  }

  // Whether the last press was long enough ago, counted from when the page had taken it in.
  pressAllowed() {
    return performance.now() - this.lastPressTime >= PRESS_SPACING_MS;
  }

  // A press on the canvas away from the last one, a drag that may roam the page, and a release
  // back on the canvas: a click when the left button made it.
  async clickOrDrag() {
    let press;
    do {
      press = this.onCanvas();
    } while (this.lastPress && Math.abs(press.x - this.lastPress.x) < PRESS_SPACING_PIXELS &&
      Math.abs(press.y - this.lastPress.y) < PRESS_SPACING_PIXELS);
    const button = this.random.chance(0.8) ? 'left' : this.random.chance(0.5) ? 'middle' : 'right';
    await this.stream.move(press);
    await this.stream.button('mousePressed', button);
    const motions = this.random.between(0, MAX_DRAG_MOTIONS);
    for (let i = 0; i < motions; ++i) await this.stream.move(this.anywhere());
    if (motions > 0) await this.stream.move(this.onCanvas());
    await this.stream.button('mouseReleased', button);
    await this.stream.flush();
    this.lastPress = press;
    this.lastPressTime = performance.now();
    if (button === 'left') ++this.clicks;
  }

  async run() {
    const started = performance.now();
    for (let action = 0; action < STORM_ACTIONS; ++action) {
      if (action % LIVENESS_CHECK_ACTIONS === 0) {
        await this.stream.flush();
        const due = started + (STORM_MS * action) / STORM_ACTIONS;
        if (due > performance.now()) await sleep(due - performance.now());
        assert.equal(await this.viewer.visible('#ended'), false, `ended before action ${action}`);
        // A hidden tab would take its input slowly and run no animation.
        assert.equal(await this.viewer.page.evaluate(() => document.visibilityState), 'visible',
          `the tab went into the background before action ${action}`);
      }
      const kind = this.random.between(0, 9);
      if (kind < 4) {
        await this.stream.key(STORM_KEYS[this.random.between(0, STORM_KEYS.length - 1)]);
      } else if (kind < 8 || !this.pressAllowed()) {
        await this.stream.move(this.anywhere());
      } else {
        await this.clickOrDrag();
      }
    }
    await this.stream.flush();
  }

  // Leaves scrub mode off by making the number of clicks even.
  async endScrubMode() {
    if (this.clicks % 2 === 0) return;
    const box = this.viewer.canvasBox;
    const far = {
      x: this.lastPress.x < box.x + box.width / 2 ? box.x + box.width - 10 : box.x + 10,
      y: this.lastPress.y < box.y + box.height / 2 ? box.y + box.height - 10 : box.y + 10,
    };
    const wait = PRESS_SPACING_MS - (performance.now() - this.lastPressTime);
    if (wait > 0) await sleep(wait);
    await this.stream.move(far);
    await this.stream.button('mousePressed', 'left');
    await this.stream.button('mouseReleased', 'left');
    await this.stream.flush();
    ++this.clicks;
  }
}

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

test('the page survives a storm of input and obeys afterwards', { timeout: TEST_TIMEOUT_MS }, (t) =>
  withViewer(session, {}, async (viewer) => {
    assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'the run never began');
    t.diagnostic(`storm seed ${STORM_SEED}`);
    const storm = new Storm(viewer, randomSource(STORM_SEED));
    const started = performance.now();
    await storm.run();
    t.diagnostic(`${STORM_ACTIONS} actions, ${storm.clicks} clicks in ${((performance.now() - started) / 1000).toFixed(1)} s`);
    assert.equal(await viewer.visible('#ended'), false, 'ended by the storm');

    await storm.endScrubMode();
    // A Tab may have taken the focus away; the user would click, which would toggle scrub mode.
    await viewer.page.focus('#canvas');
    await viewer.moveTo(SLOW_POINTER);
    await viewer.type('+');
    let shown = await viewer.watch.waitForFrame(AFTER_STORM_TIMEOUT_MS);
    assert.notEqual(shown, null, 'no frame on the canvas after the storm');
    shown = await viewer.watch.waitForSlotOtherThan(shown, AFTER_STORM_TIMEOUT_MS);
    assert.notEqual(shown, null, 'not running after the storm and a "+"');
    await viewer.moveTo(SECOND_SLOW_POINTER);
    for (let change = 0; change < 2; ++change) {
      shown = await viewer.watch.waitForSlotOtherThan(shown, REACTION_TIMEOUT_MS);
      assert.notEqual(shown, null, 'motion stopped the animation: scrub mode is still on');
    }
  }));
