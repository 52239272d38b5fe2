// One turn of the modal loop of an effect dialog that also takes clicks in the document while
// it is open (the zoom blur's centre, the camera-motion blur's path): events of the dialog go to
// the dialog manager (a press in the preview pans it first), a press in the document window's
// content goes to the delegate, the pointer over it shows the document cursor, and everything
// else goes to the main dispatcher so that other windows keep working.
#pragma once

#include <cstdint>
#include <functional>

#include "tbx_dialog.h"
#include "TbxEventRecord.h"

class IEventDelegate;

// What a dialog may add to the loop: the cursor over the document as the keys held now choose it,
// and keys of its own (true when the key was taken; others go to the dialog as usual).
struct DocumentDialogHooks {
  std::function<int32_t()> document_cursor;
  std::function<bool(const TbxEventRecord&)> key;
};

// The cursor over the document with the space bar held: the hand, or with Ctrl the zoom in (with
// Alt too, the zoom out); plain otherwise.
int32_t space_bar_cursor(int32_t plain);

// Waits for the next item hit of the dialog; cancel_item when the main dispatcher asks the
// dialog to go and cancel_when_refused is set.
int16_t next_document_dialog_item(TbxDialogPtr dialog, TbxWindowRecord* document_window, IEventDelegate& delegate,
                                  int32_t document_cursor, bool cancel_when_refused, int16_t cancel_item,
                                  const DocumentDialogHooks& hooks = {});
