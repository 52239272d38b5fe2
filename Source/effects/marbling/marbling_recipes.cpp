// The named marbling recipes: "J5RE" resources of the user's preset file, listed under their
// shown names (stored names may hold substitution markers) for loading or deleting, and saved
// under a name the user gives.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/files/resource_file_scopes.h"
#include "app/files/volumes.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/reverse_lookup.h"
#include "app/text/string_lists.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "effects/marbling/marbling_dialog.h"
#include "Framework/CStringSubstitution.h"
#include "shapes/raster/record_sort.h"
#include "tbx_alert.h"
#include "tbx_draw.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_list.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

constexpr uint32_t kRecipeType = 0x4A355245;  // 'J5RE'
constexpr int16_t kChooseDialog = 203, kNameDialog = 204;
constexpr int16_t kReplaceAlert = 202, kDeleteAlert = 206;
constexpr int16_t kNoDialogMessage = 217;
constexpr int16_t kMessageList = 1, kDefaultNameItem = 6;
// Item 1 is also the confirming button of the name dialog, so saving tests kLoadItem and
// kCancelItem too.
constexpr int16_t kLoadItem = 1, kCancelItem = 2, kDeleteItem = 3, kListItem = 4;
constexpr int16_t kNameItem = 3;
// A recipe is a 4-byte head, holding the pass count and the quality as big-endian words, and then
// 42 bytes for each pass. Two passes take 4 + 84 = 88 bytes.
constexpr int32_t kHeadBytes = 4, kPassBytes = 42;
constexpr int32_t kBusyCursor = 4;

// Links shown names to stored ones. Each listing clears and refills it; loading then translates
// the chosen name back through it, and saving uses whatever pairs the last listing left.
CReverseLookup& recipe_names() {
  static CReverseLookup names;
  return names;
}

BrisalContents& recipe_file() { return ContentsManager::Instance()->Presets(); }

