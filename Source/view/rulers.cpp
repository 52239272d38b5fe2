/*
 * Draws the rulers along the top and left of a view and snaps guide positions to their ticks.
 * draw_rulers lays out the two bands and the corner; draw_ruler picks a major step that suits the
 * zoom and walks outward from the ruler origin in both directions, one interval at a time. Drawing
 * leaves the step sizes in globals that snap_to_ruler_ticks reads, so snapping follows the rulers
 * drawn last and has nothing to go by until a ruler has been drawn.
 */
#include "view/rulers.h"

#include <cmath>
#include <cstdlib>

#include "app/dialogs/unit_fields.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/values/byte_order.h"
#include "document/tree/canvas.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "RgbColor16.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_picture.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "TbxWindowRecord.h"
#include "view/guide_walk.h"
#include "view/guides.h"
#include "windows/BrslEditArea.h"

// Steps in image pixels, shared by all views. draw_ruler sets the major step while choosing the
// spacing and the minor step from the subdivisions that draw_ruler_interval reports. Each ruler
// drawn overwrites the values of the one before.
double ruler_major_step = 0;
double ruler_minor_step = 0;
int16_t ruler_subdivisions = 0;

bool rulers_shown(const canvas* c) { return c && c->rulers && c->rulers->visible != 0; }

void free_rulers(RulerRecord* rulers) {
  if (!rulers) return;
  // The record lives in a toolbox block, so its destructor is run by hand before the block is
  // freed; delete would not match.
  rulers->~RulerRecord();
  tbx_free_block(rulers);
}

// ShortRect is in the order top, left, bottom, right. This band starts to the right of the corner
// box and the left one starts below it, so the three areas meet without overlapping.
ShortRect top_ruler_rect(const ShortRect& v) {
  return ShortRect{v.top, static_cast<int16_t>(v.left + kRulerBandWidth), static_cast<int16_t>(v.top + kRulerBandWidth),
                   v.right};
}

ShortRect left_ruler_rect(const ShortRect& v) {
  return ShortRect{static_cast<int16_t>(v.top + kRulerBandWidth), v.left, v.bottom,
                   static_cast<int16_t>(v.left + kRulerBandWidth)};
}

ShortRect ruler_corner_rect(const ShortRect& v) {
  return ShortRect{v.top, v.left, static_cast<int16_t>(v.top + kRulerBandWidth),
                   static_cast<int16_t>(v.left + kRulerBandWidth)};
}

