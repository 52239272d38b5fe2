/*
 * Keeps sentences as named resources in the strokes content file and brings them back into the
 * shared sentence list. Words are packed into fixed-size records, written under a name typed in a
 * modal dialog, and later listed, chosen and unpacked. File access goes through a scope object
 * that switches the current resource file and then restores it. The load dialog shares its list
 * with a drawing procedure, and its shown names with a reverse lookup, through function-level
 * statics, so the names must be listed before a chosen one can be translated back.
 */
#include "color/huespeak/huespeak_saved.h"

#include <algorithm>
#include <cstring>

#include "Framework/CStringSubstitution.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/reverse_lookup.h"
#include "app/text/string_lists.h"
#include "color/huespeak/huespeak_dialog.h"
#include "color/huespeak/huespeak_words.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "content/strokes_file.h"
#include "tbx_alert.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_event.h"
#include "tbx_list.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxFileRef.h"

namespace {

constexpr int16_t kUntitledItem = 6;
constexpr int16_t kNoDialogMessage = 217;
enum : int16_t { kSaveItem = 1, kCancelItem = 2, kNameItem = 3 };
enum : int16_t { kLoadItem = 1, kCloseItem = 3, kListItem = 4 };
// This cap also keeps the stored count well inside a signed 16-bit value; the reader rejects a
// negative count.
constexpr int32_t kMaxSavedWords = 4096;

// Maps the names shown in the load dialog back to those stored in the file. Each listing clears
// and refills it, so it matches the latest listing only.
CReverseLookup& shown_names() {
  static CReverseLookup lookup;
  return lookup;
}

// Saved numbers are big-endian whatever the host's byte order: 0x1234 is stored as 0x12, 0x34.
void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v >> 8);
  out[at + 1] = static_cast<uint8_t>(v);
}
// The cast restores the sign, so bytes 0xFF, 0xFF read back as -1.
int16_t get16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

// Makes the strokes content file current for its lifetime.
class SentenceFileScope {
 public:
  // Members are initialised in declaration order, so the current file is recorded before the
  // strokes file is asked for.
  SentenceFileScope() : saved_(tbx_selected_resource_file()), file_(strokes_resource_file()) {
    if (file_ != -1) tbx_select_resource_file(file_);
  }
  ~SentenceFileScope() {
    if (saved_ != -1) tbx_select_resource_file(saved_);
  }
  // A copy would select the saved file a second time when it was destroyed, possibly in the middle
  // of another scope.
  SentenceFileScope(const SentenceFileScope&) = delete;
  SentenceFileScope& operator=(const SentenceFileScope&) = delete;
  bool open() const { return file_ != -1; }
  int16_t file() const { return file_; }

 private:
  int16_t saved_;
  int16_t file_;
};

// Searches the current resource file alone, so a SentenceFileScope must be open around the call.
TbxHandle find_in_file(const unsigned char* name) {
  const bool loading = tbx_resource_loading();
  TbxHandle h = tbx_find_named_resource_in_current_file(kHuespeakSentenceType, name);
  tbx_set_resource_loading(loading ? 1 : 0);
  return h;
}

// Characters compared as signed bytes, a prefix first.
bool comes_after(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Signed comparison puts bytes from 0x80 up before ASCII: 0x8E counts as -114 and sorts ahead
    // of 'A' at 65.
    const auto x = static_cast<signed char>(a[i]), y = static_cast<signed char>(b[i]);
    if (x != y) return x > y;
  }
  return a.size() > b.size();
}

// The load dialog's list, for the drawing procedure of its item.
TbxListHandle& shown_list() {
  static TbxListHandle list = nullptr;
  return list;
}

void draw_name_list(TbxDialogPtr d, int16_t item) {
  TbxListHandle list = shown_list();
  // The list is null if it could not be created and again once the dialog is closing.
  if (!list) return;
  tbx_set_current_port(&d->port);
  ShortRect r = dialog_item_rect(d, item);
  // The frame lies one pixel outside the item on each side, so it does not cover the cells.
  r = ShortRect{static_cast<int16_t>(r.top - 1), static_cast<int16_t>(r.left - 1), static_cast<int16_t>(r.bottom + 1),
                static_cast<int16_t>(r.right + 1)};
  tbx_frame_rect(&r);
  tbx_list_update(nullptr, list);
}

