/*
 * Runs the mixer pad: one program-wide record keeps the painted image, the view and the current
 * tool, and the code turns clicks into strokes, picks, zooms or pans and draws the paint over the
 * background. Unless Space pans or zooms directly, mixer_pad_click settles the tool from the held
 * keys and hands over to TrackMixerClick, whose loops read the pen until the button goes up.
 * Window and pad positions are converted by one pair of formulas in scale and pan. The pad is
 * created on first use; view changes set redraw_needed, which DrawMixerPad clears.
 */
#include "color/mixer/mixer_pad.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "brushes/brush_building.h"
#include "color/mixer/dirty_brush.h"
#include "color/mixer/mixer_files.h"
#include "color/mixer/mixer_swatches.h"
#include "color/sets/color_set.h"
#include "color/sets/color_sets_from_pictures.h"
#include "color/working_colours.h"
#include "commands/control_binding.h"
#include "files/formats/color_quantize.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "prefs/tablet_packet_reader.h"
#include "text/text_record.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"

namespace {

constexpr float kLargestScale = 8.0f;
constexpr uint32_t kFrameGrey = 6710886;    // 102, 102, 102
constexpr uint32_t kOutsideGrey = 6316128;  // 96, 96, 96
constexpr double kTrackingWait = 0.08;
constexpr uint16_t kKeyEventsMask = 56;
// Toolbox key codes of the held keys that switch the pad tool for a while.
constexpr int kSpaceKey = 49;
constexpr int kAltKey = 58;
constexpr int kCtrlKey = 59;

struct HeldKeys {
  bool space = false, alt = false, ctrl = false;
};

HeldKeys held_keys() {
  uint8_t keys[16] = {};
  tbx_read_key_states(keys);
  // The key states are one bit per code: Space, 49, is bit 1 of byte 6.
  const auto down = [&](int code) { return ((keys[code / 8] >> (code % 8)) & 1) != 0; };
  return HeldKeys{down(kSpaceKey), down(kAltKey), down(kCtrlKey)};
}

int32_t round_away(double v) { return static_cast<int32_t>(std::round(v)); }

// The control's size in window pixels.
float control_width(const palette_obj* control) {
  return control ? static_cast<float>(control->bounds.right - control->bounds.left) : 0.0f;
}
float control_height(const palette_obj* control) {
  return control ? static_cast<float>(control->bounds.bottom - control->bounds.top) : 0.0f;
}

bool inside_pad(const MixerPadState& pad, const MixerPenSample& s) {
  return s.x >= 0 && s.y >= 0 && s.x < static_cast<float>(pad.width) && s.y < static_cast<float>(pad.height);
}

// A window-port sample in pad units.
MixerPenSample to_pad(const MixerPadState& pad, const palette_obj* control, MixerPenSample s) {
  // Samples are relative to the window's port and the view formulas to the control, so the
  // control's corner comes off first.
  const float left = control ? control->bounds.left : 0, top = control ? control->bounds.top : 0;
  s.x = mixer_window_to_pad(s.x - left, pad.scale, pad.pan_x, control_width(control));
  s.y = mixer_window_to_pad(s.y - top, pad.scale, pad.pan_y, control_height(control));
  return s;
}

bool same_sample(const MixerPenSample& a, const MixerPenSample& b) {
  return a.x == b.x && a.y == b.y && a.pressure == b.pressure && a.tilt == b.tilt && a.bearing == b.bearing;
}

// The alpha-weighted mean of the pad pixels one window pixel covers below zoom 1, else the pixel.
uint32_t pad_colour_at(const MixerPadState& pad, int32_t column, int32_t row, float scale) {
  const auto clamp = [&](int32_t v, int32_t limit) { return std::clamp(v, 0, limit - 1); };
  column = clamp(column, pad.width);
  row = clamp(row, pad.height);
  if (scale >= 1.0f || pad.fast_draw) return pad.image->pixel_row(row)[column];
  const double per = 1.0 / scale;
  // At scale 0.25 one window pixel covers 4 pad units each way, so rows row to row + 3 and the
  // same span of columns, 16 pixels in all.
  const int32_t last_row = clamp(row - 1 + round_away(per), pad.height);
  const int32_t last_column = clamp(column - 1 + static_cast<int32_t>(per), pad.width);
  double alpha = 0, red = 0, green = 0, blue = 0;
  int32_t count = 0;
  for (int32_t y = row; y <= last_row; ++y) {
    const uint32_t* pixels = pad.image->pixel_row(y);
    for (int32_t x = column; x <= last_column; ++x, ++count) {
      const uint32_t p = pixels[x];
      // Weighting by alpha keeps the colour of empty pixels out of the mean. One opaque red pixel
      // among three empty ones gives pure red with alpha 63.
      const double a = p >> 24;
      alpha += a;
      red += a * (p >> 16 & 0xFF);
      green += a * (p >> 8 & 0xFF);
      blue += a * (p & 0xFF);
    }
  }
  if (count == 0 || alpha == 0) return 0;
  const auto c = [&](double sum) { return static_cast<uint32_t>(std::clamp(sum / alpha, 0.0, 255.0)); };
  return static_cast<uint32_t>(std::clamp(alpha / count, 0.0, 255.0)) << 24 | c(red) << 16 | c(green) << 8 | c(blue);
}

void redraw_pad_now() { redraw_bound_controls(kMixerPadControl, true); }

// The limits lie between the steps, so halving and doubling move through 0.25, 0.5, 1, 2, 4 and 8
// and stop at either end. The pan is a share of the hidden part and needs no change.
void step_zoom(MixerPadState& pad, bool out) {
  if (out && pad.scale > 0.26f) pad.scale /= 2;
  else if (!out && pad.scale < 7.0f) pad.scale *= 2;
  pad.redraw_needed = true;
  redraw_pad_now();
}

// Follows one press from button down to button up. Samples off the pad are left out, so a stroke
// that begins outside gets no Press and starts with the first Drag inside. A non-zero code from
// the tool ends the stroke at once and goes back to the caller.
int32_t track_stroke(CColorMixToolBase& tool, palette_obj* control, MixerPadState& pad, ShortPoint local) {
  // The tool's history is carried from its last dab to the click, so the curve does not jump.
  const MixerPenSample click{mixer_window_to_pad(local.h, pad.scale, pad.pan_x, control_width(control)),
                             mixer_window_to_pad(local.v, pad.scale, pad.pan_y, control_height(control)), 0, 0, 0};
  if (inside_pad(pad, click))
    if (const int32_t code = PrimeMixerStroke(tool, pad, MixerPoint{click.x, click.y})) return code;
  MixerPenSample raw;
  const bool mouse = ReadPenSampleDrained(control, raw) == 1;
  if (mouse) raw.pressure = 0;
  MixerPenSample sample = to_pad(pad, control, raw);
  if (inside_pad(pad, sample))
    if (const int32_t code = tool.Press(control, pad, sample)) return code;
  TbxCGrafPort* port = dynamic_cast<quickdraw_rect_object*>(control) ? static_cast<quickdraw_rect_object*>(control)->Port() : nullptr;
  int16_t result = 0;
  do {
    MixerPenSample reading = raw;
    // Code 1 means that no tablet packet was waiting and the mouse gave the position. Pressure,
    // tilt and bearing then stay as last read; otherwise a short gap between packets would drop
    // the pressure to 0 in mid-stroke.
    if (ReadPenSampleDrained(control, reading) == 1) {
      reading.pressure = raw.pressure;
      reading.tilt = raw.tilt;
      reading.bearing = raw.bearing;
    }
    raw = reading;
    sample = to_pad(pad, control, raw);
    if (inside_pad(pad, sample))
      if (const int32_t code = tool.Drag(control, pad, sample)) return code;
    ShortPoint where{};
    wait_for_mouse_change_timed(port, 0, kTrackingWait, &where, nullptr, &result);
  } while (result != kMouseReleased);
  // Starting from raw matters for tilt and bearing, which ReadPenSample leaves alone when it finds
  // a packet.
  MixerPenSample reading = raw;
  if (ReadPenSample(control, reading) == 1) {
    reading.pressure = raw.pressure;
    reading.tilt = raw.tilt;
    reading.bearing = raw.bearing;
  }
  sample = to_pad(pad, control, reading);
  if (inside_pad(pad, sample))
    if (const int32_t code = tool.Release(control, pad, sample)) return code;
  return kMixerOk;
}

// The dropper and the colour sampler: every reading that moved, until the button goes up.
template <typename Action>
void track_samples(palette_obj* control, MixerPadState& pad, Action action) {
  TbxCGrafPort* port = static_cast<quickdraw_rect_object*>(control)->Port();
  // Far from any position on the pad, so that the first sample counts as moved.
  MixerPenSample before{-1e9f, -1e9f, 0, 0, 0};
  int16_t result = 0;
  do {
    MixerPenSample raw;
    ReadPenSampleDrained(control, raw);
    const MixerPenSample sample = to_pad(pad, control, raw);
    if (!same_sample(sample, before) && inside_pad(pad, sample)) action(sample);
    before = sample;
    ShortPoint where{};
    wait_for_mouse_change_timed(port, 0, kTrackingWait, &where, nullptr, &result);
  } while (result != kMouseReleased);
}

}  // namespace