namespace {

constexpr uint32_t kPictureType = fourcc("PICT");
constexpr int16_t kHalfLabelFont = 3;
constexpr int16_t kHalfLabelSize = 7;
constexpr int16_t kDefaultUiFontSize = 10;
// Major ticks closer than this on screen are spread further by a larger step.
constexpr double kLeastMajorSpacing = 24.0;
// A zoom of 1 never changes the step; other zooms grow it by the zoom each turn, and so many
// turns reach any spacing a 16.16 zoom can ask for.
constexpr int kMostStepTurns = 64;
constexpr uint32_t kBlack = 0;

// Major step of a unit before the zoom spreads it, in units.
double base_major_step(int16_t unit) {
  switch (unit) {
    case kRulerPixels: return 50;
    case kRulerInches: return 1;
    case kRulerCentimetres: return 2;
    case kRulerPoints: return 36;
    case kRulerPicas: return 6;
    default: return 1;
  }
}

// Cuts toward zero: 66.9 gives 66 and -0.5 gives 0.
int16_t trunc16(double v) { return static_cast<int16_t>(std::trunc(v)); }

// A tick of the given length inward from the inner edge at p.
void tick(double p, int16_t inner, int16_t length, bool horizontal) {
  const int16_t at = trunc16(p);
  if (horizontal) {
    tbx_move_pen_to(at, inner);
    tbx_draw_line_to(at, static_cast<int16_t>(inner - length));
  } else {
    tbx_move_pen_to(inner, at);
    tbx_draw_line_to(static_cast<int16_t>(inner - length), at);
  }
}

// A size of zero or less falls back to the default, so the stacked digits of the left ruler keep
// some distance.
int16_t ui_font_size() { return g_ui_font.size > 0 ? g_ui_font.size : kDefaultUiFontSize; }

void draw_number_at(int32_t number, int16_t h, int16_t v) {
  unsigned char text[32] = {0};
  tbx_number_to_pstr(number, text);
  tbx_move_pen_to(h, v);
  tbx_draw_pstr(text);
}

// The fraction one half in the small label font, after the half tick of an inch.
void draw_half_label(double half_tick, int16_t outer, int16_t inner, bool horizontal) {
  TbxCGrafPort* port = tbx_current_port();
  // The caller's font and size are noted here and put back at the end, because the labels that
  // follow share the port.
  const int16_t font = port ? port->txFont : 0, size = port ? port->txSize : 0;
  tbx_set_text_font(kHalfLabelFont);
  tbx_set_text_size(kHalfLabelSize);
  if (horizontal) {
    int16_t h = trunc16(half_tick + 2);
    const int16_t v = static_cast<int16_t>(inner - 6);
    draw_number_at(1, h, v);
    h = static_cast<int16_t>(h + tbx_text_width("1", 1));
    tbx_move_pen_to(h, v);
    tbx_draw_text("/", 1);
    h = static_cast<int16_t>(h + tbx_char_width('/'));
    draw_number_at(2, h, v);
  } else {
    // The left ruler is too narrow for a line of text, so the fraction is stacked. With the half
    // tick at 50, the 1 has its baseline at 59, the bar lies at 66 and the 2 at 73.
    const int16_t h = static_cast<int16_t>(outer + 2);
    const int16_t v = trunc16(half_tick + 9);
    draw_number_at(1, h, v);
    tbx_move_pen_to(h, static_cast<int16_t>(v + 7));
    tbx_draw_line_to(static_cast<int16_t>(outer + 6), static_cast<int16_t>(v + 7));
    draw_number_at(2, h, static_cast<int16_t>(v + 14));
  }
  tbx_set_text_font(font);
  tbx_set_text_size(size);
}

// Labels are whole numbers: a tick at 37.5 units is marked 37.
void draw_label_number(double value, int16_t h, int16_t v, bool horizontal) {
  unsigned char text[32] = {0};
  tbx_number_to_pstr(static_cast<int32_t>(std::trunc(value)), text);
  draw_ruler_label(text, h, v, horizontal);
}

void draw_guide_markers(BrslEditArea* area, bool horizontal, int16_t inner) {
  const canvas* c = area->GetCanvas();
  if (!guides_shown(c)) return;
  // The flag goes straight in as the ring selector, because the horizontal ruler carries the
  // markers of the vertical guides.
  each_guide_ascending(c->guides->ring(horizontal), [&](const Guide* g) {
    const ShortPoint w = area->DocFixedToWindowPoint(horizontal ? FixedPoint{g->position, 0} : FixedPoint{0, g->position});
    RgbColor16 saved{};
    tbx_get_fore_color(&saved);
    set_fore_color_packed(g->colour);
    fill_guide_marker(horizontal, horizontal ? w.h : w.v, inner);
    tbx_set_fore_color(&saved);
    // False keeps the walk going, so every guide in the ring gets its marker.
    return false;
  });
}

}  // namespace

// A resolution of zero or less counts as 72 pixels per inch, so the unit conversions do not work
// with an unusable value.
double ruler_resolution(const canvas* c) { return c->resolution > 0 ? c->resolution : 72.0; }

