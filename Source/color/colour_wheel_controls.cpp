/*
 * Turns mouse positions on the hue ring, the triangle and the hue bar into parts of the edited
 * colour, and turns that colour back into marker positions and triangle pixels. A click goes
 * through begin_tracking, then a loop that writes the packed value behind edited_hls() and calls
 * live_update when it has changed, then end_tracking once the button is up. The HLS value leads:
 * live_update derives the RGB value from it before telling the engine, text, swatches and sliders.
 * The ring and the bar share one loop, track_hue, while the triangle has its own because it sets
 * two components.
 */
#include "color/colour_wheel_controls.h"

#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "color/color_commands.h"
#include "color/colour_controls.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "color/working_colours.h"
#include "commands/control_binding.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/gradients/gradient_editor.h"
#include "effects/working_colours_gradient.h"
#include "paint/brush_host.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/small_pixmap.h"
#include "selection/ChannelEntry.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "text/text_record.h"

namespace {

constexpr Fixed kTwoPi = 411776;  // 2 pi in 16.16
constexpr Fixed kOne = 0x10000;
// A pixel whose top byte has this value lies outside the control's shape.
constexpr uint8_t kOutside = 0xFF;

enum class Control { kRing, kTriangle, kBar };

int32_t width_of(const ShortRect& r) { return r.right - r.left; }
int32_t height_of(const ShortRect& r) { return r.bottom - r.top; }
// Adds a half before dropping the fraction, so halves go up: 1.5 becomes 2 and -1.5 becomes -1.
int32_t rounded(Fixed v) { return (v + 0x8000) >> 16; }

TbxCGrafPort* palette_port(const masked_24_bit_object* object) {
  return object->palette && object->palette->window ? &object->palette->window->port : nullptr;
}

// The palette hands its objects the click with the point in its local coordinates.
ShortPoint local_point(const masked_24_bit_object*, const TbxEventRecord* event) { return event->where; }

bool on_shape(masked_24_bit_object* object, ShortPoint p) {
  if (!tbx_point_in_rect(p, &object->bounds) || !object->PictureReady()) return false;
  const int32_t row = p.v - object->bounds.top, column = p.h - object->bounds.left;
  // The bounds may be larger than the picture, so the point is checked against the picture's own
  // size before a pixel is read.
  if (row < 0 || column < 0 || row >= small_pixmap_rows(object->picture) || column >= small_pixmap_columns(object->picture))
    return false;
  return (small_pixmap_pixels(object->picture)[row * small_pixmap_columns(object->picture) + column] >> 24) != kOutside;
}

bool mask_target() {
  const canvas* c = current_canvas;
  const uint32_t kind = c && c->current_channel ? c->current_channel->kind : 0;
  return kind == kChannelEntryCanvasMask || kind == kChannelEntryLayerMaskChannel || kind == kChannelEntryLayerMask;
}

void begin_tracking() {
  // Dragging the additional colour leaves tracking off, so the main colour's swatch is not split.
  if (!editing_current_colour()) return;
  ColorCommandsState& s = color_commands_state();
  s.tracking = 1;
  const uint32_t main = edited_rgb() & 0x00FFFFFFu;
  // Stored as the grey that a mask would receive, because the swatch draws this half without
  // applying the mask grey again.
  s.tracking_start_colour = mask_target() ? (main & 0xFF) * 0x010101u : main;
}

void live_update(masked_24_bit_object* object, Control control) {
  // Comes first because the steps below work from the RGB value, while the tracking loops write
  // only the HLS value.
  edited_rgb() = hls_to_rgb(edited_hls()) & 0x00FFFFFFu;
  const bool main = editing_current_colour();
  give_edited_colour_to_engine_and_shapes(main);
  auto redraw_swatches = [] {
    redraw_bound_controls(kCurrentColorControl, true);
    redraw_bound_controls(kCurrentColor2Control, true);
  };
  // The triangle redraws the swatches before the slower chain of updates is run; the ring and the
  // bar do it after the text has been told.
  if (control == Control::kTriangle) redraw_swatches();
  sync_color_info_sliders();
  brush_color_change();
  text_layer_color_changed(true);
  if (control != Control::kTriangle) {
    redraw_swatches();
    set_bound_controls_color(kCurrentColorControl, edited_rgb(), true);
  }
  push_color_readouts(true);
  redraw_color_controls(main, true);
  gradient_stop_color_changed();
  // Ends with the palette's port current, whichever port the redraws above have left set.
  if (TbxCGrafPort* port = palette_port(object)) tbx_set_current_port(port);
}

bool end_tracking(Control control) {
  if (editing_current_colour()) {
    // Cleared before the redraw, so that a swatch painted from here on is whole again instead of
    // split.
    color_commands_state().tracking = 0;
    redraw_color_controls(true, true);
  }
  // The text's colour step closes with the button, whichever control was dragged.
  if (control == Control::kTriangle) text_layer_color_changed(false);
  else end_text_layer_color_drag();
  if (control == Control::kRing) {
    push_color_readouts(false);
    redraw_bound_controls(kInfoTopLeftControl, false);
    redraw_bound_controls(kInfoBottomRightControl, false);
  }
  // Stands after the loop, so a whole drag is recorded as one colour and not one per mouse
  // movement.
  record_active_color();
  refresh_current_colors_gradient();
  return true;
}

// The hue loop of the ring and the bar: a new hue goes into the active colour until the button
// comes up.
template <typename HueAt>
bool track_hue(masked_24_bit_object* object, ShortPoint at, Control control, HueAt hue_at) {
  begin_tracking();
  uint8_t hue = hue_at(at);
  // One less than the hue, in a wider type, so it differs even for hue 0 and the first pass
  // handles the click itself.
  int32_t previous = hue - 1;
  for (;;) {
    if (hue != previous) {
      previous = hue;
      const uint32_t before = edited_hls();
      // Replaces the top byte and keeps saturation, lightness and the lowest byte.
      edited_hls() = (before & 0x00FFFFFFu) | static_cast<uint32_t>(hue) << 24;
      // A click on the hue the colour already has changes nothing and causes no updates.
      if (edited_hls() != before) live_update(object, control);
    }
    int16_t result = 0;
    wait_for_mouse_change(palette_port(object), &at, &result);
    // Leaves before the hue is read again, so the position reported with the release is not used.
    if (result == kMouseReleased) break;
    hue = hue_at(at);
  }
  return end_tracking(control);
}

// Moves the marker's rectangle to a new corner and keeps its size; ShortRect takes top, left,
// bottom, right.
void move_marker(masked_24_bit_object* object, int32_t left, int32_t top) {
  const int32_t mw = width_of(object->aux_rect), mh = height_of(object->aux_rect);
  object->aux_rect = ShortRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + mh),
                               static_cast<int16_t>(left + mw)};
}

