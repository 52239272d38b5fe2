// The event hooks of a colour dialog that picks colours on the document while it runs: a click
// in the document window's content goes to the picker, the pointer over it shows the pick
// cursor, and a click in the dialog's preview pans the preview.
#pragma once

#include "app/dialogs/dialog_loop.h"

class BrslEditArea;
class IEventDelegate;

DialogLoopHooks document_picking_hooks(BrslEditArea* area, IEventDelegate& picker);