// Handles one event and returns; the caller loops until an item is set. False means the dispatcher
// wants the dialog ended, which the caller treats as Cancel.
bool run_modal(TbxDialogPtr d, int16_t* item) {
  TbxEventRecord event{};
  get_next_event(kTbxEveryEvent, &event);
  *item = 0;
  // System and update events, and those for other windows, go to the main dispatcher, so the rest
  // of the program keeps responding while the dialog is up.
  if (event.what == kTbxOsEvent || event.what == kTbxUpdateEvent || !tbx_event_is_for_dialog(&event))
    return dispatch_event(&event, d, 0, nullptr);
  if (dialog_key_filter(&event, d, item) && *item) return true;
  TbxDialogPtr which = nullptr;
  if (!tbx_dialog_handle_event(&event, &which, item) || which != d) *item = 0;
  return true;
}

}  // namespace

// The layout is a 2-byte word count followed by records of kSavedWordBytes each. Within a record
// the selection is at 8, the list at 9, the code at 10, the value at 12 and the length-prefixed
// text at 14; the first 8 bytes stay zero.
std::vector<uint8_t> saved_sentence_bytes(ListHead& sentence) {
  const int32_t n = std::min(word_count(sentence), kMaxSavedWords);
  std::vector<uint8_t> out(static_cast<size_t>(2 + kSavedWordBytes * n), 0);
  put16(out, 0, static_cast<uint16_t>(n));
  size_t at = 2;
  int32_t k = 0;
  // The list is circular, so reaching the head again ends it; the k < n test keeps a capped
  // sentence inside the buffer.
  for (ListNode* p = sentence.next; p != &sentence && k < n; p = p->next, ++k, at += kSavedWordBytes) {
    const HuespeakWord& w = *word_of(p);
    out[at + 8] = w.selected;
    out[at + 9] = w.list;
    put16(out, at + 10, static_cast<uint16_t>(w.code));
    put16(out, at + 12, static_cast<uint16_t>(w.value));
    // The extra 1 is the length byte in front of the characters.
    std::memcpy(&out[at + 14], w.text, static_cast<size_t>(std::min<int>(w.text[0], kHuespeakWordTextMax) + 1));
  }
  return out;
}

// Appends to the list rather than replacing it. On false, words already read stay there, so a
// caller wanting a fresh sentence empties the list first.
bool words_of_saved_sentence(const uint8_t* bytes, int32_t size, ListHead& into) {
  ensure_word_list(into);
  if (!bytes || size < 2) return false;
  const int16_t n = get16(bytes);
  if (n < 0) return false;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t at = 2 + k * kSavedWordBytes;
    // The whole record is checked against the size before any of it is read, so a truncated
    // resource stops here.
    if (at + kSavedWordBytes > size) return false;
    const uint8_t* w = bytes + at;
    unsigned char text[kHuespeakWordTextMax + 1] = {};
    // The length byte comes from the file, so it is limited again before it sizes the copy.
    text[0] = static_cast<unsigned char>(std::min<int>(w[14], kHuespeakWordTextMax));
    std::memcpy(text + 1, w + 15, text[0]);
    // A list number out of range is kept in range; an unknown code is skipped by the compiler.
    HuespeakWord* word = new_huespeak_word(std::min<int16_t>(w[9], 4), get16(w + 10), get16(w + 12), text);
    if (!word) return false;
    append_word(into, word);
  }
  return true;
}

// Stores without asking about an existing sentence of the same name; the save dialog puts that
// question beforehand.
bool write_saved_sentence(const unsigned char* name, ListHead& sentence) {
  SentenceFileScope scope;
  if (!scope.open()) return false;
  if (TbxHandle old = find_in_file(name)) {
    tbx_detach_resource(old);
    tbx_free_handle(old);
  }
  const std::vector<uint8_t> bytes = saved_sentence_bytes(sentence);
  TbxHandle h = tbx_alloc_handle(static_cast<int32_t>(bytes.size()));
  if (!h) return false;
  std::memcpy(*h, bytes.data(), bytes.size());
  // Any unused id will do, because sentences are looked up by name.
  tbx_add_resource_to_file(h, kHuespeakSentenceType, tbx_unused_resource_id_in_current_file(kHuespeakSentenceType), name);
  const bool added = tbx_last_resource_result() == 0;
  // The data is saved before the handle is taken over from the resource file, since after that it
  // is plain memory that the free below can dispose of.
  if (added) {
    tbx_mark_resource_changed(h);
    tbx_save_resource(h);
    tbx_take_over_resource(h);
  }
  tbx_free_handle(h);
  tbx_flush_resource_file(scope.file());
  // The content file's disk is flushed too, so that a saved sentence survives a crash.
  TbxFileRef folder{};
  ContentsManager::Instance()->GetFolderRef(&folder, kUserContentFolder);
  flush_volume_of_file_ref(&folder);
  return added;
}