// Leads the tool up to the click with samples of zero pressure, about one pad unit apart and at
// most 5 units back along the line from its last dab. From (0, 0) to a click at (30, 40) the
// distance is 50, the offset shrinks to (3, 4), and six samples run from (27, 36) to (30, 40).
int32_t PrimeMixerStroke(CColorMixToolBase& tool, MixerPadState& pad, MixerPoint click) {
  float dx = click.x - tool.last.x, dy = click.y - tool.last.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  auto m = static_cast<int32_t>(length);
  if (m > 5) {
    dx = dx / length * 5;
    dy = dy / length * 5;
    m = 5;
  }
  for (int32_t i = 0; i <= m; ++i) {
    // With m = 0 the click lies within one unit of the last dab; it is fed once, and a division by
    // 0 is avoided.
    const float back = m == 0 ? 0.0f : static_cast<float>(m - i) / static_cast<float>(m);
    if (const int32_t code = tool.FeedSample(pad, MixerPenSample{click.x - dx * back, click.y - dy * back, 0, 0, 0}))
      return code;
  }
  return kMixerOk;
}

// ---- the record -----------------------------------------------------------------------------

MixerPadState::MixerPadState() {
  oil.SetSize(24.0f);
  smear.SetSize(24.0f);
}

MixerPadState::~MixerPadState() = default;

