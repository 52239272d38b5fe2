/*
 * Opens the toolbox colour picker on a packed 8-bit colour, widening the channels to 16 bits on
 * the way in and narrowing them on the way out. The picker cursor is set before the dialog and the
 * normal one put back after it, whether the user confirmed or cancelled.
 */
#include "color/colour_picker.h"

#include <cstring>

#include "app/graphics/cursor_registry.h"
#include "app/graphics/screen_geometry.h"
#include "app/values/core_objects.h"
#include "RgbColor16.h"
#include "tbx_control.h"

namespace {

constexpr int32_t kPickerCursor = 4;
constexpr int32_t kNormalCursor = -1;
// Multiplying by 257 repeats the byte in both halves, so 128 becomes 0x8080 and 255 becomes 65535.
// Dividing by it returns the same byte, so an untouched colour survives the round trip.
constexpr uint16_t kEightToSixteen = 257;

// The picker's own placement: centred on the main screen.
ShortPoint own_placement() {
  const ShortRect screen = main_monitor_rect(get_screen_geometry());
  // The vertical coordinate comes first. A 1920 by 1080 screen at the origin gives (540 - 75, 960
  // - 150), that is (465, 810).
  return ShortPoint{static_cast<int16_t>((screen.top + screen.bottom) / 2 - 75),
                    static_cast<int16_t>((screen.left + screen.right) / 2 - 150)};
}

}  // namespace

bool ask_user_for_color(uint32_t colour, uint32_t* result, const unsigned char* prompt, const ShortPoint* where) {
  unsigned char text[256] = {};
  // The first byte is the length, so length plus one bytes are copied; the longest prompt, 255
  // characters, exactly fills the buffer.
  if (prompt) std::memcpy(text, prompt, static_cast<size_t>(prompt[0]) + 1);
  const ShortPoint position = where ? *where : own_placement();
  const RgbColor16 start{static_cast<uint16_t>(((colour >> 16) & 0xFF) * kEightToSixteen),
                         static_cast<uint16_t>(((colour >> 8) & 0xFF) * kEightToSixteen),
                         static_cast<uint16_t>((colour & 0xFF) * kEightToSixteen)};
  // A separate copy starts at the same colour, leaving start unchanged as the picker's reference.
  RgbColor16 chosen = start;
  set_cursor_by_id(kPickerCursor, 0);
  no_operation();
  const bool confirmed = tbx_pick_color(position, text, &start, &chosen);
  if (confirmed && result)
    *result = static_cast<uint32_t>(chosen.red / kEightToSixteen) << 16 |
              static_cast<uint32_t>(chosen.green / kEightToSixteen) << 8 | chosen.blue / kEightToSixteen;
  set_cursor_by_id(kNormalCursor, 0);
  return confirmed;
}