// The width of the triangle's row (pixels right of column 0) in a picture W wide and H high.
int32_t row_width(int32_t width, int32_t height, int32_t row) {
  // The width grows from 0 at the top to W - 1 at the middle row g and shrinks again: for 101 by
  // 101, g is 50 and rows 25 and 75 both give 50.
  const int32_t g = (height - 1) / 2;
  return row > g ? (width - 1) * (height - row - 1) / g : (width - 1) * row / g;
}

}  // namespace

uint8_t hue_ring_hue_at(const ShortRect& control, int16_t v, int16_t h) {
  const int32_t cx = (control.left + control.right) / 2, cy = (control.top + control.bottom) / 2;
  // y is turned to point upwards, so that angles run counterclockwise from 3 o'clock.
  const int32_t x = h - cx + 1, y = cy - 1 - v;
  Fixed a = tbx_fixed_atan2(x << 16, y << 16);
  if (a < 0) a += kTwoPi;
  // The angle as a share of a turn, rounded to 1/256 steps: a quarter turn, 0x4000, gives 64. The
  // remainder folds a rounded-up 256 back to 0.
  const int32_t turn = ((tbx_fixed_div(a, kTwoPi) + 128) >> 8) % 256;
  // Reverses the direction and shifts by a quarter turn; 256 is added because % can give a
  // negative result. At 12 o'clock, turn 64 gives -128 and so 128.
  return static_cast<uint8_t>(((-turn - 64) % 256 + 256) % 256);
}

