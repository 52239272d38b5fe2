#include "app/frame/dispatcher_services.h"

#include "tbx_port.h"
#include "tbx_region.h"

uint8_t& safe_to_quit() {
  static uint8_t safe = 0;
  return safe;
}

// The pop-up's owner is reached through the record's reference; no owner of this build takes
// keys itself, so every key goes on to the document windows.
bool popup_window_key_filter(WindowHandlerRecord*, const TbxEventRecord*) { return false; }

const ShortRect& window_drag_bounds() {
  static const ShortRect bounds = [] {
    ShortRect desktop{};
    tbx_region_bounds(tbx_desktop_region(), &desktop);
    return ShortRect{static_cast<int16_t>(desktop.top + 4), static_cast<int16_t>(desktop.left + 4),
                     static_cast<int16_t>(desktop.bottom - 4), static_cast<int16_t>(desktop.right - 4)};
  }();
  return bounds;
}
