/*
 * Moves recorded strokes between the strokes file, the Strokes menu and the one stored stroke in
 * memory. Loading goes from the item's text through the reverse lookup to a resource name, then to
 * the resource and into stored_stroke; saving packs stored_stroke into a handle and files it under
 * the translated name. The menu and the lookup are refilled together by rebuild_strokes_menu, so a
 * displayed name has to be translated before the next rebuild clears the lookup. Resource calls
 * work on the current file, which is why StrokesFileScope surrounds them.
 */
#include "brushes/strokes/stroke_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/text/pstring_helpers.h"
#include "app/text/reverse_lookup.h"
#include "app/text/string_lists.h"
#include "brushes/auto_painting_palette.h"
#include "brushes/brush_library_faults.h"
#include "commands/menu_conditions.h"
#include "commands/menu_table.h"
#include "content/strokes_file.h"
#include "document/tree/document_changes.h"
#include "Framework/CStringSubstitution.h"
#include "paint/stroke_loop.h"
#include "prefs/name_dialog.h"
#include "tbx_alert.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_text.h"

// Number of the menu item that carries the check mark, counted from 1; 0 stands for no mark.
int16_t checked_stroke_item = 0;
unsigned char stroke_name[256] = {};

namespace {

// save_stroke copies the samples as one block, so a BrushSavePnt has to take exactly this many
// bytes in memory.
constexpr int32_t kSampleBytes = 32;
constexpr int32_t kLegacySampleBytes = 28;
constexpr int16_t kMessagesList = 1;
constexpr int16_t kStrokeNameText = 6;
constexpr int16_t kDeleteTextList = 33;
constexpr int16_t kDeleteTextItem = 6;

// Makes the strokes file current for its lifetime.
class StrokesFileScope {
 public:
  // Members are set in declaration order, so the current file is noted before
  // strokes_resource_file() is called and a selection changed by that call is undone too.
  StrokesFileScope() : saved_(tbx_selected_resource_file()), file_(strokes_resource_file()) {
    if (file_ != -1) tbx_select_resource_file(file_);
  }
  ~StrokesFileScope() {
    if (saved_ != -1) tbx_select_resource_file(saved_);
  }
  // Has to be tested before any call on the current file: when the strokes file did not open, the
  // caller's file is still current and would be read or changed instead.
  bool open() const { return file_ != -1; }
  int16_t file() const { return file_; }

 private:
  int16_t saved_;
  int16_t file_;
};

// The stored name of a displayed one.
void stored_name_of(const unsigned char* displayed, unsigned char* stored) {
  stroke_name_lookup().Translate(displayed, stored);
}

}  // namespace

TbxMenuHandle strokes_menu() { return menu_item_ref_by_name(kStrokesMenuName).menu; }

CReverseLookup& stroke_name_lookup() {
  static CReverseLookup lookup;
  return lookup;
}

// Null arguments or a handle under 2 bytes leave both the count and the buffer as they were.
void load_stroke_points(TbxHandle stroke, int16_t* count, BrushSavePnt* buffer, int32_t capacity) {
  if (!stroke || !*stroke || !count || !buffer) return;
  const int32_t size = tbx_get_handle_size(stroke);
  if (size < 2) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*stroke);
  uint16_t n = 0;
  std::memcpy(&n, bytes, 2);
  // The size tells the two forms apart. With a count of 10, 322 bytes mean 32-byte samples;
  // another size, such as 282, is read as the 28-byte form.
  const int32_t sample = size == 2 + kSampleBytes * int32_t{n} ? kSampleBytes : kLegacySampleBytes;
  // No more samples than the buffer holds, and none past the resource's end.
  const int32_t held = std::min({int32_t{n}, capacity, (size - 2) / sample});
  // A 100-byte resource that claims 10 samples gives min(10, capacity, 98 / 28), so at most 3 are
  // read.
  for (int32_t i = 0; i < held; ++i) {
    // Zeroed for each sample, because a legacy one fills just the first 28 bytes.
    BrushSavePnt p{};
    std::memcpy(&p, bytes + 2 + i * sample, static_cast<size_t>(sample));
    buffer[i] = p;
  }
  *count = static_cast<int16_t>(held);
}

