#include "app/dialogs/dialog_loop.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "commands/main_dispatcher.h"
#include "tbx_dialog_answers.h"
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

int16_t queued_dialog_item(TbxDialogPtr dialog, int16_t template_id, int16_t edit_item, QueuedDialogAnswers* answers,
                           const std::function<void()>& close_dialog) {
  tbx::ModalAnswer answer;
  answers->from_queue = tbx::take_answer("dialog", template_id, tbx::dialog_text(dialog), &answer);
  if (answers->from_queue) {
    answers->answered = true;
    if (answer.typed && edit_item > 0) {
      unsigned char text[256] = {};
      text[0] = static_cast<unsigned char>(std::min<size_t>(answer.text.size(), 255));
      std::memcpy(text + 1, answer.text.data(), text[0]);
      tbx_set_item_text(dialog_item_handle(dialog, edit_item), text);
    }
    return answer.item;
  }
  if (answers->answered && tbx::unattended()) {
    const std::string shown = tbx::dialog_text(dialog);
    if (close_dialog) close_dialog();
    tbx::unexpected_modal("dialog", template_id, shown);
  }
  return 0;
}
