/*
 * Covers three steps of storing a document in an item library: asking for a name, asking before an
 * item of that name is replaced, and copying the document's pixels into a new layer. The functions
 * share no state and none of them writes to the library; a false or null result tells the caller
 * not to go on.
 */
#include "content/library_item_naming.h"

#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "content/item_library_file.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "QZStringUTF8.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_memory.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kAlertNameTooLong = 335;
constexpr int16_t kOk = 1, kCancel = 2, kField = 3, kNote = 4;
constexpr size_t kLongestName = 31;
constexpr int32_t kArrowCursor = -1;
constexpr uint32_t kPaper = 0xFF000000;

}  // namespace

bool ask_library_item_name(int16_t dialog_id, std::string& name, const std::string* note) {
  TbxDialogPtr d = new_dialog_centered(dialog_id, nullptr, kTbxInFront);
  if (!d) return false;
  OwnedDialog owner(d);
  void* field = dialog_item_handle(d, kField);
  // The field and the library hold names in the system's letters; the file name offered is UTF-8.
  unsigned char offered[256] = {};
  TQZStringUTF8(name).ToPPtr(offered);
  tbx_set_item_text(field, offered);
  if (note) set_item_text_bytes(dialog_item_handle(d, kNote), *note);
  // The range takes in the whole text, so typing replaces the offered name.
  tbx_select_item_text(d, kField, 0, 32767);
  auto* ok = static_cast<TbxControlHandle>(dialog_item_handle(d, kOk));
  const auto dim_ok = [&] {
    // Highlight 255 dims the button and 0 enables it.
    if (ok) tbx_set_control_highlight(ok, item_text_bytes(field).empty() ? 255 : 0);
  };
  dim_ok();
  set_cursor_by_id(kArrowCursor, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  ModalMenusScope modal;
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    // Leaves name untouched, so the caller still has the one it offered.
    if (item == kCancel) return false;
    // Run after every step, so the button follows the text as it is edited.
    dim_ok();
    if (item != kOk) continue;
    const std::string typed = item_text_bytes(field);
    if (typed.empty()) continue;
    // Counts bytes in the system's letters: 31 pass, 32 bring the alert, and the dialog stays open
    // with the text for another try.
    if (typed.size() > kLongestName) {
      error_alert(kAlertNameTooLong);
      continue;
    }
    name = typed;
    return true;
  }
}

layer* library_layer_of(picture* document) {
  layer* copy = create_layer(document->height, document->width, kPaper);
  IPictureDatabase* in = document->plane_database(plane_colour);
  IPictureDatabase* out = copy ? copy->plane_database(plane_colour) : nullptr;
  // One test covers a layer that could not be made and a colour plane missing on either side.
  if (!in || !out) {
    release_cruiser(copy);
    return nullptr;
  }
  // A single row serves as the buffer for the whole copy, so the extra memory grows with the width
  // only.
  std::vector<uint32_t> row(static_cast<size_t>(document->width));
  for (int16_t y = 0; y < document->height; ++y) {
    in->pb_get(y, 0, document->width, row.data());
    out->pb_put(y, 0, document->width, row.data());
  }
  // The layer lies at the origin with the document's full size.
  copy->bounds = ShortRect{0, 0, document->height, document->width};
  copy->name = document->name;
  copy->wrap_around = document->wrap_around;
  for (int i = 0; i < 4; ++i) copy->wrap_values[i] = document->wrap_values[i];
  return copy;
}

bool may_store_library_item(ItemLibraryFile* library, const unsigned char* name, int16_t replace_alert) {
  TbxHandle existing = find_library_item_record(library, name);
  if (!existing) return true;
  // The record only shows that the name is taken, so it is freed before the question is asked.
  tbx_free_handle(existing);
  // Any answer other than 2 counts as consent to replace.
  return show_alert_style2(replace_alert) != 2;
}
