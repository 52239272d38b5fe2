/*
 * Runs the modal Huespeak dialog and keeps its window, item rectangles and sentence history in one
 * static state. run_huespeak_dialog reads the rectangles, installs the drawing callbacks and loops
 * over next_item, acting on the item hit. Preview and Apply both go through try_sentence, which
 * compiles the sentence, files it in the history, renders the preview and, for Apply, runs the
 * program on the pictures. The history is a ring of word lists that outlives the window, while the
 * compiler asks for the window to decide where its messages go.
 */
#include "color/huespeak/huespeak_dialog.h"

#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/graphics/pixmaps.h"
#include "app/text/string_lists.h"
#include "color/huespeak/CHuespeakPreviewCtrl.h"
#include "color/huespeak/huespeak_compiler.h"
#include "color/huespeak/huespeak_pass.h"
#include "color/huespeak/huespeak_run.h"
#include "color/huespeak/huespeak_saved.h"
#include "color/huespeak/huespeak_vocabulary.h"
#include "color/huespeak/huespeak_word_lists.h"
#include "color/huespeak/huespeak_words.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

constexpr int32_t kBusyCursor = 4;
// One entry number indexes all three lists; their texts fill glossary items 2, 3 and 4.
constexpr int16_t kGlossaryTextLists[3] = {kHuespeakWordTextList, 14, 15};
enum : int16_t { kGlossaryOk = 1, kGlossaryPrevious = 5, kGlossaryNext = 6 };
// The third item of each list group, then the dialog's own title. kTitleTexts runs parallel to it,
// and its last two texts are not in numeric order.
constexpr int16_t kTitleItems[6] = {10, 13, 16, 19, 22, kHuespeakTitleItem};
constexpr int16_t kTitleTexts[6] = {15, 16, 17, 18, 20, 19};

struct DialogState {
  TbxDialogPtr dialog = nullptr;
  // Indexed by item number from 1, so slot 0 stays unused.
  ShortRect bounds[kHuespeakLastItem + 1] = {};
  ListHead history[kHuespeakHistorySlots] = {};
  HuespeakHistoryState positions;
};

DialogState& st() {
  static DialogState s;
  return s;
}

// Draws box and words afresh from the list, so it can be called after any change to the sentence.
void draw_sentence_box() {
  const ShortRect box = st().bounds[kHuespeakSentenceItem];
  set_fore_color_packed(0xE0E0E0);
  tbx_fill_rect(&box);
  set_fore_color_packed(0x000000);
  tbx_frame_rect(&box);
  use_ui_font();
  ListHead& sentence = huespeak_sentence();
  ensure_word_list(sentence);
  int16_t left = static_cast<int16_t>(box.left + 4);
  for (ListNode* n = sentence.next; n != &sentence; n = n->next) {
    const HuespeakWord& w = *word_of(n);
    // One unit wider than the text. The compiler steps by the same amount to place its messages,
    // so the two must change together.
    const ShortRect word{static_cast<int16_t>(box.top + 1), left, static_cast<int16_t>(box.top + 14),
                         static_cast<int16_t>(left + tbx_pstr_width(w.text) + 1)};
    set_fore_color_packed(w.selected ? 0x9494D2 : 0xC6C6E8);
    tbx_fill_rect(&word);
    set_fore_color_packed(0x000000);
    tbx_move_pen_to(static_cast<int16_t>(left + 1), static_cast<int16_t>(box.top + 11));
    tbx_draw_pstr(w.text);
    left = word.right;
  }
  tbx_set_text_font(0);
  tbx_set_text_size(12);
}

