// The brush library's category and variant drop-downs inside the brush creator's view tree. Each
// takes part in layout, drawing and event routing as a view, keeps its cells and pop-up as the
// library's drop-down, and tells the brush creator what was chosen: message 8 for a category,
// 9 for a variant, with the selector as data. With apply selection set (the default) a choice
// also becomes the program's current category or brush; without it the choice is only reported.
#pragma once

#include <cstdint>

#include "RarozOda/views/BLView.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_selector.h"

constexpr int32_t kCategoryChosenMessage = 8;
constexpr int32_t kVariantChosenMessage = 9;
constexpr int16_t kBrushCreatorCategoryMenu = 34;

class BLBrushSelector : public BLView, public CBrushCategorySelector, public BLBroadcaster {
 public:
  explicit BLBrushSelector(const ShortRect& frame);

  void DrawContent() override;
  // Opens the pop-up beside the view; the choice comes back through ApplySelection.
  bool Click(const TbxEventRecord& event) override;
  void MoveBy(int16_t dh, int16_t dv) override;
  void Attached() override;
  void ApplySelection() override;

  void SetApplySelection(uint8_t value) { applySelection = value; }
  // The selected cell's category becomes the current one, without drawing or telling anyone.
  void SelectCurrentCategory();
  // rebuild: the cells are read from the library again first.
  void SyncToCurrentCategory(bool rebuild);

  uint8_t applySelection = 1;
};

class BLVariantSelector : public BLView, public CVariantSelector, public BLBroadcaster, public BLListener {
 public:
  explicit BLVariantSelector(const ShortRect& frame);

  void DrawContent() override;
  bool Click(const TbxEventRecord& event) override;
  void MoveBy(int16_t dh, int16_t dv) override;
  void Attached() override;
  void ApplySelection() override;
  // Message 8 from a category selector: the cells become that category's variants.
  void ListenToMessage(int32_t message, void* data) override;

  void SetApplySelection(uint8_t value) { applySelection = value; }
  void SyncToCurrentVariant();
  // The selected cell's variant becomes the current one, without drawing or telling anyone.
  void SelectCurrentVariant();

  uint8_t applySelection = 1;
};
