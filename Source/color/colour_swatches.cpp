/*
 * Paints the palettes' colour swatches and the readout square straight into the 32-bit pixels of
 * their pictures. A draw procedure first calls open_swatch, which turns away other drawing modes
 * and unusable pictures, then fills the pixels, with or without a black frame. While the brush's
 * variability is on, the current and variable swatches run the main colour through the engine's
 * hook pixel by pixel, under a SavedRandomState that undoes the effect on the random sequences.
 * The readout mode is shared state in color_commands_state(): the click changes it and redraws,
 * and the square reads it back while drawing.
 */
#include "color/colour_swatches.h"

#include <cstdio>
#include <cstring>

#include "app/text/string_lists.h"
#include "app/values/random_numbers.h"
#include "color/color_commands.h"
#include "color/colour_controls.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "palettes/picture_text.h"
#include "palettes/objects/program_area_object.h"
#include "palettes/palette_redraw.h"
#include "palettes/small_pixmap.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "TbxEventRecord.h"

namespace {

constexpr int16_t kSwatchMode = kPaletteDrawOffscreenPass;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
// Requests understood by the engine's hook: 2 asks whether variability is active, 1 whether it
// works on HLS values, and 3 varies the colour in place.
constexpr int16_t kVariabilityActive = 2;
constexpr int16_t kVariabilityOnHls = 1;
constexpr int16_t kVaryColour = 3;
constexpr int16_t kLabelList = 1;
// Positions in string list 1 of the readout's labels: the first set serves mode 0, the second
// modes 1 and 2.
constexpr int16_t kPercentLabels[3] = {160, 161, 162};
constexpr int16_t kComponentLabels[3] = {255, 256, 257};

// The swatch's picture: its size and its pixels, row after row.
struct Swatch {
  uint32_t* pixels = nullptr;
  int32_t n = 0;  // width
  int32_t m = 0;  // height
  uint32_t& at(int32_t row, int32_t column) { return pixels[row * n + column]; }
};

// Fills s and returns true only for a picture with pixels and a positive size, so callers can loop
// over it without further checks.
bool open_swatch(TbxHandle picture, int16_t mode, Swatch* s) {
  if (mode != kSwatchMode || !picture) return false;
  s->pixels = small_pixmap_pixels(picture);
  s->n = small_pixmap_columns(picture);
  s->m = small_pixmap_rows(picture);
  return s->pixels && s->n > 0 && s->m > 0;
}

// The grey comes from the lowest byte, blue, repeated in the three components: 0x123456 gives
// 0x565656.
uint32_t mask_grey(uint32_t colour) { return mask_grey_on() ? (colour & 0xFF) * 0x010101u : colour; }

uint32_t clone_grey(uint32_t colour) { return current_brush_variant.clone_sample ? rgb_to_grey(colour) : colour; }

// Without a hook the answer is no; the hook replies through its return value, and the colour
// passed here is a dummy.
bool variability_on() {
  ColourVariationProc hook = brush_host_globals.colour_variation;
  uint32_t unused = 0;
  return hook && hook(kVariabilityActive, nullptr, &unused);
}

// The colour passed once through the engine's variability, in the form the engine asks for.
uint32_t varied(uint32_t colour) {
  ColourVariationProc hook = brush_host_globals.colour_variation;
  if (!hook) return colour;
  uint32_t unused = 0;
  // An engine that varies in HLS gets the colour converted first and the result converted back;
  // otherwise the RGB value itself is varied.
  if (hook(kVariabilityOnHls, nullptr, &unused)) {
    uint32_t hls = rgb_to_hls(colour);
    hook(kVaryColour, nullptr, &hls);
    return hls_to_rgb(hls) & 0x00FFFFFFu;
  }
  hook(kVaryColour, nullptr, &colour);
  return colour & 0x00FFFFFFu;
}

// Painting a swatch must not change the next stroke's random numbers nor the next repaint's
// speckle: the program's generator and the sequence the engine varies colours by are put back.
class SavedRandomState {
 public:
  // The snapshot is taken here and put back by the destructor, so the object must exist before the
  // first call of varied() and outlive the last one.
  SavedRandomState() : state_(g_random_state), seeded_(g_random_seeded), variation_(colour_variation_state()) {}
  ~SavedRandomState() {
    g_random_state = state_;
    g_random_seeded = seeded_;
    reseed_colour_variation(variation_);
  }