// Each area is clipped, erased and outlined before its ticks go in. The clip is set afresh for
// each one because draw_ruler widens it to the whole port when it finishes. The current port is
// put back at the end.
void draw_rulers(BrslEditArea* area) {
  if (!area || !area->GetCanvas() || !area->GetToolboxWindow()) return;
  const ShortRect v = area->ViewRect();
  TbxCGrafPort* saved = tbx_current_port();
  TbxCGrafPort* port = &area->GetToolboxWindow()->port;
  tbx_set_current_port(port);
  const ShortRect top = top_ruler_rect(v), left = left_ruler_rect(v), corner = ruler_corner_rect(v);
  tbx_clip_rect(&top);
  tbx_erase_rect(&top);
  set_fore_color_packed(kBlack);
  tbx_move_pen_to(top.left, static_cast<int16_t>(top.bottom - 1));
  tbx_draw_line_to(top.right, static_cast<int16_t>(top.bottom - 1));
  // The top ruler is drawn before the left, so the minor step left behind is the left ruler's, the
  // one that snapping of horizontal guides uses.
  draw_ruler(area, true, top);
  tbx_clip_rect(&left);
  tbx_erase_rect(&left);
  set_fore_color_packed(kBlack);
  tbx_move_pen_to(static_cast<int16_t>(left.right - 1), left.top);
  tbx_draw_line_to(static_cast<int16_t>(left.right - 1), left.bottom);
  draw_ruler(area, false, left);
  tbx_clip_rect(&corner);
  tbx_erase_rect(&corner);
  // Without the picture the corner simply stays erased. The handle is locked so that its data
  // cannot move while it is drawn.
  if (TbxHandle picture = tbx_find_resource(kPictureType, kRulerCornerPicture)) {
    tbx_lock_handle(picture);
    tbx_draw_picture_in_rect(picture, &corner);
    tbx_unlock_handle(picture);
  }
  tbx_clip_rect(&port->portRect);
  tbx_set_current_port(saved);
}

void draw_ruler(BrslEditArea* area, bool horizontal, ShortRect rect) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c || !c->rulers || !area->GetToolboxWindow()) return;
  TbxCGrafPort* port = &area->GetToolboxWindow()->port;
  tbx_clip_rect(&rect);
  const double r = ruler_resolution(c);
  const int16_t u = c->rulers->unit;
  // A zoom that is not positive is replaced by 1, as the loop below divides by it.
  const int32_t zoom = area->ViewState().zoom > 0 ? area->ViewState().zoom : 0x10000;
  const double z = zoom / 65536.0;
  double step_units = base_major_step(u);
  double spacing = 0;
  // Grows the step until major ticks are far enough apart on screen. In pixels at zoom 0.25, a
  // step of 50 gives a spacing of 12.5, which is too tight; dividing by the zoom makes the step
  // 200 and the spacing 50. At zoom 1 the first step is kept even if its ticks are closer than the
  // limit.
  for (int turn = 0;; ++turn) {
    ruler_major_step = units_to_pixels(step_units, u, r, 0);
    spacing = ruler_major_step * z;
    if (spacing >= kLeastMajorSpacing || zoom == 0x10000 || turn == kMostStepTurns) break;
    step_units = z > 1 ? step_units * z : step_units / z;
  }
  // Both walks below advance by the spacing, so zero or less would never bring them to an end.
  if (spacing <= 0) return;
  const ShortPoint origin_window = area->DocFixedToWindowPoint(FixedPoint{c->rulers->origin_x, c->rulers->origin_y});
  const double origin = horizontal ? origin_window.h : origin_window.v;
  set_fore_color_packed(kBlack);
  const double start = horizontal ? rect.left : rect.top, end = horizontal ? rect.right : rect.bottom;
  const int16_t outer = horizontal ? rect.top : rect.left, inner = horizontal ? rect.bottom : rect.right;
  // When the origin lies before the visible start, the walk has to cover the hidden stretch too,
  // so the length is measured from the origin. Otherwise it is the ruler's own length, which can
  // run past the end; the clip cuts that off. With start 16, end 416, origin 116 and spacing 50,
  // eight intervals are drawn, reaching 516.
  const double length = origin >= start ? end - start : end - origin;
  if (length > 0) {
    for (int32_t k = 0;; ++k) {
      const double p = origin + k * spacing;
      tbx_set_current_port(port);
      draw_ruler_interval(c, p, p + spacing, outer, inner, horizontal, u, false);
      if (horizontal) draw_label_number(step_units * k, trunc16(p + 2), static_cast<int16_t>(inner - 6), true);
      else draw_label_number(step_units * k, static_cast<int16_t>(outer + 2), trunc16(p + 9), false);
      if (!((k + 1) * spacing < length)) break;
    }
  }
  // Has to follow the forward walk, which sets ruler_subdivisions for the current unit and
  // spacing. One inch in 16 parts at 72 pixels per inch gives 4.5 pixels.
  ruler_minor_step = units_to_pixels(step_units / (ruler_subdivisions > 0 ? ruler_subdivisions : 1), u, r, 0);
  // The stretch before the origin, walked backward. Its labels count up from the origin and carry
  // no minus sign. With origin 116, start 16 and spacing 50, ticks 66 and 16 get the labels of one
  // and two steps, and then the walk ends.
  if (start < origin) {
    bool labels = true;
    for (int32_t j = 0;; ++j) {
      const double p = origin - j * spacing;
      const double before = p - spacing;
      draw_ruler_interval(c, p, before, outer, inner, horizontal, u, true);
      // Labels stop at the first tick before the ruler's start edge.
      if (labels && (j == 0 ? before <= start : before < start)) labels = false;
      if (labels) {
        if (horizontal) draw_label_number(step_units * (j + 1), trunc16(before + 2), static_cast<int16_t>(inner - 6), true);
        else draw_label_number(step_units * (j + 1), static_cast<int16_t>(outer + 2), trunc16(before + 9), false);
      }
      if (!(origin - (j + 1) * spacing > start)) break;
    }
  }
  // Comes after the ticks and labels so that the markers lie on top of them.
  draw_guide_markers(area, horizontal, inner);
  tbx_clip_rect(&port->portRect);
}

