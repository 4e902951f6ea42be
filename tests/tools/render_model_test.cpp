// The kinematic model: lift law, valve lifts per copy and frame, roller contact with the cam.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/render/model.h"

namespace tolmarin::artwork {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Frames 9 through 17 are the ones these tests treat as on the cam lobe; in every other frame the
// valve must be shut and the linkage at rest.
bool lobe_frame(int frame) {
  return frame >= 9 && frame <= 17;
}

// Starting from 0.0, a copy whose valve never opens returns exactly zero, which the falling-lift
// test compares with EXPECT_EQ.
double peak_lift(int copy) {
  double peak = 0.0;
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    peak = std::max(peak, solve_pose(copy, frame).valve_lift);
  }
  return peak;
}

TEST(LiftLaw, IsPeriodicContinuousAndZeroOutsideTheLobe) {
  constexpr double kStep = 1e-3;
  // Whole steps counted in an integer: a float counter gathers rounding error at every step.
  constexpr int kSteps = static_cast<int>(2.0 * kTwoPi / kStep);
  // kSteps is 12566, so psi runs from -2π to just under 2π, and with psi + kTwoPi the periodicity
  // check reaches nearly 4π.
  for (int i = 0; i <= kSteps; ++i) {
    const double psi = -kTwoPi + i * kStep;
    EXPECT_NEAR(lift_law(psi), lift_law(psi + kTwoPi), 1e-9) << "psi " << psi;
    // No jump in position, and none in velocity: the second difference stays tiny.
    const double before = lift_law(psi - kStep), here = lift_law(psi),
                 after = lift_law(psi + kStep);
    // Bounded slope (the law's steepest is 1.54 h / half-width), so no jump anywhere.
    EXPECT_LT(std::abs(after - here), 2.0 * dim::kLobeLiftPx / dim::kLobeHalfWidthRad * kStep)
        << "psi " << psi;
    EXPECT_LT(std::abs((after - here) - (here - before)), 1e-4) << "psi " << psi;
    // std::remainder folds psi to within π of the nearest multiple of 2π, so the lobe is centred
    // on each of them: psi = 2π - 0.1 gives a distance of 0.1.
    const double from_centre = std::abs(std::remainder(psi, kTwoPi));
    if (from_centre >= dim::kLobeHalfWidthRad) {
      EXPECT_EQ(lift_law(psi), 0.0) << "psi " << psi;
    } else {
      EXPECT_GT(lift_law(psi), 0.0) << "psi " << psi;
    }
  }
  // Equality is exact: the lift at the lobe's centre must be the full lobe lift.
  EXPECT_DOUBLE_EQ(lift_law(0.0), dim::kLobeLiftPx);
}

TEST(ValveLift, IsZeroOffTheLobeAndPeaksAtFrame13) {
  for (int copy = 0; copy < kCopyCount; ++copy) {
    // kPeakFrame must beat every other frame strictly; the guard on at_peak skips a copy whose
    // valve never opens, where every frame ties at zero.
    const double at_peak = solve_pose(copy, kPeakFrame).valve_lift;
    for (int frame = 1; frame <= kFrameCount; ++frame) {
      const double lift = solve_pose(copy, frame).valve_lift;
      if (!lobe_frame(frame)) {
        EXPECT_EQ(lift, 0.0) << "copy " << copy << " frame " << frame;
      }
      if (frame != kPeakFrame && at_peak > 0.0) {
        EXPECT_LT(lift, at_peak) << "copy " << copy << " frame " << frame;
      }
    }
  }
}

TEST(ValveLift, FallsFromFullOnTheLeftToNoneOnTheRight) {
  const std::array<double, kCopyCount> peaks = {peak_lift(0), peak_lift(1), peak_lift(2),
                                                peak_lift(3)};
  // Copies 1 and 2 are checked as 2/3 and 1/3 of copy 0's peak, so about 13.3 and 6.7 pixels if
  // copy 0 reaches 20.
  EXPECT_NEAR(peaks[0], 20.0, 1.5);
  EXPECT_NEAR(peaks[1] / peaks[0], 2.0 / 3.0, 0.05);
  EXPECT_NEAR(peaks[2] / peaks[0], 1.0 / 3.0, 0.05);
  EXPECT_EQ(peaks[3], 0.0);
  for (int copy = 1; copy < kCopyCount; ++copy) EXPECT_LT(peaks[copy], peaks[copy - 1]);
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    EXPECT_EQ(solve_pose(3, frame).valve_lift, 0.0) << "frame " << frame;
  }
}

TEST(Linkage, StandsStillOffTheLobeAndSwingsOnIt) {
  for (int copy = 0; copy < kCopyCount; ++copy) {
    // Frame 1 is off the lobe, so its pose serves as the rest pose, and off-lobe frames must equal
    // it exactly, not just closely.
    const CopyPose rest = solve_pose(copy, 1);
    double widest_swing = 0.0;
    for (int frame = 1; frame <= kFrameCount; ++frame) {
      const CopyPose pose = solve_pose(copy, frame);
      if (lobe_frame(frame)) {
        EXPECT_GT(pose.lever_angle, rest.lever_angle) << "copy " << copy << " frame " << frame;
      } else {
        EXPECT_EQ(pose.lever_angle, rest.lever_angle) << "copy " << copy << " frame " << frame;
        EXPECT_EQ(pose.follower_angle, rest.follower_angle)
            << "copy " << copy << " frame " << frame;
      }
      widest_swing = std::max(widest_swing, pose.lever_angle - rest.lever_angle);
    }
    // Even the rightmost copy's lever swings, though its valve stays shut.
    EXPECT_GT(widest_swing, radians(6.0)) << "copy " << copy;
  }
}

TEST(Linkage, LeverRollerStaysOnTheCamOutline) {
  const std::vector<Vec2> local = cam_outline(7200);
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    std::vector<Vec2> outline;
    outline.reserve(local.size() + 1);
    // The outline from cam_outline is turned by this frame's cam angle and moved to the cam
    // centre; repeating the first point closes the polyline so its last edge is measured too.
    for (Vec2 p : local) outline.push_back(dim::kCamCentre + rotated(p, cam_angle_rad(frame)));
    outline.push_back(outline.front());
    for (int copy = 0; copy < kCopyCount; ++copy) {
      const CopyPose pose = solve_pose(copy, frame);
      // A roller resting on the cam keeps its centre one roller radius from the outline, here
      // within 0.02 pixels.
      EXPECT_NEAR(distance_to_polyline(pose.lever_roller, outline), dim::kLeverRollerRadiusPx, 0.02)
          << "copy " << copy << " frame " << frame;
    }
  }
}

TEST(Cams, TurnFifteenDegreesCounterClockwisePerFrameAndCloseTheLoop) {
  // Picture axes point down, so counter-clockwise on screen is a decreasing angle.
  for (int frame = 1; frame <= kFrameCount; ++frame) {
    // For the last frame next wraps to 1, so the step back to the first frame is checked too;
    // std::remainder maps a difference that crosses a full turn back into ±π.
    const int next = frame % kFrameCount + 1;
    const double step = std::remainder(cam_angle_rad(next) - cam_angle_rad(frame), kTwoPi);
    EXPECT_NEAR(step, -radians(kCamStepDeg), 1e-12) << "frame " << frame;
  }
}

}  // namespace
}  // namespace tolmarin::artwork
