/*
 * Draws a column of card rows, tracks the pointer over it, and turns presses into a choice of card
 * or a change of order. The vector of cards is the list order: painting, hit testing, dragging and
 * saving go by index into it, while the chosen card lives outside the view in
 * brush_control_current_card. State is changed first and the affected rows are redrawn after,
 * because painting reads the order, the current card and the hovered row afresh. Restoring swaps
 * cards into their saved places and draws nothing itself.
 */
#include "RarozOda/views/BLVerticalTab.h"

#include <algorithm>
#include <cstring>

#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "RarozOda/views/brush_control_cards.h"
#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/palette_drawing_routines.h"
#include "palettes/objects/program_area_object.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_redraw.h"
#include "palettes/popup_object.h"
#include "palettes/score_card_object.h"
#include "sys_colors.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_theme.h"

namespace {

constexpr PackedRgb kThemedBackground = 0xE5E5E5;
constexpr PackedRgb kCurrentFill = 0xB7B7B7;
constexpr PackedRgb kSeparator = 0x838383;
constexpr PackedRgb kHoverOutline = 0xA3A3A3;
constexpr PackedRgb kThemedTitle = 0x141414;
constexpr PackedRgb kThemedDimmedTitle = 0x808080;
constexpr int32_t kTitleSize = 12 << 16;
constexpr int32_t kTitleWeight = 0x12000;
constexpr int16_t kTitleIndent = 15;
constexpr int16_t kTitleRise = 5;
constexpr int16_t kDragSlop = 2;
constexpr int32_t kDragCursor = 205;
constexpr int32_t kArrowCursor = -1;
constexpr int16_t kMouseWentUp = 2;

int16_t s16(int v) { return static_cast<int16_t>(v); }

// Only the objects that can be switched off count for dimming; each keeps its own switch.
template <typename T>
int disabled_of(const palette_obj* object) {
  // The cast is checked, so an object whose type does not match its kind gives -1 and has no say
  // in dimming.
  const auto* typed = dynamic_cast<const T*>(object);
  return typed == nullptr ? -1 : typed->disabled;
}

// 1 disabled, 0 enabled, -1 an object that has no switch of its own.
int object_disabled(const palette_obj* object) {
  switch (object->kind) {
    case kMaskedPictureKind: return disabled_of<masked_24_bit_object>(object);
    case kTwoStateButtonKind: return disabled_of<button_2_state_object>(object);
    case kProgramAreaKind: return disabled_of<rect_program_object>(object);
    case kSliderKind: return disabled_of<slider_object>(object);
    case kPopupKind: return disabled_of<popup_object>(object);
    case kPushButtonKind: return disabled_of<push_btn_object>(object);
    case kMiniButtonKind: return disabled_of<mini_btn_object>(object);
    case kCheckBoxKind: return disabled_of<check_box_object>(object);
    case kRadioButtonKind: return disabled_of<radio_btn_object>(object);
    default: return -1;
  }
}

void fill_local(TbxHandle buffer, const ShortRect& origin, ShortRect r, PackedRgb colour) {
  tbx_offset_rect(&r, s16(-origin.left), s16(-origin.top));
  fill_pixmap_rect(buffer, r, colour);
}

}  // namespace

BLVerticalTab::BLVerticalTab(const ShortRect& f, BLView* refresh) : BLPixmapSurfacer(f), refreshView(refresh) {
  // Holds plain pointers to the cards; this class reorders them but never deletes them.
  collect_brush_control_cards(cards);
}

bool BLVerticalTab::IsCardDimmed(const score_card_object* card) {
  if (card == nullptr) return true;
  // The members form a ring with the card's own field as its head, so the walk ends on coming back
  // to it, and an empty ring falls straight through to true. One enabled object settles the
  // answer; a result of -1 is passed over.
  for (const TQueue* q = card->members.next; q != &card->members; q = q->next) {
    if (object_disabled(static_cast<const palette_obj*>(q)) == 0) return false;
  }
  return true;
}

// With frame.top at 40, v = 75 gives 35 / 16 = row 2. There is no upper limit, so a position below
// the last card gives a row past the list and callers that index cards must check it.
int32_t BLVerticalTab::RowAt(int16_t v) const { return (v - frame.top) / kRowHeight; }

// The inverse of RowAt: with frame.top at 40, row 2 spans 72 to 88. The rectangle is not cut to
// the frame, which RedrawRow does for itself.
ShortRect BLVerticalTab::RowRect(int32_t row) const {
  const int16_t top = s16(frame.top + kRowHeight * row);
  return ShortRect{top, frame.left, s16(top + kRowHeight), frame.right};
}

