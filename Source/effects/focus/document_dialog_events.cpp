/*
 * Sorts the events fetched while the dialog is open between the dialog, the delegate for the
 * document window and the main dispatcher. The loop ends only with an item number, either the one
 * the dialog reports or the caller's cancel item. After the dispatcher or the delegate has run,
 * the dialog's port is made current again, so that later drawing lands in the dialog.
 */
#include "effects/focus/document_dialog_events.h"

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "commands/main_dispatcher.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/delegates/event_delegate.h"

namespace {

constexpr int32_t kHandCursor = 205, kZoomInCursor = 208, kZoomOutCursor = 209;

}  // namespace

int32_t space_bar_cursor(int32_t plain) {
  if (!space_bar_held()) return plain;
  const uint16_t m = current_modifier_keys();
  // Option counts only together with Cmd: space with Option alone still gives the hand.
  if (m & kTbxCmdKey) return (m & kTbxOptionKey) ? kZoomOutCursor : kZoomInCursor;
  return kHandCursor;
}

int16_t next_document_dialog_item(TbxDialogPtr d, TbxWindowRecord* document_window, IEventDelegate& delegate,
                                  int32_t document_cursor, bool cancel_when_refused, int16_t cancel_item,
                                  const DocumentDialogHooks& hooks) {
  TbxEventRecord event{};
  for (;;) {
    // Nobody will answer once the session is ending, whatever the caller does with a refusal.
    if (modal_session_ends()) return cancel_item;
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    // These go out before the dialog test and the answer is dropped, so a refusal here cannot
    // cancel the dialog even with cancel_when_refused set.
    if (event.what == kTbxOsEvent || event.what == kTbxUpdateEvent) {
      dispatch_event(&event, d, 1, nullptr);
      tbx_set_current_port(&d->port);
      continue;
    }
    if (tbx_event_is_for_dialog(&event)) {
      if (event.what == kTbxKeyDown && hooks.key && hooks.key(event)) continue;
      // A filter that handles the key supplies item itself, and the dialog manager is skipped.
      if (!dialog_key_filter(&event, d, &item)) {
        if (event.what == kTbxMouseDown) preview_track_click(&event);
        TbxDialogPtr which = nullptr;
        if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) continue;
      }
      return item;
    }
    TbxWindowRecord* hit = nullptr;
    // Without a document window in_document stays false, so clicks and idle events outside the
    // dialog reach the dispatcher.
    const int16_t part = document_window ? tbx_window_at_point(event.where, &hit) : kTbxInNothing;
    const bool in_document = part == kTbxInContent && hit == document_window;
    if (event.what == kTbxMouseDown && in_document) {
      Vantyr::Brisal::Tools::DocMousePoint point;
      point.InitFromEvent(event);
      delegate.MouseDown(point);
      tbx_set_current_port(&d->port);
      continue;
    }
    if (event.what == kTbxNullEvent && in_document) {
      set_cursor_by_id(hooks.document_cursor ? hooks.document_cursor() : document_cursor, 0);
      continue;
    }
    const bool kept = dispatch_event(&event, d, 1, nullptr);
    tbx_set_current_port(&d->port);
    if (!kept && cancel_when_refused) return cancel_item;
  }
}
