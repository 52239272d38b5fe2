#include "color/colour_picker.h"

#include "app/graphics/screen_geometry.h"
#include "RgbColor16.h"
#include "tbx_control.h"

bool ask_user_for_color(uint32_t colour, uint32_t* result, const unsigned char* prompt) {
  const RgbColor16 start{static_cast<uint16_t>(((colour >> 16) & 0xFF) * 257), static_cast<uint16_t>(((colour >> 8) & 0xFF) * 257),
                         static_cast<uint16_t>((colour & 0xFF) * 257)};
  RgbColor16 chosen = start;
  const ShortRect screen = main_monitor_rect(get_screen_geometry());
  const ShortPoint where{static_cast<int16_t>((screen.top + screen.bottom) / 2 - 75),
                         static_cast<int16_t>((screen.left + screen.right) / 2 - 150)};
  if (!tbx_pick_color(where, prompt, &start, &chosen)) return false;
  if (result) *result = (static_cast<uint32_t>(chosen.red >> 8) << 16) | (static_cast<uint32_t>(chosen.green >> 8) << 8) | (chosen.blue >> 8);
  return true;
}
