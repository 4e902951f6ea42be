// The page as it loads and lays out: title and caption, the canvas's size and focus, the page on
// screens from a phone's up with nothing cut off, what a screen reader says of the canvas, the
// still first frame inside its border and the program's own taking its place, and the pace of
// the start-up run.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
  borderGrey,
  CANVAS_CSS_HEIGHT,
  CANVAS_CSS_WIDTH,
  CAPTION,
  describeGap,
  describeSteps,
  observeCleanly,
  OBSERVATION_TRIES,
  REACTION_TIMEOUT_MS,
  programScale,
  slotSteps,
  START_PACE,
  startSession,
  withViewer,
} from './support/index.mjs';

const TEST_TIMEOUT_MS = 120000;
// The first frame equals the reference pixel for pixel but for the decoders' rounding.
const FIRST_FRAME_TOLERANCE = 4;
// Samples at most this far apart around the first frame leave it no time to come and go unseen:
// it stays while the other 23 load.
const FIRST_FRAME_GAP_LIMIT_MS = START_PACE.captureGapLimit;
// The start-up run's mean period over this span, and how far it may be from the count's.
const PERIOD_SPAN_MS = 2000;
const PERIOD_TOLERANCE = 0.05;

let session;
before(async () => {
  session = await startSession();
});
after(async () => {
  await session?.close();
});

test('the title and the caption under the canvas read as the program\'s caption', { timeout: TEST_TIMEOUT_MS }, () =>
  withViewer(session, {}, async (viewer) => {
    const seen = await viewer.page.evaluate(() => {
      const caption = document.getElementById('caption');
      const canvas = document.getElementById('canvas');
      return {
        // The title's own text: document.title collapses runs of spaces, as the tab shows them.
        title: document.querySelector('title')?.textContent,
        text: caption?.textContent,
        // What is rendered: collapsed spaces would show here.
        rendered: caption?.innerText,
        below: caption && canvas &&
          caption.getBoundingClientRect().top >= canvas.getBoundingClientRect().bottom,
      };
    });
    assert.equal(seen.title, CAPTION, 'the page\'s title');
    assert.equal(seen.text, CAPTION, '#caption');
    assert.equal(seen.rendered, CAPTION, '#caption as rendered');
    assert.ok(seen.below, 'the caption is not under the canvas');
    assert.equal(await viewer.visible('#ended'), false, 'the end notice shows while running');
  }));

// Screens from a phone's up. The frame keeps 512 x 384 CSS pixels wherever it has room (8 pixels of
// margin either side), and shrinks with its proportions where it has not; the rest of the page
// shrinks with it.
const PAGE_MARGIN_PX = 8;
const SCREENS = [
  { name: 'a phone', viewport: { width: 390, height: 844 }, dpr: 3, touch: true, mobile: true },
  { name: 'a 1000 pixel window at 200 % zoom', viewport: { width: 500, height: 400 }, dpr: 2 },
  { name: 'a tablet', viewport: { width: 768, height: 1024 }, dpr: 2, touch: true, mobile: true },
  { name: 'a desktop', viewport: { width: 1280, height: 800 }, dpr: 1 },
];
// Rounding of the layout to device pixels.
const LAYOUT_SLACK_PX = 1;

for (const screen of SCREENS) {
  test(`on ${screen.name} nothing is cut off or scrolls sideways, and the frame keeps its proportions`, { timeout: TEST_TIMEOUT_MS }, () =>
    withViewer(session, screen, async (viewer) => {
      await viewer.waitUntilStarted(REACTION_TIMEOUT_MS);
      const layout = () => viewer.page.evaluate(() => {
        const box = (id) => {
          const element = document.getElementById(id);
          if (!element.checkVisibility()) return null;
          const r = element.getBoundingClientRect();
          return { left: r.left, right: r.right, width: r.width, height: r.height };
        };
        return {
          viewportWidth: document.documentElement.clientWidth,
          scrollWidth: document.documentElement.scrollWidth,
          boxes: { canvas: box('canvas'), ended: box('ended'), caption: box('caption'), commands: box('commands') },
        };
      });
      const check = (seen, shown) => {
        assert.ok(seen.scrollWidth <= seen.viewportWidth,
          `the page scrolls sideways: ${seen.scrollWidth} > ${seen.viewportWidth}`);
        for (const id of shown) {
          const b = seen.boxes[id];
          assert.notEqual(b, null, `#${id} is not shown`);
          assert.ok(b.left >= 0 && b.right <= seen.viewportWidth + LAYOUT_SLACK_PX,
            `#${id} spans ${b.left} to ${b.right} of ${seen.viewportWidth}`);
        }
        // The width left beside a scroll bar, if the page has one.
        const expectedWidth = Math.min(CANVAS_CSS_WIDTH, seen.viewportWidth - 2 * PAGE_MARGIN_PX);
        const frame = seen.boxes[shown[0]];
        assert.ok(Math.abs(frame.width - expectedWidth) <= LAYOUT_SLACK_PX, `${shown[0]} width ${frame.width}, not ${expectedWidth}`);
        assert.ok(Math.abs(frame.height - (frame.width * CANVAS_CSS_HEIGHT) / CANVAS_CSS_WIDTH) <= LAYOUT_SLACK_PX,
          `${shown[0]} is ${frame.width} x ${frame.height}`);
      };
      const running = await layout();
      check(running, ['canvas', 'caption', ...(screen.touch ? ['commands'] : [])]);
      assert.equal(running.boxes.commands !== null, Boolean(screen.touch), 'the command buttons show exactly on touch screens');
      assert.deepEqual(await viewer.page.$eval('#canvas', (c) => [c.width, c.height]),
        [CANVAS_CSS_WIDTH * programScale(screen.dpr), CANVAS_CSS_HEIGHT * programScale(screen.dpr)],
        'the program draws its own frames into the canvas, at its own size');
      await viewer.type('Escape');
      await viewer.page.waitForFunction(() => document.documentElement.dataset.state === 'ended',
        { timeout: REACTION_TIMEOUT_MS });
      check(await layout(), ['ended', 'caption']);
    }));
}

