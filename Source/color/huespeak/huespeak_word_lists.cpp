/*
 * Handles the mouse and keys for the Huespeak dialog's word lists and sentence box. Events enter
 * through the dialog filter, which picks a handler by the item under the pointer. The handlers
 * select a list word, scroll a list or change the sentence, then redraw what changed. Scroll
 * positions, bars, the selected word and the last click sit in one shared state. One walk over the
 * sentence computes the word boxes for both hit tests and drop positions. A word dragged from a
 * list is copied, while one dragged within the sentence is moved unless Option is held.
 */
#include "color/huespeak/huespeak_word_lists.h"

#include <algorithm>
#include <cstdlib>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "color/huespeak/CHuespeakPreviewCtrl.h"
#include "color/huespeak/huespeak_compiler.h"
#include "color/huespeak/huespeak_dialog.h"
#include "color/huespeak/huespeak_vocabulary.h"
#include "color/huespeak/huespeak_words.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"
#include "TbxPattern.h"

namespace {

enum : uint8_t { kBackspace = 8, kTab = 9, kReturn = 13, kEnter = 3, kEscape = 27, kDelete = 127 };
constexpr TbxPattern kGrey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

// The selected pointer refers to a word owned by a word list, so it must be forgotten before that
// list is emptied. It goes together with selected_item and the word's own selected flag.
struct ListsState {
  int32_t first_rows[kHuespeakWordLists] = {};
  TbxControlHandle bars[kHuespeakWordLists] = {};
  HuespeakWord* selected = nullptr;
  int16_t selected_item = 0;
  uint32_t last_click_time = 0;
  ShortPoint last_click{};
  // No clicked row is -1, so the first click cannot count as the second half of a double click.
  int32_t last_click_row = -1;
  // The scroll bar being tracked with its step.
  TbxControlHandle tracked = nullptr;
  int16_t tracked_part = 0;
  int16_t step = 0;
};

ListsState& ls() {
  static ListsState s;
  return s;
}

// Each list has three consecutive items, so offsets 3, 4 and 5 from the first list item all give
// list 1.
int list_of_item(int16_t item) { return (item - kHuespeakFirstListItem) / 3; }

bool inside(const ShortRect& r, ShortPoint p) { return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom; }

ShortPoint local_point(TbxDialogPtr d, ShortPoint global) {
  return ShortPoint{static_cast<int16_t>(global.v - d->port.globalOriginV), static_cast<int16_t>(global.h - d->port.globalOriginH)};
}

void use_dialog_port() {
  if (TbxDialogPtr d = huespeak_dialog_window()) tbx_set_current_port(&d->port);
}

ShortRect row_box(int16_t list_item, int32_t row) {
  const ShortRect item = huespeak_item_bounds(list_item);
  const int32_t first = first_visible_row(list_of_item(list_item));
  int16_t top = static_cast<int16_t>(item.top + (row - first) * kHuespeakRowHeight);
  // The first visible row starts one pixel lower to leave the list's frame line alone. With the
  // item's top at 100 and first row 2, row 2 spans 101 to 112 and row 4 spans 124 to 136.
  if (row == first) top = static_cast<int16_t>(top + 1);
  return ShortRect{top, static_cast<int16_t>(item.left + 1),
                   static_cast<int16_t>(item.top + (row - first) * kHuespeakRowHeight + kHuespeakRowHeight),
                   static_cast<int16_t>(item.right - 1)};
}

int16_t word_width(const HuespeakWord& w) { return static_cast<int16_t>(tbx_pstr_width(w.text) + 1); }

// The sentence words laid out as the box draws them.
template <typename Visit>
void for_each_sentence_box(Visit visit) {
  const ShortRect box = huespeak_item_bounds(kHuespeakSentenceItem);
  ListHead& sentence = huespeak_sentence();
  ensure_word_list(sentence);
  // Word widths depend on the current font, so it is set before the first word is measured.
  use_ui_font();
  int16_t left = static_cast<int16_t>(box.left + 4);
  for (ListNode* n = sentence.next; n != &sentence;) {
    ListNode* next = n->next;
    HuespeakWord* w = word_of(n);
    const ShortRect r{static_cast<int16_t>(box.top + 1), left, static_cast<int16_t>(box.top + 14),
                      static_cast<int16_t>(left + word_width(*w))};
    // The visitor ends the walk by returning false.
    if (!visit(w, r)) break;
    left = r.right;
    n = next;
  }
}

// With a null argument this just clears the sentence's selection.
void select_only(HuespeakWord* chosen) {
  ListHead& sentence = huespeak_sentence();
  for (ListNode* n = sentence.next; n != &sentence; n = n->next) word_of(n)->selected = 0;
  if (chosen) chosen->selected = 1;
}

// XOR drawing undoes itself: a second call with the same rectangle restores the pixels, so calls
// have to come in pairs.
void xor_outline(const ShortRect& r) {
  tbx_set_pen_mode(kTbxPatXor);
  tbx_set_pen_pattern(&kGrey);
  tbx_frame_rect(&r);
  tbx_reset_pen();
}

void xor_caret(int16_t x) {
  const ShortRect box = huespeak_item_bounds(kHuespeakSentenceItem);
  tbx_set_pen_mode(kTbxPatXor);
  tbx_move_pen_to(static_cast<int16_t>(x - 1), static_cast<int16_t>(box.top + 1));
  tbx_draw_line_to(static_cast<int16_t>(x - 1), static_cast<int16_t>(box.bottom - 6));
  tbx_reset_pen();
}

// When dropped is true, a null before means the end of the sentence; when it is false, before has
// no meaning and may be left from an earlier position.
struct DragResult {
  bool dropped = false;
  HuespeakWord* before = nullptr;
};

// Follows the pointer with the word's outline (when width > 0) and, inside the sentence box,
// the insertion caret, until the button goes up.
DragResult track_drag(int16_t width) {
  TbxDialogPtr d = huespeak_dialog_window();
  const ShortRect box = huespeak_item_bounds(kHuespeakSentenceItem);
  DragResult result;
  ShortRect outline{};
  bool outline_shown = false;
  int16_t caret = 0;
  bool caret_shown = false;
  for (;;) {
    ShortPoint at{};
    int16_t state = 0;
    const bool up = wait_for_mouse_change(&d->port, &at, &state) != 0 || state == 2;
    // The old outline and caret are erased at their old places before anything new is drawn, and
    // also when the button goes up, so nothing stays on screen.
    if (outline_shown) xor_outline(outline);
    if (caret_shown) xor_caret(caret);
    outline_shown = caret_shown = false;
    if (up) break;
    if (width > 0) {
      // The outline is centred on the pointer: a width of 31 at h 100 spans 85 to 116.
      outline = ShortRect{static_cast<int16_t>(at.v - 6), static_cast<int16_t>(at.h - width / 2), static_cast<int16_t>(at.v + 7),
                          static_cast<int16_t>(at.h - width / 2 + width)};
      xor_outline(outline);
      outline_shown = true;
    }
    if (inside(box, at)) {
      result.before = sentence_insertion_point(at.h, &caret);
      xor_caret(caret);
      caret_shown = true;
    }
    // The result reflects the last position seen while the button was down. If the first wait
    // already reports the button up, dropped stays false, so a plain click moves nothing.
    result.dropped = caret_shown;
  }
  return result;
}

}  // namespace

