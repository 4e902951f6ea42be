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

constexpr double kFirstFrameTargetMs = 25;
constexpr double kIdleCpuTargetPercent = 0.5;
constexpr double kPeakMemoryTargetBytes = 32e6;
constexpr double kPeriodTolerance = 0.005;
constexpr double kPeriodDeviationTargetMs = 0.5;
constexpr double kStepSlackMs = 5;
constexpr double kBytesPerMegabyte = 1e6;
constexpr int kLargestJumpTarget = kFrameCount / 2;

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  const int length = std::snprintf(nullptr, 0, pattern, args...);
  if (length <= 0) return {};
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

const char* verdict_text(Verdict v) {
  switch (v) {
    case Verdict::kMet:
      return "met";
    case Verdict::kMissed:
      return "MISSED";
    case Verdict::kNoTarget:
      return "";
  }
  return "";
}

void add_start_rows(const StartTimes& s, std::vector<Row>& rows) {
  const Summary first = summarize(s.first_frame_ms);
  const Summary running = summarize(s.running_ms);
  rows.push_back({format("exec to first frame on screen, median of %zu", first.count),
                  format("%.1f ms (min %.1f, max %.1f, sd %.1f)", first.median, first.min,
                         first.max, first.stddev),
                  format("< %.0f ms", kFirstFrameTargetMs),
                  verdict(first.median < kFirstFrameTargetMs)});
  rows.push_back({"exec to all frames loaded (slot 1 shown)",
                  format("%.1f ms (min %.1f, max %.1f)", running.median, running.min, running.max),
                  "", Verdict::kNoTarget});
}

void add_cpu_rows(const SessionFigures& f, std::vector<Row>& rows) {
  rows.push_back({format("viewer CPU at start count, %.0f s, pointer off window", f.idle_seconds),
                  format("%.2f %% of one core (schedstat %.3f %%)", f.idle_viewer.ticked_percent,
                         f.idle_viewer.scheduled_percent),
                  format("< %.1f %%", kIdleCpuTargetPercent),
                  verdict(f.idle_viewer.ticked_percent < kIdleCpuTargetPercent &&
                          f.idle_viewer.scheduled_percent < kIdleCpuTargetPercent)});
  rows.push_back({"  Xvfb CPU meanwhile (drawing the frames)",
                  format("%.2f %% of one core", f.idle_server.ticked_percent), "",
                  Verdict::kNoTarget});
}

void add_memory_row(const SessionFigures& f, std::vector<Row>& rows) {
  const double peak = static_cast<double>(f.memory.peak_resident_bytes);
  rows.push_back({"peak resident memory (VmHWM)",
                  format("%.1f MB (now %.1f MB)", megabytes(peak),
                         megabytes(static_cast<double>(f.memory.resident_bytes))),
                  format("< %.0f MB", megabytes(kPeakMemoryTargetBytes)),
                  verdict(peak < kPeakMemoryTargetBytes)});
}

void add_pacing_rows(const PacingAt& at, double frame_cost_ms, std::vector<Row>& rows) {
  const Pacing& p = at.pacing;
  const double wait_ms = milliseconds(e2e::count_wait(at.count));
  const double target = wait_ms + frame_cost_ms;
  const double off = (p.period_ms.mean - target) / target;
  rows.push_back({format("frame period, %s, k = %.0f", at.where.c_str(), at.count),
                  format("%.3f ms = wait + %.3f, %zu frames (%+.2f %%)", p.period_ms.mean,
                         p.period_ms.mean - wait_ms, p.period_ms.count, 100 * off),
                  format("%.3f ms +- %.1f %%", target, 100 * kPeriodTolerance),
                  verdict(p.period_ms.count > 0 && std::abs(off) <= kPeriodTolerance)});
  rows.push_back(
      {"  its standard deviation",
       format("%.3f ms (min %.3f, max %.3f)", p.period_ms.stddev, p.period_ms.min, p.period_ms.max),
       format("< %.1f ms", kPeriodDeviationTargetMs),
       verdict(p.period_ms.count > 1 && p.period_ms.stddev < kPeriodDeviationTargetMs)});
  const double cycle_target = kFrameCount * target;
  const double cycle_off = (p.cycle_ms.mean - cycle_target) / cycle_target;
  rows.push_back({format("  whole cycle (%d frames)", kFrameCount),
                  format("%.2f ms, sd %.3f, %zu cycles (%+.2f %%)", p.cycle_ms.mean,
                         p.cycle_ms.stddev, p.cycle_ms.count, 100 * cycle_off),
                  format("%.2f ms +- %.1f %%", cycle_target, 100 * kPeriodTolerance),
                  verdict(p.cycle_ms.count > 0 && std::abs(cycle_off) <= kPeriodTolerance)});
  const double wrap_gap = p.wrap_period_ms.mean - p.rest_period_ms.mean;
  rows.push_back(
      {format("  slots %d and 0 vs the rest; irregular steps", wrap_position(-1)),
       format("%.3f vs %.3f ms (%+.3f); %d", p.wrap_period_ms.mean, p.rest_period_ms.mean, wrap_gap,
              p.irregular_steps),
       format("within %.1f ms; 0", kPeriodDeviationTargetMs),
       verdict(p.wrap_period_ms.count > 0 && std::abs(wrap_gap) < kPeriodDeviationTargetMs &&
               p.irregular_steps == 0)});
}

