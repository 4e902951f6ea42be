// Kinematics of the illustrated valve train: every position in the frames is solved here.
#include "tools/render/model.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace tolmarin::artwork {
namespace {

constexpr double kPi = std::numbers::pi;
// Bisection halves the bracket this many times: far below a pixel, and always the same work, so
// the same inputs give the same bits.
constexpr int kBisectionSteps = 80;
constexpr int kWorkingCurveSamples = 1500;

double wrap_angle(double a) {
  a = std::fmod(a, 2.0 * kPi);
  if (a > kPi) a -= 2.0 * kPi;
  if (a <= -kPi) a += 2.0 * kPi;
  return a;
}

double angle_of(Vec2 v) {
  return std::atan2(v.y, v.x);
}

// The root of an increasing function `f` between `lo` (where f < 0) and `hi` (where f > 0).
double bisect(const std::function<double(double)>& f, double lo, double hi) {
  for (int i = 0; i < kBisectionSteps; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (f(mid) < 0.0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

// Slope of the lift law, for the outline's normals.
double lift_law_slope(double psi_rad) {
  const double x = wrap_angle(psi_rad) / dim::kLobeHalfWidthRad;
  if (std::abs(x) >= 1.0) return 0.0;
  return -4.0 * dim::kLobeLiftPx * x * (1.0 - x * x) / dim::kLobeHalfWidthRad;
}

// Extra reach of the working curve beyond the idle arc, `t` radians past the ramp's start.
double ramp_rise(double t) {
  if (t <= 0.0) return 0.0;
  if (t < dim::kRampBlendRad) return dim::kRampRatePxPerRad * t * t / (2.0 * dim::kRampBlendRad);
  return dim::kRampRatePxPerRad * (t - 0.5 * dim::kRampBlendRad);
}

Vec2 lever_pivot_for(double eccentric_angle) {
  return dim::kAdjustingShaft +
         dim::kEccentricityPx * Vec2{std::cos(eccentric_angle), std::sin(eccentric_angle)};
}

// The lever roller's centre for a lever at `lever_angle` about `pivot`.
Vec2 lever_roller_at(Vec2 pivot, double lever_angle) {
  return pivot + rotated(dim::kLeverRollerLocal, lever_angle);
}

// How far the lever roller's centre lies outside the cam's pitch curve (negative: inside).
double roller_clearance(Vec2 roller, double cam_angle) {
  const Vec2 from_cam = roller - dim::kCamCentre;
  return length(from_cam) - pitch_radius(angle_of(from_cam) - cam_angle);
}

// Lever angle with the roller on the cam's base circle; the cam plays no part.
double lever_angle_on_base_circle(Vec2 pivot) {
  const double base = dim::kBaseRadiusPx + dim::kLeverRollerRadiusPx;
  return bisect(
      [&](double a) { return length(lever_roller_at(pivot, a) - dim::kCamCentre) - base; }, -0.4,
      0.4);
}

// The roller stays on the cam: lever angle for the cam at `cam_angle`.
double lever_angle_on_cam(Vec2 pivot, double cam_angle) {
  const double rest = lever_angle_on_base_circle(pivot);
  const Vec2 roller = lever_roller_at(pivot, rest);
  // Off the lobe the roller rests on the base circle: the very same angle in every such frame.
  if (lift_law(angle_of(roller - dim::kCamCentre) - cam_angle) == 0.0) return rest;
  return bisect([&](double a) { return roller_clearance(lever_roller_at(pivot, a), cam_angle); },
                rest - 0.1, rest + 0.5);
}

struct FollowerRest {
  Vec2 pivot;          // the lash adjuster's ball, where the adjuster settled
  double angle = 0.0;  // follower angle with the pad on the closed valve's tip
};

// How far below the closed valve's tip the pad reaches (positive: the valve is pushed open).
double pad_depth(Vec2 follower_pivot, double follower_angle) {
  const Vec2 pad = follower_pivot + rotated(dim::kPadCentreLocal, follower_angle);
  return pad.y + dim::kPadRadiusPx - dim::kValveTipY;
}

double closed_follower_angle(Vec2 follower_pivot) {
  return bisect([&](double a) { return pad_depth(follower_pivot, a); }, -0.5, 0.5);
}

// The hydraulic lash adjuster extends until the follower's roller touches the lever's idle arc
// with the valve closed. The idle arc is centred on the pivot, so this depends only on the
// eccentric's setting, and the lever's idle swing never moves the follower.
FollowerRest settle_lash_adjuster(Vec2 lever_pivot) {
  const double reach = dim::kIdleRadiusPx + dim::kFollowerRollerRadiusPx;
  auto roller_gap = [&](double pivot_y) {
    const Vec2 pivot{dim::kFollowerPivotX, pivot_y};
    const Vec2 roller = pivot + rotated(dim::kFollowerRollerLocal, closed_follower_angle(pivot));
    return length(roller - lever_pivot) - reach;
  };
  const double y =
      bisect(roller_gap, dim::kFollowerPivotNominalY - 20.0, dim::kFollowerPivotNominalY + 20.0);
  const Vec2 pivot{dim::kFollowerPivotX, y};
  return {pivot, closed_follower_angle(pivot)};
}

}  // namespace

Vec2 rotated(Vec2 v, double angle_rad) {
  const double c = std::cos(angle_rad);
  const double s = std::sin(angle_rad);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

double length(Vec2 v) {
  return std::hypot(v.x, v.y);
}

double distance_to_polyline(Vec2 p, const std::vector<Vec2>& points) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec2 a = points[i];
    const Vec2 ab = points[i + 1] - a;
    const double len2 = ab.x * ab.x + ab.y * ab.y;
    double t = len2 > 0.0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, length(p - (a + t * ab)));
  }
  return best;
}

double lift_law(double psi_rad) {
  const double x = wrap_angle(psi_rad) / dim::kLobeHalfWidthRad;
  if (std::abs(x) >= 1.0) return 0.0;
  const double u = 1.0 - x * x;
  return dim::kLobeLiftPx * u * u;
}

double pitch_radius(double psi_rad) {
  return dim::kBaseRadiusPx + dim::kLeverRollerRadiusPx + lift_law(psi_rad);
}

std::vector<Vec2> cam_outline(int samples) {
  std::vector<Vec2> points;
  points.reserve(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    const double psi = 2.0 * kPi * i / samples;
    const Vec2 radial{std::cos(psi), std::sin(psi)};
    const Vec2 across{-std::sin(psi), std::cos(psi)};
    const double r = pitch_radius(psi);
    const Vec2 tangent = lift_law_slope(psi) * radial + r * across;
    const Vec2 normal = (1.0 / length(tangent)) * Vec2{tangent.y, -tangent.x};
    points.push_back(r * radial - dim::kLeverRollerRadiusPx * normal);
  }
  return points;
}

double cam_angle_rad(int frame) {
  // The lobe centre points at the roller of a lever hanging straight down in frame 13; the
  // copies' rollers sit within a few degrees of that, well inside the lobe's margins.
  const Vec2 pivot = dim::kAdjustingShaft + Vec2{0.0, -dim::kEccentricityPx};
  const double towards_roller = angle_of(pivot + dim::kLeverRollerLocal - dim::kCamCentre);
  return towards_roller - radians(kCamStepDeg) * (frame - kPeakFrame);
}

std::vector<Vec2> working_curve_local(int samples) {
  std::vector<Vec2> points;
  points.reserve(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    const double a = dim::kWorkingCurveFromRad +
                     (dim::kWorkingCurveToRad - dim::kWorkingCurveFromRad) * i / (samples - 1);
    const double r = dim::kIdleRadiusPx + ramp_rise(a - dim::kRampStartRad);
    points.push_back({r * std::sin(a), r * std::cos(a)});
  }
  return points;
}

CopyPose solve_pose(int copy, int frame) {
  CopyPose pose =
      solve_pose_for_setting(kEccentricSettingRad.at(static_cast<std::size_t>(copy)), frame);
  pose.centre_x = kFirstCopyXPx + kCopyPitchPx * copy;
  return pose;
}

CopyPose solve_pose_for_setting(double eccentric_angle_rad, int frame) {
  CopyPose pose;
  pose.cam_angle = cam_angle_rad(frame);
  pose.eccentric_angle = eccentric_angle_rad;
  pose.lever_pivot = lever_pivot_for(pose.eccentric_angle);
  pose.lever_angle = lever_angle_on_cam(pose.lever_pivot, pose.cam_angle);
  pose.lever_roller = lever_roller_at(pose.lever_pivot, pose.lever_angle);

  const FollowerRest rest = settle_lash_adjuster(pose.lever_pivot);
  pose.follower_pivot = rest.pivot;
  pose.follower_angle = rest.angle;

  // The follower's roller must stay outside the lever's working curve; where the ramp reaches
  // into it, the follower turns about the lash adjuster and pushes the valve open.
  std::vector<Vec2> curve = working_curve_local(kWorkingCurveSamples);
  for (Vec2& p : curve) p = lever_to_copy(pose, p);
  auto overlap = [&](double follower_angle) {
    const Vec2 centre = pose.follower_pivot + rotated(dim::kFollowerRollerLocal, follower_angle);
    return dim::kFollowerRollerRadiusPx - distance_to_polyline(centre, curve);
  };
  if (overlap(rest.angle) > 0.0) {
    pose.follower_angle =
        bisect([&](double a) { return -overlap(a); }, rest.angle, rest.angle + 0.6);
    pose.valve_lift = pad_depth(pose.follower_pivot, pose.follower_angle);
  }
  pose.follower_roller = follower_to_copy(pose, dim::kFollowerRollerLocal);
  return pose;
}

Vec2 follower_to_copy(const CopyPose& pose, Vec2 local) {
  return pose.follower_pivot + rotated(local, pose.follower_angle);
}

Vec2 lever_to_copy(const CopyPose& pose, Vec2 local) {
  return pose.lever_pivot + rotated(local, pose.lever_angle);
}

}  // namespace tolmarin::artwork
