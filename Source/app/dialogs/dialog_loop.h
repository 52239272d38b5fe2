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

// Where a run without a person queued answers for an effect dialog, they are taken turn by turn
// (the text typed into the edit item, then the button) as the modal dialogs take theirs.
struct QueuedDialogAnswers {
  bool answered = false;    // some turn of this dialog was answered from the queue
  bool from_queue = false;  // this turn's item came from the queue
};
// The item the next queued answer ends this turn with, after writing what it typed into
// edit_item; 0 when nothing is queued. A turn that finds the queue empty once the dialog was
// answered from it is a question nobody will answer: close_dialog puts the dialog away and
// TbxUnexpectedModal is thrown. A dialog opened with nothing queued takes its events as on a
// person's desktop.
int16_t queued_dialog_item(TbxDialogPtr dialog, int16_t template_id, int16_t edit_item, QueuedDialogAnswers* answers,
                           const std::function<void()>& close_dialog);