void draw_title(int16_t item, int16_t text_item) {
  const ShortRect r = st().bounds[item];
  unsigned char text[256] = {};
  get_indexed_pstring(text, kHuespeakMessageList, text_item);
  use_ui_font();
  set_fore_color_packed(0x000000);
  const int16_t width = tbx_pstr_width(text);
  // Centres the text: with the item from 100 to 200 and a text 40 wide, the pen starts at 130. A
  // text wider than the item starts to its left.
  tbx_move_pen_to(static_cast<int16_t>(r.left + (r.right - r.left - width) / 2), static_cast<int16_t>(r.bottom - 2));
  tbx_draw_pstr(text);
  tbx_set_text_font(0);
  tbx_set_text_size(12);
}

void close_dialog() {
  DialogState& s = st();
  // The preview only borrowed the canvas: it is forgotten, not released.
  huespeak_preview().SetPicture(nullptr);
  dispose_list_scroll_bars();
  // Has to come before the dialog is freed, because the popups are looked up through it.
  dispose_dialog_popups(s.dialog);
  tbx_free_dialog(s.dialog);
  // From here on huespeak_dialog_window() gives none, which sends compiler messages to alerts.
  s.dialog = nullptr;
  empty_huespeak_word_lists();
}

// Preview, and with apply the pass into the pictures too; false when the user stopped it (the
// dialog then closes as Cancel does).
bool try_sentence(bool apply) {
  set_cursor_by_id(kBusyCursor, 0);
  const HuespeakClause* program = nullptr;
  int16_t count = 0;
  // The messages are already drawn under the words, so the dialog simply stays open for the user
  // to correct the sentence.
  if (!compile_huespeak_sentence(huespeak_sentence(), &program, &count)) {
    set_cursor_by_id(kDefaultCursorId, 0);
    return true;
  }
  // Filed once the sentence compiles, for Preview as well as Apply, and without comparing it to
  // the last entry, so repeated use fills several slots.
  push_huespeak_history();
  // An abort left over from earlier would otherwise be taken as stopping this run.
  clear_user_abort();
  canvas* c = current_canvas;
  HuespeakRun run;
  // Only Apply changes pixels, so only Apply opens an undo step.
  if (!c || !begin_huespeak_run(c, &run, apply)) {
    set_cursor_by_id(kDefaultCursorId, 0);
    return true;
  }
  CHuespeakPreviewCtrl& preview = huespeak_preview();
  // Built when there is none yet and then kept, so later previews in the same map do not start
  // from the canvas again here.
  if (!preview.preview_map) {
    // The map starts as the canvas, so that what the sentence leaves alone shows as it is.
    preview.preview_map = new_pixmap32(c->height, c->width);
    if (preview.preview_map) {
      auto* pixels = static_cast<uint32_t*>((*preview.preview_map)->baseAddr);
      for (int16_t y = 0; y < c->height; ++y)
        c->plane_database(plane_colour)->pb_get(y, 0, c->width, pixels + static_cast<size_t>(y) * c->width);
      // Clears the top byte of each pixel, leaving the three colour bytes.
      for (size_t i = 0; i < static_cast<size_t>(c->height) * static_cast<size_t>(c->width); ++i) pixels[i] &= 0x00FFFFFFu;
    }
  }
  preview.target = run.target;
  preview.has_underneath = run.has_underneath;
  preview.underneath = run.underneath;
  // Borrowed from the compiler's buffer: the next compilation overwrites it, so the preview must
  // be given the program anew each time.
  preview.program = program;
  preview.clause_count = count;
  preview.RenderPreview();
  // The port is set again before drawing, so that the preview lands in this dialog.
  tbx_set_current_port(&st().dialog->port);
  preview.Draw();
  // Drawn again with the next update as well, which is what reaches the screen on every backend.
  const ShortRect shown = st().bounds[kHuespeakPreviewItem];
  tbx_request_redraw_rect(&shown);
  if (user_abort_requested) {
    // The run was begun with an undo step for Apply, so it is finished even though the pictures
    // were not processed.
    if (apply) finish_huespeak_run(run);
    clear_user_abort();
    return false;
  }
  if (apply) {
    apply_huespeak_program(&run.target, run.has_underneath ? &run.underneath : nullptr, program, count);
    // Finished before the abort is looked at, so that a pass stopped halfway closes its run as
    // well.
    finish_huespeak_run(run);
    if (user_abort_requested) {
      clear_user_abort();
      return false;
    }
  }
  set_cursor_by_id(kDefaultCursorId, 0);
  return true;
}

