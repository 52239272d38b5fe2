#include "app/dialogs/classic_modal_step.h"

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "commands/main_dispatcher.h"
#include "TbxEventRecord.h"
#include "win32_user.h"

bool classic_modal_step(TbxDialogPtr dialog, int16_t* item, TbxEventRecord* taken) {
  *item = 0;
  // The session ends (a quit signal, or the display gone): nobody will answer, so the dialog
  // ends as cancelled and the quit that waits for it can come.
  if (modal_session_ends()) return false;
  TbxEventRecord own{};
  TbxEventRecord& event = taken ? *taken : own;
  event = TbxEventRecord{};
  // A null event when nothing is pending: the dispatcher sees it like any other.
  get_next_event(kTbxEveryEvent, &event);
  if (event.what == kTbxOsEvent || event.what == kTbxUpdateEvent || event.what == kTbxNullEvent ||
      !tbx_event_is_for_dialog(&event))
    return dispatch_event(&event, dialog, 1, nullptr);
  int16_t hit = 0;
  TbxWindowRecord* which = nullptr;
  if (dialog_key_filter(&event, dialog, &hit) || (tbx_dialog_handle_event(&event, &which, &hit) && which == dialog))
    *item = hit;
  return true;
}