MixerPadState& mixer_pad_state() {
  static MixerPadState state;
  return state;
}

bool& mixer_changed() {
  static bool changed = false;
  return changed;
}

bool& mixer_loaded() {
  static bool loaded = false;
  return loaded;
}

// The tool to return to after a temporary switch by held keys; kNoMixerTool while no switch is on.
int32_t& saved_mixer_tool() {
  static int32_t tool = kNoMixerTool;
  return tool;
}

ScanBitmap* mixer_pad_image() { return mixer_pad_state().image; }

bool mixer_pad_valid() {
  const ScanBitmap* image = mixer_pad_image();
  return image && image->pixels;
}

// ---- view -----------------------------------------------------------------------------------

float mixer_window_to_pad(float local, float scale, float pan, float extent) {
  // The bracket is the part of the pad that does not fit in the control, in pad units, and pan is
  // the share of it scrolled away: at pan 0 the first edges meet, at pan 1 the last ones. For a
  // pad smaller than the control it is negative, and pan 0.5 centres the pad. Scale must not be 0.
  // With scale 2 and pan 0, window position 100 is pad position 50.
  return (local + scale * (kMixerPadSide - extent / scale) * pan) / scale;
}

float mixer_pad_to_window(float pad, float scale, float pan, float extent) {
  // The inverse of mixer_window_to_pad; the two must change together.
  return pad * scale - scale * (kMixerPadSide - extent / scale) * pan;
}

// One pixel is added before and two after, which covers rounding at the edges, and the result
// stays within the control. A left edge at 10.4 becomes 9 and a right edge at 20.4 becomes 22,
// each plus the control's corner.
ShortRect mixer_pad_rect_in_window(const MixerPadState& pad, const palette_obj* control, const LongRect& rect) {
  if (!control) return ShortRect{};
  const float w = control_width(control), h = control_height(control);
  const auto clamp_h = [&](float v) {
    return static_cast<int16_t>(std::clamp(std::floor(v), 0.0f, w) + control->bounds.left);
  };
  const auto clamp_v = [&](float v) {
    return static_cast<int16_t>(std::clamp(std::floor(v), 0.0f, h) + control->bounds.top);
  };
  ShortRect out;
  out.left = clamp_h(mixer_pad_to_window(static_cast<float>(rect.left), pad.scale, pad.pan_x, w) - 1);
  out.right = clamp_h(mixer_pad_to_window(static_cast<float>(rect.right), pad.scale, pad.pan_x, w) + 2);
  out.top = clamp_v(mixer_pad_to_window(static_cast<float>(rect.top), pad.scale, pad.pan_y, h) - 1);
  out.bottom = clamp_v(mixer_pad_to_window(static_cast<float>(rect.bottom), pad.scale, pad.pan_y, h) + 2);
  return out;
}

uint32_t over_mixer_background(uint32_t paint, uint32_t background) {
  const uint32_t alpha = paint >> 24;
  if (alpha == 0) return background & 0x00FFFFFF;
  if (alpha == 255) return paint & 0x00FFFFFF;
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const auto b = static_cast<int32_t>(background >> shift & 0xFF), c = static_cast<int32_t>(paint >> shift & 0xFF);
    // With the + 1, white at alpha 128 over black gives 128, and where paint and background agree
    // the floor is 0, so the colour does not shift.
    const int32_t value = b + static_cast<int32_t>(std::floor(static_cast<int32_t>(alpha) * (c - b + 1) / 256.0));
    out |= static_cast<uint32_t>(std::clamp(value, 0, 255)) << shift;
  }
  return out;
}