// One turn of the dialog's loop: the item hit, 0 for none, Cancel when the dispatcher ends the
// modal state.
int16_t next_item(TbxDialogPtr d) {
  TbxEventRecord event{};
  get_next_event(kTbxEveryEvent, &event);
  int16_t item = 0;
  // System, update and idle events, and those meant for other windows, go to the main dispatcher
  // and not to the dialog.
  const bool elsewhere = event.what == kTbxOsEvent || event.what == kTbxUpdateEvent || event.what == kTbxNullEvent ||
                         !tbx_event_is_for_dialog(&event);
  if (!elsewhere) {
    // The general key filter goes first, then the Huespeak filter, and the toolbox handles what
    // both leave. An event taken by an earlier one does not reach the next.
    if (dialog_key_filter(&event, d, &item) && item) return item;
    if (huespeak_dialog_filter(d, &event, &item)) return item;
    TbxDialogPtr which = nullptr;
    if (tbx_dialog_handle_event(&event, &which, &item) && which == d) return item;
    return 0;
  }
  return dispatch_event(&event, d, 0, nullptr) ? 0 : kHuespeakCancelItem;
}

void end_sentence() {
  ListHead& sentence = huespeak_sentence();
  ensure_word_list(sentence);
  // Keeps a second end word from being added. An empty sentence gets one, so it consists of that
  // word alone.
  if (!list_head_empty(sentence) && word_of(sentence.prev)->code == kHuespeakEndCode) return;
  if (HuespeakWord* end = new_huespeak_word(1, kHuespeakEndCode, 0, nullptr)) append_word(sentence, end);
}

}  // namespace

TbxDialogPtr huespeak_dialog_window() { return st().dialog; }

ShortRect huespeak_item_bounds(int16_t item) {
  // Item numbers outside the table give an empty rectangle. The rectangles are not cleared on
  // closing.
  return item >= 1 && item <= kHuespeakLastItem ? st().bounds[item] : ShortRect{};
}

const HuespeakHistoryState& huespeak_history_state() { return st().positions; }

ListHead& huespeak_history_slot(int slot) {
  // An out-of-range slot is clamped to the nearest one. The list head is prepared on access, so
  // callers can walk a slot that was never filled.
  ListHead& head = st().history[std::clamp(slot, 0, kHuespeakHistorySlots - 1)];
  ensure_word_list(head);
  return head;
}

void clear_huespeak_history() {
  for (int i = 0; i < kHuespeakHistorySlots; ++i) free_words(huespeak_history_slot(i));
  st().positions = HuespeakHistoryState{};
}

// Derives the browsing positions from next and count. With next 3 and count 3, newest is 2 and
// oldest 0; with next 2 and count 8, oldest comes to -6 and wraps to 2. Filing a sentence does not
// move these positions; they hold until this runs again.
void reset_huespeak_history_positions() {
  HuespeakHistoryState& h = st().positions;
  // Adding the slot count before the remainder keeps next 0 from giving -1; it gives 7.
  h.newest = static_cast<int16_t>((h.next + kHuespeakHistorySlots - 1) % kHuespeakHistorySlots);
  h.oldest = static_cast<int16_t>(h.next - h.count);
  if (h.oldest < 0) h.oldest = static_cast<int16_t>(h.oldest + kHuespeakHistorySlots);
  h.browse = h.newest;
}

