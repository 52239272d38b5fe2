// The stroke designer page of the brush creator: the common row on top, and under a separator
// the list of brush-control cards beside the column where the chosen card's controls show. A
// brush change redraws the list, since which cards are dimmed follows the brush.
#pragma once

#include <cstdint>

#include "RarozOda/brush_creator_state.h"
#include "RarozOda/views/BLCommonTab.h"
#include "brushes/BLBroadcaster.h"

class BLSwitchingPalette;
class BLVerticalTab;

class BLStrokeDesigner : public BLCommonTab, public BLBroadcaster {
 public:
  static constexpr int16_t kPaletteColumnWidth = 204;

  explicit BLStrokeDesigner(const ShortRect& frame);

  void Attached() override;
  void ListenToMessage(int32_t message, void* data) override;

  // The card part of the saved state, handed to the card list; nothing before it exists.
  void SaveState(BrushCreatorState& record) const;
  void RestoreState(const BrushCreatorState& record);

  BLSwitchingPalette* switchingPalette = nullptr;  // child views
  BLVerticalTab* verticalTab = nullptr;
};