// Gives the dropper the colour as the pad shows it. Rounding can yield an index equal to the width
// for a sample in the last half pixel; pad_colour_at clamps it back.
uint32_t mixer_shown_colour(const MixerPadState& pad, float x, float y) {
  if (!pad.image) return pad.background & 0x00FFFFFF;
  return over_mixer_background(pad_colour_at(pad, round_away(x), round_away(y), pad.scale), pad.background);
}

void zoom_mixer_in() { step_zoom(mixer_pad_state(), false); }
void zoom_mixer_out() { step_zoom(mixer_pad_state(), true); }

void reset_mixer_zoom() {
  MixerPadState& pad = mixer_pad_state();
  pad.scale = 1.0f;
  pad.redraw_needed = true;
  redraw_pad_now();
}

float mixer_scale() { return mixer_pad_state().scale; }

void mixer_pan(float* x, float* y) {
  if (x) *x = mixer_pad_state().pan_x;
  if (y) *y = mixer_pad_state().pan_y;
}

// Takes the values unchecked, and the view formulas divide by scale, so values from a file go
// through keep_view_drawable first. With now false the pad waits for its next draw, as during
// load_mixer_files, which itself runs inside a draw.
void set_mixer_view(float scale, float pan_x, float pan_y, uint32_t background, bool now) {
  MixerPadState& pad = mixer_pad_state();
  pad.scale = scale;
  pad.pan_x = pan_x;
  pad.pan_y = pan_y;
  pad.background = background;
  pad.redraw_needed = true;
  if (now) redraw_pad_now();
}

void set_mixer_background(uint32_t argb) {
  mixer_pad_state().background = argb;
  mixer_pad_state().redraw_needed = true;
  redraw_pad_now();
}

uint32_t mixer_background() { return mixer_pad_state().background; }

// ---- tools ----------------------------------------------------------------------------------

int32_t SelectMixerTool(MixerPadState& pad, int16_t type) {
  pad.current_tool = type >= kOilPaintTool && type <= kMixerHand ? static_cast<int32_t>(type) : static_cast<int32_t>(kNoMixerTool);
  if (pad.current_tool == kOilPaintTool || pad.current_tool == kSmearTool) {
    CColorMixToolBase& tool = pad.current_tool == kOilPaintTool ? static_cast<CColorMixToolBase&>(pad.oil) : pad.smear;
    if (const int32_t code = tool.Activate()) return code;
  }
  set_bound_controls_short(kCurrentMixerToolControl, static_cast<int16_t>(pad.current_tool), false);
  return kMixerOk;
}

int32_t select_mixer_tool(int16_t tool) { return SelectMixerTool(mixer_pad_state(), tool); }

int16_t current_mixer_tool() { return static_cast<int16_t>(mixer_pad_state().current_tool); }

int16_t mixer_tool_cursor_id() {
  switch (mixer_pad_state().current_tool) {
    case kOilPaintTool: return 206;
    case kSmearTool: return 215;
    case kMixerDropper: return 204;
    case kColorSampler: return 255;
    // Cursor 209 goes with zooming out and 208 with zooming in, as in mixer_pad_click.
    case kMixerZoom: return held_keys().ctrl ? 209 : 208;
    case kMixerHand: return 205;
    default: return 0;
  }
}

namespace {

// The temporary tool the held keys choose, and the cursor they give it (0: the tool's own).
int16_t take_tool_of_held_keys(const HeldKeys& keys) {
  // With oil paint current, holding Ctrl stores oil in saved and selects the smear tool. On later
  // passes wanted is still smear and nothing happens. Once Ctrl is up, wanted is the saved oil
  // again, which is selected, and saved returns to kNoMixerTool.
  int32_t& saved = saved_mixer_tool();
  int32_t wanted = saved;
  const int32_t current = static_cast<uint16_t>(current_mixer_tool());
  if (keys.alt) wanted = kMixerDropper;
  if (keys.ctrl) {
    // Measured against the saved tool, not the current one: otherwise, with Ctrl still down, each
    // pass would swap the two brushes again.
    const int32_t reference = saved != kNoMixerTool ? saved : current;
    if (reference == kOilPaintTool) wanted = kSmearTool;
    else if (reference == kSmearTool) wanted = kOilPaintTool;
  }
  int16_t cursor = 0;
  // Space wins over the choices above: alone it gives the hand, with Ctrl the zoom tool, and
  // adding Alt shows the cursor for zooming out.
  if (keys.space) {
    if (keys.ctrl) {
      wanted = kMixerZoom;
      cursor = keys.alt ? 209 : 208;
    } else {
      wanted = kMixerHand;
    }
  }
  if (wanted != current && wanted != kNoMixerTool) {
    if (saved == kNoMixerTool) saved = current;
    select_mixer_tool(static_cast<int16_t>(wanted));
    // Back at the tool held before the switch: the switch is over.
    if (wanted == saved) saved = kNoMixerTool;
  }
  return cursor;
}

}  // namespace