void push_huespeak_history() {
  ListHead& sentence = huespeak_sentence();
  ensure_word_list(sentence);
  if (list_head_empty(sentence)) return;
  HuespeakHistoryState& h = st().positions;
  const int16_t slot = h.next;
  h.next = static_cast<int16_t>((slot + 1) % kHuespeakHistorySlots);
  // Stops at the number of slots; after that each new sentence replaces the one filed longest ago.
  h.count = static_cast<int16_t>(std::min(h.count + 1, kHuespeakHistorySlots));
  ListHead& into = huespeak_history_slot(slot);
  free_words(into);
  // Clears the marks in the sentence itself before copying, so that the copies are stored
  // unselected.
  for (ListNode* n = sentence.next; n != &sentence; n = n->next) word_of(n)->selected = 0;
  append_word_copies(into, sentence);
}

void recall_history_sentence() {
  HuespeakHistoryState& h = st().positions;
  if (h.count == 0) return;
  ListHead kept;
  list_head_init(kept);
  ListHead& sentence = huespeak_sentence();
  // The current sentence is set aside first, because its list must be empty to receive the
  // recalled one; it then goes into the slot just emptied, so nothing is lost.
  move_words(kept, sentence);
  const int16_t slot = h.browse;
  // Steps one slot back and returns to the newest after the oldest: with oldest 0 and newest 2,
  // successive calls use 2, 1, 0, 2.
  h.browse = h.browse == h.oldest ? h.newest : static_cast<int16_t>((h.browse + kHuespeakHistorySlots - 1) % kHuespeakHistorySlots);
  move_words(sentence, huespeak_history_slot(slot));
  move_words(huespeak_history_slot(slot), kept);
  // Drops the end word, so that words added next continue the sentence instead of standing behind
  // its end.
  if (!list_head_empty(sentence) && word_of(sentence.prev)->code == kHuespeakEndCode)
    free_huespeak_word(word_of(sentence.prev));
  for (ListNode* n = sentence.next; n != &sentence; n = n->next) word_of(n)->selected = 0;
  redraw_sentence_box();
}

void redraw_sentence_box() {
  TbxDialogPtr d = st().dialog;
  if (!d) return;
  tbx_set_current_port(&d->port);
  draw_sentence_box();
}

void draw_huespeak_item(TbxDialogPtr dialog, int16_t item) {
  if (!dialog) return;
  tbx_set_current_port(&dialog->port);
  if (item == kHuespeakSentenceItem) {
    draw_sentence_box();
  } else if (item == kHuespeakPreviewItem) {
    huespeak_preview().Draw();
  } else if (item >= kHuespeakFirstListItem && item < kHuespeakFirstListItem + 3 * 5) {
    // Items 8 to 22 form five groups of three: list, scroll bar, title. Item 15 gives offset 1 in
    // group 2, the third list's scroll bar.
    const int16_t offset = static_cast<int16_t>((item - kHuespeakFirstListItem) % 3);
    if (offset == 0) draw_word_list(item);
    else if (offset == 1) {
      draw_list_scroll_bar((item - kHuespeakFirstListItem) / 3);
    } else {
      draw_title(item, kTitleTexts[(item - kHuespeakFirstListItem) / 3]);
    }
  } else if (item == kHuespeakTitleItem) {
    draw_title(item, kTitleTexts[5]);
  }
}

