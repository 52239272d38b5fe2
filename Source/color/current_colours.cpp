/*
 * Holds the current and background colours and moves them between the preference record, the brush
 * engine and the colour controls. The preference fields are reached through pointers that
 * set_colour_preference_fields must supply first; until then loading and saving skip them.
 */
#include "color/current_colours.h"

#include <cstring>

#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "effects/working_colours_gradient.h"
#include "paint/brush_host.h"

namespace {

struct PreferenceFields {
  uint32_t* current = nullptr;
  uint32_t* background = nullptr;
};

PreferenceFields& fields() {
  static PreferenceFields f;
  return f;
}

constexpr uint32_t kRgbMask = 0x00FFFFFF;

// The fields sit in the packed preference record, at any byte address.
uint32_t read_field(const uint32_t* field) {
  // Copied bytewise because reading an unaligned uint32_t through its pointer is undefined.
  uint32_t value;
  std::memcpy(&value, field, sizeof value);
  return value;
}
void write_field(uint32_t* field, uint32_t value) { std::memcpy(field, &value, sizeof value); }

}  // namespace

CurrentColours& current_colours() {
  static CurrentColours colours;
  return colours;
}

// Resets the RGB pair only; the HLS values and the engine's colours stay as they are.
void reset_current_colours() { current_colours() = CurrentColours{}; }

void set_colour_preference_fields(uint32_t* current, uint32_t* background) {
  fields().current = current;
  fields().background = background;
}

void load_colours_from_preferences() {
  CurrentColours& c = current_colours();
  // A missing field leaves the colour at its present value, which still gets its HLS value below.
  if (fields().background) c.background = read_field(fields().background) & kRgbMask;
  if (fields().current) c.current = read_field(fields().current) & kRgbMask;
  // Each colour's HLS value goes with its RGB value, so that the colour controls edit what the
  // preferences gave.
  colour_hls_values().background = rgb_to_hls(c.background);
  colour_hls_values().current = rgb_to_hls(c.current);
}

void save_colors_to_preferences() {
  const CurrentColours& c = current_colours();
  if (fields().current) write_field(fields().current, c.current & kRgbMask);
  if (fields().background) write_field(fields().background, c.background & kRgbMask);
}

uint32_t painting_colour() { return brush_host_globals.painting_colour[0]; }

void set_painting_colour(uint32_t colour) { brush_host_globals.painting_colour[0] = colour; }

void set_colors_from_variant(uint32_t foreground, uint32_t background) {
  CurrentColours& c = current_colours();
  c.current = foreground & kRgbMask;
  c.background = background & kRgbMask;
  set_painting_colour(c.current);
  brush_host_globals.painting_colour[1] = c.background;
  // Called last, when both colours and the engine's copies already hold the variant's values.
  gradients_follow_working_colours();
}
