/*
 * Works out the lines of a canvas's layout grid and golden grid in document pixels and hands them
 * to the line procedure the caller supplies. Both drawers take their settings from the area's
 * document, build an upright figure around a shifted centre, and send its lines through one
 * functor that turns them and adds the opacity. The golden grid is first fitted to the canvas,
 * then split again and again into a square and a smaller rectangle.
 */
#include "view/composition_grids.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/values/roundings.h"
#include "document/tree/canvas.h"
#include "view/golden_grid.h"
#include "view/layout_grid.h"

namespace {

constexpr double kPhi = 1.618033989;
// Radians per spiral segment. A quarter turn is about 1.5708, so an arc gets 157 segments and
// stops at 1.57.
constexpr double kArcStep = 0.01;
constexpr int16_t kSmallestSubdivided = 6;


// Multiplying before dividing keeps the fraction: 50 gives 32768 and 100 gives 65536. Even the
// largest int16_t times 65536 still fits in 32 bits.
int32_t opacity_fraction(int16_t percent) { return static_cast<int32_t>(percent) * 65536 / 100; }

// Turns points by the angle about a centre, then hands the line over as 16.16.
struct TurnedLines {
  OverlayContext& context;
  OverlayLineProc line;
  double cx, cy, cos_a, sin_a;
  int32_t strength;

  // With y growing downwards, a positive angle turns counter-clockwise on screen: at a quarter
  // turn, a point 10 to the right of the centre lands 10 above it.
  FixedPoint turned(double x, double y) const {
    return FixedPoint{fixed_from_real(cx + (x - cx) * cos_a + (y - cy) * sin_a), fixed_from_real(cy - (x - cx) * sin_a + (y - cy) * cos_a)};
  }
  void operator()(double x0, double y0, double x1, double y1, uint32_t colour) const {
    line(context, turned(x0, y0), turned(x1, y1), colour, strength);
  }
};

}  // namespace

void draw_layout_grid(EditAreaView& area, OverlayContext& context, OverlayLineProc line) {
  if (!area.doc || !line) return;
  const LayoutGridParam& g = area.doc->layout_grid;
  if (!g.enabled) return;
  const double W = area.doc->bounds.right - area.doc->bounds.left;
  const double H = area.doc->bounds.bottom - area.doc->bounds.top;
  const double gw = g.width * W / 100.0, gh = g.height * H / 100.0;
  // A shift of 0 centres the grid: a canvas 800 wide with a grid width of 50 percent gives gw 400
  // and x0 200. The turning centre below uses the same shift, so the grid turns about its own
  // middle.
  const double x0 = (g.x + 0.5) * W - 0.5 * gw, y0 = (g.y + 0.5) * H - 0.5 * gh;
  const TurnedLines lines{context,         line, W * (g.x + 0.5), H * (g.y + 0.5), std::cos(g.angle), std::sin(g.angle),
                          opacity_fraction(g.opacity)};
  const OverlayLine& vertical = g.lines[0];
  const OverlayLine& horizontal = g.lines[1];
  // A count of 0 would give an endless step: that direction draws nothing.
  if (vertical.shown && g.divisions_h > 0) {
    const double step = gw / g.divisions_h;
    // The inclusive bound draws both outer edges, so 4 divisions give 5 lines. Positions are cut
    // to whole pixels before turning.
    for (int i = 0; i <= g.divisions_h; ++i) {
      const double x = std::trunc(i * step + x0);
      lines(x, y0, x, y0 + gh, vertical.colour);
    }
  }
  if (horizontal.shown && g.divisions_v > 0) {
    const double step = gh / g.divisions_v;
    for (int i = 0; i <= g.divisions_v; ++i) {
      const double y = std::trunc(i * step + y0);
      lines(x0, y, x0 + gw, y, horizontal.colour);
    }
  }
}

