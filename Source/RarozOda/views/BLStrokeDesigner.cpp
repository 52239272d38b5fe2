/*
 * Builds the page's child views from its frame and passes messages between them. A message 3 goes
 * on to this page's own listeners and redraws the card list, a message 9 only redraws the list,
 * and the rest is left to the common tab. Saving and restoring are handed to the card list.
 */
#include "RarozOda/views/BLStrokeDesigner.h"

#include <new>

#include "RarozOda/views/BLSwitchingPalette.h"
#include "RarozOda/views/BLVerticalTab.h"
#include "RarozOda/views/basic_controls.h"

namespace {

constexpr int32_t kBrushChanged = 3;
constexpr int32_t kVariantChosen = 9;

int16_t s16(int v) { return static_cast<int16_t>(v); }

}  // namespace

BLStrokeDesigner::BLStrokeDesigner(const ShortRect& f) : BLCommonTab(f) {}

void BLStrokeDesigner::Attached() {
  // The column must come before the list, whose constructor takes the pointer to it. Both start 35
  // below the top, just under the separator, and share the edge at r - 204.
  const int16_t t = frame.top, l = frame.left, b = frame.bottom, r = frame.right;
  AddChild(new (std::nothrow) BLSeparator(ShortRect{s16(t + 34), l, s16(t + 35), r}));
  // The column at the right is where the chosen card's controls show.
  if (auto* column = new (std::nothrow) BLSwitchingPalette(ShortRect{s16(t + 35), s16(r - kPaletteColumnWidth), b, r})) {
    column->stretchVertically = column->followVertically = 1;
    AddChild(column);
    column->AddListener(this);
    switchingPalette = column;
  }
  if (auto* list = new (std::nothrow)
          BLVerticalTab(ShortRect{s16(t + 35), l, b, s16(r - kPaletteColumnWidth)}, switchingPalette)) {
    list->stretchVertically = list->followVertically = 1;
    AddChild(list);
    verticalTab = list;
  }
  BuildCommonRow(ShortRect{t, s16(l + 4), s16(t + 30), s16(r - 4)}, categorySelector, variantSelector, false);
}

void BLStrokeDesigner::ListenToMessage(int32_t message, void* data) {
  switch (message) {
    case kBrushChanged:
      BroadcastMessage(kBrushChanged, nullptr);
      if (verticalTab != nullptr) verticalTab->Invalidate();
      break;
    case kVariantChosen:
      if (verticalTab != nullptr) verticalTab->Invalidate();
      break;
    default:
      BLCommonTab::ListenToMessage(message, data);
      break;
  }
}

void BLStrokeDesigner::SaveState(BrushCreatorState& record) const {
  // Before Attached there is no list, and the record is left as it was.
  if (verticalTab != nullptr) verticalTab->SaveCardOrder(record);
}

void BLStrokeDesigner::RestoreState(const BrushCreatorState& record) {
  if (verticalTab != nullptr) verticalTab->RestoreCardOrder(record);
}