void add_step_rows(const SessionFigures& f, double frame_cost_ms, std::vector<Row>& rows) {
  const Summary& l = f.steps.latency_ms;
  const double target =
      milliseconds(e2e::count_wait(kStartDelayCount)) + frame_cost_ms + kStepSlackMs;
  rows.push_back({format("step key while stopped to new frame, %zu keys", l.count),
                  format("median %.1f ms, p95 %.1f ms (max %.1f)", l.median, l.p95, l.max),
                  format("< %.1f ms (period + %.0f)", target, kStepSlackMs),
                  verdict(l.count > 0 && l.p95 < target)});
  rows.push_back({"  steps not one frame forwards; keys lost",
                  format("%d; %d", f.steps.wrong_moves, f.steps.lost), "0; 0",
                  verdict(f.steps.wrong_moves == 0 && f.steps.lost == 0)});
}

void add_top_speed_rows(const SessionFigures& f, double frame_copy_ms, std::vector<Row>& rows) {
  const TopSpeed& t = f.top;
  rows.push_back(
      {format("frames a second at k = 0, %s", pointer_name(kCornerPointer).c_str()),
       format("%.0f /s (%.3f ms a frame)", t.frames_per_second, 1000.0 / t.frames_per_second),
       format("one frame memcpy: %.3f ms (%.0f /s)", frame_copy_ms, 1000.0 / frame_copy_ms),
       Verdict::kNoTarget});
  rows.push_back({"  reads a second; time read densely; most frames between two",
                  format("%.0f /s; %.0f %%; %d", t.looks_per_second, 100 * t.dense_share,
                         t.largest_dense_jump),
                  format("most < %d", kLargestJumpTarget),
                  verdict(t.largest_dense_jump < kLargestJumpTarget)});
  rows.push_back({"  viewer and Xvfb CPU at k = 0",
                  format("%.0f %% and %.0f %% of one core", f.top_viewer.ticked_percent,
                         f.top_server.ticked_percent),
                  "", Verdict::kNoTarget});
}

}  // namespace

// The cost of one frame is the period at k = 0, where the count asks for no wait.
std::vector<Row> table_rows(const Figures& f) {
  const double frame_cost_ms = 1000.0 / f.session.top.frames_per_second;
  std::vector<Row> rows;
  add_start_rows(f.starts, rows);
  add_cpu_rows(f.session, rows);
  add_memory_row(f.session, rows);
  for (const PacingAt& at : f.session.pacings) add_pacing_rows(at, frame_cost_ms, rows);
  add_step_rows(f.session, frame_cost_ms, rows);
  add_top_speed_rows(f.session, f.frame_copy_ms, rows);
  rows.push_back(
      {format("sleep to a deadline %.0f ms ahead wakes late by", milliseconds(f.sleep_ahead)),
       format("%.3f ms (median, in the benchmark)", f.sleep_late_ms), "", Verdict::kNoTarget});
  return rows;
}

std::vector<Row> memory_rows(const SessionFigures& f) {
  std::vector<Row> rows;
  std::int64_t total = 0;
  for (const MemoryShare& s : f.shares) {
    const bool library = s.what.starts_with(" ");
    if (!library) total += s.resident_bytes;
    rows.push_back({s.what, format("%.2f MB", megabytes(static_cast<double>(s.resident_bytes))),
                    library ? "" : format("%d mappings", s.mappings), Verdict::kNoTarget});
  }
  rows.push_back({"sum (VmRSS)", format("%.2f MB", megabytes(static_cast<double>(total))), "",
                  Verdict::kNoTarget});
  return rows;
}

void print_table(const std::vector<Row>& rows, const Headers& headers) {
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
    std::printf("%-*s  %-*s  %-*s  %s\n", static_cast<int>(figure), a.c_str(),
                static_cast<int>(measured), b.c_str(), static_cast<int>(target), c.c_str(), d);
  };
  line(headers[0], headers[1], headers[2], "");
  line(std::string(figure, '-'), std::string(measured, '-'), std::string(target, '-'), "------");
  for (const Row& r : rows) line(r.figure, r.measured, r.target, verdict_text(r.verdict));
  std::fflush(stdout);
}

}  // namespace tolmarin::bench
