// Kinematics of the illustrated valve train: cam, intermediate lever, roller finger follower,
// valve.
#pragma once

#include <array>
#include <numbers>
#include <vector>

#include "engine/illustration.h"

namespace tolmarin::artwork {

// Picture axes: x to the right, y down, in pixels. Angles use the same axes, so a positive angle
// turns clockwise on screen; the cams turn the other way, counter-clockwise.
struct Vec2 {
  double x = 0.0;
  double y = 0.0;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b) {
  return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator*(double s, Vec2 v) {
  return {s * v.x, s * v.y};
}
Vec2 rotated(Vec2 v, double angle_rad);
double length(Vec2 v);
// Shortest distance from `p` to the polyline through `points` (open, not closed).
double distance_to_polyline(Vec2 p, const std::vector<Vec2>& points);

constexpr double radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

inline constexpr int kCopyCount = 4;
inline constexpr int kPeakFrame = 13;  // the frame whose cams have the lobe nose on the roller
inline constexpr double kCamStepDeg = 15.0;  // counter-clockwise turn of every cam per frame
inline constexpr double kFirstCopyXPx = 81.0;
inline constexpr double kCopyPitchPx = 117.0;

// Fixed dimensions of one copy, in copy coordinates: x from the copy's centre line (the valve
// axis), y from the top of the picture. Parts with a local frame say where its origin is.
namespace dim {
// Camshaft and cam; the cam's local frame has the lobe centre along +x.
inline constexpr Vec2 kCamCentre{-4.0, 111.0};
inline constexpr double kBaseRadiusPx = 21.0;
inline constexpr double kLobeLiftPx = 8.0;
inline constexpr double kLobeHalfWidthRad = radians(70.0);
inline constexpr double kCamshaftRadiusPx = 7.5;

// Adjusting eccentric: a disc on the adjusting shaft, offset from the shaft's axis; the disc's
// centre is the intermediate lever's pivot.
inline constexpr Vec2 kAdjustingShaft{-32.0, 68.0};
inline constexpr double kEccentricityPx = 12.0;
inline constexpr double kEccentricDiscRadiusPx = 17.5;
inline constexpr double kAdjustingShaftRadiusPx = 4.5;

// Intermediate lever; local frame: origin at the pivot, hanging along +y at angle 0. Its working
// curve is given in polar form about the pivot, local angle 0 pointing down, positive angles to
// the right: an idle arc of constant radius, then a ramp that reaches further out.
inline constexpr Vec2 kLeverRollerLocal{0.0, 50.0};
inline constexpr double kLeverRollerRadiusPx = 7.0;
inline constexpr double kIdleRadiusPx = 138.5;
inline constexpr double kRampStartRad = radians(4.76);
inline constexpr double kRampBlendRad = radians(3.0);  // quadratic start, then a straight rise
inline constexpr double kRampRatePxPerRad = 49.0;
inline constexpr double kWorkingCurveFromRad = radians(-7.5);
inline constexpr double kWorkingCurveToRad = radians(15.2);

// Roller finger follower; local frame: origin at the ball of the lash adjuster it pivots on.
inline constexpr double kFollowerPivotX = -50.0;
inline constexpr double kFollowerPivotNominalY = 212.0;
inline constexpr Vec2 kFollowerRollerLocal{18.0, -10.0};
inline constexpr double kFollowerRollerRadiusPx = 7.5;
inline constexpr Vec2 kPadCentreLocal{49.0, -11.0};  // the pad is an arc resting on the valve tip
inline constexpr double kPadRadiusPx = 13.0;

// Valve, closed: tip, seat and the head it seats in.
inline constexpr double kValveTipY = 214.0;
inline constexpr double kValveSeatY = 338.0;
inline constexpr double kValveStemRadiusPx = 3.5;
inline constexpr double kValveHeadRadiusPx = 19.0;
inline constexpr double kSpringSeatY = 282.0;
}  // namespace dim

// The one setting by which the copies differ: the angle of each adjusting eccentric (the direction
// from the shaft's axis to the disc's centre), left to right. Chosen so that the peak lifts are
// full, about two thirds, about one third and none.
inline constexpr std::array<double, kCopyCount> kEccentricSettingRad = {
    radians(-57.0), radians(-76.0), radians(-93.0), radians(-123.0)};

// Radial lift of the cam's pitch curve at angle `psi_rad` from the lobe centre: periodic in 2 pi,
// zero outside the lobe, with continuous velocity everywhere.
double lift_law(double psi_rad);
// Distance from the cam's centre to the roller centre when the roller is at `psi_rad`.
double pitch_radius(double psi_rad);
// The cam's outline, the inner envelope of the roller over the pitch curve, as a closed loop of
// `samples` points in the cam's local frame.
std::vector<Vec2> cam_outline(int samples);
// On-screen angle of every cam's lobe centre in the frame of holder number `frame` (1..24).
double cam_angle_rad(int frame);

// The lever's working curve in its local frame, from its idle end to its ramp end.
std::vector<Vec2> working_curve_local(int samples);

// Everything needed to draw one copy in one frame, in copy coordinates.
struct CopyPose {
  double centre_x = 0.0;  // picture x of the copy's centre line
  double cam_angle = 0.0;
  double eccentric_angle = 0.0;
  Vec2 lever_pivot;
  double lever_angle = 0.0;
  Vec2 lever_roller;
  Vec2 follower_pivot;
  double follower_angle = 0.0;
  Vec2 follower_roller;
  double valve_lift = 0.0;  // downwards, pixels; exactly 0 when the valve is on its seat
};

// Solves the linkage of copy `copy` (0..3, left to right) for holder number `frame` (1..24).
CopyPose solve_pose(int copy, int frame);
// The same for any setting of the eccentric; the pose's centre_x is left at 0.
CopyPose solve_pose_for_setting(double eccentric_angle_rad, int frame);

// A point of the follower's or lever's local frame placed by a pose.
Vec2 follower_to_copy(const CopyPose& pose, Vec2 local);
Vec2 lever_to_copy(const CopyPose& pose, Vec2 local);

}  // namespace tolmarin::artwork