bool run_huespeak_dialog() {
  DialogState& s = st();
  // Each opening starts with an empty sentence; earlier ones come back through the history.
  free_words(huespeak_sentence());
  reset_huespeak_history_positions();
  TbxDialogPtr d = new_dialog_centered(kHuespeakDialog, nullptr, kTbxInFront);
  if (!d) return false;
  s.dialog = d;
  // Read before the window is shown, since the drawing callbacks take their rectangles from this
  // table.
  for (int16_t item = 1; item <= kHuespeakLastItem; ++item) get_dialog_item(d, item, nullptr, nullptr, &s.bounds[item]);
  clear_dialog_popups(d);
  // Covers the sentence box and the five list groups, up to the last list's title.
  for (int16_t item = kHuespeakSentenceItem; item <= 22; ++item) install_user_item_proc(d, item, draw_huespeak_item);
  install_user_item_proc(d, kHuespeakTitleItem, draw_huespeak_item);
  install_user_item_proc(d, kHuespeakPreviewItem, draw_huespeak_item);
  set_cursor_by_id(kDefaultCursorId, 0);
  // The lists need their words before the window appears and its items are drawn.
  build_huespeak_vocabulary();
  tbx_show_window(d);
  draw_default_button_ring(d);
  CHuespeakPreviewCtrl& preview = huespeak_preview();
  preview.SetDialogItem(d, kHuespeakPreviewItem);
  if (current_canvas) preview.SetPicture(current_canvas);
  for (;;) {
    switch (next_item(d)) {
      case kHuespeakOkItem:
        // The end word is added before closing, while Cancel leaves the sentence without one.
        end_sentence();
        close_dialog();
        return true;
      case kHuespeakCancelItem:
        close_dialog();
        return false;
      case kHuespeakGlossaryItem:
        if (const HuespeakWord* w = selected_list_word()) {
          show_huespeak_glossary(*w);
          // The glossary was a window of its own, so the port is set back before the button ring
          // is drawn.
          tbx_set_current_port(&d->port);
          draw_default_button_ring(d);
        }
        break;
      case kHuespeakSaveItem:
        save_huespeak_sentence();
        break;
      case kHuespeakLoadItem:
        choose_saved_sentence();
        break;
      case kHuespeakPreviewButtonItem:
        if (!try_sentence(false)) {
          close_dialog();
          return false;
        }
        break;
      case kHuespeakApplyItem:
        if (!try_sentence(true)) {
          close_dialog();
          return false;
        }
        break;
      default:
        break;
    }
  }
}

void show_huespeak_glossary(const HuespeakWord& w) {
  // Variables, numbers and the end word have no entry of their own: the texts start empty and
  // Next goes to the first entry.
  int16_t entry = huespeak_glossary_entry(w);
  TbxDialogPtr g = new_dialog_centered(kHuespeakGlossaryDialog, nullptr, kTbxInFront);
  if (!g) return;
  auto fill = [&] {
    for (int i = 0; i < 3; ++i) {
      unsigned char text[256] = {};
      get_indexed_pstring(text, kGlossaryTextLists[i], entry);
      tbx_set_item_text(dialog_item_handle(g, static_cast<int16_t>(2 + i)), text);
    }
  };
  fill();
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(g);
  draw_default_button_ring(g);
  disable_main_menus(true);
  // Ends on OK, when the modal session ends, or when the dispatcher refuses to go on. All three
  // reach the cleanup below, which must switch the menus back on.
  for (bool open = true; open && !modal_session_ends();) {
    TbxEventRecord event{};
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    if (event.what == kTbxOsEvent || event.what == kTbxUpdateEvent || !tbx_event_is_for_dialog(&event)) {
      if (!dispatch_event(&event, g, 0, nullptr)) break;
      continue;
    }
    // When the key filter gives no item, the toolbox has a try; a hit in another dialog is
    // ignored.
    if (!dialog_key_filter(&event, g, &item) || !item) {
      TbxDialogPtr which = nullptr;
      if (!tbx_dialog_handle_event(&event, &which, &item) || which != g) continue;
    }
    switch (item) {
      case kGlossaryOk: open = false; break;
      case kGlossaryPrevious:
        // Stops at entry 1, also when starting from 0. Next stops at the last entry, so browsing
        // does not wrap.
        entry = static_cast<int16_t>(std::max(entry - 1, 1));
        fill();
        break;
      case kGlossaryNext:
        entry = static_cast<int16_t>(std::min<int>(entry + 1, kHuespeakGlossaryEntries));
        fill();
        break;
      default: break;
    }
  }
  tbx_free_dialog(g);
  disable_main_menus(false);
}