// Asking for the cursor also switches the tool to suit the held keys, and back once they are up.
int16_t mixer_pad_cursor() {
  const int16_t cursor = take_tool_of_held_keys(held_keys());
  return cursor ? cursor : mixer_tool_cursor_id();
}

bool mixer_pad_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  if (!area || !event) return false;
  if (TbxCGrafPort* port = area->Port()) tbx_set_current_port(port);
  TabletPacketReader::Instance()->BeginStroke(event->where, static_cast<int32_t>(event->when));
  // Pans and zooms count as changes too, since the pad file holds the view.
  mixer_changed() = true;
  const ShortPoint local{static_cast<int16_t>(event->where.v - area->bounds.top),
                         static_cast<int16_t>(event->where.h - area->bounds.left)};
  const HeldKeys keys = held_keys();
  // Space with a click pans, with the command key it zooms in, and with the option key added it
  // zooms out. These branches return before the tool is switched or tracking mode is set.
  if (keys.space) {
    if (event->modifiers & kTbxCmdKey) {
      if (event->modifiers & kTbxOptionKey) {
        set_cursor_by_id(209, 0);
        zoom_mixer_out();
      } else {
        set_cursor_by_id(208, 0);
        zoom_mixer_in();
      }
      return true;
    }
    set_cursor_by_id(205, 0);
    TrackMixerPan(area, local);
    return true;
  }
  // The keys held at the press choose the tool, also when Alt or Ctrl went down too short a
  // time before it for an idle pass over the pad to have switched the tool.
  take_tool_of_held_keys(keys);
  tbx_set_tracking_mode(1);
  const int32_t code = TrackMixerClick(area, local, event->modifiers);
  // Tracking ends however the tool ended, so that a failed stroke leaves no mouse capture behind.
  tbx_set_tracking_mode(0);
  return code == kMixerOk;
}

// ---- the pad store --------------------------------------------------------------------------

int32_t InitMixerPad(MixerPadState& pad) {
  pad.width = pad.height = kMixerPadSide;
  // The image stays null until the buffers exist, so mixer_pad_valid answers false after a failed
  // allocation.
  pad.image = nullptr;
  try {
    pad.pixels.assign(static_cast<size_t>(kMixerPadSide) * kMixerPadSide, 0);
    pad.first_column.assign(kMixerPadSide, kCleanRowFirst);
    pad.last_column.assign(kMixerPadSide, kCleanRowLast);
  } catch (const std::bad_alloc&) {
    pad.pixels.clear();
    return kMixerNoMemory;
  }
  pad.bitmap = ScanBitmap{};
  // The bitmap points into pad.pixels, so that vector must not change size afterwards.
  describe_pixel_buffer(pad.bitmap, pad.pixels.data(), kMixerPadSide, kMixerPadSide, kMixerPadSide * 4);
  pad.image = &pad.bitmap;
  pad.first_dirty_row = kCleanRowFirst;
  pad.end_row = kCleanRowLast;
  if (const int32_t code = pad.oil.Activate()) return code;
  if (const int32_t code = pad.smear.Activate()) return code;
  pad.current_tool = kOilPaintTool;
  pad.oil.Activate();
  set_bound_controls_short(kCurrentMixerToolControl, static_cast<int16_t>(pad.current_tool), false);
  return kMixerOk;
}

namespace {
// Creates the pad once and then leaves it alone, because InitMixerPad would wipe the painting;
// after a failure the next call tries again.
bool ensure_pad(MixerPadState& pad) {
  if (!pad.initialised) pad.initialised = InitMixerPad(pad) == kMixerOk;
  return pad.initialised;
}
}  // namespace

// Also the way to create a missing pad, which the file functions rely on. The scale goes back to
// 1, while pan and background stay.
void clear_mixer_pad(bool now) {
  MixerPadState& pad = mixer_pad_state();
  ensure_pad(pad);
  if (pad.image) std::fill(pad.pixels.begin(), pad.pixels.end(), 0u);
  pad.redraw_needed = true;
  pad.scale = 1.0f;
  if (now) redraw_pad_now();
}

