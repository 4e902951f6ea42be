// The watch that runs inside the page: from the document's start it copies the canvas on a timer
// and notes what each copy shows, timed by the page's own clock. It reads the canvas by drawing it
// onto a canvas of its own, so it never creates the page's context before the program does. It
// also copies the canvas the moment the page says it shows the still first frame, and the moment
// the program has drawn its own (the page's data-still and data-state attributes). Puppeteer sends
// installFrameWatch's source to the page, so it may use nothing from outside it.

export function installFrameWatch(options) {
  const { pollMs, stopAfterFirstContent, border } = options;
  // Samples kept between two takes; a test takes them every few tens of milliseconds.
  const MOST_SAMPLES = 50000;
  // Interior points checked for the grey it shows before the first frame, per axis.
  const PROBES_PER_AXIS = 24;
  const BACKGROUND_GREY = 192;
  // A sample's pixel differs from a reference's when a colour is off by more than this: two
  // decoders of one file round a little differently, two frames differ by far more.
  const PIXEL_TOLERANCE = 16;
  // The pixels that tell two frames apart differ by at least this much between them, so that one
  // within the tolerance of either frame is clearly outside it of the other.
  const TELLING_DIFFERENCE = 3 * PIXEL_TOLERANCE;
  const TELLING_PIXELS_PER_PAIR = 48;
  // Every so many 32-bit words of the canvas go into a sample's hash.
  const HASH_STRIDE_WORDS = 7;

  const state = {
    samples: [],
    first: null,
    previousSampleTime: null,
    references: null,
    scratch: null,
    stopped: false,
  };

  function canvasData(canvas) {
    if (!state.scratch || state.scratch.canvas.width !== canvas.width ||
        state.scratch.canvas.height !== canvas.height) {
      const offscreen = new OffscreenCanvas(canvas.width, canvas.height);
      state.scratch = offscreen.getContext('2d', { willReadFrequently: true });
    }
    const scratch = state.scratch;
    scratch.clearRect(0, 0, canvas.width, canvas.height);
    scratch.drawImage(canvas, 0, 0);
    return scratch.getImageData(0, 0, canvas.width, canvas.height).data;
  }

  // 'blank' before anything is drawn, 'grey' while the interior shows only the background,
  // 'content' once something else is there.
  function classify(data, width, height, border) {
    let transparent = 0;
    let grey = 0;
    const probes = PROBES_PER_AXIS * PROBES_PER_AXIS;
    for (let i = 0; i < PROBES_PER_AXIS; ++i) {
      for (let j = 0; j < PROBES_PER_AXIS; ++j) {
        const x = border + Math.floor(((width - 2 * border) * (i + 0.5)) / PROBES_PER_AXIS);
        const y = border + Math.floor(((height - border) * (j + 0.5)) / PROBES_PER_AXIS);
        const o = (y * width + x) * 4;
        if (data[o + 3] === 0) ++transparent;
        if (data[o] === BACKGROUND_GREY && data[o + 1] === BACKGROUND_GREY &&
            data[o + 2] === BACKGROUND_GREY && data[o + 3] === 255) {
          ++grey;
        }
      }
    }
    if (transparent === probes) return 'blank';
    if (grey === probes) return 'grey';
    return 'content';
  }

  function pageState() {
    return document.documentElement?.dataset.state ?? null;
  }

  // The still and the program's first frame as the page hands over from one to the other: copied in
  // the mutation callbacks that follow the page's own work, before the browser paints again.
  const handover = { still: null, program: null, box: {} };
  function copyCanvas(key) {
    const canvas = document.getElementById('canvas');
    if (!canvas || canvas.width === 0) return;
    const r = canvas.getBoundingClientRect();
    handover.box[key] = [r.left, r.top, r.width, r.height];
    handover[key] = { t: performance.now(), width: canvas.width, height: canvas.height,
      data: new Uint8ClampedArray(canvasData(canvas)) };
  }
  new MutationObserver(() => {
    const root = document.documentElement;
    if (!handover.still && root.dataset.still === 'shown') copyCanvas('still');
    if (!handover.program && root.dataset.state === 'running') copyCanvas('program');
  }).observe(document, {
    attributes: true, subtree: true, attributeFilter: ['data-still', 'data-state'],
  });

  // How the program's first frame differs from the still: the largest difference of a colour
  // sample, the pixels differing at all, and whether the canvas kept its place and size.
  function judgeHandover() {
    const { still, program, box } = handover;
    const result = {
      stillAt: still?.t ?? null, programAt: program?.t ?? null, largest: null, differing: null,
      sameBox: JSON.stringify(box.still) === JSON.stringify(box.program),
      sameSize: still !== null && program !== null && still.width === program.width &&
        still.height === program.height,
    };
    if (!result.sameSize) return result;
    let largest = 0;
    let differing = 0;
    for (let o = 0; o < still.data.length; o += 4) {
      const d = Math.max(Math.abs(still.data[o] - program.data[o]),
        Math.abs(still.data[o + 1] - program.data[o + 1]), Math.abs(still.data[o + 2] - program.data[o + 2]));
      if (d > 0) ++differing;
      if (d > largest) largest = d;
    }
    return { ...result, largest, differing };
  }

  function hash(data) {
    const words = new Uint32Array(data.buffer, data.byteOffset, data.byteLength >> 2);
    let h = 0x811c9dc5;
    for (let i = 0; i < words.length; i += HASH_STRIDE_WORDS) {
      h = Math.imul(h ^ words[i], 0x01000193) >>> 0;
    }
    return h;
  }

  // The reference with the fewest telling pixels off by more than a decoder's rounding, and the
  // runner-up's count.
  function nearest(data, width, height) {
    const refs = state.references;
    if (!refs || refs.canvasWidth !== width || refs.canvasHeight !== height) return null;
    const { offsets, values } = refs;
    let best = -1;
    let bestCount = Infinity;
    let secondCount = Infinity;
    for (let slot = 0; slot < values.length; ++slot) {
      const v = values[slot];
      let count = 0;
      for (let k = 0; k < offsets.length && count < secondCount; ++k) {
        const o = offsets[k];
        const r = k * 3;
        if (Math.abs(data[o] - v[r]) > PIXEL_TOLERANCE ||
            Math.abs(data[o + 1] - v[r + 1]) > PIXEL_TOLERANCE ||
            Math.abs(data[o + 2] - v[r + 2]) > PIXEL_TOLERANCE) {
          ++count;
        }
      }
      if (count < bestCount) {
        secondCount = bestCount;
        bestCount = count;
        best = slot;
      } else if (count < secondCount) {
        secondCount = count;
      }
    }
    return { slot: best, distance: bestCount, second: secondCount };
  }

  function sample() {
    if (state.stopped) return;
    const canvas = document.getElementById('canvas');
    const t = performance.now();
    if (canvas && canvas.width > 0 && canvas.height > 0) {
      const data = canvasData(canvas);
      const kind = classify(data, canvas.width, canvas.height, border);
      const record = {
        t, kind, hash: hash(data), slot: null, distance: null, second: null, pageState: pageState(),
      };
      if (kind === 'content') {
        const match = nearest(data, canvas.width, canvas.height);
        if (match) Object.assign(record, match);
        if (!state.first) {
          state.first = { t, before: state.previousSampleTime, pageState: pageState(),
            width: canvas.width,
            height: canvas.height, data: new Uint8ClampedArray(data) };
          if (stopAfterFirstContent) state.stopped = true;
        }
      }
      if (state.samples.length < MOST_SAMPLES) state.samples.push(record);
      state.previousSampleTime = t;
    }
    if (!state.stopped) setTimeout(sample, pollMs);
  }

  async function decodeFrame(url, width, height) {
    const response = await fetch(url, { cache: 'no-store' });
    if (!response.ok) throw new Error(`${url}: ${response.status}`);
    const bitmap = await createImageBitmap(await response.blob());
    if (bitmap.width !== width || bitmap.height !== height) {
      throw new Error(`${url} is ${bitmap.width}x${bitmap.height}, not ${width}x${height}`);
    }
    const context = new OffscreenCanvas(width, height).getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    return context.getImageData(0, 0, width, height).data;
  }

  function frameUrl(base, slot) {
    return `${base}frame${String(slot + 1).padStart(2, '0')}.jpg`;
  }

  // For every pair of frames, the pixels where they differ most, within the part a frame shows:
  // any two frames then differ clearly on some of the chosen pixels, however alike they are
  // elsewhere. `frames` hold only those pixels, one RGB triple each. Returns the chosen pixels and
  // the fewest any pair differs on.
  function tellingPixels(frames, count) {
    const candidates = [];
    for (let i = 0; i < count; ++i) {
      let spread = 0;
      for (let c = i * 3; c < i * 3 + 3; ++c) {
        let low = 255;
        let high = 0;
        for (const f of frames) {
          if (f[c] < low) low = f[c];
          if (f[c] > high) high = f[c];
        }
        if (high - low > spread) spread = high - low;
      }
      if (spread >= TELLING_DIFFERENCE) candidates.push(i);
    }
    const chosen = new Set();
    let fewest = TELLING_PIXELS_PER_PAIR;
    const differences = new Int32Array(candidates.length);
    const telling = new Int32Array(candidates.length);
    for (let a = 0; a < frames.length; ++a) {
      for (let b = a + 1; b < frames.length; ++b) {
        const fa = frames[a];
        const fb = frames[b];
        let found = 0;
        for (let n = 0; n < candidates.length; ++n) {
          const o = candidates[n] * 3;
          const d = Math.max(Math.abs(fa[o] - fb[o]), Math.abs(fa[o + 1] - fb[o + 1]),
            Math.abs(fa[o + 2] - fb[o + 2]));
          differences[n] = d;
          if (d >= TELLING_DIFFERENCE) telling[found++] = n;
        }
        const most = telling.subarray(0, found).sort((m, n) => differences[n] - differences[m]);
        for (let k = 0; k < Math.min(found, TELLING_PIXELS_PER_PAIR); ++k) {
          chosen.add(candidates[most[k]]);
        }
        fewest = Math.min(fewest, found);
      }
    }
    return { chosen: [...chosen].sort((m, n) => m - n), fewest };
  }

  // The visible part of a decoded frame, one RGB triple a pixel.
  function visiblePart(data, frameWidth, columns, rows) {
    const part = new Uint8Array(columns * rows * 3);
    for (let y = 0; y < rows; ++y) {
      for (let x = 0; x < columns; ++x) {
        const o = (y * frameWidth + x) * 4;
        const p = (y * columns + x) * 3;
        part[p] = data[o];
        part[p + 1] = data[o + 1];
        part[p + 2] = data[o + 2];
      }
    }
    return part;
  }

  // Decodes the reference frames with the browser's own decoder and picks the pixels that tell
  // them apart. Resolves to what useReferences takes: the chosen pixels (indices into the visible
  // part), each frame's colours there, and how many the least different pair differs on.
  async function decodeReferences({ base, scale, frameCount, visibleColumns, visibleRows }) {
    const frameWidth = 512 * scale;
    const frames = [];
    for (let slot = 0; slot < frameCount; ++slot) {
      const data = await decodeFrame(frameUrl(base, slot), frameWidth, 384 * scale);
      frames.push(visiblePart(data, frameWidth, visibleColumns, visibleRows));
    }
    const { chosen, fewest } = tellingPixels(frames, visibleColumns * visibleRows);
    const values = frames.map((f) => chosen.flatMap((i) => [f[i * 3], f[i * 3 + 1], f[i * 3 + 2]]));
    return { chosen, values, fewestPerPair: fewest };
  }

  // Matches the samples from now on against references that decodeReferences made.
  function useReferences({ chosen, values, border, canvasWidth, canvasHeight, visibleColumns }) {
    const offsets = Int32Array.from(chosen, (i) => {
      const x = i % visibleColumns;
      const y = Math.floor(i / visibleColumns);
      return ((y + border) * canvasWidth + x + border) * 4;
    });
    state.references = {
      canvasWidth, canvasHeight, offsets, values: values.map((v) => Uint8Array.from(v)),
    };
  }

  // How the first content seen differs from reference `slot` drawn at (border, border), over the
  // visible part: the largest and mean absolute difference per colour sample, and the pixels
  // over `tolerance`, and the nearest reference by the telling pixels. Also hands back the border
  // strips' pixels for the caller to judge.
  async function judgeFirst({ base, scale, slot, border, visibleColumns, visibleRows,
    tolerance }) {
    const first = state.first;
    if (!first) return null;
    const frameWidth = 512 * scale;
    const reference = await decodeFrame(frameUrl(base, slot), frameWidth, 384 * scale);
    let largest = 0;
    let sum = 0;
    let over = 0;
    let worst = null;
    for (let y = 0; y < visibleRows; ++y) {
      for (let x = 0; x < visibleColumns; ++x) {
        const a = ((y + border) * first.width + x + border) * 4;
        const b = (y * frameWidth + x) * 4;
        let pixelLargest = 0;
        for (let c = 0; c < 3; ++c) {
          const d = Math.abs(first.data[a + c] - reference[b + c]);
          sum += d;
          pixelLargest = Math.max(pixelLargest, d);
        }
        if (pixelLargest > tolerance) ++over;
        if (pixelLargest > largest) {
          largest = pixelLargest;
          worst = { x, y };
        }
      }
    }
    const strip = (x0, y0, x1, y1) => {
      const pixels = [];
      for (let y = y0; y < y1; ++y) {
        for (let x = x0; x < x1; ++x) {
          const o = (y * first.width + x) * 4;
          pixels.push([x, y, first.data[o], first.data[o + 1], first.data[o + 2], first.data[o + 3]]);
        }
      }
      return pixels;
    };
    const w = first.width;
    const h = first.height;
    const match = nearest(first.data, first.width, first.height);
    return {
      t: first.t,
      before: first.before,
      pageState: first.pageState,
      nearest: match && match.slot,
      width: w,
      height: h,
      largest,
      mean: sum / (visibleColumns * visibleRows * 3),
      over,
      worst,
      border: [
        ...strip(0, 0, w, border),
        ...strip(0, border, border, h),
        ...strip(w - border, border, w, h),
      ],
    };
  }

  window.__frameWatch = {
    take() {
      const taken = state.samples;
      state.samples = [];
      return taken;
    },
    first() {
      const f = state.first;
      return f && { t: f.t, before: f.before, pageState: f.pageState, width: f.width, height: f.height };
    },
    judgeHandover,
    decodeReferences,
    useReferences,
    judgeFirst,
  };
  sample();
}
