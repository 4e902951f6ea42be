// Draws the four copies of the valve train, posed by the model, as shaded side views.
#include "tools/render/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>

#include "tools/render/cairo_wrap.h"
#include "tools/render/model.h"

namespace tolmarin::artwork {
namespace {

constexpr double kPi = std::numbers::pi;

struct Rgb {
  double r;
  double g;
  double b;
};

constexpr Rgb rgb(int r, int g, int b) {
  return {r / 255.0, g / 255.0, b / 255.0};
}

// One material: a lit tone, the body tone, the tone turned away from the light, and the outline.
struct Shade {
  Rgb light;
  Rgb base;
  Rgb dark;
  Rgb line;
};

constexpr Shade kBlueGrey{rgb(196, 210, 224), rgb(128, 146, 166), rgb(62, 76, 94), rgb(30, 38, 50)};
constexpr Shade kPaleBlue{rgb(226, 240, 252), rgb(166, 202, 232), rgb(92, 128, 164),
                          rgb(40, 60, 86)};
constexpr Shade kPaleYellow{rgb(255, 248, 212), rgb(238, 224, 150), rgb(170, 150, 84),
                            rgb(84, 70, 30)};
constexpr Shade kCopper{rgb(244, 182, 130), rgb(198, 120, 66), rgb(118, 62, 30), rgb(58, 28, 12)};
constexpr Shade kCream{rgb(255, 252, 240), rgb(238, 228, 204), rgb(160, 148, 120), rgb(80, 70, 50)};
constexpr Shade kOlive{rgb(146, 144, 78), rgb(112, 110, 52), rgb(70, 70, 30), rgb(34, 34, 12)};
constexpr Rgb kCavity = rgb(14, 14, 6);

// Light comes from the upper left.
constexpr Vec2 kLightDir{-0.6, -0.8};

using PathFn = std::function<void(cairo_t*)>;

void set_rgb(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void add_stop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

void polygon(cairo_t* cr, const std::vector<Vec2>& points) {
  cairo_move_to(cr, points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
  cairo_close_path(cr);
}

void circle(cairo_t* cr, Vec2 c, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, c.x, c.y, r, 0.0, 2.0 * kPi);
  cairo_close_path(cr);
}

// A flat face lit from the upper left: light at the corner nearest the light, dark at the far one.
CairoPattern face_gradient(Vec2 centre, double reach, const Shade& s) {
  const Vec2 a = centre + reach * kLightDir;
  const Vec2 b = centre - reach * kLightDir;
  CairoPattern p = make_linear(a.x, a.y, b.x, b.y);
  add_stop(p.get(), 0.0, s.light);
  add_stop(p.get(), 0.45, s.base);
  add_stop(p.get(), 1.0, s.dark);
  return p;
}

// A round part seen end on (roller, shaft, disc): bright spot towards the light, dark rim.
CairoPattern disc_gradient(Vec2 c, double r, const Shade& s) {
  const Vec2 spot = c + 0.45 * r * kLightDir;
  CairoPattern p = make_radial(spot.x, spot.y, 0.0, c.x, c.y, r);
  add_stop(p.get(), 0.0, s.light);
  add_stop(p.get(), 0.55, s.base);
  add_stop(p.get(), 1.0, s.dark);
  return p;
}

// A body of revolution seen from the side, axis vertical at x = `axis_x`, radius `r`.
CairoPattern cylinder_gradient(double axis_x, double r, const Shade& s) {
  CairoPattern p = make_linear(axis_x - r, 0.0, axis_x + r, 0.0);
  add_stop(p.get(), 0.0, s.dark);
  add_stop(p.get(), 0.28, s.light);
  add_stop(p.get(), 0.62, s.base);
  add_stop(p.get(), 1.0, s.dark);
  return p;
}

// Paints the band of the part just inside its edge on the side facing `offset` away.
void paint_rim(cairo_t* cr, cairo_pattern_t* mask, Vec2 offset, const Rgb& colour, double alpha) {
  cairo_push_group(cr);
  set_rgb(cr, colour);
  cairo_mask(cr, mask);
  cairo_matrix_t original;
  cairo_pattern_get_matrix(mask, &original);
  cairo_matrix_t shifted = original;
  cairo_matrix_translate(&shifted, -offset.x, -offset.y);
  cairo_pattern_set_matrix(mask, &shifted);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_mask(cr, mask);
  cairo_pattern_set_matrix(mask, &original);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, alpha);
}

// The widths a wire is stroked with: its outline, its body and the highlight along it.
struct WireWidths {
  double outline;
  double body;
  double highlight;
};

// Strokes the current path as a round wire: a dark outline, the body over it, and a highlight
// moved towards the light by `highlight_offset`. Consumes the path.
void stroke_wire(cairo_t* cr, const Shade& shade, WireWidths widths, Vec2 highlight_offset,
                 double highlight_alpha) {
  set_rgb(cr, shade.line);
  cairo_set_line_width(cr, widths.outline);
  cairo_stroke_preserve(cr);
  set_rgb(cr, shade.base);
  cairo_set_line_width(cr, widths.body);
  cairo_stroke_preserve(cr);
  cairo_save(cr);
  cairo_translate(cr, highlight_offset.x, highlight_offset.y);
  set_rgb(cr, shade.light, highlight_alpha);
  cairo_set_line_width(cr, widths.highlight);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Fills the current path with `fill` and outlines it in the head's line colour.
void fill_and_outline(cairo_t* cr, cairo_pattern_t* fill, double line_width) {
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  set_rgb(cr, kOlive.line);
  cairo_set_line_width(cr, line_width);
  cairo_stroke(cr);
}

// Paints one part: the union of the subpaths `path` draws, with a thin dark outline, the `fill`
// shading, and a bevel (lit rim on the upper left, shaded rim on the lower right).
void paint_part(cairo_t* cr, const PathFn& path, const Shade& shade, cairo_pattern_t* fill,
                double bevel = 1.3) {
  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Stroking every subpath and then filling them all leaves only the outer half of the union's
  // outline visible.
  cairo_new_path(cr);
  path(cr);
  set_rgb(cr, shade.line);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  path(cr);
  cairo_set_source(cr, fill);
  cairo_fill(cr);
  if (bevel > 0.0) {
    // Keep the groups as small as the part: clip to its extents first.
    double x0, y0, x1, y1;
    path(cr);
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0 - 3.0, y0 - 3.0, x1 - x0 + 6.0, y1 - y0 + 6.0);
    cairo_clip(cr);
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    path(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    CairoPattern mask(cairo_pop_group(cr));
    paint_rim(cr, mask.get(), {bevel, bevel}, shade.light, 0.55);
    paint_rim(cr, mask.get(), {-bevel, -bevel}, shade.dark, 0.5);
  }
  cairo_restore(cr);
}

void paint_disc(cairo_t* cr, Vec2 c, double r, const Shade& shade, double bevel = 1.0) {
  CairoPattern fill = disc_gradient(c, r, shade);
  paint_part(
      cr, [&](cairo_t* ctx) { circle(ctx, c, r); }, shade, fill.get(), bevel);
}

// An axle or shaft end: a small dark boss with a bright point on it.
void paint_pin(cairo_t* cr, Vec2 c, double r, const Shade& shade) {
  paint_disc(cr, c, r, {shade.base, shade.dark, shade.line, shade.line}, 0.0);
  set_rgb(cr, shade.light, 0.8);
  circle(cr, c + 0.35 * r * kLightDir, 0.35 * r);
  cairo_fill(cr);
}

// ---- The cylinder head, cut in section along the valve axes ------------------------------------

constexpr double kHeadTopY = dim::kSpringSeatY;
constexpr double kHeadFaceY = 341.0;
constexpr double kTowerLeft = -61.0;
constexpr double kTowerRight = -39.0;
constexpr double kTowerTopY = 226.0;
constexpr double kAdjusterBoreRadius = 7.5;
constexpr double kAdjusterBodyTopY = 231.0;
constexpr double kAdjusterBoreBottomY = 274.0;
constexpr double kGuideRadius = 6.5;
constexpr double kGuideTopY = 258.0;
constexpr double kGuideBottomY = 305.0;
constexpr int kStippleDots = 9000;

void head_solid_path(cairo_t* cr) {
  cairo_rectangle(cr, 0.0, kHeadTopY, kFrameWidthPx, kHeadFaceY - kHeadTopY);
  for (int copy = 0; copy < kCopyCount; ++copy) {
    const double cx = kFirstCopyXPx + kCopyPitchPx * copy;
    // Tower holding the lash adjuster, with rounded shoulders.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx + kTowerLeft, kHeadTopY + 1.0);
    cairo_line_to(cr, cx + kTowerLeft, kTowerTopY + 4.0);
    cairo_curve_to(cr, cx + kTowerLeft, kTowerTopY, cx + kTowerLeft, kTowerTopY,
                   cx + kTowerLeft + 4.0, kTowerTopY);
    cairo_line_to(cr, cx + kTowerRight - 4.0, kTowerTopY);
    cairo_curve_to(cr, cx + kTowerRight, kTowerTopY, cx + kTowerRight, kTowerTopY, cx + kTowerRight,
                   kTowerTopY + 4.0);
    cairo_line_to(cr, cx + kTowerRight, kHeadTopY - 8.0);
    cairo_curve_to(cr, cx + kTowerRight, kHeadTopY, cx + kTowerRight + 4.0, kHeadTopY,
                   cx + kTowerRight + 8.0, kHeadTopY + 1.0);
    cairo_close_path(cr);
    // Boss around the valve guide.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - 14.0, kHeadTopY + 1.0);
    cairo_curve_to(cr, cx - 10.0, kHeadTopY, cx - 9.0, kGuideTopY + 8.0, cx - 9.0,
                   kGuideTopY + 4.0);
    cairo_line_to(cr, cx + 9.0, kGuideTopY + 4.0);
    cairo_curve_to(cr, cx + 9.0, kGuideTopY + 8.0, cx + 10.0, kHeadTopY, cx + 14.0,
                   kHeadTopY + 1.0);
    cairo_close_path(cr);
  }
}

// The intake port of one copy: from the valve's throat up and over to the right, where it turns
// away out of the section plane.
void port_path(cairo_t* cr, double cx) {
  cairo_move_to(cr, cx - 21.0, kHeadFaceY + 1.0);
  cairo_line_to(cr, cx - 21.0, 318.0);
  cairo_curve_to(cr, cx - 21.0, 302.0, cx - 12.0, 297.0, cx, 297.0);
  cairo_curve_to(cr, cx + 16.0, 297.0, cx + 30.0, 290.0, cx + 42.0, 290.0);
  cairo_arc(cr, cx + 42.0, 304.0, 14.0, -0.5 * kPi, 0.5 * kPi);
  cairo_curve_to(cr, cx + 32.0, 318.0, cx + 22.0, 319.0, cx + 21.0, 326.0);
  cairo_line_to(cr, cx + 21.0, kHeadFaceY + 1.0);
  cairo_close_path(cr);
}

void seat_insert_path(cairo_t* cr, double cx, double side) {
  // Its 45-degree face carries the valve's seat face.
  const std::vector<Vec2> half = {{21.0, 327.0},      {26.0, 327.0}, {26.0, kHeadFaceY},
                                  {15.0, kHeadFaceY}, {15.0, 336.5}, {21.0, 330.5}};
  std::vector<Vec2> points;
  points.reserve(half.size());
  for (Vec2 p : half) points.push_back({cx + side * p.x, p.y});
  polygon(cr, points);
}

}  // namespace

void draw_head(cairo_t* cr) {
  // Cut faces: flat olive with section hatching.
  cairo_save(cr);
  head_solid_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  CairoPattern face = make_linear(0.0, kTowerTopY, 0.0, kHeadFaceY);
  add_stop(face.get(), 0.0, kOlive.light);
  add_stop(face.get(), 0.5, kOlive.base);
  add_stop(face.get(), 1.0, kOlive.dark);
  cairo_set_source(cr, face.get());
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  set_rgb(cr, kOlive.dark, 0.85);
  cairo_set_line_width(cr, 0.9);
  for (int x = -kFrameHeightPx; x < kFrameWidthPx + kFrameHeightPx; x += 4) {
    cairo_move_to(cr, x, kFrameHeightPx);
    cairo_line_to(cr, x + kFrameHeightPx, 0.0);
  }
  cairo_stroke(cr);
  // A fine stipple for the cast surface; a fixed generator keeps every frame identical.
  std::uint32_t seed = 12345u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  for (int i = 0; i < kStippleDots; ++i) {
    const double x = next() * kFrameWidthPx;
    const double y = kTowerTopY + next() * (kHeadFaceY - kTowerTopY);
    const bool lit = next() < 0.5;
    set_rgb(cr, lit ? kOlive.light : kOlive.dark, 0.55);
    circle(cr, {x, y}, 0.55 + 0.35 * next());
    cairo_fill(cr);
  }
  cairo_restore(cr);

  // Section outline.
  cairo_save(cr);
  head_solid_path(cr);
  set_rgb(cr, kOlive.line);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  cairo_restore(cr);

  for (int copy = 0; copy < kCopyCount; ++copy) {
    const double cx = kFirstCopyXPx + kCopyPitchPx * copy;
    // The port's hollow, darker towards where it turns away.
    cairo_save(cr);
    port_path(cr, cx);
    CairoPattern hollow = make_radial(cx - 4.0, 330.0, 6.0, cx + 20.0, 318.0, 48.0);
    add_stop(hollow.get(), 0.0, rgb(58, 56, 26));
    add_stop(hollow.get(), 0.6, rgb(30, 30, 13));
    add_stop(hollow.get(), 1.0, kCavity);
    fill_and_outline(cr, hollow.get(), 1.2);
    cairo_restore(cr);

    // Bore of the lash adjuster.
    set_rgb(cr, kCavity);
    cairo_rectangle(cr, cx + dim::kFollowerPivotX - kAdjusterBoreRadius, kTowerTopY - 0.5,
                    2.0 * kAdjusterBoreRadius, kAdjusterBoreBottomY - kTowerTopY + 0.5);
    cairo_fill(cr);

    // Oil gallery feeding the lash adjuster through a drilling into the bottom of its bore.
    const Vec2 gallery{cx + dim::kFollowerPivotX - 2.0, 304.0};
    set_rgb(cr, kCavity);
    cairo_rectangle(cr, cx + dim::kFollowerPivotX - 1.6, kAdjusterBoreBottomY - 1.0, 3.2,
                    gallery.y - kAdjusterBoreBottomY);
    cairo_fill(cr);
    circle(cr, gallery, 6.0);
    CairoPattern oil =
        make_radial(gallery.x + 1.5, gallery.y + 1.5, 0.5, gallery.x, gallery.y, 6.0);
    add_stop(oil.get(), 0.0, rgb(50, 46, 20));
    add_stop(oil.get(), 1.0, kCavity);
    fill_and_outline(cr, oil.get(), 1.0);

    // Valve guide, a sleeve pressed into the head.
    CairoPattern guide = cylinder_gradient(cx, kGuideRadius, kBlueGrey);
    paint_part(
        cr,
        [&](cairo_t* ctx) {
          cairo_rectangle(ctx, cx - kGuideRadius, kGuideTopY, 2.0 * kGuideRadius,
                          kGuideBottomY - kGuideTopY);
        },
        kBlueGrey, guide.get(), 0.0);

    // Seat inserts.
    for (double side : {-1.0, 1.0}) {
      CairoPattern insert = face_gradient({cx + side * 20.0, 334.0}, 9.0, kBlueGrey);
      paint_part(
          cr, [&](cairo_t* ctx) { seat_insert_path(ctx, cx, side); }, kBlueGrey, insert.get(), 0.0);
    }
  }
}

namespace {

// ---- One copy of the mechanism, in copy coordinates ---------------------------------------------

void draw_lash_adjuster(cairo_t* cr, const CopyPose& pose) {
  const double x = dim::kFollowerPivotX;
  const Vec2 ball = pose.follower_pivot;
  CairoPattern body = cylinder_gradient(x, kAdjusterBoreRadius - 0.8, kBlueGrey);
  paint_part(
      cr,
      [&](cairo_t* ctx) {
        cairo_rectangle(ctx, x - kAdjusterBoreRadius + 0.8, kAdjusterBodyTopY,
                        2.0 * (kAdjusterBoreRadius - 0.8),
                        kAdjusterBoreBottomY - kAdjusterBodyTopY);
      },
      kBlueGrey, body.get(), 0.0);
  // The plunger stands out of the body as far as the lash takes up.
  CairoPattern plunger = cylinder_gradient(x, 4.5, kBlueGrey);
  paint_part(
      cr,
      [&](cairo_t* ctx) {
        cairo_rectangle(ctx, x - 4.5, ball.y, 9.0, kAdjusterBodyTopY + 1.0 - ball.y);
      },
      kBlueGrey, plunger.get(), 0.0);
  paint_disc(cr, ball, 4.6, kBlueGrey, 0.0);
}

// Helix of the valve spring between its seat and the retainer; `front` picks the near half.
void draw_spring_half(cairo_t* cr, double lift, bool front) {
  constexpr double kCoilRadius = 12.5;
  constexpr double kWire = 3.3;
  constexpr double kTurns = 5.75;
  constexpr double kDeadTurns = 0.8;  // closed, ground end coils at either end
  const double bottom = kHeadTopY - 0.5 * kWire - 1.5;
  const double top = dim::kValveTipY + 15.0 + lift + 0.5 * kWire;
  const double active = (bottom - top - 2.0 * kDeadTurns * kWire) / (kTurns - 2.0 * kDeadTurns);
  auto height_at = [&](double turns) {
    if (turns < kDeadTurns) return bottom - turns * kWire;
    if (turns > kTurns - kDeadTurns) return top + (kTurns - turns) * kWire;
    return bottom - kDeadTurns * kWire - (turns - kDeadTurns) * active;
  };
  const Shade& s = kBlueGrey;
  constexpr int kSteps = 40;  // per half turn
  for (int half = 0; half < static_cast<int>(std::ceil(2.0 * kTurns)); ++half) {
    // Half turns alternate between the far side (even) and the near side (odd).
    if ((half % 2 == 1) != front) continue;
    cairo_new_path(cr);
    for (int i = 0; i <= kSteps; ++i) {
      const double turns = std::min(kTurns, 0.5 * half + 0.5 * i / kSteps);
      const double a = 2.0 * kPi * turns;
      const double px = -kCoilRadius * std::cos(a);
      cairo_line_to(cr, px, height_at(turns));
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (front) {
      stroke_wire(cr, s, {kWire + 1.2, kWire, 1.2}, {-0.3, -0.7}, 0.9);
    } else {
      set_rgb(cr, s.line);
      cairo_set_line_width(cr, kWire + 1.0);
      cairo_stroke_preserve(cr);
      set_rgb(cr, s.dark);
      cairo_set_line_width(cr, kWire - 0.4);
      cairo_stroke(cr);
    }
  }
}

void draw_valve(cairo_t* cr, double lift) {
  const double r = dim::kValveStemRadiusPx;
  const double tip = dim::kValveTipY + lift;
  const double face = dim::kValveSeatY + lift;
  auto outline = [&](cairo_t* ctx) {
    cairo_move_to(ctx, -r, tip + 0.8);
    cairo_curve_to(ctx, -r, tip, -r, tip, -r + 0.8, tip);
    cairo_line_to(ctx, r - 0.8, tip);
    cairo_curve_to(ctx, r, tip, r, tip, r, tip + 0.8);
    cairo_line_to(ctx, r, face - 26.0);
    cairo_curve_to(ctx, r, face - 14.0, 9.0, face - 8.0, 19.0, face - 7.0);  // fillet
    cairo_line_to(ctx, 19.0, face - 5.5);                                    // margin
    cairo_line_to(ctx, 15.5, face - 2.0);                                    // seat face
    cairo_curve_to(ctx, 15.0, face, 15.0, face, 13.5, face);
    cairo_line_to(ctx, -13.5, face);
    cairo_curve_to(ctx, -15.0, face, -15.0, face, -15.5, face - 2.0);
    cairo_line_to(ctx, -19.0, face - 5.5);
    cairo_line_to(ctx, -19.0, face - 7.0);
    cairo_curve_to(ctx, -9.0, face - 8.0, -r, face - 14.0, -r, face - 26.0);
    cairo_close_path(ctx);
  };
  CairoPattern head = cylinder_gradient(0.0, 19.0, kCream);
  paint_part(cr, outline, kCream, head.get(), 0.0);
  // The stem's own shading, faded out where it flares into the head.
  cairo_save(cr);
  outline(cr);
  cairo_clip(cr);
  CairoPattern stem = cylinder_gradient(0.0, r, kCream);
  cairo_set_source(cr, stem.get());
  CairoPattern fade = make_linear(0.0, face - 30.0, 0.0, face - 12.0);
  cairo_pattern_add_color_stop_rgba(fade.get(), 0.0, 0, 0, 0, 1.0);
  cairo_pattern_add_color_stop_rgba(fade.get(), 1.0, 0, 0, 0, 0.0);
  cairo_mask(cr, fade.get());
  cairo_restore(cr);
  // Keeper grooves near the tip.
  set_rgb(cr, kCream.dark);
  cairo_set_line_width(cr, 0.8);
  for (double y : {tip + 4.0, tip + 6.5}) {
    cairo_move_to(cr, -r + 0.4, y);
    cairo_line_to(cr, r - 0.4, y);
  }
  cairo_stroke(cr);
}

void draw_retainer(cairo_t* cr, double lift) {
  const double top = dim::kValveTipY + 8.5 + lift;
  auto outline = [&](cairo_t* ctx) {
    polygon(ctx, {{-14.5, top + 3.5},
                  {-13.0, top},
                  {13.0, top},
                  {14.5, top + 3.5},
                  {14.5, top + 5.5},
                  {8.0, top + 11.0},
                  {-8.0, top + 11.0},
                  {-14.5, top + 5.5}});
  };
  CairoPattern fill = cylinder_gradient(0.0, 14.5, kCream);
  paint_part(cr, outline, kCream, fill.get(), 0.0);
  // Split keepers showing in the cone.
  set_rgb(cr, kCream.dark);
  cairo_rectangle(cr, -4.6, top + 1.0, 1.1, 9.0);
  cairo_rectangle(cr, 3.5, top + 1.0, 1.1, 9.0);
  cairo_fill(cr);
}

void draw_follower(cairo_t* cr, const CopyPose& pose) {
  auto at = [&](double x, double y) { return follower_to_copy(pose, {x, y}); };
  auto outline = [&](cairo_t* ctx) {
    std::vector<Vec2> pts;
    // Cup over the adjuster's ball, from its lower left over the top.
    for (int i = 0; i <= 16; ++i) {
      const double a = radians(160.0 + 180.0 * i / 16.0);
      pts.push_back(at(7.5 * std::cos(a), 7.5 * std::sin(a) - 0.5));
    }
    for (Vec2 p : {Vec2{11.0, -7.5}, Vec2{26.0, -7.5}, Vec2{42.0, -8.0}, Vec2{53.0, -7.5},
                   Vec2{56.5, -4.0}}) {
      pts.push_back(at(p.x, p.y));
    }
    // Pad: an arc resting on the valve tip.
    const Vec2 pc = dim::kPadCentreLocal;
    for (int i = 0; i <= 20; ++i) {
      const double a = radians(28.0 + 100.0 * i / 20.0);
      pts.push_back(
          at(pc.x + dim::kPadRadiusPx * std::cos(a), pc.y + dim::kPadRadiusPx * std::sin(a)));
    }
    for (Vec2 p : {Vec2{32.0, 1.5}, Vec2{16.0, 2.0}, Vec2{6.5, 1.5}}) pts.push_back(at(p.x, p.y));
    polygon(ctx, pts);
  };
  const Vec2 mid = at(26.0, -3.0);
  CairoPattern fill = face_gradient(mid, 30.0, kPaleYellow);
  paint_part(cr, outline, kPaleYellow, fill.get());
  // The roller, its near cheek cut away, and its axle.
  paint_disc(cr, pose.follower_roller, dim::kFollowerRollerRadiusPx, kPaleYellow);
  paint_pin(cr, pose.follower_roller, 2.6, kPaleYellow);
}

void draw_lever(cairo_t* cr, const CopyPose& pose) {
  auto at = [&](Vec2 p) { return lever_to_copy(pose, p); };
  auto polar = [&](double a, double r) { return at({r * std::sin(a), r * std::cos(a)}); };
  const std::vector<Vec2> curve = working_curve_local(60);
  auto outline = [&](cairo_t* ctx) {
    circle(ctx, pose.lever_pivot, dim::kEccentricDiscRadiusPx + 4.0);
    // Arm from the eye past the roller into the foot, slightly waisted.
    const Vec2 l0 = at({-11.5, 12.0}), l1 = at({-5.5, 48.0}), l2 = polar(radians(-1.5), 133.0);
    const Vec2 r0 = at({11.5, 12.0}), r1 = at({7.0, 48.0}), r2 = polar(radians(7.5), 133.0);
    const Vec2 lc = at({-7.5, 30.0}), lc2 = at({-6.5, 90.0});
    const Vec2 rc = at({8.0, 30.0}), rc2 = at({9.0, 90.0});
    cairo_new_sub_path(ctx);
    cairo_move_to(ctx, l0.x, l0.y);
    cairo_curve_to(ctx, lc.x, lc.y, l1.x, l1.y - 8.0, l1.x, l1.y);
    cairo_curve_to(ctx, lc2.x, lc2.y, l2.x, l2.y - 20.0, l2.x, l2.y);
    cairo_line_to(ctx, r2.x, r2.y);
    cairo_curve_to(ctx, r2.x, r2.y - 20.0, rc2.x, rc2.y, r1.x, r1.y);
    cairo_curve_to(ctx, r1.x, r1.y - 8.0, rc.x, rc.y, r0.x, r0.y);
    cairo_close_path(ctx);
    // Foot: the working curve underneath, a shallower arc for its back.
    std::vector<Vec2> foot;
    foot.reserve(curve.size() + 25);
    for (Vec2 p : curve) foot.push_back(at(p));
    const double from = dim::kWorkingCurveFromRad + radians(1.0);
    const double to = dim::kWorkingCurveToRad - radians(1.5);
    for (int i = 24; i >= 0; --i) {
      const double a = from + (to - from) * i / 24.0;
      const double u = 2.0 * i / 24.0 - 1.0;
      foot.push_back(polar(a, 125.0 + 3.0 * u * u + 2.5 * u));
    }
    polygon(ctx, foot);
  };
  const Vec2 mid = at({2.0, 70.0});
  CairoPattern fill = face_gradient(mid, 75.0, kPaleBlue);
  paint_part(cr, outline, kPaleBlue, fill.get());
  paint_disc(cr, pose.lever_roller, dim::kLeverRollerRadiusPx, kPaleBlue);
  paint_pin(cr, pose.lever_roller, 2.4, kPaleBlue);
}

// The return spring pulls the lever towards the cam so that its roller never leaves the cam; it is
// hooked to a pin in the (otherwise undrawn) cam carrier, shown olive like the head.
constexpr Vec2 kReturnSpringAnchor{25.0, 158.0};
constexpr Vec2 kReturnSpringHookLocal{8.0, 97.0};

void draw_return_spring(cairo_t* cr, const CopyPose& pose) {
  const Vec2 hook = lever_to_copy(pose, kReturnSpringHookLocal);
  const Vec2 anchor = kReturnSpringAnchor;
  const Vec2 axis = anchor - hook;
  const double len = length(axis);
  const Vec2 along = (1.0 / len) * axis;
  const Vec2 across{-along.y, along.x};
  constexpr double kCoils = 9.0;
  constexpr double kCoilRadius = 4.2;
  constexpr double kEnd = 7.0;  // straight hook ends
  auto point = [&](double t) {
    // t in 0..1 over the coiled part; a helix seen from the side.
    const double a = 2.0 * kPi * kCoils * t;
    const double s = kEnd + (len - 2.0 * kEnd) * t + 1.2 * std::cos(a);
    return hook + s * along + kCoilRadius * std::sin(a) * across;
  };
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, hook.x, hook.y);
  constexpr int kSteps = 240;
  for (int i = 0; i <= kSteps; ++i) {
    const Vec2 p = point(static_cast<double>(i) / kSteps);
    cairo_line_to(cr, p.x, p.y);
  }
  cairo_line_to(cr, anchor.x, anchor.y);
  stroke_wire(cr, kBlueGrey, {3.0, 1.8, 0.6}, {-0.2, -0.4}, 0.8);
  cairo_restore(cr);
  // The anchor: a fixed boss with a pin.
  cairo_save(cr);
  circle(cr, anchor, 6.5);
  set_rgb(cr, kOlive.base);
  cairo_fill_preserve(cr);
  cairo_clip_preserve(cr);
  set_rgb(cr, kOlive.dark, 0.85);
  cairo_set_line_width(cr, 0.9);
  for (int d = -12; d <= 12; d += 4) {
    cairo_move_to(cr, anchor.x + d - 8.0, anchor.y + 8.0);
    cairo_line_to(cr, anchor.x + d + 8.0, anchor.y - 8.0);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  circle(cr, anchor, 6.5);
  set_rgb(cr, kOlive.line);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  paint_pin(cr, anchor, 2.2, kBlueGrey);
}

void draw_cam(cairo_t* cr, const CopyPose& pose) {
  const Vec2 o = dim::kCamCentre;
  const std::vector<Vec2> local = cam_outline(360);
  std::vector<Vec2> outline;
  outline.reserve(local.size());
  for (Vec2 p : local) outline.push_back(o + rotated(p, pose.cam_angle));
  CairoPattern fill = face_gradient(o, 26.0, kBlueGrey);
  paint_part(
      cr, [&](cairo_t* ctx) { polygon(ctx, outline); }, kBlueGrey, fill.get(), 1.6);
  // An oil drilling on the heel shows the cam's turn even where it is round.
  set_rgb(cr, kBlueGrey.line);
  circle(cr, o + rotated({-12.0, 0.0}, pose.cam_angle), 1.7);
  cairo_fill(cr);
  paint_disc(cr, o, dim::kCamshaftRadiusPx, kBlueGrey, 0.8);
  paint_pin(cr, o, 2.2, kBlueGrey);
}

void draw_eccentric(cairo_t* cr, const CopyPose& pose) {
  paint_disc(cr, pose.lever_pivot, dim::kEccentricDiscRadiusPx, kCopper, 1.2);
  paint_disc(cr, dim::kAdjustingShaft, dim::kAdjustingShaftRadiusPx,
             {kCopper.base, kCopper.dark, kCopper.line, kCopper.line}, 0.6);
  paint_pin(cr, dim::kAdjustingShaft, 1.6, kCopper);
}

}  // namespace

void draw_copy(cairo_t* cr, const CopyPose& pose) {
  cairo_save(cr);
  cairo_translate(cr, pose.centre_x, 0.0);
  draw_lash_adjuster(cr, pose);
  draw_spring_half(cr, pose.valve_lift, false);
  draw_valve(cr, pose.valve_lift);
  draw_spring_half(cr, pose.valve_lift, true);
  draw_retainer(cr, pose.valve_lift);
  draw_follower(cr, pose);
  draw_return_spring(cr, pose);
  draw_lever(cr, pose);
  draw_cam(cr, pose);
  draw_eccentric(cr, pose);
  cairo_restore(cr);
}

int first_row_below_cams(int scale) {
  double lowest = 0.0;
  for (Vec2 p : cam_outline(720)) lowest = std::max(lowest, length(p));
  // Two of the picture's pixels below the lowest reach leave room for the outline and
  // antialiasing.
  return static_cast<int>(std::ceil(scale * (dim::kCamCentre.y + lowest))) + 2 * scale;
}

RgbImage render_frame(int frame, double scale) {
  if (!(scale >= 1)) throw std::invalid_argument("frame scale " + std::to_string(scale));
  CairoSurface surface = make_image_surface(static_cast<int>(std::lround(kFrameWidthPx * scale)),
                                            static_cast<int>(std::lround(kFrameHeightPx * scale)));
  {
    CairoContext cr = make_context(surface.get());
    cairo_set_source_rgb(cr.get(), 0.0, 0.0, 0.0);
    cairo_paint(cr.get());
    // Everything below is drawn in the picture's own pixels, none snapped to the device's, so the
    // one transform scales every length alike; at scale 1 it is the identity.
    cairo_scale(cr.get(), scale, scale);
    draw_head(cr.get());
    for (int copy = 0; copy < kCopyCount; ++copy) draw_copy(cr.get(), solve_pose(copy, frame));
    check_cairo(cairo_status(cr.get()), "drawing a frame");
  }
  cairo_surface_flush(surface.get());

  RgbImage image;
  image.width = cairo_image_surface_get_width(surface.get());
  image.height = cairo_image_surface_get_height(surface.get());
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < image.height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y) * image.width * 3;
    for (int x = 0; x < image.width; ++x) {
      // Opaque ARGB32 in native byte order.
      const std::uint32_t px = row[x];
      out[3 * x + 0] = static_cast<std::uint8_t>((px >> 16) & 0xff);
      out[3 * x + 1] = static_cast<std::uint8_t>((px >> 8) & 0xff);
      out[3 * x + 2] = static_cast<std::uint8_t>(px & 0xff);
    }
  }
  return image;
}

}  // namespace tolmarin::artwork
