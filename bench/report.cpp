// The targets live here, next to the wording of the rows that check them. Columns are as wide as
// their widest cell, so the table pastes into a Markdown code block as is.
#include "bench/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/illustration.h"
#include "engine/playback.h"

namespace tolmarin::bench {
namespace {

// The median of the first-frame times must stay strictly below this; one slow start alone does not
// miss it.
constexpr double kFirstFrameTargetMs = 25;
// On a scaled desktop the first frame has more pixels to decode and to put on the screen, which
// may cost this share more than at scale 1, measured in the same run.
constexpr double kScaledFirstFrameFactor = 1.3;
// Both CPU readings of the viewer at rest must stay below this share of one core, the tick-based
// one and the schedstat one.
constexpr double kIdleCpuTargetPercent = 0.5;
// Written in bytes and shown in decimal megabytes, so it prints as "< 32 MB"; the scaled memory
// target is also built from it.
constexpr double kPeakMemoryTargetBytes = 32e6;
// At the start count the mean period may run over the wait by this much, and never under it.
constexpr double kStartPeriodAllowanceMs = 0.08;
// That range is given to hundredths of a millisecond.
constexpr double kHalfHundredthMs = 0.005;
// At the other counts, as a share of the period.
constexpr double kPeriodTolerance = 0.005;
// Bounds both the standard deviation of the frame period and the gap between the wrap-around
// period and the other periods.
constexpr double kPeriodDeviationTargetMs = 0.3;
// Deadlines are chained, so no cycle drifts from its length by more than one frame's jitter.
constexpr double kCycleToleranceMs = 2;
// Added to the frame period at the start count to give the step-key latency target, which the 95th
// percentile must beat.
constexpr double kStepSlackMs = 5;
// Held against the viewer's and Xvfb's CPU added together, not each on its own.
constexpr double kTopSpeedCpuTargetPercent = 5;
// Every quit must finish under this, since the worst latency is compared, and each must also end
// cleanly.
constexpr double kQuitTargetMs = 50;
// Nothing beyond waking for events.
constexpr double kWaitingCpuTargetPercent = 0.1;
// Decimal megabytes, so 32e6 bytes shows as 32.0 MB.
constexpr double kBytesPerMegabyte = 1e6;

// printf-style formatting into a std::string, sized by a first dry run so that no text is ever cut
// short.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  // With a null buffer and size 0, snprintf writes nothing and returns the length the text needs,
  // not counting the terminating NUL.
  const int length = std::snprintf(nullptr, 0, pattern, args...);
  // An empty result and a formatting error (a negative length) both give an empty string.
  if (length <= 0) return {};
  // One extra byte leaves room for the NUL that snprintf always writes; the resize below drops it
  // again.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), pattern, args...);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

double megabytes(double bytes) {
  return bytes / kBytesPerMegabyte;
}

Verdict verdict(bool met) {
  return met ? Verdict::kMet : Verdict::kMissed;
}

// Gives the last column of a row; kNoTarget leaves it blank, so rows with no target show no
// verdict.
const char* verdict_text(Verdict v) {
  switch (v) {
    case Verdict::kMet:
      return "met";
    case Verdict::kMissed:
      return "MISSED";
    case Verdict::kNoTarget:
      return "";
  }
  // Reached only by a value outside the three enumerators, which gets a blank verdict.
  return "";
}

// " at scale 2" for rows taken on a scaled desktop; nothing at scale 1.
std::string at_scale(double scale) {
  // The comparison is exact: only 1 itself gives no suffix. %g drops trailing zeros, so 2 reads "
  // at scale 2" and 1.5 reads " at scale 1.5".
  return scale == 1 ? std::string() : format(" at scale %g", scale);
}

std::string first_frame_text(const Summary& first) {
  return format("%.1f ms (min %.1f, max %.1f, sd %.1f)", first.median, first.min, first.max,
                first.stddev);
}

// The time until slot 1 shows, as a plain figure with no target and no verdict.
void add_loaded_row(const StartTimes& s, double scale, std::vector<Row>& rows) {
  const Summary running = summarize(s.running_ms);
  rows.push_back({format("exec to all frames loaded%s (slot 1 shown)", at_scale(scale).c_str()),
                  format("%.1f ms (min %.1f, max %.1f)", running.median, running.min, running.max),
                  "", Verdict::kNoTarget});
}

void add_start_rows(const StartTimes& s, std::vector<Row>& rows) {
  const Summary first = summarize(s.first_frame_ms);
  // Only the median decides the verdict; the min, max and standard deviation are shown for
  // reading.
  rows.push_back({format("exec to first frame on screen, median of %zu", first.count),
                  first_frame_text(first), format("< %.0f ms", kFirstFrameTargetMs),
                  verdict(first.median < kFirstFrameTargetMs)});
  // Passing scale 1 leaves this row's caption with no scale suffix.
  add_loaded_row(s, 1, rows);
}

// Held to scale 1's median of the same run, so that the load on the machine weighs on both.
void add_scaled_start_rows(const Figures& f, std::vector<Row>& rows) {
  const Summary unscaled = summarize(f.starts.first_frame_ms);
  const Summary first = summarize(f.scaled_starts.first_frame_ms);
  // If the scale-1 median is 20 ms, the scaled first frame may take up to 1.3 × 20 = 26 ms.
  const double target = kScaledFirstFrameFactor * unscaled.median;
  rows.push_back({format("exec to first frame on screen%s, median of %zu",
                         at_scale(f.scale).c_str(), first.count),
                  first_frame_text(first),
                  format("<= %.1f ms (%.1f x scale 1)", target, kScaledFirstFrameFactor),
                  verdict(unscaled.count > 0 && first.count > 0 && first.median <= target)});
  add_loaded_row(f.scaled_starts, f.scale, rows);
}

void add_cpu_rows(const IdleCpu& idle, double scale, std::vector<Row>& rows) {
  // The row passes only if both the tick count and schedstat put the viewer under the target; a
  // schedstat reading of 0 counts as under it.
  rows.push_back({format("viewer CPU at start count%s, %.0f s, pointer off window",
                         at_scale(scale).c_str(), idle.seconds),
                  format("%.2f %% of one core (schedstat %.3f %%)", idle.viewer.ticked_percent,
                         idle.viewer.scheduled_percent),
                  format("< %.1f %%", kIdleCpuTargetPercent),
                  verdict(idle.viewer.ticked_percent < kIdleCpuTargetPercent &&
                          idle.viewer.scheduled_percent < kIdleCpuTargetPercent)});
  // Indented to read as a sub-row; it has no target of its own.
  rows.push_back({"  Xvfb CPU meanwhile (drawing the frames)",
                  format("%.2f %% of one core", idle.server.ticked_percent), "",
                  Verdict::kNoTarget});
}

void add_memory_row(const SessionFigures& f, std::vector<Row>& rows) {
  // Only the peak (VmHWM) is judged; the current resident size goes in brackets beside it.
  const double peak = static_cast<double>(f.memory.peak_resident_bytes);
  rows.push_back({"peak resident memory (VmHWM)",
                  format("%.1f MB (now %.1f MB)", megabytes(peak),
                         megabytes(static_cast<double>(f.memory.resident_bytes))),
                  format("< %.0f MB", megabytes(kPeakMemoryTargetBytes)),
                  verdict(peak < kPeakMemoryTargetBytes)});
}

// The memory that grows with the scale: the frames, the window buffer and the compiled-in JPEGs
// the frames are decoded from, which stay resident once read.
struct ScaleBoundBytes {
  double frames = 0;
  double window = 0;
  double jpegs = 0;

