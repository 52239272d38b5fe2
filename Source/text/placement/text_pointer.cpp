// The caret and the selection of a text: arrow keys, the caret's blinking, the boxes they
// cover, and the pointer placing the caret, selecting words and dragging a selection.
#include <algorithm>
#include <cmath>

#include "app/dialogs/dialog_items.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "TbxEventRecord.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "document/tree/FixedPoint.h"
#include "windows/BrslEditArea.h"
#include "windows/view/ViewTransform.h"

namespace {

constexpr uint8_t kLeftArrow = 28;
constexpr uint8_t kRightArrow = 29;
constexpr int16_t kMouseUp = 2;

// Only a space or a line break ends a word, so punctuation and tabs are selected as part of the
// word they touch.
bool separator(uint32_t code) { return code == ' ' || code == kLineBreak; }

float squared_distance(FloatPoint a, FloatPoint b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

// Gives the insertion point after the last glyph in layout coordinates, before any mapping. After
// a final line break that point is the start of the new line, so x comes from origin and y from
// line_start.
FloatPoint CTextPlacement::EndPosition() const {
  if (glyphs.empty()) return origin;
  const PlacedGlyph& last = glyphs.back();
  if (last.code == kLineBreak) return FloatPoint{origin.x, line_start.y};
  return FloatPoint{last.origin_x + tracking * kLayoutUnitsPerEm + last.Advance(), last.origin_y};
}

// Only the caret's two ends are mapped, so an upright caret would give a box with no width. With a
// view, the box grows by one window pixel on each side, measured in document units.
FloatRect CTextPlacement::CaretBox() const {
  const float h = line_height();
  FloatPoint top, bottom;
  MapPoint(FloatPoint{caret_point.x, caret_point.y - kLineAscent * h}, &top, origin);
  MapPoint(FloatPoint{caret_point.x, caret_point.y + (1 - kLineAscent) * h}, &bottom, origin);
  FloatRect box;
  box.Include(top.x, top.y);
  box.Include(bottom.x, bottom.y);
  if (owner && owner->view) {
    const FixedAffine& m = owner->view->toWindow;
    // The root of the determinant is the view's scale even when it is rotated. The entries are
    // 16.16 fixed: xx = yy = 131072 with no skew gives zoom 2, so the box grows by 0.5 on each
    // side.
    const double zoom =
        std::sqrt(std::fabs((static_cast<double>(m.xx) * m.yy - static_cast<double>(m.xy) * m.yx))) / 65536.0;
    if (zoom > 0) box.Inset(static_cast<float>(-1 / zoom), static_cast<float>(-1 / zoom));
  }
  return box;
}

// Covers glyphs from first up to but not including end, clamped to the text. Line breaks add
// nothing, so a range holding only breaks leaves the box as it was constructed.
FloatRect CTextPlacement::SelectionBox(int32_t first, int32_t end) const {
  FloatRect box;
  const bool rigid = curve_mode() == 2;
  for (int32_t i = std::max(0, first); i < std::min(end, character_count()); ++i) {
    const PlacedGlyph& g = glyphs[static_cast<size_t>(i)];
    if (g.code == kLineBreak) continue;
    FloatPoint c[4];
    MapCorners(GlyphCell(i), c, rigid ? g.Centre() : origin);
    for (const FloatPoint& q : c) box.Include(q.x, q.y);
  }
  return box;
}

FloatRect CTextPlacement::SelectionOrCaretBox() const {
  return selection_start == selection_end ? CaretBox() : SelectionBox(selection_start, selection_end);
}

// Returns any other key unchanged; for an arrow, the result is 1 or 0. With glyphs selected, an
// arrow only collapses the selection to the end it points at: from 3..7, left gives 3 and right
// gives 7.
int32_t CTextPlacement::MoveCaretByArrow(uint8_t key) {
  if (key != kLeftArrow && key != kRightArrow) return key;
  FloatRect changed = SelectionOrCaretBox();
  const bool empty = selection_start == selection_end;
  if (key == kLeftArrow) {
    if (!empty) selection_end = selection_start;
    else if (selection_start > 0) selection_start = selection_end = selection_start - 1;
  } else {
    if (!empty) selection_start = selection_end;
    else if (selection_end < character_count()) selection_start = selection_end = selection_end + 1;
  }
  // CaretBox reads caret_point, not the selection, so the caret is placed before its new box joins
  // the old one.
  PlaceCaret();
  RestartCaretBlink(tbx_ticks_since_start());
  changed.Union(CaretBox());
  return owner ? (owner->redraw_area(changed) ? 1 : 0) : 1;
}

void CTextPlacement::BlinkCaret() {
  const uint32_t now = tbx_ticks_since_start();
  if (selection_start != selection_end || now < next_toggle) return;
  // Counted from now, not from the missed deadline, so a late call toggles once instead of
  // catching up.
  next_toggle = now + kCaretBlinkTicks;
  caret_visible = caret_visible ? 0 : 1;
  Invalidate(CaretBox());
}

int32_t CTextPlacement::Idle() {
  const uint8_t before = caret_visible;
  BlinkCaret();
  return caret_visible != before ? 1 : 0;
}

// Compares mapped glyph origins and the end of the text with p, and returns 0 to
// character_count(). On a tie the lower index wins. With mapped origins at x = 0, 10, 20, the end
// at 30 and p at 26 on the same baseline, the end wins with 16 against 36, giving 3.
int32_t CTextPlacement::NearestInsertionIndex(FloatPoint p) const {
  if (glyphs.empty()) return 0;
  const bool rigid = curve_mode() == 2;
  int32_t best = 0;
  float best_distance = 0;
  for (int32_t i = 0; i < character_count(); ++i) {
    const FloatPoint at = glyphs[static_cast<size_t>(i)].Origin();
    FloatPoint q;
    MapPoint(at, &q, rigid ? at : origin);
    const float d = squared_distance(q, p);
    if (i == 0 || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  FloatPoint end;
  MapPoint(EndPosition(), &end, rigid ? glyphs.back().Origin() : origin);
  return squared_distance(end, p) < best_distance ? character_count() : best;
}

// Selects whole words from the one at first to the one at second, in either order. In "one two", 1
// and 5 give 0..7. An index just after a word takes that word, while one between two separators
// yields an empty selection.
void CTextPlacement::SelectWordsAround(int32_t first, int32_t second) {
  auto word_start = [&](int32_t i) {
    while (i > 0 && !separator(glyphs[static_cast<size_t>(i - 1)].code)) --i;
    return i;
  };
  auto word_end = [&](int32_t i) {
    while (i < character_count() && !separator(glyphs[static_cast<size_t>(i)].code)) ++i;
    return i;
  };
  // Both boxes are measured before the selection moves, as the old caret or highlight has to be
  // redrawn too.
  const FloatRect before_box = SelectionOrCaretBox();
  const FloatRect before_total = TotalBounds();
  selection_start = std::min(word_start(first), word_start(second));
  selection_end = std::max(word_end(first), word_end(second));
  PlaceCaret();
  FloatRect changed = before_box;
  changed.Union(SelectionOrCaretBox());
  const FloatRect after_total = TotalBounds();
  changed.Union(before_total);
  changed.Union(after_total);
  Invalidate(changed);
}

// Returns 0 and changes nothing when the click misses the text, otherwise 1. Here anchor is the
// end that stays put and k is the moving end as last applied.
int32_t CTextPlacement::TrackMouse(const TextPointerEvent& event) {
  const FloatPoint p = event.point;
  if (!HitTest(p)) return 0;
  const uint32_t now = tbx_ticks_since_start();
  int32_t anchor = selection_start;
  int32_t k = NearestInsertionIndex(p);
  bool words = false;
  int32_t word_index = k;
  // Measures the new total itself, so callers must take total_before ahead of their change and
  // call this after it.
  auto invalidate_change = [&](FloatRect box, const FloatRect& total_before) {
    const FloatRect total_after = TotalBounds();
    box.Union(total_before);
    box.Union(total_after);
    Invalidate(box);
  };
  if (event.modifiers & kTbxShiftKey) {
    const int32_t i = k;
    if (i > selection_end) {
      anchor = selection_start;
    } else if (i < selection_start) {
      anchor = selection_end;
    } else {
      // Inside the selection the nearer end moves, and on a tie the start does. With 2..10 and i =
      // 4, the distances are 2 and 6, so 10 stays and the selection becomes 4..10.
      const auto to_start = static_cast<int16_t>(i - selection_start), to_end = static_cast<int16_t>(selection_end - i);
      anchor = to_start <= to_end ? selection_end : selection_start;
    }
    // The moving end is taken to i as every drag step does.
    k = anchor;
  } else if (last_click_time != 0 && now < last_click_time + kTextDoubleClickTicks && std::fabs(p.x - last_click_point.x) <= kTextDoubleClickDistance &&
             std::fabs(p.y - last_click_point.y) <= kTextDoubleClickDistance) {
    // Time 0 marks the click as used up: a third click starts afresh, even in the first ticks
    // of the run.
    last_click_point = p;
    last_click_time = 0;
    words = true;
    SelectWordsAround(word_index, word_index);
  } else {
    last_click_point = p;
    // A click at tick 0 is stored as 1, since 0 means there is no first click to pair with.
    last_click_time = std::max<uint32_t>(now, 1);
    const FloatRect before_box = SelectionOrCaretBox(), before_total = TotalBounds();
    SetCaret(k);
    FloatRect box = before_box;
    box.Union(CaretBox());
    invalidate_change(box, before_total);
    anchor = k;
  }
  auto drag_to = [&](int32_t j) {
    if (j == k) return;
    if (words) {
      SelectWordsAround(word_index, j);
      k = j;
      return;
    }
    const FloatRect before_total = TotalBounds();
    FloatRect box;
    // While k equals anchor a caret is showing instead of a highlight, so its box is added before
    // it goes.
    if (k == anchor) box.Union(CaretBox());
    if (j == anchor) {
      SetCaret(j);
      box.Union(CaretBox());
    } else {
      SetSelection(std::min(j, anchor), std::max(j, anchor));
      caret_visible = 1;
    }
    // Only glyphs between the old and new moving ends change highlight: with anchor 2, going from
    // 5 to 8 adds 5..8.
    box.Union(SelectionBox(std::min(j, k), std::max(j, k)));
    invalidate_change(box, before_total);
    k = j;
  };
  // Applies the shift click itself, so it takes effect even without a port and area to track a
  // drag.
  if (event.modifiers & kTbxShiftKey) drag_to(NearestInsertionIndex(p));
  if (event.port && event.area) {
    tbx_set_current_port(event.port);
    for (;;) {
      ShortPoint at{};
      int16_t result = 0;
      wait_for_mouse_change(event.port, &at, &result);
      // The release ends the loop before its point is used; the last reported move decides the
      // selection.
      if (result == kMouseUp) break;
      const FixedPoint doc = event.area->WindowPointToDocFixed(at);
      drag_to(NearestInsertionIndex(FloatPoint{static_cast<float>(doc.x / 65536.0), static_cast<float>(doc.y / 65536.0)}));
    }
  }
  if (selection_start == selection_end) {
    RestartCaretBlink(tbx_ticks_since_start());
    Invalidate(CaretBox());
  }
  return 1;
}