void triangle_colour_at(int32_t width, int32_t height, int32_t x, int32_t y, uint8_t* saturation, uint8_t* lightness) {
  // The corners are white at (0, 0), black at (0, height - 1) and the pure hue at (n, g). Points
  // outside are moved to the boundary, so a drag may leave the triangle.
  const int32_t g = (height - 1) / 2, n = width - 1;
  int32_t s = 0, l = 255;
  auto edge = [&](int32_t along, bool upper) {
    // Projects the point on the sloping edge: t is 0 at the grey axis and 1 at the apex. On the
    // upper edge t = 0x8000 gives lightness 255 - 16384 / 257 = 192 at full saturation.
    const Fixed t = tbx_fixed_div(x * n + along * g, n * n + g * g);
    if (t <= 0) {
      l = upper ? 255 : 0;
      s = 0;
    } else if (t >= kOne) {
      l = 128;
      s = 255;
    } else {
      l = upper ? 255 - (t / 2) / 257 : (t / 2) / 257;
      s = 255;
    }
  };
  if (x > 0 && y <= g) {
    // True above the upper edge. With x > 0 this also catches y = 0, whose row has no width to
    // divide by below.
    if (y * n - x * g < 0) {
      edge(y, true);
    } else {
      // Saturation is x as a share of the row's width at this height. Dividing a 16.16 fraction by
      // 257 scales it to 0-255, since 65536 / 257 = 255.
      s = tbx_fixed_div(x << 16, tbx_fixed_mul(tbx_fixed_ratio(y, g), n << 16)) / 257;
      l = 255 - tbx_fixed_ratio(y, height - 1) / 257;
    }
  } else if (x > 0) {
    // The lower half mirrors the upper one, measured from the bottom row, with lightness rising
    // from black.
    const int32_t d = height - 1 - y;
    if (d * n - x * g < 0) {
      edge(d, false);
    } else {
      s = tbx_fixed_div(x << 16, tbx_fixed_mul(tbx_fixed_ratio(d, g), n << 16)) / 257;
      l = tbx_fixed_ratio(d, height - 1) / 257;
    }
  } else if (y > 0) {
    // Left of the axis the colour is the grey at that height; at y = 0 or above, the white set at
    // the start remains.
    s = 0;
    l = y < height - 1 ? 255 - tbx_fixed_ratio(y, height - 1) / 257 : 0;
  }
  *saturation = static_cast<uint8_t>(std::clamp(s, 0, 255));
  *lightness = static_cast<uint8_t>(std::clamp(l, 0, 255));
}

uint8_t hue_bar_hue_at(const ShortRect& control, int16_t v, int16_t h) {
  // The longer side gives the direction, and a square counts as vertical.
  const bool vertical = height_of(control) >= width_of(control);
  const int32_t p = vertical ? v - control.top : h - control.left;
  const int32_t len = (vertical ? height_of(control) : width_of(control)) - 1;
  // Clamping holds the end hues when the mouse is dragged past the bar. At position 50 with len
  // 100 the hue is 12750 / 100 = 127.
  return static_cast<uint8_t>(std::clamp(p, 0, len) * 255 / len);
}

void place_hue_ring_marker(masked_24_bit_object* object) {
  if (!edited_colour().IsSet()) return;
  const ShortRect& c = object->bounds;
  const int32_t hue = static_cast<int32_t>(edited_hls() >> 24);
  // The inverse of hue_ring_hue_at: hue 0xC0 gives angle 0, 3 o'clock. The shift by 8 turns 1/256
  // steps into a 16.16 fraction of a turn.
  const Fixed a = tbx_fixed_mul((((-hue - 64) % 256 + 256) % 256) << 8, kTwoPi);
  // The marker's centre runs 9 pixels inside the control's edge.
  const Fixed rx = (width_of(c) / 2 - 9) << 16, ry = (height_of(c) / 2 - 9) << 16;
  // The shift by 14 brings sine and cosine from 30 fraction bits to 16.
  const Fixed dx = tbx_fixed_mul(tbx_frac_cos(a) >> 14, rx), dy = tbx_fixed_mul(tbx_frac_sin(a) >> 14, ry);
  const int32_t mw = width_of(object->aux_rect), mh = height_of(object->aux_rect);
  move_marker(object, (c.left + c.right) / 2 - 1 + rounded(dx) - mw / 2, (c.top + c.bottom) / 2 - rounded(dy) - mh / 2);
}

void place_triangle_marker(masked_24_bit_object* object) {
  if (!edited_colour().IsSet() || !object->PictureReady()) return;
  const int32_t w = small_pixmap_columns(object->picture), h = small_pixmap_rows(object->picture);
  const int32_t lightness = (edited_hls() >> 8) & 0xFF, saturation = (edited_hls() >> 16) & 0xFF;
  // Lightness picks the row, 255 at the top and 0 at the bottom. In a 101 by 101 picture,
  // lightness 128 gives row 50, where full saturation puts the marker on the apex at x = 100.
  const int32_t ry = rounded(tbx_fixed_mul((h - 1) << 16, kOne - tbx_fixed_ratio(lightness, 255)));
  const int32_t g = (h - 1) / 2;
  const int32_t row = ry > g ? (w - 1) * (h - ry - 1) / g : ry * (w - 1) / g;
  const int32_t x = rounded(tbx_fixed_mul(row << 16, tbx_fixed_ratio(saturation, 255)));
  move_marker(object, x + object->bounds.left - width_of(object->aux_rect) / 2,
              ry + object->bounds.top - height_of(object->aux_rect) / 2);
}