void put_be16(uint8_t* at, int16_t v) {
  at[0] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  at[1] = static_cast<uint8_t>(v);
}
// The result is signed, so the bytes FF FF read as -1; loading has to clamp such a count.
int16_t get_be16(const uint8_t* at) { return static_cast<int16_t>(at[0] << 8 | at[1]); }
// Copies the bits of the float and writes the highest byte first, whatever the byte order of the
// machine: 1.0 is stored as 3F 80 00 00.
void put_be_float(uint8_t* at, float f) {
  uint32_t v = 0;
  std::memcpy(&v, &f, 4);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
float get_be_float(const uint8_t* at) {
  const uint32_t v = static_cast<uint32_t>(at[0]) << 24 | static_cast<uint32_t>(at[1]) << 16 |
                     static_cast<uint32_t>(at[2]) << 8 | at[3];
  float f = 0.0f;
  std::memcpy(&f, &v, 4);
  return f;
}

void flush_recipe_file() {
  // The resource file is flushed before its volume, so that the volume flush covers what the first
  // call wrote.
  tbx_flush_resource_file(recipe_file().GetRefNum());
  flush_volume(recipe_file().GetVolume());
}

// Waits for an item of the dialog; the main dispatcher gets everything else.
int16_t next_dialog_item(TbxDialogPtr dialog, bool (*filter)(TbxDialogPtr, const TbxEventRecord&, int16_t*)) {
  for (;;) {
    TbxEventRecord event{};
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = 0;
    // The caller's filter sees an event before the standard key filter and the dialog itself.
    // Update and system events skip all three and go to the dispatcher.
    if (event.what != kTbxOsEvent && event.what != kTbxUpdateEvent && tbx_event_is_for_dialog(&event)) {
      if (filter && filter(dialog, event, &item)) return item;
      if (dialog_key_filter(&event, dialog, &item)) return item;
      TbxDialogPtr which = nullptr;
      if (tbx_dialog_handle_event(&event, &which, &item) && which == dialog) return item;
      // An event for the dialog that gave no item is finished here, but a null event still goes on
      // to the dispatcher.
      if (event.what != kTbxNullEvent) continue;
    }
    // When the dispatcher returns false the dialog ends as if cancelled, so callers need no
    // separate case for it.
    if (!dispatch_event(&event, dialog, 1, nullptr)) return kCancelItem;
  }
}

// Held statically because the filter and the draw callback receive just the dialog. list is null
// unless the loading dialog is up, and both test it before use.
struct ChooseState {
  TbxListHandle list = nullptr;
  ShortRect area;
};
ChooseState& choose_state() {
  static ChooseState s;
  return s;
}

// Return and Enter load, Escape cancels, a click in the list selects and a double click loads.
bool choose_filter(TbxDialogPtr dialog, const TbxEventRecord& event, int16_t* item) {
  ChooseState& st = choose_state();
  if (event.what == kTbxKeyDown || event.what == kTbxAutoKey) {
    const auto key = static_cast<uint8_t>(event.message & 0xFF);
    if (key == 13 || key == 3) *item = kLoadItem;
    else if (key == 27) *item = kCancelItem;
    else return false;
    return true;
  }
  if (event.what != kTbxMouseDown || !st.list) return false;
  ShortPoint local = event.where;
  // The click arrives in screen coordinates and is converted through the current port, so the
  // dialog's port has to be set first.
  tbx_set_current_port(&dialog->port);
  tbx_screen_to_port_point(&local);
  if (local.v < st.area.top || local.v >= st.area.bottom || local.h < st.area.left || local.h >= st.area.right)
    return false;
  *item = tbx_list_click(local, event.modifiers, st.list) ? kLoadItem : kListItem;
  return true;
}

void draw_recipe_list_item(TbxDialogPtr dialog, int16_t item) {
  if (item == kListItem) draw_marbling_recipe_list(dialog, item);
}

std::vector<std::string> recipe_names_shown() {
  std::vector<std::string> shown;
  recipe_names().Clear();
  if (recipe_file().GetRefNum() < 0) return shown;
  CurrentResourceFile current(recipe_file().GetRefNum());
  // The listing needs names alone, so loading is off while the handles are fetched and the
  // recipes' contents are not read in.
  ResourceLoadingOff names_only;
  const int16_t count = tbx_count_resources_of_type(kRecipeType);
  for (int16_t i = 1; i <= count; ++i) {
    TbxHandle h = tbx_find_resource_by_index_in_current_file(kRecipeType, i);
    if (!h) continue;
    int16_t id = 0;
    uint32_t type = 0;
    unsigned char stored[256] = {}, displayed[256] = {};
    tbx_read_resource_info(h, &id, &type, stored);
    // Fills the lookup in the same step that makes the shown name, so each name in the list can be
    // turned back into the stored one.
    CStringSubstitution::Instance()->SubstituteAndRemember(stored, displayed, recipe_names());
    shown.emplace_back(reinterpret_cast<const char*>(displayed + 1), displayed[0]);
  }
  // Byte by byte as signed characters, a name before every longer one that begins with it.
  std::sort(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) {
    // Signed comparison puts bytes from 0x80 up before plain letters: 0x8A counts as -118 and
    // sorts ahead of 'A', which is 65.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return static_cast<signed char>(a[i]) < static_cast<signed char>(b[i]);
    return a.size() < b.size();
  });
  return shown;
}

// The length must fit in one byte, so longer text is cut at 255. The buffer needs 256 bytes and
// gets no terminating zero.
void to_pstring(const std::string& s, unsigned char* out) {
  const size_t n = std::min<size_t>(s.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, s.data(), n);
}

}  // namespace

void draw_marbling_recipe_list(TbxDialogPtr dialog, int16_t) {
  ChooseState& st = choose_state();
  if (!st.list) return;
  tbx_set_current_port(&dialog->port);
  ShortRect frame = st.area;
  // The frame is drawn one pixel outside the list's area on each side, so it does not cover the
  // cells.
  frame.top = static_cast<int16_t>(frame.top - 1);
  frame.left = static_cast<int16_t>(frame.left - 1);
  frame.bottom = static_cast<int16_t>(frame.bottom + 1);
  frame.right = static_cast<int16_t>(frame.right + 1);
  tbx_frame_rect(&frame);
  tbx_list_update(dialog->port.visRgn, st.list);
}