void reset_mixer_dirty_rows() {
  MixerPadState& pad = mixer_pad_state();
  // Only the dirty range is reset, with end_row itself excluded; the size test also covers column
  // vectors that are still empty.
  for (int32_t y = std::max(pad.first_dirty_row, 0); y < pad.end_row && y < static_cast<int32_t>(pad.first_column.size()); ++y) {
    pad.first_column[static_cast<size_t>(y)] = kCleanRowFirst;
    pad.last_column[static_cast<size_t>(y)] = kCleanRowLast;
  }
  pad.first_dirty_row = kCleanRowFirst;
  pad.end_row = kCleanRowLast;
}

void new_color_set_from_mixer_pad() {
  const MixerPadState& pad = mixer_pad_state();
  if (!mixer_pad_valid()) return;
  const uint32_t b = pad.background;
  // Once this succeeds, each way out has to call color_histogram_free, including the one when
  // memory is short.
  if (!color_histogram_begin(5)) return;
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(pad.width));
  } catch (const std::bad_alloc&) {
    color_histogram_free();
    return;
  }
  for (int32_t y = 0; y < pad.height; ++y) {
    const uint32_t* pixels = pad.image->pixel_row(y);
    // Each channel on its own, as the pad shows it: packing two channels in one word lets a
    // channel darker than the background borrow from its neighbour.
    for (int32_t x = 0; x < pad.width; ++x) row[static_cast<size_t>(x)] = over_mixer_background(pixels[x], b);
    color_histogram_add(row.data(), pad.width, 5);
  }
  std::vector<uint32_t> palette = median_cut_colours(256, 5);
  color_histogram_free();
  // A pad with fewer colours is filled up with 0, so the new set gets 256 entries.
  palette.resize(256, 0);
  color_set_from_palette(palette.data());
}

void set_mixer_tools_brush_size(float size) {
  mixer_pad_state().oil.SetSize(size);
  mixer_pad_state().smear.SetSize(size);
}

void toggle_mixer_subtractive_mixing() {
  mixer_pad_state().oil.ToggleSubtractiveMixing();
  mixer_pad_state().smear.ToggleSubtractiveMixing();
}

bool mixer_subtractive_mixing_on() { return mixer_pad_state().oil.IsSubtractiveMixing() != 0; }

void mixer_tool_control_callback(int16_t value) {
  if (value == kMixerZoom) reset_mixer_zoom();
}

// Dropping mixer_loaded makes the next draw read the files again. Both flags are reset even
// without a pad, so changes worth keeping have to be saved before this call.
void reset_mixer_for_workspace() {
  mixer_loaded() = false;
  mixer_changed() = false;
  if (!mixer_pad_valid()) return;
  reset_mixer_swatches();
  clear_mixer_pad(false);
}

// ---- tracking -------------------------------------------------------------------------------

int32_t ReadPenSampleDrained(palette_obj* control, MixerPenSample& sample) {
  auto* area = dynamic_cast<quickdraw_rect_object*>(control);
  if (area && area->Port()) tbx_set_current_port(area->Port());
  const uint32_t start = tbx_ticks_since_start();
  TabletPacketReader* reader = TabletPacketReader::Instance();
  int32_t x = 0, y = 0, pressure = 0, time = 0, tilt = 0, bearing = 0, wheel = 0;
  if (reader && reader->ReadPacket(&x, &y, &pressure, &time, &tilt, &bearing, &wheel, nullptr)) {
    // Packets queue up while a tool works, so the waiting ones are read off to reach the newest;
    // the limit of 2 ticks keeps a fast tablet from holding the loop here.
    while (tbx_ticks_since_start() - start <= 2 && reader->ReadPacket(&x, &y, &pressure, &time, &tilt, &bearing, &wheel, nullptr)) {
    }
    ShortPoint origin{0, 0};
    tbx_screen_to_port_point(&origin);
    // Tablet positions are 16.16 fixed point on the screen, and the screen's origin in port
    // coordinates shifts them into the port with their fraction kept: 6553600 is 100, and with an
    // origin of -40 it gives 60.
    sample.x = (static_cast<float>(x) + origin.h * 65536.0f) / 65536.0f;
    sample.y = (static_cast<float>(y) + origin.v * 65536.0f) / 65536.0f;
    sample.pressure = pressure / 65536.0f;
    sample.tilt = tilt / 65536.0f;
    sample.bearing = bearing / 65536.0f;
    return 0;
  }
  ShortPoint first{}, newest{};
  tbx_mouse_position(&first);
  tbx_mouse_position(&newest);
  while (newest.h != first.h && newest.v != first.v && tbx_ticks_since_start() - start <= 2) tbx_mouse_position(&newest);
  // Without a packet the mouse stands in, with no pressure, tilt or bearing; the result 1 lets
  // track_stroke put back its last values.
  sample = MixerPenSample{static_cast<float>(newest.h), static_cast<float>(newest.v), 0, 0, 0};
  return 1;
}