void place_hue_bar_marker(masked_24_bit_object* object) {
  if (!edited_colour().IsSet()) return;
  const ShortRect& c = object->bounds;
  const int32_t hue = static_cast<int32_t>(edited_hls() >> 24);
  const int32_t mw = width_of(object->aux_rect), mh = height_of(object->aux_rect);
  if (height_of(c) < width_of(c))
    move_marker(object, c.left + ((hue * width_of(c)) >> 8) - mw / 2, c.bottom - 4);
  else
    move_marker(object, c.left + width_of(c) / 2 - mw / 2 - 1, c.top + ((hue * height_of(c)) >> 8) - mh / 2);
}

bool draw_color_triangle(masked_24_bit_object* object) {
  if (!object->PictureReady()) return false;
  const int32_t w = small_pixmap_columns(object->picture), h = small_pixmap_rows(object->picture);
  uint32_t* pixels = small_pixmap_pixels(object->picture);
  const uint32_t hue = edited_colour().IsSet() ? edited_hls() >> 24 : 0;
  for (int32_t e = 0; e < h; ++e) {
    // Pixels to the right of the row's width are left untouched, so they keep the mark that
    // on_shape looks for.
    const int32_t row = row_width(w, h, e);
    if (row < 0) continue;
    const int32_t l = (255 * h - 255 * e - 255) / (h - 1);
    for (int32_t i = 0; i <= row && i < w; ++i) {
      // The top row is a single pixel of width 0; it takes saturation 0 instead of dividing by
      // zero.
      const int32_t s = row == 0 ? 0 : i * 255 / row;
      // The mask clears the top byte, which therefore differs from kOutside and leaves the pixel
      // clickable.
      pixels[e * w + i] = hls_to_rgb(hue << 24 | static_cast<uint32_t>(s) << 16 | static_cast<uint32_t>(l) << 8) & 0x00FFFFFFu;
    }
  }
  return true;
}

bool track_hue_ring(masked_24_bit_object* object, const TbxEventRecord* event) {
  if (!event || !edited_colour().IsSet()) return false;
  const ShortPoint at = local_point(object, event);
  // Only the click must hit the ring; after that the hue follows the mouse's angle around the
  // centre, wherever it goes.
  if (!on_shape(object, at)) return false;
  const ShortRect control = object->bounds;
  return track_hue(object, at, Control::kRing, [&](ShortPoint p) { return hue_ring_hue_at(control, p.v, p.h); });
}

bool track_hue_bar(masked_24_bit_object* object, const TbxEventRecord* event) {
  if (!event || !edited_colour().IsSet()) return false;
  const ShortPoint at = local_point(object, event);
  if (!tbx_point_in_rect(at, &object->bounds)) return false;
  const ShortRect control = object->bounds;
  return track_hue(object, at, Control::kBar, [&](ShortPoint p) { return hue_bar_hue_at(control, p.v, p.h); });
}

bool track_color_triangle(masked_24_bit_object* object, const TbxEventRecord* event) {
  if (!event || !edited_colour().IsSet()) return false;
  ShortPoint at = local_point(object, event);
  if (!on_shape(object, at)) return false;
  const int32_t w = small_pixmap_columns(object->picture), h = small_pixmap_rows(object->picture);
  begin_tracking();
  // Starts from the present saturation and lightness, so a click that picks the same colour sends
  // no update.
  uint32_t previous = edited_hls() & 0x00FFFF00u;
  // The first pass runs even if the button is already up, so a quick click still sets the colour.
  for (bool first = true; first || tbx_mouse_still_down(); first = false) {
    uint8_t s = 0, l = 0;
    triangle_colour_at(w, h, at.h - object->bounds.left - 1, at.v - object->bounds.top - 1, &s, &l);
    edited_hls() = (edited_hls() & 0xFF0000FFu) | static_cast<uint32_t>(s) << 16 | static_cast<uint32_t>(l) << 8;
    if ((edited_hls() & 0x00FFFF00u) != previous) {
      previous = edited_hls() & 0x00FFFF00u;
      live_update(object, Control::kTriangle);
    }
    int16_t result = 0;
    wait_for_mouse_change(palette_port(object), &at, &result);
    if (result == kMouseReleased) break;
  }
  return end_tracking(Control::kTriangle);
}

void register_colour_wheel_procedures() {
  // The arguments are the click, drawing and marker procedures; only the triangle needs drawing,
  // because its pixels depend on the hue.
  register_picture_procedures(kColorHueRingControl, track_hue_ring, nullptr, place_hue_ring_marker);
  register_picture_procedures(kColorTriangleControl, track_color_triangle, draw_color_triangle, place_triangle_marker);
  register_picture_procedures(kHorizontalHuePickerControl, track_hue_bar, nullptr, place_hue_bar_marker);
}