void draw_golden_grid(EditAreaView& area, OverlayContext& context, OverlayLineProc line) {
  if (!area.doc || !line) return;
  const GoldenGridParam& g = area.doc->divine_proportion;
  if (!g.enabled) return;
  const OverlayLine& grid = g.lines[0];
  const OverlayLine& spiral = g.lines[1];
  const OverlayLine& axis = g.lines[2];
  // Fit the golden rectangle into the canvas.
  const ShortRect& b = area.doc->bounds;
  const int32_t W = b.right - b.left, H = b.bottom - b.top;
  int32_t L = b.left, T = b.top, R = b.right, B = b.bottom;
  // Even orientations lay the rectangle wide, odd ones tall. On a 1000 by 800 canvas the wide one
  // is 618 high, so top and bottom each move in by 91; if that height did not fit, the sides would
  // move in instead.
  if ((g.orientation & 1) == 0) {
    const int32_t h = static_cast<int32_t>(W / kPhi);
    if (H >= h) {
      const int32_t d = (H - h) / 2;
      T += d, B -= d;
    } else {
      const int32_t d = (W - static_cast<int32_t>(kPhi * H)) / 2;
      L += d, R -= d;
    }
  } else {
    const int32_t w = static_cast<int32_t>(H / kPhi);
    if (W >= w) {
      const int32_t d = (W - w) / 2;
      L += d, R -= d;
    } else {
      const int32_t d = (H - static_cast<int32_t>(kPhi * W)) / 2;
      T += d, B -= d;
    }
  }
  // Scale and place.
  const double s = g.size;
  // Only the differences of these scaled edges are used, as width and height; the position is set
  // afresh from the canvas centre. At size 50, edges 0 and 1000 give a width of 500, and with no
  // shift left becomes 250.
  const int16_t sl = static_cast<int16_t>(L * s / 100), sr = static_cast<int16_t>(R * s / 100);
  const int16_t st = static_cast<int16_t>(T * s / 100), sb = static_cast<int16_t>(B * s / 100);
  const int16_t sw = static_cast<int16_t>(sr - sl), sh = static_cast<int16_t>(sb - st);
  const int16_t left = static_cast<int16_t>((W / 2) + W * g.x - (sw / 2));
  const int16_t right = static_cast<int16_t>(left + sw);
  const int16_t top = static_cast<int16_t>((H / 2) + H * g.y - (sh / 2));
  const int16_t bottom = static_cast<int16_t>(top + sh);
  const TurnedLines lines{context, line, static_cast<double>((left + right) / 2), static_cast<double>((top + bottom) / 2),
                          std::cos(g.angle), std::sin(g.angle), opacity_fraction(g.opacity)};
  if (grid.shown) {
    lines(left, top, right, top, grid.colour);
    lines(left, bottom, right, bottom, grid.colour);
    lines(left, top, left, bottom, grid.colour);
    lines(right, top, right, bottom, grid.colour);
  }
  if (right - left > 5) {
    int32_t l = left, t = top, r = right, bo = bottom;
    int phase = g.orientation;
    int32_t remaining = g.levels;
    auto cut = [](double x) { return static_cast<int32_t>(std::floor(x / kPhi + 0.5)); };
    while (remaining >= 1) {
      --remaining;
      int32_t w = r - l;
      const int32_t h = bo - t, m = std::min(w, h);
      double cx = 0, cy = 0, start = 0;
      // Each phase picks the end of the rectangle its square of side m takes, and the centre and
      // start angle of the quarter arc inside it. Phases 0 to 3 and 4 to 7 are mirrored windings;
      // successive arcs meet end to end, apart from rounding.
      switch (phase) {
        case 0: cx = r - m, cy = t, start = -std::numbers::pi / 2; break;
        case 1: cx = r, cy = bo - m, start = std::numbers::pi; break;
        case 2: cx = l + m, cy = bo, start = std::numbers::pi / 2; break;
        case 3: cx = l, cy = t + m, start = 0; break;
        case 4: cx = l + m, cy = t, start = std::numbers::pi; break;
        case 5: cx = l, cy = bo - m, start = -std::numbers::pi / 2; break;
        case 6: cx = r - m, cy = bo, start = 0; break;
        default: cx = r, cy = t + m, start = std::numbers::pi / 2; break;
      }
      if (spiral.shown) {
        double px = cx + m * std::cos(start), py = cy - m * std::sin(start), done = 0.0;
        for (int k = 1;; ++k) {
          done += kArcStep;
          if (done >= std::numbers::pi / 2) break;
          const double a = start + k * kArcStep;
          const double nx = cx + m * std::cos(a), ny = cy - m * std::sin(a);
          lines(px, py, nx, ny, spiral.colour);
          px = nx, py = ny;
        }
      }
      // Cuts the square off and keeps the rest, even when nothing is drawn, since the next arc
      // depends on it: 1000 by 618 leaves 382 by 618.
      switch (phase) {
        case 0: case 6:
          r = l + cut(h), w = r - l;
          if (grid.shown) lines(r, t, r, bo, grid.colour);
          break;
        case 1: case 5:
          bo = t + cut(w);
          if (grid.shown) lines(l, bo, r, bo, grid.colour);
          break;
        case 2: case 4:
          l = r - cut(h), w = r - l;
          if (grid.shown) lines(l, t, l, bo, grid.colour);
          break;
        default:
          t = bo - cut(w);
          if (grid.shown) lines(l, t, r, t, grid.colour);
          break;
      }
      // Stays within its winding: 3 goes back to 0, and 7 to 4.
      phase = phase < 4 ? (phase + 1) % 4 : 4 + (phase + 1) % 4;
      // Tests the width alone; in phases that cut the height, w is still the unchanged width.
      if (w < kSmallestSubdivided) break;
    }
  }
  if (axis.shown) {
    const int32_t w = right - left, h = bottom - top;
    switch (g.orientation) {
      case 0: case 2:
        lines(left, top, right, bottom, axis.colour);
        // This line and the next cross the strips left beside a square of side h placed at either
        // end. In a golden rectangle they stand at right angles to the main diagonal.
        lines(left, bottom, right - h + 1, top, axis.colour);
        lines(left + h - 1, bottom, right, top, axis.colour);
        break;
      case 4: case 6:
        lines(left, bottom, right, top, axis.colour);
        lines(left, top, right - h + 1, bottom, axis.colour);
        lines(left + h - 1, top, right, bottom, axis.colour);
        break;
      case 1: case 3:
        lines(right, top, left, bottom, axis.colour);
        lines(right, bottom - w + 1, left, top, axis.colour);
        lines(right, bottom, left, top + w - 1, axis.colour);
        break;
      default:
        lines(left, top, right, bottom, axis.colour);
        lines(left, bottom - w + 1, right, top, axis.colour);
        lines(left, bottom, right, top + w - 1, axis.colour);
        break;
    }
  }
}

// The front document changed, or its record did outside the palette: the grid's controls, on its
// palette and on the tool's page of the Property Bar, show the record now in front (which also
// redraws the view).
void draw_layout_grid_overlay(bool) { update_layout_grid_palette(true); }

void draw_divine_proportion_overlay(bool) { update_golden_grid_palette(true); }