// False covers a cancelled dialog, an empty name and a declined replacement as well as a failed
// write.
bool save_huespeak_sentence() {
  TbxDialogPtr d = new_dialog_centered(kSaveSentenceDialog, nullptr, kTbxInFront);
  if (!d) return false;
  unsigned char name[256] = {};
  get_indexed_pstring(name, kErrorMessageList, kUntitledItem);
  tbx_set_item_text(dialog_item_handle(d, kNameItem), name);
  // The whole proposed name is selected, so typing replaces it.
  tbx_select_item_text(d, kNameItem, 0, 32767);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  int16_t item = 0;
  while (item != kSaveItem && item != kCancelItem)
    if (!run_modal(d, &item)) item = kCancelItem;
  // The text must be fetched before the dialog that holds it is freed.
  if (item == kSaveItem) tbx_get_item_text(dialog_item_handle(d, kNameItem), name);
  tbx_free_dialog(d);
  disable_main_menus(false);
  if (item != kSaveItem || name[0] == 0) return false;
  {
    // This scope closes before write_saved_sentence opens its own, so each restores the file that
    // was current before it.
    SentenceFileScope scope;
    if (!scope.open()) return false;
    if (TbxHandle old = find_in_file(name)) {
      // The handle only served to show that the name is taken, so its memory is released before
      // the question is asked.
      tbx_release_resource_memory(old);
      tbx_set_alert_params(name, nullptr, nullptr, nullptr);
      if (show_alert_style2(kReplaceSentenceAlert) == 2) return false;
    }
  }
  return write_saved_sentence(name, huespeak_sentence());
}

std::vector<std::vector<unsigned char>> saved_sentence_names() {
  std::vector<std::vector<unsigned char>> names;
  SentenceFileScope scope;
  if (!scope.open()) return names;
  shown_names().Clear();
  const int16_t count = tbx_count_current_file_resources(kHuespeakSentenceType);
  // With loading off, the walk reads names without bringing in each sentence's data. It is
  // switched on again after the loop.
  tbx_set_resource_loading(0);
  // Resource indices start at 1, hence the inclusive upper bound.
  for (int16_t i = 1; i <= count; ++i) {
    TbxHandle h = tbx_find_resource_by_index_in_current_file(kHuespeakSentenceType, i);
    if (!h) continue;
    unsigned char stored[256] = {}, shown[256] = {};
    int16_t id = 0;
    uint32_t type = 0;
    tbx_read_resource_info(h, &id, &type, stored);
    CStringSubstitution* substitution = CStringSubstitution::Instance();
    // If no substitution applies, the stored name is shown as it is and needs no entry in the
    // lookup.
    if (!substitution || !substitution->SubstituteAndRemember(stored, shown, shown_names()))
      std::memcpy(shown, stored, static_cast<size_t>(stored[0]) + 1);
    names.emplace_back(shown + 1, shown + 1 + shown[0]);
  }
  tbx_set_resource_loading(1);
  // The swapped arguments turn "b comes after a" into the strict ascending order std::sort needs.
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return comes_after(b, a); });
  return names;
}

// Expects the stored name, not the shown one. A name that is not found leaves the current sentence
// untouched.
void load_saved_sentence(const unsigned char* name) {
  std::vector<uint8_t> bytes;
  {
    SentenceFileScope scope;
    if (!scope.open()) return;
    TbxHandle h = tbx_find_named_resource_in_current_file(kHuespeakSentenceType, name);
    if (!h) return;
    tbx_load_resource_data(h);
    // The bytes are copied out because the resource's memory is released before they are unpacked.
    if (*h) bytes.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + tbx_get_handle_size(h));
    tbx_release_resource_memory(h);
  }
  ListHead& sentence = huespeak_sentence();
  // The history entry is made while the old words still exist; the next line frees them.
  push_huespeak_history();
  free_words(sentence);
  reset_huespeak_history_positions();
  // A truncated resource still yields the words that precede the break, and an empty one leaves an
  // empty sentence.
  words_of_saved_sentence(bytes.data(), static_cast<int32_t>(bytes.size()), sentence);
  for (ListNode* n = sentence.next; n != &sentence; n = n->next) word_of(n)->selected = 0;
  redraw_sentence_box();
}