// Returns a reference that callers write to when scrolling. The drawing code reads the same value,
// so it has to be updated before a redraw. An index out of range is clamped.
int32_t& first_visible_row(int list) { return ls().first_rows[std::clamp(list, 0, kHuespeakWordLists - 1)]; }

int32_t visible_list_rows(int16_t list_item) {
  const ShortRect r = huespeak_item_bounds(list_item);
  // Only whole rows count, with one pixel set aside: an item 121 pixels high shows 10 rows, and
  // one too small for a row shows 0.
  return std::max(0, (r.bottom - 1 - r.top) / kHuespeakRowHeight);
}

HuespeakWord* selected_list_word() { return ls().selected; }

// Leaves the word's own selected flag as it is; a caller that keeps the word clears that flag
// itself.
void forget_selected_list_word() {
  ls().selected = nullptr;
  ls().selected_item = 0;
}

HuespeakWord* list_word_at(int16_t list_item, int32_t row) {
  ListHead& list = huespeak_word_list(list_of_item(list_item));
  int32_t i = 0;
  for (ListNode* n = list.next; n != &list; n = n->next, ++i)
    if (i == row) return word_of(n);
  return nullptr;
}

// Picks the first word whose middle is at or right of h. With the box's left at 10 and words 20
// and 30 wide, the words start at 14 and 34 with middles 24 and 49: h 30 gives the second word and
// caret 34, h 50 gives none and caret 64.
HuespeakWord* sentence_insertion_point(int16_t h, int16_t* caret) {
  HuespeakWord* before = nullptr;
  int16_t end = static_cast<int16_t>(huespeak_item_bounds(kHuespeakSentenceItem).left + 4);
  for_each_sentence_box([&](HuespeakWord* w, const ShortRect& r) {
    if (r.left + (r.right - r.left) / 2 >= h) {
      before = w;
      end = r.left;
      return false;
    }
    end = r.right;
    return true;
  });
  if (caret) *caret = end;
  return before;
}

