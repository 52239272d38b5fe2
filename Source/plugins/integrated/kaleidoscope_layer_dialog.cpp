// The kaleidoscope's size dialog: one field for the side of the square, bounded by the smaller
// side of the document, with a text that repeats each acceptable value and an OK that is dimmed
// while the field holds none.
#include <algorithm>
#include <cstdio>

#include "app/dialogs/dialog_from_resource.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/unit_fields.h"
#include "app/text/key_script.h"
#include "document/tree/canvas.h"
#include "plugins/integrated/floater_host_calls.h"
#include "plugins/integrated/kaleidoscope_layer.h"
#include "tbx_control.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"

namespace KaleidoLens {

namespace {

// These are the item numbers in the dialog resource kResourceId, so a change on either side must
// be made on both.
enum : int16_t {
  kOkItem = 1,
  kCancelItem = 2,
  kSizeLabelItem = 3,
  kSizeItem = 4,
  kSizeEchoItem = 7,
};
constexpr int16_t kActiveHighlight = 0, kDimmedHighlight = 255;

// The text goes through a length-prefixed Pascal string because the item text call takes that
// form. Sixteen characters hold the longest 32-bit value, the eleven of -2147483648, and its
// terminator.
void set_number_text(TbxDialogPtr d, int16_t item, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  unsigned char pascal[256];
  tbx_cstr_to_pstr(text, pascal);
  tbx_set_item_text(dialog_item_handle(d, item), pascal);
}

void select_size_text(TbxDialogPtr d) { tbx_select_item_text(d, kSizeItem, 0, 32767); }

// Grows or shrinks the layer at its bottom and right to the accepted side; the same side leaves
// it, and its active rectangle, as they were.
void resize_layer(cruiser_plugin* layer, int32_t side, int16_t columns) {
  const FloaterPluginGlobals& g = frame().suites;
  TbxHandle cursor = frame().busy_cursor;
  if (cursor && *cursor) tbx_set_cursor(reinterpret_cast<const TbxCursor*>(*cursor));
  if (side != 0 && side != columns) {
    // Only the bottom and right margins move, so the top-left corner stays put. From 100 to 60
    // grow is -40 and both sides lose 40 pixels.
    const auto grow = static_cast<int16_t>(side - columns);
    const ShortRect margins{0, 0, grow, grow};
    kmwResizeFloaterMargins(g.floater, layer, &margins);
    const ShortRect active{0, 0, static_cast<int16_t>(side), static_cast<int16_t>(side)};
    kmwSetFloaterActiveRect(g.floater, layer, &active);
  }
  tbx_show_arrow_cursor();
}

}  // namespace

// A dialog that cannot be made returns false just as Cancel does. On OK the layer is resized, or
// the new side stored, before the return, and the caller then paints the tile.
bool RunOptionsDialog(cruiser_plugin* layer) {
  const FloaterPluginGlobals& g = frame().suites;
  TbxDialogPtr d = new_dialog_from_resource(kResourceId, nullptr, kTbxInFront);
  if (!d) return false;

  picture* document = nullptr;
  if (layer)
    kmwGetFloaterCanvas(g.floater, layer, &document);
  else
    kmwGetCurrentCanvas(g.picture, &document);
  int16_t rows = 0, columns = 0;
  g.picture->kmwGetPictureSize(document, &rows, &columns);
  const int32_t largest = std::min(rows, columns);

  int16_t layer_columns = 0;
  if (layer) {
    ShortRect size{};
    g.floater->kmwGetFloaterSize(layer, &size);
    layer_columns = static_cast<int16_t>(size.right - size.left);
  }
  // A new layer's field starts at kDefaultSize even when an earlier run stored another side in the
  // state.
  const int32_t initial = layer ? layer_columns : kDefaultSize;
  set_number_text(d, kSizeItem, initial);
  set_number_text(d, kSizeEchoItem, initial);
  select_size_text(d);

  kmwBeginModalDialog(g.user, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  int16_t saved_script = 0;
  force_roman_key_script(&saved_script);

  bool accepted = false;
  TbxEventRecord event{};
  for (bool done = false; !done;) {
    switch (next_options_dialog_item(g.user, d, kOkItem, kCancelItem, &event)) {
      case kOkItem: {
        int32_t side = 0;
        // With a document of 300 by 200, largest is 200, so 7 and 201 both beep. The break leaves
        // only the switch, so the dialog stays up for another try.
        if (!read_item_long_checked(dialog_item_handle(d, kSizeItem), &side, kSmallestSize, largest)) {
          tbx_beep(1);
          break;
        }
        if (layer)
          resize_layer(layer, side, layer_columns);
        else
          kaleidoscope_state().size = static_cast<int16_t>(side);
        accepted = done = true;
        break;
      }
      case kCancelItem:
        done = true;
        break;
      case kSizeLabelItem:
        force_roman_key_script(&saved_script);
        select_size_text(d);
        break;
      case kSizeItem: {
        force_roman_key_script(&saved_script);
        // A text that is no number reads as 0 here; only OK reports it.
        int32_t side = 0;
        // The result is ignored because the test below judges the value: 0 lies under
        // kSmallestSize, so an unreadable text dims OK.
        read_item_long_checked(dialog_item_handle(d, kSizeItem), &side, 1, 0);
        auto* ok = static_cast<TbxControlHandle>(dialog_item_handle(d, kOkItem));
        // The echo changes only with an acceptable value. Typing 250 when largest is 200 dims OK
        // at 2, echoes 25 and enables OK, then dims it again at 250 with 25 still shown.
        if (side < kSmallestSize || side > largest) {
          tbx_set_control_highlight(ok, kDimmedHighlight);
        } else {
          unsigned char text[256] = {0};
          tbx_get_item_text(dialog_item_handle(d, kSizeItem), text);
          tbx_set_item_text(dialog_item_handle(d, kSizeEchoItem), text);
          tbx_set_control_highlight(ok, kActiveHighlight);
        }
        break;
      }
      default:
        break;
    }
  }
  tbx_free_dialog(d);
  kmwEndModalDialog(g.user);
  // Puts back the keyboard script that was in use before the field was forced to Roman.
  restore_key_script(saved_script);
  return accepted;
}

}  // namespace KaleidoLens