// Takes a single packet without draining. With a packet, tilt and bearing in sample keep the
// caller's values; with the mouse they are set to 0.
int32_t ReadPenSample(palette_obj* control, MixerPenSample& sample) {
  auto* area = dynamic_cast<quickdraw_rect_object*>(control);
  if (area && area->Port()) tbx_set_current_port(area->Port());
  TabletPacketReader* reader = TabletPacketReader::Instance();
  int32_t x = 0, y = 0, pressure = 0, time = 0, tilt = 0, bearing = 0, wheel = 0;
  if (reader && reader->ReadPacket(&x, &y, &pressure, &time, &tilt, &bearing, &wheel, nullptr)) {
    ShortPoint origin{0, 0};
    tbx_screen_to_port_point(&origin);
    sample.x = (static_cast<float>(x) + origin.h * 65536.0f) / 65536.0f;
    sample.y = (static_cast<float>(y) + origin.v * 65536.0f) / 65536.0f;
    sample.pressure = pressure / 65536.0f;
    return 0;
  }
  ShortPoint where{};
  tbx_mouse_position(&where);
  sample = MixerPenSample{static_cast<float>(where.h), static_cast<float>(where.v), 0, 0, 0};
  return 1;
}

int32_t TrackMixerClick(palette_obj* control, ShortPoint local, uint16_t modifiers) {
  // track_samples casts the control without a check, so other types stop here.
  if (!dynamic_cast<quickdraw_rect_object*>(control)) return kMixerNoBuffer;
  MixerPadState& pad = mixer_pad_state();
  if (!ensure_pad(pad)) return kMixerNoMemory;
  switch (pad.current_tool) {
    case kOilPaintTool: return track_stroke(pad.oil, control, pad, local);
    case kSmearTool: return track_stroke(pad.smear, control, pad, local);
    case kMixerDropper:
      track_samples(control, pad, [&](const MixerPenSample& s) { set_active_color(mixer_shown_colour(pad, s.x, s.y), true); });
      // The text took the colours only live while the button was down: its step ends with the pick.
      end_text_layer_color_drag();
      return kMixerOk;
    case kColorSampler: {
      // The sampled area matches the oil brush: size 24 gives a radius of 12 pad units.
      const float radius = pad.oil.GetSize() / 2;
      track_samples(control, pad, [&](const MixerPenSample& s) { SampleMixerArea(pad, MixerPoint{s.x, s.y}, radius); });
      return kMixerOk;
    }
    case kMixerZoom:
      step_zoom(pad, (modifiers & (kTbxCmdKey | kTbxControlKey)) != 0);
      return kMixerOk;
    case kMixerHand:
      TrackMixerPan(control, local);
      return kMixerOk;
    default: return kMixerOk;
  }
}

void TrackMixerPan(palette_obj* control, ShortPoint) {
  auto* area = dynamic_cast<quickdraw_rect_object*>(control);
  if (!area) return;
  MixerPadState& pad = mixer_pad_state();
  // Below scale 1 each window pixel now shows one pad pixel instead of a mean, which keeps the
  // drag cheap; the last redraw after the loop brings the averaged picture back.
  pad.fast_draw = 1;
  MixerPenSample before;
  ReadPenSample(control, before);
  const float w = control_width(control), h = control_height(control);
  int16_t result = 0;
  do {
    MixerPenSample now;
    ReadPenSampleDrained(control, now);
    TbxEventRecord skipped;
    while (tbx_take_next_event(kKeyEventsMask, &skipped)) {
    }
    const float z = pad.scale;
    const float spread_x = kMixerPadSide - w / z, spread_y = kMixerPadSide - h / z;
    // The pen's movement in pad units, as a share of the hidden part: 80 pixels to the left at
    // scale 2 are 40 units, which with 400 hidden adds 0.1. Taking now from before makes the pad
    // follow the pen, also when it is smaller than the control. A spread of 0 leaves nothing to
    // pan and would divide by zero.
    if (spread_x != 0) pad.pan_x = std::clamp(pad.pan_x + (before.x - now.x) / z / spread_x, 0.0f, 1.0f);
    if (spread_y != 0) pad.pan_y = std::clamp(pad.pan_y + (before.y - now.y) / z / spread_y, 0.0f, 1.0f);
    before = now;
    pad.redraw_needed = true;
    redraw_pad_now();
    ShortPoint where{};
    wait_for_mouse_change_timed(area->Port(), 0, kTrackingWait, &where, nullptr, &result);
  } while (result != kMouseReleased);
  pad.fast_draw = 0;
  pad.redraw_needed = true;
  redraw_pad_now();
}