 private:
  int32_t state_;
  uint8_t seeded_;
  uint32_t variation_;
};

// The one- or two-pixel black frame of a working-colour swatch around colour(row, column).
template <typename ColourAt>
void paint_framed(Swatch& s, bool active, ColourAt colour) {
  // The active colour gets the wider frame. In a swatch 10 rows high, rows 0, 1, 8 and 9 are then
  // black.
  const int32_t frame = active ? 2 : 1;
  for (int32_t row = 0; row < s.m; ++row)
    for (int32_t column = 0; column < s.n; ++column) {
      const bool edge = row < frame || row >= s.m - frame || column < frame || column >= s.n - frame;
      // The callback runs for inner pixels only, so a speckled swatch varies no colour for its
      // frame.
      s.at(row, column) = edge ? kBlack : colour(row, column);
    }
}

void fill_all(Swatch& s, uint32_t colour) {
  for (int32_t i = 0; i < s.n * s.m; ++i) s.pixels[i] = colour;
}

// Draws the text into the picture at the position (left, baseline) in the label font.
void put_text(TbxHandle picture, int16_t h, int16_t v, const char* text) {
  unsigned char p[32];
  const size_t len = std::strlen(text);
  // The length byte leaves room for 31 characters; the texts passed in here have 7 at most.
  p[0] = static_cast<unsigned char>(len);
  std::memcpy(p + 1, text, len);
  draw_pstring_in_picture(picture, h, v, p);
}

// Hue is the share of a turn of 256 steps, as the Info palette reads it out too: out of 255 the
// colour one step short of blue (at 0) would read as the whole turn, and the two palettes would
// give the same colour different hues. Saturation and lightness are full at 255.
constexpr uint32_t kHueTurn = 256, kFullComponent = 255;

// Rounds down and pads with spaces to four characters: 128 of 256 gives "50% ", and hue 255 gives
// 255 * 100 / 256 = 99.
void percent_text(uint32_t component, uint32_t full, char out[8]) {
  const uint32_t percent = component * 100 / full;
  if (percent < 10)
    std::snprintf(out, 8, "%u%%  ", percent);
  else if (percent < 100)
    std::snprintf(out, 8, "%u%% ", percent);
  else
    std::snprintf(out, 8, "%u%%", percent);
}

void redraw_current(TbxHandle picture, const ShortRect* rect, int16_t mode, bool* flag) {
  draw_current_color_swatch(picture, rect, mode, flag);
}

}  // namespace

bool mask_grey_on() {
  const canvas* c = current_canvas;
  if (!c || !c->current_channel) return false;
  const int32_t kind = channel_entry_kind(c->current_channel);
  return kind == kChannelEntryCanvasMask || kind == kChannelEntryLayerMaskChannel || kind == kChannelEntryLayerMask;
}

void redraw_mask_grey_swatches() {
  redraw_bound_controls(kCurrentColorControl, false);
  redraw_bound_controls(kBackgroundColorControl, false);
  redraw_bound_controls(kFlatColorControl, false);
  redraw_bound_controls(kVariableColorControl, false);
}

uint32_t displayed_main_color() {
  uint32_t colour = current_colours().current;
  if (variability_on()) {
    // Limited to this block, so the random state is back in place before the greys are worked out.
    const SavedRandomState keep;
    colour = varied(colour);
  }
  return mask_grey(clone_grey(colour));
}

// Holds no SavedRandomState, unlike the swatches: whatever the variation uses up of the random
// sequence stays used.
uint32_t current_paint_colour() {
  const uint32_t colour = painting_colour() & 0x00FFFFFFu;
  return clone_grey(variability_on() ? varied(colour) : colour);
}

void draw_current_color_swatch(TbxHandle picture, const ShortRect*, int16_t mode, bool*) {
  Swatch s;
  if (!open_swatch(picture, mode, &s)) return;
  const uint32_t plain = clone_grey(mask_grey(painting_colour() & 0x00FFFFFFu));
  const SavedRandomState keep;
  const bool speckled = variability_on();
  const uint32_t main = current_colours().current;
  const ColorCommandsState& state = color_commands_state();
  // Halves the area inside a two-pixel frame: a width of 40 gives 2 + 36 / 2 = 20, so columns from
  // 20 on show the colour the drag started from.
  const int32_t split = 2 + (s.n - 4) / 2;
  const uint32_t start = state.tracking_start_colour & 0x00FFFFFFu;
  paint_framed(s, editing_current_colour(), [&](int32_t, int32_t column) {
    // The starting colour gets no mask grey here because begin_tracking has already stored it as a
    // grey when a mask is edited.
    if (state.tracking && column >= split) return speckled ? clone_grey(varied(start)) : start;
    // Varying anew for each pixel is what makes the speckle; it starts from the main colour, while
    // the plain swatch shows the engine's painting colour.
    return speckled ? mask_grey(clone_grey(varied(main))) : plain;
  });
}

void draw_background_color_swatch(TbxHandle picture, const ShortRect*, int16_t mode, bool* flag) {
  Swatch s;
  if (!open_swatch(picture, mode, &s)) return;
  const uint32_t colour = clone_grey(mask_grey(brush_host_globals.painting_colour[1] & 0x00FFFFFFu));
  // The wide frame goes to this swatch when the main colour is not the one being edited.
  paint_framed(s, !editing_current_colour(), [&](int32_t, int32_t) { return colour; });
  if (flag) *flag = false;
}

