#include "current_colours.h"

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

}  // namespace

CurrentColours& current_colours() {
  static CurrentColours colours;
  return colours;
}

void reset_current_colours() { current_colours() = CurrentColours{}; }

void set_colour_preference_fields(uint32_t* current, uint32_t* background) {
  fields().current = current;
  fields().background = background;
}

void load_colours_from_preferences() {
  CurrentColours& c = current_colours();
  if (fields().background) c.background = *fields().background & kRgbMask;
  if (fields().current) c.current = *fields().current & kRgbMask;
}

void store_colours_in_preferences() {
  const CurrentColours& c = current_colours();
  if (fields().current) *fields().current = c.current & kRgbMask;
  if (fields().background) *fields().background = c.background & kRgbMask;
}