void draw_list_row(int16_t list_item, int32_t row, int32_t word_count) {
  const ShortRect box = row_box(list_item, row);
  const int32_t first = first_visible_row(list_of_item(list_item));
  // Rows past the last word are erased, so a list that became shorter leaves no old text behind.
  if (row >= word_count) {
    tbx_erase_rect(&box);
    return;
  }
  HuespeakWord* w = list_word_at(list_item, row);
  if (!w) return;
  set_fore_color_packed(w->selected ? 0xC0C0C0 : 0xE0E0E0);
  tbx_fill_rect(&box);
  set_fore_color_packed(0x000000);
  use_ui_font();
  tbx_set_text_style(w->selected ? 1 : 0);
  unsigned char text[256] = {};
  // Truncation changes the string in place, so it works on a copy and the word keeps its full
  // text.
  std::copy(w->text, w->text + w->text[0] + 1, text);
  const ShortRect item = huespeak_item_bounds(list_item);
  truncate_pstring_to_width(text, static_cast<int16_t>(item.right - item.left - 6));
  tbx_move_pen_to(static_cast<int16_t>(item.left + 4), static_cast<int16_t>(box.bottom - 3));
  tbx_draw_pstr(text);
  tbx_set_text_style(0);
  // The separator goes on top of each row but the first, which has the frame above it.
  if (row > first) {
    set_fore_color_packed(0xA0A0A0);
    tbx_move_pen_to(box.left, box.top);
    tbx_draw_line_to(static_cast<int16_t>(box.right - 1), box.top);
    set_fore_color_packed(0x000000);
  }
  tbx_set_text_font(0);
  tbx_set_text_size(12);
}

void draw_word_list(int16_t list_item) {
  use_dialog_port();
  const ShortRect item = huespeak_item_bounds(list_item);
  set_fore_color_packed(0x000000);
  tbx_frame_rect(&item);
  const int list = list_of_item(list_item);
  const int32_t count = word_count(huespeak_word_list(list));
  const int32_t first = first_visible_row(list);
  for (int32_t row = first; row < first + visible_list_rows(list_item); ++row) draw_list_row(list_item, row, count);
}