// Draws the major tick at position across the whole band and the minor ticks between it and next.
// The major tick at next is left to the following interval. Besides drawing, it records the number
// of divisions for draw_ruler.
void draw_ruler_interval(const canvas* c, double position, double next, int16_t outer, int16_t inner,
                         bool horizontal, int16_t unit, bool backward) {
  const int16_t major = trunc16(position);
  if (horizontal) {
    tbx_move_pen_to(major, outer);
    tbx_draw_line_to(major, inner);
  } else {
    tbx_move_pen_to(outer, major);
    tbx_draw_line_to(inner, major);
  }
  const double width = std::fabs(next - position);
  const double sign = backward ? -1.0 : 1.0;
  // Distances are measured from position toward next, so the tick patterns below serve both
  // directions.
  auto at = [&](double d) { return position + sign * d; };
  int16_t divisions = 0;
  switch (unit) {
    case kRulerPixels: {
      // Ticks stand ten screen pixels apart. A width of 50 gives 5 divisions and four ticks; below
      // 20 there is no room for one.
      divisions = static_cast<int16_t>(width / 10);
      if (divisions >= 2)
        for (int i = 1; i < divisions; ++i) tick(at(10.0 * i), inner, 4, horizontal);
      break;
    }
    case kRulerInches: {
      // A finer division is used only if its ticks are at least 3 screen pixels apart. A width of
      // 72 puts sixteenths 4.5 apart, so they are drawn; at 40 they would be 2.5 apart, so eighths
      // are the finest.
      const bool sixteenths = width / 16 >= 3, eighths = width / 8 >= 3;
      if (sixteenths)
        for (int i = 1; i <= 15; ++i) tick(at(i * width / 16), inner, 2, horizontal);
      if (eighths)
        for (int i = 1; i <= 7; ++i) tick(at(i * width / 8), inner, 4, horizontal);
      // Coarser ticks are longer and go over the finer ones at the same place, so the middle of
      // the inch ends up with length 7.
      for (int i = 1; i <= 3; ++i) tick(at(i * width / 4), inner, 5, horizontal);
      tick(at(width / 2), inner, 7, horizontal);
      divisions = sixteenths ? 16 : eighths ? 8 : 4;
      const int32_t extent = horizontal ? c->width : c->height;
      if (extent / 2 < width / 2) draw_half_label(position + width / 2, outer, inner, horizontal);
      break;
    }
    case kRulerCentimetres: {
      divisions = width / 10 >= 3 ? 10 : 5;
      // With ten divisions the fifth tick is the longer one; with five, the loop ends before any
      // tick qualifies.
      for (int i = 1; i < divisions; ++i) tick(at(i * width / divisions), inner, i % 5 == 0 ? 6 : 4, horizontal);
      break;
    }
    case kRulerPoints:
    case kRulerPicas: {
      // The same limit of 3 pixels: a width of 36 takes 12 divisions, 20 takes 6 and 17 takes 3.
      divisions = width / 12 >= 3 ? 12 : width / 6 >= 3 ? 6 : 3;
      for (int i = 1; i < divisions; ++i) tick(at(i * width / divisions), inner, i % 3 == 0 ? 6 : 4, horizontal);
      break;
    }
    default:
      // An unknown unit gets its major tick only and leaves ruler_subdivisions as it was.
      return;
  }
  ruler_subdivisions = divisions;
}