void save_marbling_recipe(const std::vector<MarblingPass>& passes, int16_t quality) {
  const int16_t file = recipe_file().GetRefNum();
  TbxDialogPtr dialog = new_dialog_centered(kNameDialog, nullptr, kTbxInFront);
  if (!dialog) return;
  unsigned char name[256] = {};
  get_indexed_pstring(name, kMessageList, kDefaultNameItem);
  tbx_set_item_text(dialog_item_handle(dialog, kNameItem), name);
  tbx_select_item_text(dialog, kNameItem, 0, 0x7FFF);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  disable_main_menus(true);
  // Typing and clicking in the name field are items of the dialog too: only its buttons end it.
  int16_t item = 0;
  do item = next_dialog_item(dialog, nullptr);
  while (item != kLoadItem && item != kCancelItem);
  tbx_get_item_text(dialog_item_handle(dialog, kNameItem), name);
  tbx_free_dialog(dialog);
  disable_main_menus(false);
  // Nothing is written on Cancel, for an empty name or without an open preset file.
  if (item != kLoadItem || name[0] == 0 || file < 0) return;
  // Resources are kept under their stored names, so the typed name is translated before it is
  // looked up or added.
  recipe_names().TranslateInPlace(name);
  {
    CurrentResourceFile current(file);
    if (TbxHandle old = tbx_find_named_resource_in_current_file(kRecipeType, name)) {
      // An answer of 2 leaves the old recipe alone and saves nothing. Otherwise the old one is
      // removed before the new one is added, so the name does not end up twice in the file.
      if (show_alert_style2(kReplaceAlert) == 2) return;
      detach_and_free_resource(old);
    }
  }
  // The count is stored in a signed word, so passes beyond 32767 are left out.
  const auto n = static_cast<int16_t>(std::min<size_t>(passes.size(), 32767));
  // The block starts out zeroed, so the bytes of a pass that the loop doesn't set, 0 to 7, 9 and
  // 34 to 41, are stored as zeros. load_marbling_recipe reads the same offsets, and a change to
  // one side needs the same change in the other.
  TbxHandle block = tbx_alloc_handle_clear(kHeadBytes + kPassBytes * n);
  if (!block) return;
  auto* bytes = reinterpret_cast<uint8_t*>(*block);
  put_be16(bytes, n);
  put_be16(bytes + 2, quality);
  for (int16_t k = 0; k < n; ++k) {
    const MarblingPass& p = passes[static_cast<size_t>(k)];
    uint8_t* at = bytes + kHeadBytes + kPassBytes * k;
    at[8] = p.horizontal ? 1 : 0;
    put_be_float(at + 10, p.waviness);
    put_be_float(at + 14, p.wavelength);
    put_be_float(at + 18, p.phase);
    put_be_float(at + 22, p.spacing);
    put_be_float(at + 26, p.pull);
    put_be_float(at + 30, p.offset);
  }
  {
    // The scope above has ended, so the preset file is made current again before the block is
    // added and saved.
    CurrentResourceFile current(file);
    tbx_add_resource_to_file(block, kRecipeType, tbx_unused_resource_id(kRecipeType), name);
    tbx_save_resource(block);
    tbx_release_resource_memory(block);
  }
  flush_recipe_file();
}