void SampleMixerArea(MixerPadState& pad, MixerPoint point, float r) {
  if (!pad.image) return;
  const auto clamp = [&](int32_t v) { return std::clamp(v, 0, kMixerPadSide - 1); };
  for (int32_t i = 0; i < 100; ++i)
    for (int32_t j = 0; j < 100; ++j) {
      const double x = point.x + (j - 50) / 50.0 * r, y = point.y + (i - 50) / 50.0 * r;
      const double fx = std::floor(x), fy = std::floor(y);
      const int32_t x0 = clamp(static_cast<int32_t>(fx)), y0 = clamp(static_cast<int32_t>(fy));
      const int32_t x1 = clamp(static_cast<int32_t>(fx) + 1), y1 = clamp(static_cast<int32_t>(fy) + 1);
      const double tx = x - fx, ty = y - fy;
      const struct {
        int32_t x, y;
        double w;
      } corners[4] = {{x0, y0, (1 - tx) * (1 - ty)}, {x1, y0, tx * (1 - ty)}, {x0, y1, (1 - tx) * ty}, {x1, y1, tx * ty}};
      double A = 0, red = 0, green = 0, blue = 0;
      for (const auto& k : corners) {
        const uint32_t p = pad.image->pixel_row(k.y)[k.x];
        const double weight = k.w * (p >> 24) / 255.0;
        A += weight;
        red += weight * (p >> 16 & 0xFF);
        green += weight * (p >> 8 & 0xFF);
        blue += weight * (p & 0xFF);
      }
      uint32_t sample = 0;
      if (A > 0.000001) {
        const auto c = [&](double sum) { return static_cast<uint32_t>(std::clamp(sum / A, 0.0, 255.0)); };
        sample = static_cast<uint32_t>(std::clamp(A * 255, 0.0, 255.0)) << 24 | c(red) << 16 | c(green) << 8 | c(blue);
      }
      // The grid's row comes from x and its column from y: the top middle sample, i = 0 and j =
      // 50, lands in cell 5000.
      pad.dirty_grid[static_cast<size_t>(j * 100 + i)] = sample;
    }
  resample_dirty_brush_row();
  // Resampling has already refreshed the model, but before this flag was set here; the refresh
  // below is made with row and grid both valid.
  pad.grid_valid = true;
  refresh_dab_model();
}

// ---- drawing --------------------------------------------------------------------------------

int32_t DrawMixerPad(MixerPadState& pad, TbxHandle offscreen, const ShortRect& area, const ShortRect& bounds) {
  pad.redraw_needed = false;
  if (!offscreen || !pad.image) return kMixerNoBuffer;
  const int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  const int16_t columns = small_pixmap_columns(offscreen), rows = small_pixmap_rows(offscreen);
  uint32_t* out = small_pixmap_pixels(offscreen);
  const float z = pad.scale;
  // The same offset as in mixer_window_to_pad, worked out once for the whole draw, so that pen
  // positions and picture agree.
  const double shift_x = z * (kMixerPadSide - width / z) * pad.pan_x, shift_y = z * (kMixerPadSide - height / z) * pad.pan_y;
  const int32_t top = std::max<int32_t>(area.top, 0), bottom = std::min<int32_t>(area.bottom, height);
  const int32_t left = std::max<int32_t>(area.left, 0), right = std::min<int32_t>(area.right, width);
  for (int32_t i = top; i < bottom; ++i) {
    // The offscreen holds just the part in area: with area.top at 30, control row 35 goes to
    // offscreen row 5. The check keeps an offscreen smaller than the area from being overrun.
    const int32_t out_row = i - area.top;
    if (out_row < 0 || out_row >= rows) continue;
    const int32_t pad_row = round_away((i + shift_y) / z);
    for (int32_t j = left; j < right; ++j) {
      const int32_t out_column = j - area.left;
      if (out_column < 0 || out_column >= columns) continue;
      const int32_t pad_column = round_away((j + shift_x) / z);
      uint32_t shown;
      // The frame is the outermost pixel of the whole control, not of the part, so a partial
      // redraw draws it only where the part touches the edge.
      if (i == 0 || j == 0 || i == height - 1 || j == width - 1) shown = kFrameGrey;
      else if (pad_row < 0 || pad_column < 0 || pad_row >= pad.height || pad_column >= pad.width) shown = kOutsideGrey;
      else shown = over_mixer_background(pad_colour_at(pad, pad_column, pad_row, z), pad.background);
      out[static_cast<size_t>(out_row) * static_cast<size_t>(columns) + static_cast<size_t>(out_column)] = shown;
    }
  }
  return kMixerOk;
}
