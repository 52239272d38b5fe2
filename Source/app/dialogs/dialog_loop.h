// One turn of the private event loop of an effect dialog: the next event goes to the dialog's
// key filter and dialog manager when it is the dialog's, else (and update, OS and null events
// always) to the main dispatcher, so palettes and idle work stay live while the dialog is open.
#pragma once

#include <cstdint>
#include <functional>

#include "tbx_dialog.h"
#include "TbxEventRecord.h"

struct DialogLoopHooks {
  // A mouse-down for the dialog, before the dialog manager sees it (a preview pans).
  std::function<void(const TbxEventRecord&)> mouse_down;
  // A null event while the dialog is in front (a cursor follows the pointer).
  std::function<void()> idle;
  // An event that is not the dialog's, before the dispatcher: true when it was taken (a click
  // on the document that picks a colour).
  std::function<bool(const TbxEventRecord&)> elsewhere;
};

// The item of the dialog the event hit, 0 for an event that was none of its items, or
// cancel_item when the dispatcher says the modal state must end.
int16_t next_dialog_item(TbxDialogPtr dialog, TbxEventRecord* event, int16_t cancel_item, const DialogLoopHooks& hooks = {});
