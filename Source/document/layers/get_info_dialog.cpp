/*
 * Shows the current document's path and lets the user edit its link text and one canvas flag. The
 * dialog is filled from the canvas, then a modal loop runs until OK or Cancel. Edits stay in the
 * dialog and a local variable until OK writes them to the canvas.
 */
#include "document/layers/get_info_dialog.h"

#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "tbx_dialog.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

// The numbers are the item positions in the dialog template, 1 to 5, so the order here must match
// it.
enum : int16_t { kOkItem = 1, kCancelItem, kAddressItem, kPathItem, kWriteDefaultItem };

// The largest 16-bit value, so the selection reaches the end of the address whatever its length.
constexpr int16_t kSelectAllEnd = 32767;

void set_text(TbxDialogPtr dialog, int16_t item, const std::string& text) {
  set_item_text_bytes(dialog_item_handle(dialog, item), text);
}

}  // namespace

void get_info_dialog() {
  canvas* c = current_canvas;
  if (!c) return;
  TbxDialogPtr dialog = new_dialog_centered(kGetInfoDialog, nullptr, kTbxInFront);
  if (!dialog) return;
  OwnedDialog owner(dialog);
  set_text(dialog, kAddressItem, c->link_text);
  set_text(dialog, kPathItem, c->full_path());
  tbx_select_item_text(dialog, kAddressItem, 0, kSelectAllEnd);
  bool write_default = (c->flags & kItemCanvasAttribute) != 0;
  tbx_set_dialog_item_value(dialog, kWriteDefaultItem, write_default ? 1 : 0);
  set_cursor_by_id(-1, 1);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  ModalMenusScope menus;
  for (;;) {
    int16_t hit = 0;
    tbx_run_modal_dialog_step(nullptr, &hit);
    switch (hit) {
      case kWriteDefaultItem:
        // Only the local value flips here, which is why Cancel has nothing to restore.
        write_default = !write_default;
        tbx_set_dialog_item_value(dialog, kWriteDefaultItem, write_default ? 1 : 0);
        break;
      case kOkItem: {
        // Only the address is read back; the path item is for display.
        c->link_text = item_text_bytes(dialog_item_handle(dialog, kAddressItem));
        if (write_default) c->flags |= kItemCanvasAttribute;
        else c->flags &= ~kItemCanvasAttribute;
        set_document_changed(c->document_changed, true);
        return;
      }
      case kCancelItem:
        return;
      default:
        break;
    }
  }
}
