/*
 * Gives the dispatcher a quit flag shared by reference, a key offer to the pop-up's owner that
 * fails on null, and drag bounds that keep their first measurement for the whole run.
 */
#include "app/frame/dispatcher_services.h"

#include "app/frame/main_window_handlers.h"
#include "palettes/CSelectorWindow.h"
#include "tbx_port.h"
#include "tbx_refcon.h"
#include "tbx_region.h"

uint8_t& safe_to_quit() {
  static uint8_t safe = 0;
  return safe;
}

bool find_popup_owner_key_filter(WindowHandlerRecord* record, const TbxEventRecord* event) {
  if (!record || !event) return false;
  auto* owner = static_cast<CSelectorWindow*>(ResolveRefCon(record->referenceId));
  return owner && owner->KeyDown(event) != 0;
}

const ShortRect& window_drag_bounds() {
  static const ShortRect bounds = [] {
    ShortRect desktop{};
    tbx_region_bounds(tbx_desktop_region(), &desktop);
    // A desktop of 0, 0, 768, 1024 gives 4, 4, 764, 1020.
    return ShortRect{static_cast<int16_t>(desktop.top + 4), static_cast<int16_t>(desktop.left + 4),
                     static_cast<int16_t>(desktop.bottom - 4), static_cast<int16_t>(desktop.right - 4)};
  }();
  return bounds;
}