void setup_list_scroll_bar(int16_t list) {
  TbxDialogPtr d = huespeak_dialog_window();
  if (!d) return;
  const int16_t item = huespeak_list_item(list);
  const int32_t rows = visible_list_rows(item);
  const int32_t count = word_count(huespeak_word_list(list));
  int32_t& first = first_visible_row(list);
  // Pulls the first row back when the list got too short for it: with 20 words, 10 visible rows
  // and first row 15, it becomes 10. A list that fits entirely goes back to 0.
  if (first > 0 && count < first + rows) first = std::max(0, count - rows);
  ListsState& s = ls();
  if (s.bars[list]) tbx_dispose_control(s.bars[list]);
  const ShortRect area = huespeak_item_bounds(static_cast<int16_t>(item + 1));
  s.bars[list] = tbx_new_control(d, &area, reinterpret_cast<const unsigned char*>(""), true, 0, 0, 0, kTbxScrollBarProc, list);
  if (!s.bars[list]) return;
  if (count > rows) {
    // The control's value is the first visible row, so its maximum is the last row that still
    // fills the box: 20 words in 10 rows give 10. The maximum is set before the value below.
    tbx_set_control_max(s.bars[list], static_cast<int16_t>(count - rows));
    tbx_set_control_highlight(s.bars[list], kTbxHiliteActive);
  } else {
    tbx_set_control_max(s.bars[list], 0);
    tbx_set_control_highlight(s.bars[list], kTbxHiliteDimmed);
  }
  tbx_set_control_value(s.bars[list], static_cast<int16_t>(first));
}

void draw_list_scroll_bar(int list) {
  if (list >= 0 && list < kHuespeakWordLists && ls().bars[list]) tbx_draw_control(ls().bars[list]);
}

void dispose_list_scroll_bars() {
  for (TbxControlHandle& bar : ls().bars) {
    if (bar) tbx_dispose_control(bar);
    // Null tells the setup and drawing code that there is no bar to dispose of or draw.
    bar = nullptr;
  }
}

// Called repeatedly while the button is held in an arrow or page area; moves by the step that
// click_list_scroll_bar stored.
void scroll_list_action(TbxControlHandle control, int16_t part) {
  ListsState& s = ls();
  // Steps only while the pointer is in the part where tracking began; with any other part the list
  // stands still.
  if (!control || control != s.tracked || part != s.tracked_part) return;
  const int16_t before = tbx_get_control_value(control);
  // The step is cut off at the ends: value 9 with step 2 and maximum 10 gives 10, and the next
  // call changes nothing and skips the redraw.
  const int16_t value = static_cast<int16_t>(std::clamp(before + s.step, 0, static_cast<int>(tbx_get_control_max(control))));
  if (value == before) return;
  tbx_set_control_value(control, value);
  for (int list = 0; list < kHuespeakWordLists; ++list)
    if (s.bars[list] == control) {
      first_visible_row(list) = value;
      draw_word_list(huespeak_list_item(list));
    }
}

void click_list_scroll_bar(const TbxEventRecord* event) {
  TbxDialogPtr d = huespeak_dialog_window();
  if (!d) return;
  const ShortPoint at = local_point(d, event->where);
  TbxControlHandle control = nullptr;
  const int16_t part = tbx_find_control(at, d, &control);
  if (part <= 0 || !control) return;
  ListsState& s = ls();
  int list = -1;
  for (int i = 0; i < kHuespeakWordLists; ++i)
    if (s.bars[i] == control) list = i;
  if (list < 0) return;
  if (part == kTbxInThumb) {
    const int16_t before = tbx_get_control_value(control);
    // The thumb is tracked without an action callback, so the list is redrawn once, after release,
    // and only if the value changed.
    tbx_track_mouse_in_control(control, at, nullptr);
    const int16_t value = std::clamp(tbx_get_control_value(control), int16_t{0}, tbx_get_control_max(control));
    if (value != before) {
      tbx_set_control_value(control, value);
      first_visible_row(list) = value;
      draw_word_list(huespeak_list_item(list));
    }
    return;
  }
  // The callback receives just the control and the part, so the step reaches it through the shared
  // state. Arrows move one row and page areas two.
  s.step = part == kTbxInUpButton ? -1 : part == kTbxInDownButton ? 1 : part == kTbxInPageUp ? -2 : 2;
  s.tracked = control;
  s.tracked_part = part;
  tbx_track_mouse_in_control(control, at, scroll_list_action);
  s.tracked = nullptr;
}

