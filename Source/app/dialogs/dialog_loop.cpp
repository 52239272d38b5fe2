#include "app/dialogs/dialog_loop.h"

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "commands/main_dispatcher.h"
#include "tbx_event.h"
#include "win32_user.h"

int16_t next_dialog_item(TbxDialogPtr dialog, TbxEventRecord* event, int16_t cancel_item, const DialogLoopHooks& hooks) {
  // The session ends (a quit signal, or the display gone): nobody will answer, so the dialog
  // ends as cancelled and the quit that waits for it can come.
  if (modal_session_ends()) return cancel_item;
  get_next_event(kTbxEveryEvent, event);
  int16_t item = 0;
  bool to_dispatcher = event->what == kTbxOsEvent || event->what == kTbxUpdateEvent || !tbx_event_is_for_dialog(event);
  if (!to_dispatcher && !dialog_key_filter(event, dialog, &item)) {
    if (event->what == kTbxMouseDown && hooks.mouse_down) hooks.mouse_down(*event);
    TbxDialogPtr which = nullptr;
    if (tbx_dialog_handle_event(event, &which, &item) && which == dialog) return item;
    if (event->what != kTbxNullEvent) return 0;
    if (hooks.idle) hooks.idle();
    to_dispatcher = true;
  }
  if (!to_dispatcher) return item;
  if (hooks.elsewhere && hooks.elsewhere(*event)) return 0;
  return dispatch_event(event, dialog, 0, nullptr) ? 0 : cancel_item;
}