TbxMenuHandle rebuild_strokes_menu() {
  TbxMenuHandle menu = strokes_menu();
  if (!menu) return nullptr;
  // Deleting from the end keeps the numbers of the items still to go unchanged.
  for (int16_t n = tbx_count_menu_items(menu); n > 0; --n) tbx_delete_menu_item(menu, n);
  {
    StrokesFileScope scope;
    stroke_name_lookup().Clear();
    const int16_t count = scope.open() ? tbx_count_current_file_resources(kStrokeType) : 0;
    for (int16_t i = 1; i <= count; ++i) {
      prep_desired_memory();
      TbxHandle stroke = tbx_find_resource_by_index_in_current_file(kStrokeType, i);
      // Stopping here, not skipping, keeps menu item i the stroke with resource index i.
      if (!stroke) break;
      PStr255 name = {};
      tbx_read_resource_info(stroke, nullptr, nullptr, name);
      tbx_release_resource_memory(stroke);
      PStr255 shown = {};
      // Fills in the displayed text and notes it with the stored name in the lookup that
      // stored_name_of reads.
      CStringSubstitution::Instance()->SubstituteAndRemember(name, shown, stroke_name_lookup());
      tbx_append_literal_menu_item(menu, shown);
    }
  }
  sync_auto_paint_stroke_menu();
  return menu;
}

// Replaces the stored stroke; a file that does not open or a name that is not found leaves the old
// one in place.
void load_stroke_by_name(const unsigned char* displayed) {
  PStr255 stored = {};
  stored_name_of(displayed, stored);
  StrokesFileScope scope;
  if (!scope.open()) return;
  TbxHandle stroke = tbx_find_named_resource_in_current_file(kStrokeType, stored);
  if (!stroke) return;
  tbx_load_resource_data(stroke);
  if (stored_stroke.points) load_stroke_points(stroke, &stored_stroke.count, stored_stroke.points, kStoredStrokeCapacity);
  tbx_release_resource_memory(stroke);
}

// Without mark the stroke is just loaded, the check mark stays and the result is 0; with it the
// item becomes the checked one and is returned.
int16_t select_stroke_menu_item(int16_t item, bool mark) {
  TbxMenuHandle menu = strokes_menu();
  if (menu) {
    PStr255 text = {};
    tbx_get_menu_item_text(menu, item, text);
    load_stroke_by_name(text);
  }
  if (!mark) return 0;
  update_menu_state();
  if (menu) {
    // The old mark goes first, so choosing the checked item again leaves it checked.
    if (checked_stroke_item != 0) tbx_check_menu_item(menu, checked_stroke_item, false);
    tbx_check_menu_item(menu, item, true);
  }
  checked_stroke_item = item;
  return item;
}

// Returns 2 when the alert is answered with 2, otherwise 1 once the menu was rebuilt, or 0 when
// there is no menu.
int16_t delete_stroke(TbxMenuHandle menu, int16_t item) {
  PStr255 text = {};
  if (menu) tbx_get_menu_item_text(menu, item, text);
  PStr255 format = {};
  get_indexed_pstring(format, kDeleteTextList, kDeleteTextItem);
  char c_format[256], shown_text[512];
  tbx_pstr_to_cstr(format, c_format);
  std::string f(c_format);
  // The name is put in by hand, so other percent signs in the text stay plain characters. A text
  // without %s is shown as it is.
  const size_t at = f.find("%s");
  // The longest result is 255 - 2 + 255 = 508 characters, which fits with its terminator.
  std::snprintf(shown_text, sizeof shown_text, "%s",
                (at == std::string::npos ? f : f.replace(at, 2, std::string(reinterpret_cast<const char*>(text + 1), text[0])))
                    .c_str());
  PStr255 shown = {};
  tbx_cstr_to_pstr(shown_text, shown);
  tbx_set_alert_params(shown, nullptr, nullptr, nullptr);
  if (show_alert(kDeleteStrokeAlert) == 2) return 2;
  PStr255 stored = {};
  stored_name_of(text, stored);
  {
    StrokesFileScope scope;
    if (scope.open()) {
      const bool loading = tbx_resource_loading();
      // Finding the stroke needs its handle, not its samples, so loading is off for the search and
      // then put back as it was.
      tbx_set_resource_loading(0);
      TbxHandle stroke = tbx_find_named_resource_in_current_file(kStrokeType, stored);
      tbx_set_resource_loading(loading ? 1 : 0);
      if (stroke) {
        tbx_detach_resource(stroke);
        tbx_free_handle(stroke);
        tbx_flush_resource_file(scope.file());
      }
    }
  }
  return rebuild_strokes_menu() ? 1 : 0;
}