// A press selects the word under the pointer and then does one of three things: a double click
// opens the glossary, Option appends a copy to the sentence, and otherwise a drag can drop a copy
// into it.
void drag_word_from_list(int16_t list_item, const TbxEventRecord* event) {
  TbxDialogPtr d = huespeak_dialog_window();
  if (!d) return;
  ListsState& s = ls();
  const ShortPoint at = local_point(d, event->where);
  const ShortRect item = huespeak_item_bounds(list_item);
  const int list = list_of_item(list_item);
  const int32_t first = first_visible_row(list);
  // With first row 5, a press 30 pixels below the item's top hits row 7.
  const int32_t row = first + (at.v - item.top) / kHuespeakRowHeight;
  const int32_t count = word_count(huespeak_word_list(list));
  HuespeakWord* w = row < count && row >= first ? list_word_at(list_item, row) : nullptr;
  // Redraws the row of the selected word if it is scrolled into view. It reads the shared
  // selection, so it runs once before the pointer changes, to clear the old row, and once after,
  // to mark the new one.
  auto redraw_selected = [&] {
    if (!s.selected) return;
    const int old_list = list_of_item(s.selected_item);
    ListHead& l = huespeak_word_list(old_list);
    int32_t i = 0;
    for (ListNode* n = l.next; n != &l; n = n->next, ++i)
      if (word_of(n) == s.selected) {
        const int32_t f = first_visible_row(old_list);
        if (i >= f && i < f + visible_list_rows(s.selected_item)) draw_list_row(s.selected_item, i, word_count(l));
      }
  };
  if (!w) {
    if (s.selected) s.selected->selected = 0;
    redraw_selected();
    forget_selected_list_word();
    return;
  }
  if (w != s.selected) {
    if (s.selected) s.selected->selected = 0;
    redraw_selected();
    w->selected = 1;
    s.selected = w;
    s.selected_item = list_item;
    redraw_selected();
  }
  // A double click needs the same row, a distance under 3 pixels both ways and the system's
  // double-click time.
  const bool double_click = event->when - s.last_click_time <= tbx_double_click_ticks() &&
                            std::abs(at.h - s.last_click.h) < 3 && std::abs(at.v - s.last_click.v) < 3 &&
                            row == s.last_click_row;
  s.last_click_time = event->when;
  s.last_click = at;
  s.last_click_row = row;
  if (double_click) {
    show_huespeak_glossary(*w);
    use_dialog_port();
    draw_default_button_ring(d);
    return;
  }
  if (event->modifiers & kTbxOptionKey) {
    if (HuespeakWord* copy = copy_huespeak_word(*w)) {
      append_word(huespeak_sentence(), copy);
      // The copy carries the list word's selected flag; this leaves it as the one selected word in
      // the sentence.
      select_only(copy);
    }
    redraw_sentence_box();
    return;
  }
  // The width is measured in the lists' font, so port and font are set before word_width is
  // called.
  use_dialog_port();
  use_ui_font();
  const DragResult drop = track_drag(word_width(*w));
  if (!drop.dropped) return;
  if (HuespeakWord* copy = copy_huespeak_word(*w)) {
    insert_word_before(huespeak_sentence(), drop.before, copy);
    select_only(copy);
  }
  redraw_sentence_box();
  check_huespeak_sentence();
}

// Without Shift the press clears the selection, selects the word hit and lets it be dragged. With
// Shift it only toggles the word hit, and a press beside the words keeps the selection.
void click_sentence(const TbxEventRecord* event) {
  TbxDialogPtr d = huespeak_dialog_window();
  if (!d) return;
  use_dialog_port();
  const ShortPoint at = local_point(d, event->where);
  HuespeakWord* hit = nullptr;
  for_each_sentence_box([&](HuespeakWord* w, const ShortRect& r) {
    if (inside(r, at)) hit = w;
    return hit == nullptr;
  });
  const bool shift = event->modifiers & kTbxShiftKey;
  const bool option = event->modifiers & kTbxOptionKey;
  if (!shift) select_only(nullptr);
  if (!hit) {
    redraw_sentence_box();
    return;
  }
  if (shift) {
    hit->selected = hit->selected ? 0 : 1;
    redraw_sentence_box();
    return;
  }
  hit->selected = 1;
  redraw_sentence_box();
  // Width 0 means that only the caret is shown, with no outline.
  const DragResult drop = track_drag(0);
  if (!drop.dropped) return;
  ListHead& sentence = huespeak_sentence();
  HuespeakWord* after_hit = next_word(sentence, hit);
  // Dropping B of A B C before B or before C keeps the order. The test is also needed because a
  // word unlinked from the list cannot serve as its own insertion point.
  const bool stays = drop.before == hit || drop.before == after_hit;
  if (option) {
    if (HuespeakWord* copy = copy_huespeak_word(*hit)) {
      // The original was selected above and the copy took over the flag; clearing it leaves just
      // the original selected.
      copy->selected = 0;
      insert_word_before(sentence, drop.before, copy);
    }
  } else if (!stays) {
    unlink_word(hit);
    insert_word_before(sentence, drop.before, hit);
  }
  check_huespeak_sentence();
  redraw_sentence_box();
}

