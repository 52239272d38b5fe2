// The randomizer page of the brush creator: a grid of variations of a base variant, each the
// base blended towards a randomized copy of it by the amount the 1-to-10 slider sets. Choosing a
// variation makes it the current brush (keeping the artist's brush size); the button takes the
// current brush as the new base and draws new random copies. The grid follows the page's height.
#pragma once

#include <cstdint>
#include <vector>

#include "RarozOda/views/BLCommonTab.h"
#include "RarozOda/views/BLSlider.h"
#include "RarozOda/views/preview_buttons.h"
#include "brush_variant_record.h"

constexpr int32_t kNewVariationsMessage = 2;
constexpr int32_t kAmountChangedMessage = 5;

class BLRandomizer : public BLCommonTab, public BLBroadcaster {
 public:
  class GridItem : public BLGridItem {
   public:
    explicit GridItem(const ShortRect& frame) : BLGridItem(frame) {}
    BrushVariantRecord baseVariant{};
    BrushVariantRecord randomVariant{};
    float amount = 1.0f;
  };

  explicit BLRandomizer(const ShortRect& frame);

  void ResizeBy(int16_t dh, int16_t dv) override;
  void Attached() override;
  void ListenToMessage(int32_t message, void* data) override;

  void SetAmount(float amount);
  void SetGridItemVariants(GridItem* item, const BrushVariantRecord& base, const BrushVariantRecord& random);
  // The amount at byte 8 of the brush creator's saved-state record, restored when the record's
  // version (its first 32 bits) is above 0.
  void SaveState(uint8_t* record) const;
  void RestoreState(const uint8_t* record);

  std::vector<GridItem*> gridItems;  // children, two per row
  BLSlider* amountSlider = nullptr;  // a child
  float amount = 7.0f / 9.0f;
  BrushVariantRecord baseVariant{};

 private:
  // Adds or removes rows for the frame's height; the items added, in order.
  std::vector<GridItem*> LayOutGrid();
  void Regenerate(const std::vector<GridItem*>& items);
};

// "%2d" of the slider's whole value, without the leading blank.
void randomizer_amount_text(int32_t value, unsigned char* out, uint8_t with_unit);
