// The panel every page of the brush creator's tabs starts with: the row of category drop-down,
// variant drop-down and two-line label, kept in step with the brush library. The page that is
// shown is the one the library refreshes after its categories or variants changed.
#pragma once

#include <cstdint>

#include "RarozOda/views/BLBrushSelector.h"
#include "RarozOda/views/BLView.h"
#include "brushes/BLBroadcaster.h"

class BLCommonTab : public BLView, public BLListener {
 public:
  explicit BLCommonTab(const ShortRect& frame);
  ~BLCommonTab() override;

  // One row at the anchor's top-left corner reaching to its right edge; the selectors are
  // stored through the references (the transposer builds two rows).
  void BuildCommonRow(const ShortRect& anchor, BLBrushSelector*& category, BLVariantSelector*& variant,
                      bool follow_vertically);
  void VisibilityChanged(bool visible) override;
  void ListenToMessage(int32_t message, void* data) override;

  // The shown tab's row in step with the library (rebuild: the categories read again).
  static int32_t RefreshCommonTab(bool rebuild);
  static BLCommonTab* ShownCommonTab();

  BLBrushSelector* categorySelector = nullptr;  // child views, owned by the tree
  BLVariantSelector* variantSelector = nullptr;
};