void BLVerticalTab::DrawIntoPixmap(TbxHandle buffer, const ShortRect& rect) {
  const bool themed = tbx_theme_active();
  // The background goes down first; within a row the fill, separator, title and hover outline
  // follow in that order, each over the one before.
  fill_local(buffer, rect, rect, themed ? kThemedBackground : system_color_packed(COLOR_BTNFACE));
  const PackedRgb title_colour = themed ? kThemedTitle : system_color_packed(COLOR_BTNTEXT);
  const PackedRgb dimmed_colour = themed ? kThemedDimmedTitle : system_color_packed(COLOR_GRAYTEXT);
  const score_card_object* current = brush_control_current_card().card;
  for (size_t i = 0; i < cards.size(); ++i) {
    const ShortRect row = RowRect(static_cast<int32_t>(i));
    ShortRect visible{};
    // Rows outside the part being painted are skipped before their title and dimming are worked
    // out.
    if (!tbx_intersect_rect(&row, &rect, &visible)) continue;
    if (cards[i] == current) fill_local(buffer, rect, row, kCurrentFill);
    fill_local(buffer, rect, ShortRect{s16(row.bottom - 1), row.left, row.bottom, row.right}, kSeparator);
    unsigned char title[256] = {};
    palette_object_title(cards[i], title);
    draw_label_into_offscreen(buffer, rect, title, s16(row.left + kTitleIndent), s16(row.bottom - kTitleRise),
                              IsCardDimmed(cards[i]) ? dimmed_colour : title_colour, kTitleSize, kTitleWeight);
    if (static_cast<int32_t>(i) == hoveredRow) {
      fill_local(buffer, rect, ShortRect{row.top, row.left, row.bottom, s16(row.left + 1)}, kHoverOutline);
      fill_local(buffer, rect, ShortRect{row.top, s16(row.right - 2), row.bottom, s16(row.right - 1)}, kHoverOutline);
      fill_local(buffer, rect, ShortRect{row.top, row.left, s16(row.top + 1), row.right}, kHoverOutline);
      fill_local(buffer, rect, ShortRect{s16(row.bottom - 2), row.left, s16(row.bottom - 1), row.right}, kHoverOutline);
    }
  }
  // Drawn after the rows because their fills reach the frame's right edge; it runs the full
  // height, also beside the space below the last card.
  fill_local(buffer, rect, ShortRect{frame.top, s16(frame.right - 1), frame.bottom, frame.right}, kSeparator);
}

void BLVerticalTab::RedrawRow(int32_t row) {
  // Callers pass hoveredRow here unchecked, and -1 stands for no row.
  if (row < 0) return;
  ShortRect r = RowRect(row);
  if (r.top >= frame.bottom) return;
  // A last row that is only partly in view is cut, so the clip never reaches below the frame.
  r.bottom = std::min(r.bottom, frame.bottom);
  TbxWindowRecord* window = GetPort();
  if (window == nullptr) return;
  tbx_set_current_port(&window->port);
  // The inherited drawingRegion serves as scratch space for the clip and is emptied again
  // afterwards, as BLView::Draw leaves it.
  tbx_rect_region(drawingRegion, &r);
  tbx_set_clip_region(drawingRegion);
  DrawContent();
  tbx_make_region_empty(drawingRegion);
}

bool BLVerticalTab::AdjustCursor(const TbxEventRecord& event) {
  BLPixmapSurfacer::AdjustCursor(event);
  if (!tbx_theme_active()) return true;
  const int32_t row = RowAt(event.where.v);
  if (row != hoveredRow) {
    const int32_t old = hoveredRow;
    // Set before either redraw: the old row must paint without its outline and the new one with
    // it. A row past the last card may be stored, but the painting loop never reaches it.
    hoveredRow = row;
    RedrawRow(old);
    RedrawRow(row);
  }
  return true;
}

void BLVerticalTab::MouseExited() {
  if (!tbx_theme_active()) return;
  const int32_t old = hoveredRow;
  // Cleared before the redraw, otherwise the row would be painted with its outline again.
  hoveredRow = -1;
  RedrawRow(old);
}

void BLVerticalTab::ChooseCard(int32_t row) {
  if (row < 0 || row >= static_cast<int32_t>(cards.size())) return;
  BrushControlCurrentCard& current = brush_control_current_card();
  // Choosing the current card again does nothing, so a press that only starts a drag on it causes
  // no redraw.
  if (cards[static_cast<size_t>(row)] == current.card) return;
  // The old row must be looked up before the assignment, since current is a reference to the
  // shared record and the old card would be lost. The old card may be missing from the list, in
  // which case only the new row is redrawn.
  const auto old = std::find(cards.begin(), cards.end(), current.card);
  current = BrushControlCurrentCard{brush_control_card_id(cards[static_cast<size_t>(row)]), cards[static_cast<size_t>(row)]};
  if (old != cards.end()) RedrawRow(static_cast<int32_t>(old - cards.begin()));
  RedrawRow(row);
  if (refreshView != nullptr) refreshView->Invalidate();
}

bool BLVerticalTab::SwapCards(int32_t from, int32_t to) {
  const auto n = static_cast<int32_t>(cards.size());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return false;
  // The two cards trade places and those between stay put. A jump from row 1 to row 4 moves the
  // card at 4 to row 1, whereas a slow drag through 2 and 3 shifts each passed card up by one.
  std::swap(cards[static_cast<size_t>(from)], cards[static_cast<size_t>(to)]);
  return true;
}