for (const row of [
  { scale: 1, backing: [512, 384] },
  { scale: 2, backing: [1024, 768] },
]) {
  test(`at device pixel ratio ${row.scale} the canvas is 512x384 CSS pixels over ${row.backing.join('x')} and has the focus`, { timeout: TEST_TIMEOUT_MS }, () =>
    withViewer(session, { scale: row.scale }, async (viewer) => {
      // Once the run has begun, the program has set the canvas up.
      assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'the run never began');
      const canvas = await viewer.page.$eval('#canvas', (c) => ({
        css: [c.getBoundingClientRect().width, c.getBoundingClientRect().height],
        backing: [c.width, c.height],
        tabIndex: c.getAttribute('tabindex'),
        focused: document.activeElement === c,
      }));
      assert.deepEqual(canvas.css, [CANVAS_CSS_WIDTH, CANVAS_CSS_HEIGHT], 'CSS size');
      assert.deepEqual(canvas.backing, row.backing, 'backing store');
      assert.equal(canvas.tabIndex, '0');
      assert.ok(canvas.focused, 'the canvas has no keyboard focus once running');
    }));
}

test('a screen reader names the canvas for the illustration and describes its controls', { timeout: TEST_TIMEOUT_MS }, () =>
  withViewer(session, {}, async (viewer) => {
    const canvas = await viewer.page.$('#canvas');
    const node = await viewer.page.accessibility.snapshot({ root: canvas, interestingOnly: false });
    assert.match(node?.name ?? '', /valve/i, `name: ${node?.name}`);
    // Each command, the pointer's speed, scrubbing and the ways to end.
    for (const word of [/plus/i, /minus/i, /star|space/i, /slash/i, /pointer/i, /scrub/i, /escape/i, /double/i]) {
      assert.match(node?.description ?? '', word, `description: ${node?.description}`);
    }
  }));

test('a click on the canvas gives it back the keyboard focus, which a hint asks for meanwhile', { timeout: TEST_TIMEOUT_MS }, () =>
  withViewer(session, {}, async (viewer) => {
    await viewer.waitUntilStarted(REACTION_TIMEOUT_MS);
    const focused = () => viewer.page.evaluate(() => document.activeElement?.id ?? null);
    assert.equal(await viewer.visible('#focus-hint'), false, 'the hint shows while the canvas has the focus');
    await viewer.page.click('#caption');
    assert.notEqual(await focused(), 'canvas', 'a click on the caption left the focus on the canvas');
    assert.equal(await viewer.visible('#focus-hint'), true, 'no hint while the canvas lacks the focus');
    assert.match(await viewer.page.$eval('#focus-hint', (h) => h.innerText), /click or tap/i);
    await viewer.moveTo({ x: 256, y: 192 });
    await viewer.click();
    assert.equal(await focused(), 'canvas');
    assert.equal(await viewer.visible('#focus-hint'), false, 'the hint stays with the focus back');
  }));

// The pixels of the border strips that are not the sunken border's greys, as "x,y rgba".
function wrongBorderPixels(geometry, pixels) {
  return pixels
    .filter(([x, y, r, g, b, a]) => {
      const grey = borderGrey(geometry, x, y);
      return grey === null || r !== grey || g !== grey || b !== grey || a !== 255;
    })
    .map(([x, y, r, g, b, a]) => `${x},${y} ${r} ${g} ${b} ${a}`);
}