void draw_flat_color_swatch(TbxHandle picture, const ShortRect*, int16_t mode, bool*) {
  Swatch s;
  if (!open_swatch(picture, mode, &s)) return;
  // Shows the painting colour without variation, even while variability is on.
  fill_all(s, mask_grey(painting_colour() & 0x00FFFFFFu));
}

void draw_variable_color_swatch(TbxHandle picture, const ShortRect*, int16_t mode, bool*) {
  Swatch s;
  if (!open_swatch(picture, mode, &s)) return;
  // With variability off there is nothing to preview, so the result equals the flat swatch.
  if (!variability_on()) {
    fill_all(s, mask_grey(painting_colour() & 0x00FFFFFFu));
    return;
  }
  const SavedRandomState keep;
  const uint32_t main = current_colours().current;
  for (int32_t i = 0; i < s.n * s.m; ++i) s.pixels[i] = mask_grey(clone_grey(varied(main)));
}

void draw_color_info_square(TbxHandle picture, const ShortRect* rect, int16_t mode, bool*) {
  Swatch s;
  if (!open_swatch(picture, mode, &s)) return;
  fill_all(s, kWhite);
  const int16_t square_mode = color_info_square_mode();
  // Without a rectangle the text is placed from the picture's corner (0, 0).
  const int16_t left = rect ? rect->left : 0, top = rect ? rect->top : 0;
  const int16_t* label_items = square_mode == 0 ? kPercentLabels : kComponentLabels;
  const uint32_t hls = active_hls(), rgb = active_rgb();
  for (int i = 0; i < 3; ++i) {
    // Baselines lie 9 pixels apart, at 10, 19 and 28 below the top.
    const auto v = static_cast<int16_t>(top + 10 + 9 * i);
    unsigned char item[256] = {};
    // The question mark stays when the string is missing or empty; otherwise the first character
    // after the length byte replaces it.
    char label[3] = {'?', ':', 0};
    if (get_indexed_pstring(item, kLabelList, label_items[i]) && item[0] > 0) label[0] = static_cast<char>(item[1]);
    put_text(picture, static_cast<int16_t>(left + 2), v, label);
    char value[8];
    if (square_mode == 0) {
      // Shifts of 24, 16 and 8 pick hue, saturation and lightness from the packed value, and hue
      // is measured against 256 instead of 255.
      percent_text((hls >> (24 - 8 * i)) & 0xFF, i == 0 ? kHueTurn : kFullComponent, value);
    } else {
      // Shifts of 16, 8 and 0 pick red, green and blue: 0xFF8000 reads 255, 128, 0 in mode 1 and
      // FF, 80, 00 in mode 2.
      const uint32_t component = (rgb >> (16 - 8 * i)) & 0xFF;
      if (square_mode == 1)
        std::snprintf(value, sizeof value, "%-3u", component);
      else
        std::snprintf(value, sizeof value, " %02X", component);
    }
    put_text(picture, static_cast<int16_t>(left + 13), v, value);
  }
}

int32_t cycle_color_info_square_mode(const TbxEventRecord* event) {
  // A reference into the shared state, so the redraws below already see the new mode.
  int16_t& mode = color_commands_state().colors_display_mode;
  const bool shift = event && (event->modifiers & kTbxShiftKey);
  // A null event counts as a click without Shift. From mode 2 either kind of click leads to 0,
  // since the inner choice gives 1 only from 0.
  if (!shift || mode == 2)
    mode = mode == 0 ? 1 : 0;
  else
    mode = 2;
  redraw_bound_controls(kCurrentColorControl, false);
  redraw_bound_controls(kCurrentColor2Control, false);
  set_menu_condition(kColorDisplayModeCondition, mode == 0 ? 1 : 0);
  return 1;
}

int16_t color_info_square_mode() { return color_commands_state().colors_display_mode; }

void register_colour_swatch_procedures() {
  register_program_draw_procedure(kCurrentColorControl, redraw_current);
  register_program_draw_procedure(kBackgroundColorControl, draw_background_color_swatch);
  register_program_draw_procedure(kFlatColorControl, draw_flat_color_swatch);
  register_program_draw_procedure(kVariableColorControl, draw_variable_color_swatch);
  register_program_draw_procedure(kCurrentColor2Control, draw_color_info_square);
  // The click hands on just its event, because the mode is shared and not kept per object.
  register_program_click_procedures(kToggleSquareModeCommand,
                                    [](rect_program_object*, const TbxEventRecord* event) { return cycle_color_info_square_mode(event); },
                                    nullptr);
}
