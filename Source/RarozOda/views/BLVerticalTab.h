// The stroke designer's list of brush-control cards: one 16-pixel row per card, the current card
// filled, the cards that do nothing for the current brush dimmed. A click chooses the card that
// the view beside it shows; dragging a row moves the card up or down the list. The order and
// the current card are part of the brush creator's saved state.
#pragma once

#include <cstdint>
#include <vector>

#include "RarozOda/brush_creator_state.h"
#include "RarozOda/views/BLPixmapSurfacer.h"

class score_card_object;

class BLVerticalTab : public BLPixmapSurfacer {
 public:
  static constexpr int16_t kRowHeight = 16;

  // refresh: the view drawn again when the current card changes (not owned; may be null).
  BLVerticalTab(const ShortRect& frame, BLView* refresh);

  void DrawIntoPixmap(TbxHandle buffer, const ShortRect& rect) override;
  bool AdjustCursor(const TbxEventRecord& event) override;
  void MouseExited() override;
  bool Click(const TbxEventRecord& event) override;

  // The card part of the saved state: the first 20 identifiers in list order, their count and
  // the current card's identifier.
  void SaveCardOrder(BrushCreatorState& record) const;
  // Each saved identifier is swapped into its saved place; identifiers that match no card leave
  // that place as it is, and cards past the saved ones keep their order after them.
  void RestoreCardOrder(const BrushCreatorState& record);
  // True when every control of the card that can be disabled is disabled; a card without such
  // controls counts as dimmed.
  static bool IsCardDimmed(const score_card_object* card);

  // The row under a vertical position (truncating toward zero, so just above the list is row 0).
  int32_t RowAt(int16_t v) const;
  // A drag step: the card at row from moves to row to by swapping with it; false for a row
  // outside the list or the same row.
  bool SwapCards(int32_t from, int32_t to);
  // Makes the card at the row the current one and redraws what shows it.
  void ChooseCard(int32_t row);

  BLView* refreshView;
  int32_t hoveredRow = -1;
  std::vector<score_card_object*> cards;

 private:
  ShortRect RowRect(int32_t row) const;
  // Draws one row at once (nothing for a row that starts below the view or without a window).
  void RedrawRow(int32_t row);
};