  // The bytes that are expected to grow as the scale grows; the scaled memory target is built from
  // this sum.
  double total() const { return frames + window + jpegs; }
};

ScaleBoundBytes scale_bound_bytes(double scale) {
  // The decoded frames count kFrameCount times, once for each frame held, while the window buffer
  // and the JPEG bytes count once.
  return {.frames = kFrameCount * static_cast<double>(decoded_frame_bytes(scale)),
          .window = static_cast<double>(window_buffer_bytes(scale)),
          .jpegs = static_cast<double>(compiled_jpeg_bytes(scale))};
}

// Everything else is held to what the scale-1 target leaves beside those.
void add_scaled_memory_row(const Figures& f, std::vector<Row>& rows) {
  const ScaleBoundBytes grown = scale_bound_bytes(f.scale);
  // The scale-1 budget minus what scales at scale 1: for example, if those three came to 20 MB, 12
  // MB would be left for everything else.
  const double rest = kPeakMemoryTargetBytes - scale_bound_bytes(1).total();
  // With that 12 MB, a scale at which the three came to 60 MB would get a target of 72 MB; the
  // target cell lists each part of the sum.
  const double target = grown.total() + rest;
  const double peak = static_cast<double>(f.scaled.memory.peak_resident_bytes);
  rows.push_back({format("peak resident memory%s (VmHWM)", at_scale(f.scale).c_str()),
                  format("%.1f MB (now %.1f MB)", megabytes(peak),
                         megabytes(static_cast<double>(f.scaled.memory.resident_bytes))),
                  format("< %.1f MB (frames %.1f + window %.1f + JPEGs %.1f + %.1f)",
                         megabytes(target), megabytes(grown.frames), megabytes(grown.window),
                         megabytes(grown.jpegs), megabytes(rest)),
                  verdict(peak < target)});
}

// What sets the period at `count`: its own wait, or the refresh where that wait is shorter.
std::string pace_source(double count) {
  // Picks between two fixed labels for the target column by comparing the count's wait with the
  // refresh period; no figure is worked out here.
  return e2e::count_wait(count) < refresh_period() ? "one refresh" : "(count + 1) x 80 ns";
}

void add_pacing_rows(const PacingAt& at, std::vector<Row>& rows) {
  const Pacing& p = at.pacing;
  const double asked_ms = milliseconds(e2e::count_wait(at.count));
  const double target = milliseconds(frame_period(at.count));
  const double mean = p.mean_period_ms;
  // The relative deviation of the mean period from the target, e.g. a mean of 4.02 ms against 4.00
  // ms gives 0.005, which the row shows as +0.50 %.
  const double off = (mean - target) / target;
  std::string figure = format("frame period, %s, count %.0f", at.where.c_str(), at.count);
  // Shown only when the wait the count asks for is shorter than the period the row expects.
  if (asked_ms < target) figure += format(" (asks %.2f ms)", asked_ms);
  std::string frames = format("%zu frames", p.frames);
  if (p.sparse_changes > 0) frames += format(", %d changes not timed", p.sparse_changes);
  // At the start count the mean must fall between the wait and the wait plus the allowance,
  // widened by half a hundredth on each side because the range is printed to hundredths: for a 10
  // ms wait it accepts means from above 9.995 up to below 10.085.
  if (at.start_count) {
    const double highest = target + kStartPeriodAllowanceMs;
    rows.push_back({figure, format("%.3f ms = wait %+.3f, %s", mean, mean - target, frames.c_str()),
                    format("%.2f to %.2f ms", target, highest),
                    verdict(p.frames > 0 && mean > target - kHalfHundredthMs &&
                            mean < highest + kHalfHundredthMs)});
  } else {
    // At the other counts the check is symmetric: a 4 ms target accepts means from 3.98 to 4.02
    // ms.
    rows.push_back({figure, format("%.3f ms, %s (%+.2f %%)", mean, frames.c_str(), 100 * off),
                    format("%.3f ms (%s) +- %.1f %%", target, pace_source(at.count).c_str(),
                           100 * kPeriodTolerance),
                    verdict(p.frames > 0 && std::abs(off) <= kPeriodTolerance)});
  }
  // A standard deviation needs at least two periods, so a single period counts as missed.
  rows.push_back(
      {"  its standard deviation",
       format("%.3f ms (min %.3f, max %.3f)", p.period_ms.stddev, p.period_ms.min, p.period_ms.max),
       format("< %.1f ms", kPeriodDeviationTargetMs),
       verdict(p.period_ms.count > 1 && p.period_ms.stddev < kPeriodDeviationTargetMs)});
  // With chained deadlines a whole cycle should last exactly kFrameCount periods; the row judges
  // the cycle that strays furthest from that length.
  const double cycle_target = kFrameCount * target;
  const double worst = worst_cycle_off_ms(p, cycle_target);
  rows.push_back({format("  every whole cycle (%d frames)", kFrameCount),
                  p.cycle_ms.count == 0
                      ? std::string("no whole cycle timed")
                      : format("worst %+.2f ms (mean %.2f, sd %.3f, %zu cycles)", worst,
                               p.cycle_ms.mean, p.cycle_ms.stddev, p.cycle_ms.count),
                  format("%.2f ms +- %.0f ms", cycle_target, kCycleToleranceMs),
                  verdict(p.cycle_ms.count > 0 && std::abs(worst) <= kCycleToleranceMs)});
  // A positive gap means the step across the wrap takes longer on average than the other steps;
  // its size must stay under the deviation target, and the row also needs no irregular steps.
  const double wrap_gap = p.wrap_period_ms.mean - p.rest_period_ms.mean;
  rows.push_back(
      {format("  slots %d and 0 vs the rest; irregular steps", wrap_position(-1)),
       format("%.3f vs %.3f ms (%+.3f); %d", p.wrap_period_ms.mean, p.rest_period_ms.mean, wrap_gap,
              p.irregular_steps),
       format("within %.1f ms; 0", kPeriodDeviationTargetMs),
       verdict(p.wrap_period_ms.count > 0 && std::abs(wrap_gap) < kPeriodDeviationTargetMs &&
               p.irregular_steps == 0)});
}

void add_step_rows(const SessionFigures& f, std::vector<Row>& rows) {
  const Summary& latency = f.steps.latency_ms;
  // The target is the start count's period plus the slack, because a key may land just after a
  // wait has begun.
  const double target = milliseconds(frame_period(kStartDelayCount)) + kStepSlackMs;
  rows.push_back(
      {format("step key while stopped to new frame, %zu keys", latency.count),
       format("median %.1f ms, p95 %.1f ms (max %.1f)", latency.median, latency.p95, latency.max),
       format("< %.1f ms (period + %.0f)", target, kStepSlackMs),
       verdict(latency.count > 0 && latency.p95 < target)});
  // Both counts must be zero: a key that moved the animation to any slot but the next one, or that
  // changed nothing before the timeout, fails the row.
  rows.push_back({"  steps not one frame forwards; keys lost",
                  format("%d; %d", f.steps.wrong_moves, f.steps.lost), "0; 0",
                  verdict(f.steps.wrong_moves == 0 && f.steps.lost == 0)});
}

// To the nanosecond where the kernel keeps schedstat, else to the clock tick.
double cpu_percent(const CpuShare& c) {
  // A schedstat share of exactly 0 is read as the kernel keeping no schedstat, which is what
  // CpuTime reports in that case, so the tick-based share is used instead.
  return c.scheduled_percent > 0 ? c.scheduled_percent : c.ticked_percent;
}

void add_top_speed_rows(const SessionFigures& f, std::vector<Row>& rows) {
  const Pacing& p = f.top.pacing;
  const double target_ms = milliseconds(frame_period(f.top.count));
  // The same relative check as the pacing rows, with the row phrased in frames a second (1000 /
  // mean period).
  const double off = (p.mean_period_ms - target_ms) / target_ms;
  rows.push_back(
      {format("frames a second at count %.0f, %s", f.top.count, f.top.where.c_str()),
       format("%.2f /s (%.3f ms a frame, sd %.3f, %zu frames; %d irregular, %d not timed)",
              1000.0 / p.mean_period_ms, p.mean_period_ms, p.period_ms.stddev, p.frames,
              p.irregular_steps, p.sparse_changes),
       format("%.2f /s (%s a frame) +- %.1f %%", 1000.0 / target_ms,
              pace_source(f.top.count).c_str(), 100 * kPeriodTolerance),
       verdict(p.frames > 0 && std::abs(off) <= kPeriodTolerance)});
  const double viewer = cpu_percent(f.top_viewer);
  const double server = cpu_percent(f.top_server);
  // The viewer and Xvfb shares are added together and judged as one figure, since the server does
  // the drawing.
  rows.push_back(
      {format("  viewer + Xvfb CPU at count %.0f, %.0f s, screen not read", f.top.count,
              f.top_cpu_seconds),
       format("%.2f %% + %.2f %% = %.2f %% of one core", viewer, server, viewer + server),
       format("< %.0f %%", kTopSpeedCpuTargetPercent),
       verdict(viewer + server < kTopSpeedCpuTargetPercent)});
}

void add_quit_rows(const LongWaitFigures& f, std::vector<Row>& rows) {
  // One row for each way of asking the viewer to quit; the count shown includes the runs that did
  // not end cleanly.
  for (const QuitLatency& q : f.quits) {
    const Summary& latency = q.latency_ms;
    std::string measured = format("median %.1f ms, max %.1f ms", latency.median, latency.max);
    if (q.unclean > 0) measured += format("; %d not ended cleanly", q.unclean);
    rows.push_back({format("%s to exit, during %s, %zu times", q.request.c_str(), q.during.c_str(),
                           latency.count + static_cast<std::size_t>(q.unclean)),
                    measured, format("< %.0f ms, status 0", kQuitTargetMs),
                    verdict(latency.count > 0 && q.unclean == 0 && latency.max < kQuitTargetMs)});
  }
  // A plain figure with no target, giving the screen size and Xvfb's resident memory for reading
  // beside the quit rows.
  rows.push_back({"  screen for the long frames; Xvfb resident memory",
                  format("%dx%d; %.0f MB", f.screen.width, f.screen.height,
                         megabytes(static_cast<double>(f.server_resident_bytes))),
                  "", Verdict::kNoTarget});
}

void add_waiting_rows(const LongWaitFigures& f, std::vector<Row>& rows) {
  const Summary& r = f.redraw_ms;
  const double refresh_ms = milliseconds(refresh_period());
  std::string measured = format("median %.2f ms, max %.2f ms", r.median, r.max);
  if (f.redraws_lost > 0) measured += format("; %d lost", f.redraws_lost);
  // Each uncovering must be redrawn within one refresh period, and none may be lost.
  rows.push_back({format("uncovered window to its frame, during a %.1f s frame, %zu times",
                         f.waiting_seconds, r.count + static_cast<std::size_t>(f.redraws_lost)),
                  measured, format("< %.2f ms (one refresh)", refresh_ms),
                  verdict(r.count > 0 && f.redraws_lost == 0 && r.max < refresh_ms)});
  rows.push_back(
      {format("viewer CPU during a %.1f s frame, %.0f s", f.waiting_seconds, f.cpu_seconds),
       format("%.4f %% of one core (ticked %.2f %%)", cpu_percent(f.waiting_viewer),
              f.waiting_viewer.ticked_percent),
       format("< %.1f %%", kWaitingCpuTargetPercent),
       verdict(cpu_percent(f.waiting_viewer) < kWaitingCpuTargetPercent)});
}

}  // namespace

// The rows come out in a fixed order, and the pacing rows follow the order of f.session.pacings.
std::vector<Row> table_rows(const Figures& f) {
  std::vector<Row> rows;
  add_start_rows(f.starts, rows);
  add_scaled_start_rows(f, rows);
  add_cpu_rows(f.session.idle, 1, rows);
  add_cpu_rows(f.scaled.idle, f.scale, rows);
  add_memory_row(f.session, rows);
  add_scaled_memory_row(f, rows);
  for (const PacingAt& at : f.session.pacings) add_pacing_rows(at, rows);
  add_step_rows(f.session, rows);
  add_top_speed_rows(f.session, rows);
  add_quit_rows(f.long_waits, rows);
  add_waiting_rows(f.long_waits, rows);
  // A plain figure with no target, showing how late a sleep to a deadline wakes.
  rows.push_back(
      {format("sleep to a deadline %.0f ms ahead wakes late by", milliseconds(f.sleep_ahead)),
       format("%.3f ms (median, in the benchmark)", f.sleep_late_ms), "", Verdict::kNoTarget});
  return rows;
}

std::vector<Row> memory_rows(const std::vector<MemoryShare>& shares) {
  std::vector<Row> rows;
  std::int64_t total = 0;
  for (const MemoryShare& s : shares) {
    // Entries whose name begins with a space are treated as library lines: they are left out of
    // the sum and show no mapping count.
    const bool library = s.what.starts_with(" ");
    if (!library) total += s.resident_bytes;
    rows.push_back({s.what, format("%.2f MB", megabytes(static_cast<double>(s.resident_bytes))),
                    library ? "" : format("%d mappings", s.mappings), Verdict::kNoTarget});
  }
  // Only the entries that are not libraries are added into this sum.
  rows.push_back({"sum (VmRSS)", format("%.2f MB", megabytes(static_cast<double>(total))), "",
                  Verdict::kNoTarget});
  return rows;
}

void print_table(const std::vector<Row>& rows, const Headers& headers) {
  // Each column is as wide as its widest cell, header included; the verdict column is last and
  // left unpadded.
  std::size_t figure = headers[0].size();
  std::size_t measured = headers[1].size();
  std::size_t target = headers[2].size();
  for (const Row& r : rows) {
    figure = std::max(figure, r.figure.size());
    measured = std::max(measured, r.measured.size());
    target = std::max(target, r.target.size());
  }
  const auto line = [&](const std::string& a, const std::string& b, const std::string& c,
                        const char* d) {
    // %-*s pads each cell on the right to the column's width, and columns are separated by two
    // spaces.
    std::printf("%-*s  %-*s  %-*s  %s\n", static_cast<int>(figure), a.c_str(),
                static_cast<int>(measured), b.c_str(), static_cast<int>(target), c.c_str(), d);
  };
  line(headers[0], headers[1], headers[2], "");
  // Six dashes match the length of "MISSED", the longest verdict.
  line(std::string(figure, '-'), std::string(measured, '-'), std::string(target, '-'), "------");
  for (const Row& r : rows) line(r.figure, r.measured, r.target, verdict_text(r.verdict));
  // Flushed so that the table appears in full before any output that follows it.
  std::fflush(stdout);
}

}  // namespace tolmarin::bench