bool load_marbling_recipe(std::vector<MarblingPass>& passes, int16_t* quality) {
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxDialogPtr dialog = new_dialog_centered(kChooseDialog, nullptr, kTbxInFront);
  if (!dialog) {
    error_alert(kNoDialogMessage);
    return false;
  }
  ChooseState& st = choose_state();
  set_cursor_by_id(kBusyCursor, 0);
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect area{};
  tbx_get_dialog_item(dialog, kListItem, &kind, &handle, &area);
  install_user_item_proc(dialog, kListItem, draw_recipe_list_item);
  st.area = area;
  st.area.right = static_cast<int16_t>(st.area.right - 15);
  // The list is filled from this vector in order, so row i shows shown[i]. The selected row is
  // later used as an index into it, so the two must not be sorted or filtered apart.
  const std::vector<std::string> shown = recipe_names_shown();
  const ShortRect bounds{0, 0, 0, 1};
  tbx_set_current_port(&dialog->port);
  tbx_list_option(static_cast<int8_t>(130));
  st.list = tbx_list_create(&st.area, &bounds, ShortPoint{16, static_cast<int16_t>(st.area.right - st.area.left)}, 0,
                            dialog, true, false, false, true);
  if (st.list) {
    // Drawing is off while rows are added and filled, so the list does not repaint for each cell.
    tbx_list_set_drawing(false, st.list);
    if (!shown.empty()) tbx_list_add_rows(static_cast<int16_t>(shown.size()), 0, st.list);
    for (size_t i = 0; i < shown.size(); ++i)
      tbx_list_set_cell(shown[i].data(), static_cast<int16_t>(shown[i].size()), ShortPoint{static_cast<int16_t>(i), 0},
                        st.list);
    tbx_list_set_drawing(true, st.list);
  }
  auto dim = [dialog](int16_t item, bool off) {
    if (auto c = static_cast<TbxControlHandle>(dialog_item_handle(dialog, item))) tbx_set_control_highlight(c, off ? 255 : 0);
  };
  // Load and Delete start dimmed because nothing is selected yet; the loop below updates both
  // after each item.
  dim(kLoadItem, true);
  dim(kDeleteItem, true);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  set_cursor_by_id(kDefaultCursorId, 0);
  disable_main_menus(true);
  unsigned char chosen[256] = {};
  int16_t item = 0;
  for (;;) {
    item = next_dialog_item(dialog, choose_filter);
    ShortPoint cell{0, 0};
    // The search starts at the first cell, so it finds the topmost selected row.
    const bool any = st.list && tbx_list_next_selected(&cell, st.list);
    dim(kLoadItem, !any);
    dim(kDeleteItem, !any);
    if (item == kCancelItem) break;
    if ((item == kLoadItem || item == kDeleteItem) && any) {
      const std::string& name = shown[static_cast<size_t>(cell.v)];
      to_pstring(name.substr(0, 63), chosen);
      break;
    }
    // Load without a selection, as from Return on an empty list, ends the dialog with chosen still
    // empty, and the test after the loop then returns false. Delete without a selection just keeps
    // waiting.
    if (item == kLoadItem) break;
  }
  if (st.list) tbx_list_free(st.list);
  // Set to null at once, so a later draw or click callback does not use the freed list.
  st.list = nullptr;
  tbx_free_dialog(dialog);
  disable_main_menus(false);
  if (item == kCancelItem || chosen[0] == 0 || recipe_file().GetRefNum() < 0) return false;
  unsigned char stored[256] = {};
  recipe_names().Translate(chosen, stored);
  CurrentResourceFile current(recipe_file().GetRefNum());
  TbxHandle h = tbx_find_named_resource_in_current_file(kRecipeType, stored);
  if (!h) return false;
  if (item == kDeleteItem) {
    tbx_set_alert_params(chosen, nullptr, nullptr, nullptr);
    // An answer of 1 deletes the recipe and flushes the file; any other just releases the
    // resource. Both return false because nothing was loaded, so the caller keeps its current
    // passes.
    if (show_alert_style2(kDeleteAlert) == 1) {
      detach_and_free_resource(h);
      flush_recipe_file();
    } else {
      tbx_release_resource_memory(h);
    }
    return false;
  }
  // Once detached, the handle belongs to this function and no longer to the resource file, which
  // is why it is freed as a plain handle at the end.
  tbx_detach_resource(h);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*h);
  const int32_t size = tbx_get_handle_size(h);
  // A block shorter than its head, or a negative count, gives no passes. A block of 100 bytes that
  // claims 5 passes yields (100 - 4) / 42 = 2.
  const int16_t n = size >= kHeadBytes ? std::max<int16_t>(get_be16(bytes), 0) : 0;
  // A resource shorter than its count says is read only as far as it goes.
  const int16_t readable = static_cast<int16_t>(std::min<int32_t>(n, std::max(0, size - kHeadBytes) / kPassBytes));
  *quality = size >= kHeadBytes ? get_be16(bytes + 2) : 1;
  // The caller's passes are replaced after the last return of false, so a cancelled or failed load
  // leaves them as they were.
  passes.clear();
  for (int16_t k = 0; k < readable; ++k) {
    const uint8_t* at = bytes + kHeadBytes + kPassBytes * k;
    MarblingPass p;
    p.horizontal = at[8] != 0 ? 1 : 0;
    p.waviness = get_be_float(at + 10);
    p.wavelength = get_be_float(at + 14);
    p.phase = get_be_float(at + 18);
    p.spacing = get_be_float(at + 22);
    p.pull = get_be_float(at + 26);
    p.offset = get_be_float(at + 30);
    passes.push_back(p);
  }
  tbx_free_handle(h);
  return true;
}
