/*
 * Takes a layer out of its list and hands it to the image portfolio under a name typed in a modal
 * dialog. Every refusal or cancel returns before the unlink, so the list is still untouched at
 * that point. Once unlinked, the layer is in no list whether or not the store succeeds, and the
 * returned code tells the caller which happened.
 */
#include "document/layers/layer_portfolio.h"

#include <algorithm>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "content/image_portfolio.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_dialog_fields.h"
#include "document/layers/selected_layers.h"
#include "document/tree/canvas.h"
#include "tbx_dialog.h"
#include "tbx_window.h"

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kNameItem = 3 };
constexpr int16_t kAlertOnlyImageLayers = 540;
constexpr int16_t kAlertDynamicLayerSelected = 570;
constexpr int16_t kAlertNameTooLong = 335;
constexpr int16_t kReplaceCancelled = 2;
constexpr int16_t kSelectAllEnd = 32767;

// Writes a length byte and then the characters, with no terminator: "Sky" becomes 3, S, k, y. Text
// is cut at 255 because the length must fit one byte, so out needs room for 256.
void to_pstring(const std::string& text, unsigned char* out) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  text.copy(reinterpret_cast<char*>(out) + 1, n);
}

}  // namespace

int16_t add_layer_to_image_portfolio(canvas* c, cruiser* item) {
  if (!c || !item) return kPortfolioNothingDone;
  if (!selected_items_are_image_layers(c)) {
    SelectionSummary summary;
    summarize_selected_layers(&summary);
    error_alert(summary.some_dynamic ? kAlertDynamicLayerSelected : kAlertOnlyImageLayers);
    return kPortfolioNothingDone;
  }
  TbxDialogPtr dialog = new_dialog_centered(kPortfolioNameDialog, nullptr, kTbxInFront);
  if (!dialog) return kPortfolioNothingDone;
  std::string name;
  {
    OwnedDialog owner(dialog);
    if (c->current_layer) set_dialog_item_text(dialog, kNameItem, field_text_of(c->current_layer->name));
    tbx_select_item_text(dialog, kNameItem, 0, kSelectAllEnd);
    set_cursor_by_id(-1, 1);
    tbx_show_window(dialog);
    draw_default_button_ring(dialog);
    ModalMenusScope menus;
    for (;;) {
      name = dialog_item_text(dialog, kNameItem);
      enable_dialog_item(dialog, kOkItem, !name.empty());
      int16_t hit = 0;
      tbx_run_modal_dialog_step(nullptr, &hit);
      if (hit == kCancelItem) return kPortfolioNothingDone;
      if (hit != kOkItem) continue;
      name = dialog_item_text(dialog, kNameItem);  // as it stands when OK is hit
      if (name.empty()) continue;
      // With the limit at 32, a name of 31 passes and one of 32 is refused; the loop then goes on
      // with the dialog still open.
      if (name.size() >= static_cast<size_t>(kPortfolioNameLimit)) {
        error_alert(kAlertNameTooLong);
        continue;
      }
      break;
    }
  }
  unsigned char stored[256];
  to_pstring(name, stored);
  ItemLibraryFile* portfolio = image_portfolio_items();
  // The alert appears just when the name is already taken, and cancelling it leaves the layer
  // linked.
  if (portfolio && image_portfolio_has_name(portfolio, stored) && show_alert(kPortfolioReplaceAlert) == kReplaceCancelled)
    return kPortfolioNothingDone;
  list_unlink(item->link);
  ItemRef added;
  // A negative block in added afterwards means that nothing was stored.
  add_to_image_portfolio(portfolio, item, stored, &added);
  refresh_image_portfolio_list();
  return added.block < 0 ? kPortfolioAddFailed : kPortfolioLayerAdded;
}