// Chooses the card at once, then stays in a loop of its own until the button is released. It
// returns true in every case, so the press is consumed even on the space below the cards.
bool BLVerticalTab::Click(const TbxEventRecord& event) {
  int32_t v = RowAt(event.where.v);
  if (v < 0 || v >= static_cast<int32_t>(cards.size())) return true;
  ChooseCard(v);
  TbxWindowRecord* window = GetPort();
  if (window == nullptr) return true;
  // Small movements around the press point do not count as a drag. Once the pointer has left this
  // box the test is not made again, so coming back to it does not end the drag.
  ShortRect slop{s16(event.where.v - kDragSlop), s16(event.where.h - kDragSlop), s16(event.where.v + kDragSlop),
                 s16(event.where.h + kDragSlop)};
  bool dragging = false;
  bool first = true;
  for (;;) {
    ShortPoint point{};
    int16_t result = 0;
    if (first) {
      // The press can be taken well after it was made (while the brush creator draws its
      // cards): where the pointer went meanwhile, and a release already made, count at once
      // rather than waiting for the pointer to move again from there.
      first = false;
      TbxCGrafPort* saved = tbx_current_port();
      tbx_set_current_port(&window->port);
      tbx_mouse_position(&point);
      result = tbx_mouse_button_held() ? 0 : kMouseWentUp;
      tbx_set_current_port(saved);
    } else {
      wait_for_mouse_change(&window->port, &point, &result);
    }
    // The pointer's place at the release counts as its last move: a release that the last
    // motion did not precede still leaves the card where it was let go.
    const bool released = result == kMouseWentUp;
    if (!dragging) {
      if (tbx_point_in_rect(point, &slop)) {
        if (released) break;
        continue;
      }
      dragging = true;
      set_cursor_by_id(kDragCursor, 0);
      // The outline is dropped for the length of the drag, as the row under it is about to change.
      const int32_t old = hoveredRow;
      hoveredRow = -1;
      RedrawRow(old);
    }
    const int32_t to = RowAt(point.v);
    // RowAt truncates toward zero, so up to 15 pixels above the list would still read as row 0;
    // the comparison with frame.top keeps the card from moving there. SwapCards refuses the same
    // row and rows past the end, so the list is repainted only after a real change.
    if (point.v >= frame.top && SwapCards(v, to)) {
      tbx_set_current_port(&window->port);
      // The whole list is repainted, since the two swapped rows need not be neighbours.
      tbx_rect_region(drawingRegion, &frame);
      tbx_set_clip_region(drawingRegion);
      DrawContent();
      tbx_make_region_empty(drawingRegion);
      // The dragged card now sits at this row, and the next step must start from it.
      v = to;
    }
    // Tested after the swap so that the position at release still takes effect.
    if (released) break;
  }
  if (dragging) set_cursor_by_id(kArrowCursor, 0);
  return true;
}

void BLVerticalTab::SaveCardOrder(BrushCreatorState& record) const {
  using L = BrushCreatorStateLayout;
  const size_t count = std::min(cards.size(), L::kMaxCards);
  // Identifiers are stored rather than pointers, one every four bytes. Slots past the count are
  // left untouched, so a reader has to go by the count.
  for (size_t i = 0; i < count; ++i) write_state_i32(record, L::kCardIds + 4 * i, brush_control_card_id(cards[i]));
  write_state_i32(record, L::kCardCount, static_cast<int32_t>(count));
  write_state_i32(record, L::kCurrentCard, cards.empty() ? 0 : brush_control_current_card().id);
}

void BLVerticalTab::RestoreCardOrder(const BrushCreatorState& record) {
  using L = BrushCreatorStateLayout;
  // A count outside the range is pulled into it: -3 restores nothing, and a count that is too
  // large reads no further than the record's slots.
  const auto count = static_cast<size_t>(std::clamp<int32_t>(read_state_i32(record, L::kCardCount), 0, L::kMaxCards));
  const int32_t current_id = read_state_i32(record, L::kCurrentCard);
  for (size_t i = 0; i < count && i < cards.size(); ++i) {
    const int32_t id = read_state_i32(record, L::kCardIds + 4 * i);
    const auto found = std::find_if(cards.begin(), cards.end(),
                                    [id](const score_card_object* c) { return brush_control_card_id(c) == id; });
    if (found == cards.end()) continue;
    // With cards A B C and saved order C A B, the first step gives C B A, the second C A B, and
    // the third finds B already in place.
    std::iter_swap(cards.begin() + static_cast<std::ptrdiff_t>(i), found);
    // After the swap cards[i] is the card just found, while found points at the one it displaced.
    // If the saved current identifier is not met in this loop, the current card stays as it was.
    if (id == current_id) brush_control_current_card() = BrushControlCurrentCard{static_cast<int16_t>(id), cards[i]};
  }
}
