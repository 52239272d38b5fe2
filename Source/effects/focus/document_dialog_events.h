// One turn of the modal loop of an effect dialog that also takes clicks in the document while
// it is open (the zoom blur's centre, the camera-motion blur's path): events of the dialog go to
// the dialog manager (a press in the preview pans it first), a press in the document window's
// content goes to the delegate, the pointer over it shows the document cursor, and everything
// else goes to the main dispatcher so that other windows keep working.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"

class IEventDelegate;

// Waits for the next item hit of the dialog; cancel_item when the main dispatcher asks the
// dialog to go and cancel_when_refused is set.
int16_t next_document_dialog_item(TbxDialogPtr dialog, TbxWindowRecord* document_window, IEventDelegate& delegate,
                                  int32_t document_cursor, bool cancel_when_refused, int16_t cancel_item);