void delete_selected_words() {
  ListHead& sentence = huespeak_sentence();
  ensure_word_list(sentence);
  bool removed = false;
  for (ListNode* n = sentence.next; n != &sentence;) {
    // The next node is read first because the current word may be freed.
    ListNode* next = n->next;
    if (word_of(n)->selected) {
      free_huespeak_word(word_of(n));
      removed = true;
    }
    n = next;
  }
  if (removed) redraw_sentence_box();
}

// Looks at neighbouring pairs only: a word of code 2 or 3 gets a message when it comes first or
// follows a code in the table. Code 2 after code 8, for example, shows message 22. An empty
// sentence is left without any messages.
void check_huespeak_sentence() {
  ListHead& sentence = huespeak_sentence();
  ensure_word_list(sentence);
  if (list_head_empty(sentence)) return;
  begin_huespeak_messages();
  const HuespeakWord* previous = nullptr;
  for (ListNode* n = sentence.next; n != &sentence; n = n->next) {
    const HuespeakWord& w = *word_of(n);
    if (!previous && w.code == 2) show_huespeak_message(32);
    else if (!previous && w.code == 3) show_huespeak_message(30);
    else if (previous && (w.code == 2 || w.code == 3)) {
      static constexpr int16_t kAfter[][2] = {{4, 21}, {7, 25}, {8, 22}, {10, 23}, {11, 24},
                                              {12, 26}, {13, 27}, {14, 28}, {15, 29}};
      for (const auto& rule : kAfter)
        if (previous->code == rule[0]) show_huespeak_message(rule[1]);
    }
    // Runs for each word after its own checks, so a word's messages are shown before the advance
    // past it.
    advance_huespeak_word(w);
    previous = &w;
  }
  end_huespeak_messages();
}

// Returns true only for keys that stand for a button, with that button in *item. Mouse presses and
// the other keys return false even when they were handled here.
bool huespeak_dialog_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  if (!dialog || !event) return false;
  if (event->what == kTbxMouseDown) {
    const ShortPoint at = local_point(dialog, event->where);
    for (int list = 0; list < kHuespeakWordLists; ++list) {
      const int16_t list_item = huespeak_list_item(list);
      // The item after a list is its scroll bar.
      if (inside(huespeak_item_bounds(list_item), at)) drag_word_from_list(list_item, event);
      else if (inside(huespeak_item_bounds(static_cast<int16_t>(list_item + 1)), at)) click_list_scroll_bar(event);
    }
    if (inside(huespeak_item_bounds(kHuespeakSentenceItem), at)) click_sentence(event);
    else if (inside(huespeak_item_bounds(kHuespeakPreviewItem), at)) huespeak_preview().TrackMouse(event);
    return false;
  }
  if (event->what != kTbxKeyDown && event->what != kTbxAutoKey) return false;
  // The low byte of a key event's message is the character code.
  switch (static_cast<uint8_t>(event->message & 0xFF)) {
    case kBackspace:
    case kDelete: delete_selected_words(); return false;
    case kReturn:
    case kEnter: *item = kHuespeakOkItem; return true;
    case kTab: recall_history_sentence(); return false;
    case kEscape: *item = kHuespeakCancelItem; return true;
    default: return false;
  }
}