void save_stroke() {
  const int16_t n = stored_stroke.count;
  if (n < 1 || !stored_stroke.points) return;
  // Ten samples make 322 bytes, the exact size by which load_stroke_points recognises the 32-byte
  // form.
  const int32_t bytes = 2 + kSampleBytes * n;
  if (!brush_library_faults().memory_prep(static_cast<uint64_t>(bytes))) return;
  TbxHandle stroke = tbx_alloc_handle(bytes);
  if (!stroke) return;
  const uint16_t count = static_cast<uint16_t>(n);
  std::memcpy(*stroke, &count, 2);
  std::memcpy(*stroke + 2, stored_stroke.points, static_cast<size_t>(kSampleBytes) * n);
  // The handle is already filled here, so a lack of memory ends the save before a name is asked
  // for. Cancelling also goes on to the check mark below.
  if (!ask_preset_name(kSaveStrokeDialog, stroke_name)) {
    tbx_free_handle(stroke);
    rebuild_strokes_menu();
  } else {
    PStr255 stored = {};
    stored_name_of(stroke_name, stored);
    {
      StrokesFileScope scope;
      if (scope.open()) {
        // Taken while a stroke of the same name is still in the file, so a replacement gets a new
        // id.
        const int16_t id = tbx_unused_resource_id_in_current_file(kStrokeType);
        const bool loading = tbx_resource_loading();
        tbx_set_resource_loading(0);
        TbxHandle old = tbx_find_named_resource_in_current_file(kStrokeType, stored);
        tbx_set_resource_loading(loading ? 1 : 0);
        bool add = true;
        if (old) {
          tbx_set_alert_params(stroke_name, nullptr, nullptr, nullptr);
          if (show_alert(kReplaceStrokeAlert) == 2) {
            tbx_release_resource_memory(old);
            add = false;
          } else {
            tbx_detach_resource(old);
            tbx_free_handle(old);
          }
        }
        if (add) {
          tbx_add_resource_to_file(stroke, kStrokeType, id, stored);
          if (tbx_last_resource_result() == 0) {
            tbx_mark_resource_changed(stroke);
            tbx_save_resource(stroke);
            // The stroke stays in the file; the handle is ours to free.
            tbx_take_over_resource(stroke);
          }
          tbx_flush_resource_file(scope.file());
        }
      }
    }
    // The handle is ours on each path to this line: the file was not open, replacing was refused,
    // adding failed, or it was taken over again.
    tbx_free_handle(stroke);
    rebuild_strokes_menu();
  }
  // The check mark goes to the item of the name as typed.
  TbxMenuHandle menu = strokes_menu();
  StrokesFileScope scope;
  // Cleared before the early return, so no item counts as checked when the menu or the file is
  // missing.
  checked_stroke_item = 0;
  if (!menu || !scope.open()) return;
  const int16_t items = tbx_count_current_file_resources(kStrokeType);
  for (int16_t i = 1; i <= items; ++i) {
    PStr255 text = {};
    tbx_get_menu_item_text(menu, i, text);
    const bool same = pstring_equal(text, stroke_name);
    tbx_check_menu_item(menu, i, same);
    if (same) checked_stroke_item = i;
  }
}

void toggle_use_stroke_data() {
  stroke_state.use_stroke_data = stroke_state.use_stroke_data ? 0 : 1;
  set_menu_condition(kUseStrokeDataCondition, stroke_state.use_stroke_data);
}

void init_strokes_menu() {
  rebuild_strokes_menu();
  get_indexed_pstring(stroke_name, kMessagesList, kStrokeNameText);
}