void choose_saved_sentence() {
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxDialogPtr d = new_dialog_centered(kLoadSentenceDialog, nullptr, kTbxInFront);
  if (!d) {
    error_alert(kNoDialogMessage);
    return;
  }
  ShortRect area = dialog_item_rect(d, kListItem);
  // The 15 pixels on the right leave room for the vertical scroll bar, which lies outside the cell
  // area.
  area.right = static_cast<int16_t>(area.right - 15);
  const std::vector<std::vector<unsigned char>> names = saved_sentence_names();
  // The list starts with no rows and one column; a row per name is added below.
  const ShortRect data{0, 0, 0, 1};
  tbx_list_option(-128);  // one cell at a time
  TbxListHandle list = tbx_list_create(&area, &data, ShortPoint{16, static_cast<int16_t>(area.right - area.left)}, 0, d,
                                       true, false, false, true);
  // Published before the window is shown, so that the drawing procedure finds the list at the
  // first update.
  shown_list() = list;
  install_user_item_proc(d, kListItem, draw_name_list);
  if (list) {
    tbx_list_add_rows(static_cast<int16_t>(names.size()), 0, list);
    for (size_t i = 0; i < names.size(); ++i)
      tbx_list_set_cell(names[i].data(), static_cast<int16_t>(names[i].size()), ShortPoint{static_cast<int16_t>(i), 0}, list);
  }
  auto* load = static_cast<TbxControlRecord*>(dialog_item_handle(d, kLoadItem));
  auto* close = static_cast<TbxControlRecord*>(dialog_item_handle(d, kCloseItem));
  // Both buttons stay dimmed until a name is first selected in the loop below.
  tbx_set_control_highlight(load, kTbxHiliteDimmed);
  tbx_set_control_highlight(close, kTbxHiliteDimmed);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  unsigned char chosen[256] = {};
  bool any_selected = false;
  int16_t item = 0;
  for (;;) {
    TbxEventRecord event{};
    get_next_event(kTbxEveryEvent, &event);
    item = 0;
    if (modal_session_ends()) {
      item = kCancelItem;
    } else if (event.what == kTbxOsEvent || event.what == kTbxUpdateEvent || !tbx_event_is_for_dialog(&event)) {
      if (!dispatch_event(&event, d, 0, nullptr)) item = kCancelItem;
    } else if (event.what == kTbxActivateEvent && list) {
      tbx_list_activate(event.modifiers & kTbxActiveFlag, list);
    } else if (event.what == kTbxMouseDown && list) {
      // Mouse positions arrive in global coordinates, while the item rectangle and the list use
      // the dialog's own.
      const ShortPoint at{static_cast<int16_t>(event.where.v - d->port.globalOriginV),
                          static_cast<int16_t>(event.where.h - d->port.globalOriginH)};
      const ShortRect bounds = dialog_item_rect(d, kListItem);
      if (at.h >= bounds.left && at.h < bounds.right && at.v >= bounds.top && at.v < bounds.bottom) {
        // A true result is a double-click, which counts as pressing Load.
        if (tbx_list_click(at, event.modifiers, list)) item = kLoadItem;
      } else {
        TbxDialogPtr which = nullptr;
        if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) item = 0;
      }
    } else if (event.what == kTbxKeyDown) {
      // The low byte of the message is the character: 13 is Return, 3 is Enter and 27 is Escape.
      const auto key = static_cast<uint8_t>(event.message & 0xFF);
      if (key == 13 || key == 3) item = kLoadItem;
      else if (key == 27) item = kCancelItem;
    } else {
      TbxDialogPtr which = nullptr;
      if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) item = 0;
    }
    ShortPoint cell{0, 0};
    // The selection is polled after every event, so it is picked up however it was changed. The
    // chosen name keeps the last selected cell.
    if (list && tbx_list_next_selected(&cell, list)) {
      if (!any_selected) {
        tbx_set_control_highlight(load, kTbxHiliteActive);
        tbx_set_control_highlight(close, kTbxHiliteActive);
        any_selected = true;
      }
      // Room for a length byte and 63 characters; longer cell text is cut to that.
      unsigned char text[64] = {};
      int16_t length = 63;
      tbx_list_get_cell(text + 1, &length, cell, list);
      text[0] = static_cast<unsigned char>(std::clamp<int16_t>(length, 0, 63));
      std::memcpy(chosen, text, static_cast<size_t>(text[0]) + 1);
      // The cell holds the shown name, but loading searches the file by the stored one.
      shown_names().TranslateInPlace(chosen);
    }
    if (item == kCancelItem || item == kCloseItem || (item == kLoadItem && !any_selected && list)) break;
    if (item == kLoadItem) break;
  }
  // Cleared before the list is freed, so a late redraw cannot reach a dead list.
  shown_list() = nullptr;
  if (list) tbx_list_free(list);
  tbx_free_dialog(d);
  disable_main_menus(false);
  // Loading waits until the dialog is gone and the menus are back. Load without a selection also
  // ends the loop, and the second test makes it do nothing.
  if (item == kLoadItem && any_selected) load_saved_sentence(chosen);
}