// Takes a Pascal string: text[0] is the length and the characters follow it.
void draw_ruler_label(const unsigned char* text, int16_t h, int16_t v, bool horizontal) {
  if (!text) return;
  use_ui_font();
  if (horizontal) {
    tbx_move_pen_to(h, v);
    tbx_draw_pstr(text);
    return;
  }
  const int16_t s = ui_font_size();
  // On the left ruler the characters are stacked, one font size apart, with the first a line above
  // v. With v at 59 and size 10, the baselines are 49, 59 and 69.
  for (int i = 0; i < text[0]; ++i) {
    tbx_move_pen_to(h, static_cast<int16_t>(v - s + i * s));
    tbx_draw_text(reinterpret_cast<const char*>(text + 1 + i), 1);
  }
}

// Returns the 16.16 coordinate along the ruler, unsnapped if rulers, guides or tick snapping are
// off. The two directions work differently: vertical guides derive the minor step from the major
// step and zoom and cut toward the origin, while horizontal guides use the stored minor step and
// take the nearest tick.
int32_t snap_to_ruler_ticks(BrslEditArea* area, FixedPoint point, bool vertical_guide) {
  const canvas* c = area ? area->GetCanvas() : nullptr;
  const int32_t unsnapped = vertical_guide ? point.x : point.y;
  if (!rulers_shown(c) || !guides_shown(c) || !c->rulers->snap_to_ticks) return unsnapped;
  const RulerRecord& r = *c->rulers;
  double result = 0;
  if (vertical_guide) {
    const double major = ruler_major_step;
    const double z = area->ViewState().zoom / 65536.0;
    double minor = 0.1;
    switch (r.unit) {
      case kRulerPixels: minor = major / 10; break;
      // Repeats the 3-pixel choices of draw_ruler_interval, with z * major as the width on screen;
      // the two have to change together or guides would snap between the drawn ticks.
      case kRulerInches: minor = z * major / 16 >= 3 ? major / 16 : z * major / 8 >= 3 ? major / 8 : major / 4; break;
      case kRulerCentimetres: minor = z * major / 10 >= 3 ? major / 10 : major / 5; break;
      case kRulerPoints:
      case kRulerPicas: minor = z * major / 12 >= 3 ? major / 12 : z * major / 6 >= 3 ? major / 6 : major / 3; break;
      default: break;
    }
    if (major <= 0 || minor <= 0) return unsnapped;
    // Rounded to a whole pixel, unlike the horizontal guides' origin below.
    const double origin = (r.origin_x + 0x8000) >> 16;
    const double q = point.x / 65536.0 - origin;
    // Whole major steps are taken off first, then whole minor steps from the rest. With origin 0,
    // major 72 and minor 4.5, x = 100 gives one major step and a rest of 28, which holds six minor
    // steps, so the guide goes to 99.
    const double k = std::trunc(q / major);
    const double rest = q - k * major;
    result = origin + k * major + std::trunc(rest / minor) * minor;
  } else {
    // Still zero if no ruler has been drawn, and it is the divisor below.
    if (ruler_minor_step <= 0) return unsnapped;
    const double origin = r.origin_y / 65536.0;
    const double t = (point.y / 65536.0 - origin) / ruler_minor_step;
    // The nearest tick, halves going toward the origin.
    const double j = t >= 0 ? std::ceil(t - 0.5) : std::floor(t + 0.5);
    result = origin + j * ruler_minor_step;
  }
  return static_cast<int32_t>(result * 65536 + 0.5);
}
