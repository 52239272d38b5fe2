// Thin wrappers over the layer's event queue and dialog manager with the program's conventions:
// waiting for a mouse change without burning the processor, ringing a dialog's default button,
// and the keyboard abort of long operations. Interface thread only.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_dialog.h"
#include "TbxEventRecord.h"

struct TbxCGrafPort;

constexpr int16_t kPushButtonItemKind = 4;
constexpr int16_t kDisabledItemFlag = 0x80;
constexpr int16_t kMouseReleased = 2;
constexpr int16_t kMouseMoved = 5;
constexpr int16_t kMouseWaitTimedOut = 8;
constexpr uint16_t kLeaveMouseUpQueued = 0x1;

// Set by check_user_abort and never cleared there: the code that starts a long operation
// clears it. Defined once, by the document library, whose undo checkpoints read it too.
extern uint8_t user_abort_requested;
// Set to 1 while a print dialog of the Toolbox layer runs, so that window procedures leave the
// modal dialog be.
extern int16_t print_dialog_modal_flag;

// True once the session is ending (a quit signal, or the display gone): nobody will answer a
// modal loop any more, so each ends as cancelled and the quit that waits for it can come.
bool modal_session_ends();
// The next event of the mask, false with a null event when none waits. Once the session is ending
// no input is taken any more: only null events come, which a modal loop hands to the background
// handler, and that one then tells it to end.
bool get_next_event(uint16_t mask, TbxEventRecord* event);
void get_dialog_item(TbxDialogPtr dialog, int16_t item, int16_t* kind, void** handle, ShortRect* rect);
// The item's handle (its text handle or control), or null.
void* dialog_item_handle(TbxDialogPtr dialog, int16_t item);
ShortRect dialog_item_rect(TbxDialogPtr dialog, int16_t item);
// Makes proc the drawing procedure of a user item, keeping its kind and bounds.
using DialogItemProc = void (*)(TbxDialogPtr dialog, int16_t item);
void install_user_item_proc(TbxDialogPtr dialog, int16_t item, DialogItemProc proc);
TbxDialogPtr new_dialog(int16_t template_id, void* storage, TbxWindowRecord* behind);
void detach_and_free_resource(TbxHandle resource);
// Result 2: the button went up (its event taken); 5: the mouse moved. Returns 0.
int16_t wait_for_mouse_change(TbxCGrafPort* port, ShortPoint* point, int16_t* result);
// As above, but measured from the point passed in (the last one the caller handled), not from
// where the pointer is when the wait begins: a move made meanwhile is reported at once.
int16_t wait_for_mouse_move_from(TbxCGrafPort* port, ShortPoint* point, int16_t* result);
// As above with a time-out in seconds (0: 99999), result 8 when it passed first.
int16_t wait_for_mouse_change_timed(TbxCGrafPort* port, uint16_t flags, double seconds, ShortPoint* point,
                                    uint32_t* modifiers, int16_t* result);
// 0 after ringing item 1; its kind when that is not a push button.
int16_t draw_default_button_ring(TbxDialogPtr dialog);
bool check_user_abort();
// A long operation starts: the flag is cleared, and a stop key pressed before now (the Escape
// that closed a menu) is forgotten, so that only a press during the operation stops it.
void clear_user_abort();

// Frees the dialog however the code that shows it ends, also when a modal step throws.
class OwnedDialog {
 public:
  explicit OwnedDialog(TbxDialogPtr dialog) : dialog_(dialog) {}
  ~OwnedDialog() { tbx_free_dialog(dialog_); }
  OwnedDialog(const OwnedDialog&) = delete;
  OwnedDialog& operator=(const OwnedDialog&) = delete;

 private:
  TbxDialogPtr dialog_;
};