for (const scale of [1, 2]) {
  test(`at device pixel ratio ${scale} the still first frame shows before the program, as frame 1 inside a sunken border, and the program's own takes its place pixel for pixel`, { timeout: TEST_TIMEOUT_MS }, (t) =>
    withViewer(session, { scale }, async (viewer) => {
      const { border, visibleColumns, visibleRows, width, height } = viewer.geometry;
      // The watch keeps the first content it sees. It judges against frame 1 only if it looked
      // just before; otherwise frame 1 may have come and gone unseen, and the page loads again.
      let first = null;
      let worstGap = 0;
      for (let look = 1; look <= OBSERVATION_TRIES; ++look) {
        await viewer.page.waitForFunction(() => window.__frameWatch.first() !== null, {
          timeout: REACTION_TIMEOUT_MS,
        });
        first = await viewer.page.evaluate((options) => window.__frameWatch.judgeFirst(options), {
          base: viewer.referenceBase,
          scale,
          slot: 0,
          border,
          visibleColumns,
          visibleRows,
          tolerance: FIRST_FRAME_TOLERANCE,
        });
        const gap = first.before === null ? Infinity : first.t - first.before;
        if (first.over === 0 || gap <= FIRST_FRAME_GAP_LIMIT_MS) break;
        worstGap = Math.max(worstGap, gap);
        if (look === OBSERVATION_TRIES) {
          assert.fail(`no clean observation in ${OBSERVATION_TRIES} tries: ${describeGap(worstGap, FIRST_FRAME_GAP_LIMIT_MS)}`);
        }
        console.error(`re-observed: ${describeGap(gap, FIRST_FRAME_GAP_LIMIT_MS)}; first frame at ratio ${scale}, look ${look + 1} of ${OBSERVATION_TRIES}`);
        await viewer.goto();
      }
      const gap = first.before === null ? 'none' : `${(first.t - first.before).toFixed(1)} ms earlier`;
      t.diagnostic(`first content at ${first.t.toFixed(1)} ms, the sample before ${gap}; largest difference from frame 1 ${first.largest}, mean ${first.mean.toFixed(4)}`);
      assert.deepEqual([first.width, first.height], [width, height], 'canvas backing store');
      const wrong = wrongBorderPixels(viewer.geometry, first.border);
      assert.deepEqual(wrong.slice(0, 10), [], `${wrong.length} border pixels are not the border's greys`);
      assert.equal(first.over, 0,
        `the first frame differs from frame 1 by more than ${FIRST_FRAME_TOLERANCE} at ${first.over} ` +
          `pixels; largest difference ${first.largest} at frame pixel ${first.worst?.x},${first.worst?.y}, ` +
          `mean ${first.mean.toFixed(3)}; nearest by the telling pixels: frame ${first.nearest + 1}`);
      assert.equal(first.pageState, 'loading', 'the first picture was not the still: the program had started');

      await viewer.waitUntilStarted(REACTION_TIMEOUT_MS);
      const handover = await viewer.page.evaluate(() => window.__frameWatch.judgeHandover());
      t.diagnostic(`still at ${handover.stillAt?.toFixed(1)} ms, the program's frame at ${handover.programAt?.toFixed(1)} ms`);
      assert.ok(handover.sameSize, 'the program drew at another size than the still');
      assert.ok(handover.sameBox, 'the canvas moved or changed its size as the program took over');
      assert.equal(handover.differing, 0,
        `the program's first frame differs from the still at ${handover.differing} pixels, by up to ${handover.largest}`);
      const samples = await viewer.watch.collect();
      const shown = samples.findIndex((s) => s.kind === 'content');
      const flashes = samples.slice(shown).filter((s) => s.kind !== 'content');
      assert.deepEqual(flashes.map((s) => `${s.kind} at ${s.t.toFixed(1)} ms`), [], 'the canvas went blank after the still');
    }));
}

test('the start-up run shows the next frame every 80 ms', { timeout: TEST_TIMEOUT_MS }, (t) =>
  withViewer(session, {}, async (viewer) => {
    assert.notEqual(await viewer.watch.waitUntilRunning(REACTION_TIMEOUT_MS), null, 'the run never began');
    const look = await observeCleanly('start-up period', START_PACE.captureGapLimit, () =>
      viewer.watch.recordFor(PERIOD_SPAN_MS));
    assert.equal(look.unreliable, '', look.unreliable);
    const steps = slotSteps(look.samples);
    for (const step of steps) assert.equal(step.delta, 1, describeSteps(steps));
    const expectedChanges = PERIOD_SPAN_MS / START_PACE.framePeriod;
    assert.ok(steps.length >= expectedChanges / 2, `only ${steps.length} changes in ${PERIOD_SPAN_MS} ms`);
    const meanPeriod = (steps[steps.length - 1].t - steps[0].t) / (steps.length - 1);
    const off = Math.abs(meanPeriod - START_PACE.framePeriod) / START_PACE.framePeriod;
    t.diagnostic(`mean period ${meanPeriod.toFixed(2)} ms over ${steps.length} changes`);
    assert.ok(off <= PERIOD_TOLERANCE,
      `mean period ${meanPeriod.toFixed(2)} ms over ${steps.length} changes, ` +
        `${(off * 100).toFixed(1)} % off ${START_PACE.framePeriod.toFixed(2)} ms`);
  }));
