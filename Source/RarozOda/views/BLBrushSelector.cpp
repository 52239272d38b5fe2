/*
 * Joins the view tree to the library's drop-down controls, so that each selector draws its closed
 * cell and opens its pop-up from its view's frame. A choice arrives in ApplySelection, which
 * repaints, makes the choice current when applySelection is set, and then broadcasts the selector.
 * The variant selector listens for the category message and refills its cells from the sender. The
 * Sync methods work the other way, from the library's current names to the selected cell, and
 * broadcast as well, so that listeners follow a change made elsewhere.
 */
#include "RarozOda/views/BLBrushSelector.h"

#include "TbxWindowRecord.h"
#include "brushes/BLBrushController.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "brushes/selectors/variant_lists.h"
#include "tbx_port.h"

namespace {

TbxCGrafPort* port_of(TbxWindowRecord* window) { return window != nullptr ? &window->port : nullptr; }

// The drop-down's pop-up opens beside the view's frame, given in screen coordinates.
void open_beside(CDropDownListControl& dropdown, BLView& view) {
  TbxWindowRecord* window = view.GetPort();
  if (window == nullptr) return;
  // Points are converted through the current port, so the view's window is made current for the
  // two calls and the caller's port is put back before the pop-up opens.
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&window->port);
  ShortPoint top_left{view.frame.top, view.frame.left};
  ShortPoint bottom_right{view.frame.bottom, view.frame.right};
  tbx_port_to_screen_point(&top_left);
  tbx_port_to_screen_point(&bottom_right);
  tbx_set_current_port(saved);
  dropdown.OpenPopup(top_left, bottom_right);
}

void draw_closed(CDropDownListControl& dropdown, BLView& view) {
  dropdown.DrawInPort(port_of(view.GetPort()), view.frame, false);
}

}  // namespace

BLBrushSelector::BLBrushSelector(const ShortRect& f)
    : BLView(f), CBrushCategorySelector(f, nullptr, selector_options_menu(kBrushCreatorCategoryMenu)) {
  SetMessage(kCategoryChosenMessage);
}

void BLBrushSelector::DrawContent() { draw_closed(*this, *this); }

bool BLBrushSelector::Click(const TbxEventRecord&) {
  open_beside(*this, *this);
  return true;
}

void BLBrushSelector::MoveBy(int16_t dh, int16_t dv) {
  BLView::MoveBy(dh, dv);
  // The drop-down keeps its rectangle in bounds, apart from the view's frame, so the two are made
  // equal again after a move.
  bounds = frame;
}

void BLBrushSelector::Attached() { palette_port = port_of(GetPort()); }

void BLBrushSelector::ApplySelection() {
  Invalidate();
  GetRoot()->Invalidate();
  if (applySelection) {
    // The category is switched before the message goes out, because the variant selector answers
    // it by looking up the current variant's name.
    select_brush_category(GetCellName(selected_index), nullptr);
    BLBrushController::Instance()->BroadcastBrushChange();
  }
  // Listeners get the data as void* and cast it back to BLView*. With several base classes that
  // address can differ from the selector's own, so the conversion must be made here.
  BroadcastValue(static_cast<BLView*>(this));
}

void BLBrushSelector::SelectCurrentCategory() { select_brush_category(GetCellName(selected_index), nullptr); }

void BLBrushSelector::SyncToCurrentCategory(bool rebuild) {
  if (rebuild) FillForLibrary(nullptr);
  SelectCellByName(get_current_category_name());
  Invalidate();
  BroadcastValue(static_cast<BLView*>(this));
}

BLVariantSelector::BLVariantSelector(const ShortRect& f)
    : BLView(f), CVariantSelector(f, nullptr, selector_options_menu(kVariantSelectorMenu)) {
  SetMessage(kVariantChosenMessage);
}

void BLVariantSelector::DrawContent() { draw_closed(*this, *this); }

bool BLVariantSelector::Click(const TbxEventRecord&) {
  open_beside(*this, *this);
  return true;
}

void BLVariantSelector::MoveBy(int16_t dh, int16_t dv) {
  BLView::MoveBy(dh, dv);
  bounds = frame;
}

void BLVariantSelector::Attached() { palette_port = port_of(GetPort()); }

void BLVariantSelector::ApplySelection() {
  Invalidate();
  GetRoot()->Invalidate();
  if (applySelection) {
    SelectCurrentVariant();
    BLBrushController::Instance()->BroadcastBrushChange();
  }
  BroadcastValue(static_cast<BLView*>(this));
}

void BLVariantSelector::SelectCurrentVariant() {
  // The category comes from the library, not from the category drop-down, which may show another
  // one when it only reports its choices.
  select_brush_category(get_current_category_name(), GetCellName(selected_index));
}

void BLVariantSelector::SyncToCurrentVariant() {
  SelectCellByName(get_current_variant_name());
  Invalidate();
  BroadcastValue(static_cast<BLView*>(this));
}

void BLVariantSelector::ListenToMessage(int32_t message, void* data) {
  if (message != kCategoryChosenMessage || data == nullptr) return;
  auto* categories = dynamic_cast<BLBrushSelector*>(static_cast<BLView*>(data));
  if (categories == nullptr) return;
  // Refilling must not make a variant current on its own.
  const uint8_t kept = applySelection;
  applySelection = 0;
  // The sender's selected cell decides, not the library's current category, so the list also
  // follows a category drop-down that does not apply its choice.
  fill_variant_list(this, get_current_library_name(), categories->GetCellName(categories->selected_index));
  // The old index may lie past the new list: 12 in a list of 5 cells becomes 0. An empty list
  // leaves it as it is.
  if (cell_count > 0 && (selected_index < 0 || selected_index >= cell_count)) selected_index = 0;
  applySelection = kept;
  SelectCellByName(get_current_variant_name());
  Invalidate();
  BroadcastValue(static_cast<BLView*>(this));
}
