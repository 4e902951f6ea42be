// The page as the tests expect to see it, known from the picture as drawn rather than taken from
// the program, so that a changed constant shows as a failure; and what a resting pointer asks of
// the speed, from the desktop program's rules.

export const CAPTION = 'Tolmarin            SpaceBar + - / * mouse           ESC to Quit';
export const FRAME_COUNT = 24;

// In CSS pixels; at scale s the canvas holds s device pixels to a CSS pixel each way.
export const CANVAS_CSS_WIDTH = 512;
export const CANVAS_CSS_HEIGHT = 384;
const BORDER_PIXELS = 2;
// The surface runs as far again below the window's bottom edge, so the bottom border never shows.
const SURFACE_HEIGHT_PIXELS = 768;
// The user units measure the interior in these, at every scale.
const SCALE_WIDTH_UNITS = 512;
const SCALE_HEIGHT_UNITS = 384;
const SPEED_FACTOR = 70;

// The wait one delay step lasts, and the count the animation starts with.
const STEP_MILLISECONDS = 80e-6;
export const START_COUNT = 1000000;

const OUTER_SHADOW_GREY = 128;
const INNER_SHADOW_GREY = 64;
const INNER_LIGHT_GREY = 192;
const OUTER_LIGHT_GREY = 255;

export function wrapPosition(position) {
  return ((position % FRAME_COUNT) + FRAME_COUNT) % FRAME_COUNT;
}

// Every measure of the canvas in device pixels at scale 1 or 2.
export function canvasGeometry(scale) {
  const border = BORDER_PIXELS * scale;
  const width = CANVAS_CSS_WIDTH * scale;
  const height = CANVAS_CSS_HEIGHT * scale;
  const surfaceHeight = SURFACE_HEIGHT_PIXELS * scale;
  return {
    scale,
    width,
    height,
    border,
    // The interior clips a frame on the right, the window at the bottom.
    visibleColumns: width - 2 * border,
    visibleRows: height - border,
    surfaceHeight,
  };
}

// The grey of canvas pixel (x, y) if it lies on the sunken border, else null. The right and
// bottom sides of each ring own the corners they share with the left and top sides.
export function borderGrey(geometry, x, y) {
  const { border, width, surfaceHeight } = geometry;
  const outerRing = Math.floor(border / 2);
  const right = width - 1 - x;
  const bottom = surfaceHeight - 1 - y;
  const depth = Math.min(x, y, right, bottom);
  if (depth < 0 || depth >= border) return null;
  const outer = depth < outerRing;
  const lightDepth = Math.min(right, bottom);
  const lightSide = lightDepth < border && lightDepth < outerRing === outer;
  if (outer) return lightSide ? OUTER_LIGHT_GREY : OUTER_SHADOW_GREY;
  return lightSide ? INNER_LIGHT_GREY : INNER_SHADOW_GREY;
}

// A window (canvas device) pixel in the surface's user units, rounded to floats as the program
// keeps them.
export function toUserUnits(geometry, px, py) {
  const { border, visibleColumns, surfaceHeight } = geometry;
  return {
    x: Math.fround(((px - border) * SCALE_WIDTH_UNITS) / visibleColumns),
    y: Math.fround(((py - border) * SCALE_HEIGHT_UNITS) / (surfaceHeight - 2 * border)),
  };
}

// The delay count a pointer at user units (x, y) sets. The program forms the product exactly and
// rounds once to a float; a double may round it twice, which moves the count by one float step
// at most, far below anything a test can see.
export function speedCount(x, y) {
  return Math.fround(x * SPEED_FACTOR * y);
}

// The wait after each frame at `count`, in milliseconds: floor(count) + 1 steps.
export function countWaitMs(count) {
  return count < 0 ? 0 : (Math.floor(count) + 1) * STEP_MILLISECONDS;
}

// The wait a pointer resting on window pixel `point` asks for, at `scale`.
export function pointerWaitMs(scale, point) {
  const units = toUserUnits(canvasGeometry(scale), point.x, point.y);
  return countWaitMs(speedCount(units.x, units.y));
}

export const START_WAIT_MS = countWaitMs(START_COUNT);
