/*
 * Redraws the window carried in an update event by calling its handler record's update procedure
 * between the begin and end redraw calls. A palette tooltip is dismissed first, even if the redraw
 * is then held back.
 */
#include "app/dialogs/window_update_redraw.h"

#include "app/frame/main_window_handlers.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_visibility.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "windows/document_redraws.h"

namespace {

// The document windows' kind: their redraws can be held back.
constexpr uint32_t kHeldRedrawKind = 8;

}  // namespace

void redraw_window_on_update(const TbxEventRecord& event) {
  if (palettes_shown()) dismiss_palette_tooltip();
  auto* window = reinterpret_cast<TbxWindowRecord*>(event.message);
  WindowHandlerRecord* record = get_window_handlers(window);
  // Leaving before tbx_begin_window_redraw keeps the begin and end calls paired.
  if (record && window_has_flag(record, kHeldRedrawKind) && document_redraw_held()) return;
  tbx_begin_window_redraw(window);
  tbx_set_current_port(window ? &window->port : nullptr);
  if (record && record->update) record->update(record, &event);
  tbx_end_window_redraw(window);
}
