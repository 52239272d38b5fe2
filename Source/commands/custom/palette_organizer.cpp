#include "commands/custom/palette_organizer.h"

#include <cstring>
#include <string>
#include <vector>

#include "QZStringUTF8.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/file_choosing.h"
#include "app/graphics/cursor_registry.h"
#include "commands/custom/command_lines.h"
#include "commands/custom/custom_palettes.h"
#include "commands/custom/custom_palettes_file.h"
#include "commands/main_dispatcher.h"
#include "kernel_paths.h"
#include "commands/menu_state.h"
#include "commands/user_files_folder.h"
#include "files/file_paths.h"
#include "palettes/score_card_object.h"
#include "palettes/window_layouts.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_list.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"

namespace {

constexpr int16_t kDoneItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kListItem = 4;
constexpr int16_t kRenameItem = 5;
constexpr int16_t kDeleteItem = 6;
constexpr int16_t kImportItem = 7;
constexpr int16_t kExportItem = 8;
constexpr int16_t kScrollBarRoom = 15;
constexpr int16_t kCellHeight = 16;
constexpr int8_t kSelectionFlags = 2;  // empty cells are not highlighted
constexpr int8_t kAutoScroll = 2;
constexpr int kMostCollected = 256;
constexpr size_t kLongestPath = 260;
constexpr int kCardNameChars = 31;
constexpr int16_t kPaletteNameMode = 0;
constexpr int16_t kOrganizerMessages = 159;
constexpr int16_t kNotAPalettesFileMessage = 1;
constexpr int16_t kNotWrittenMessage = 2;
constexpr int16_t kNameEndMarkMessage = 3;

struct OrganizerState {
  TbxListHandle list = nullptr;
  ShortRect list_rect{};
};
OrganizerState& state() {
  static OrganizerState s;
  return s;
}

// The cards of the selected rows (at most 256), and how many rows are selected.
std::vector<score_card_object*> selected_cards(int* count) {
  std::vector<score_card_object*> chosen;
  *count = 0;
  const std::vector<score_card_object*> cards = custom_palette_cards();
  for (size_t row = 0; row < cards.size() && state().list; ++row) {
    ShortPoint cell{static_cast<int16_t>(row), 0};
    if (!tbx_list_next_selected(&cell, state().list) || cell.v != static_cast<int16_t>(row)) continue;
    ++*count;
    if (chosen.size() < kMostCollected) chosen.push_back(cards[row]);
  }
  return chosen;
}

void free_list() {
  if (state().list) tbx_list_free(state().list);
  state().list = nullptr;
}

void draw_organizer_list(TbxDialogPtr dialog, int16_t) {
  OrganizerState& s = state();
  if (!s.list) return;
  tbx_set_current_port(&dialog->port);
  const ShortRect frame{static_cast<int16_t>(s.list_rect.top - 1), static_cast<int16_t>(s.list_rect.left - 1),
                        static_cast<int16_t>(s.list_rect.bottom + 1), static_cast<int16_t>(s.list_rect.right + 1)};
  tbx_frame_rect(&frame);
  tbx_list_update(nullptr, s.list);
}

void set_dimmed(TbxDialogPtr dialog, int16_t item, bool dimmed) {
  if (auto* button = static_cast<TbxControlHandle>(dialog_item_handle(dialog, item)))
    tbx_set_control_highlight(button, dimmed ? 255 : 0);
}

void follow_selection(TbxDialogPtr dialog) {
  int selected = 0;
  selected_cards(&selected);
  set_dimmed(dialog, kRenameItem, selected != 1);
  set_dimmed(dialog, kDeleteItem, selected < 1);
  set_dimmed(dialog, kExportItem, selected < 1);
}

bool organizer_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  OrganizerState& s = state();
  // The other windows go on drawing while the organizer is open: a palette renamed here shows
  // its new name at once.
  if (event->what == kTbxUpdateEvent || event->what == kTbxOsEvent) {
    dispatch_event(event, dialog, 1, nullptr);
    return true;
  }
  if (event->what == kTbxActivateEvent && s.list) tbx_list_activate((event->modifiers & kTbxActiveFlag) != 0, s.list);
  if (event->what != kTbxMouseDown || !s.list) return false;
  tbx_set_current_port(&dialog->port);
  ShortPoint where = event->where;
  tbx_screen_to_port_point(&where);
  ShortRect area = s.list_rect;
  area.right = static_cast<int16_t>(area.right + kScrollBarRoom);
  if (!tbx_point_in_rect(where, &area)) return false;
  tbx_list_click(where, event->modifiers, s.list);
  *item = kListItem;
  return true;
}

// Also the path of a file the export is about to make, whose name the dialog gives in the code page.
bool path_of(const FileLocation& location, std::string& path) {
  TQZStringUTF8 text;
  if (!path_from_file_spec_converted(text, location)) return false;
  path = text.Bytes();
  return path.size() < kLongestPath;
}

// The message names the file without its folder: a whole path does not fit the alert's lines.
void tell_about(int16_t message, const std::string& path) {
  alert_message_text(filled_message(kOrganizerMessages, message,
                                    plat::display_text_from_utf8(path.substr(path.find_last_of('/') + 1)).c_str()).c_str());
}

// The palettes' own name dialog refuses a name longer than a palette keeps, saying so, rather
// than cutting it short unseen. The palettes file ends a name at its first "<": a name holding
// one would come back cut short at the next start, so it is refused too, and asked again.
bool ask_new_palette_name(unsigned char* name) {
  for (;;) {
    if (!ask_layout_name(name, kPaletteNameMode)) return false;
    if (!std::memchr(name + 1, '<', name[0])) return true;
    alert_message_text(filled_message(kOrganizerMessages, kNameEndMarkMessage, nullptr).c_str());
  }
}

}  // namespace

void fill_organizer_list(TbxWindowRecord* dialog) {
  OrganizerState& s = state();
  free_list();
  const ShortRect data{0, 0, 0, 1};
  tbx_list_option(kSelectionFlags);
  s.list = tbx_list_create(&s.list_rect, &data, ShortPoint{kCellHeight, static_cast<int16_t>(s.list_rect.right - s.list_rect.left)},
                           0, dialog, false, false, false, true);
  if (!s.list) return;
  tbx_list_set_drawing(false, s.list);
  s.list->selFlags = kSelectionFlags;
  s.list->listFlags = kAutoScroll;
  for (score_card_object* card : custom_palette_cards()) {
    const int16_t row = tbx_list_add_rows(1, 32767, s.list);
    tbx_list_set_cell(card->control_name + 1, card->control_name[0], ShortPoint{row, 0}, s.list);
  }
  tbx_list_set_drawing(true, s.list);
}

void run_palette_organizer() {
  TbxDialogPtr dialog = new_dialog_centered(kPaletteOrganizerDialog, nullptr, kTbxInFront);
  if (!dialog) return;
  int16_t kind = 0;
  void* handle = nullptr;
  ShortRect item_rect;
  tbx_get_dialog_item(dialog, kListItem, &kind, &handle, &item_rect);
  state().list_rect = item_rect;
  state().list_rect.right = static_cast<int16_t>(item_rect.right - kScrollBarRoom);
  fill_organizer_list(dialog);
  tbx_set_dialog_item(dialog, kListItem, kind, reinterpret_cast<void*>(draw_organizer_list), &item_rect);
  set_dimmed(dialog, kExportItem, true);
  set_dimmed(dialog, kRenameItem, true);
  set_dimmed(dialog, kDeleteItem, true);
  set_cursor_by_id(-1, 0);
  tbx_show_window(dialog);
  disable_main_menus(true);
  draw_default_button_ring(dialog);
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(organizer_filter, &item);
    // Escape (the dialogs' cancel item) closes the organizer as Done does: nothing is pending.
    if (item == kDoneItem || item == kCancelItem || item < 0) break;
    int selected = 0;
    std::vector<score_card_object*> cards = selected_cards(&selected);
    if (item == kRenameItem && cards.size() == 1) {
      unsigned char name[256] = {};
      copy_cut_pstring(name, cards[0]->control_name, kCardNameChars);
      if (ask_new_palette_name(name)) {
        copy_cut_pstring(cards[0]->control_name, name, kCardNameChars);
        fill_organizer_list(dialog);
        rebuild_custom_palette_menu();
        cards[0]->Refresh(false);
      }
    } else if (item == kDeleteItem && !cards.empty()) {
      delete_custom_palettes(cards.data(), static_cast<int32_t>(cards.size()));
      fill_organizer_list(dialog);
      rebuild_custom_palette_menu();
    } else if (item == kImportItem) {
      FileLocation chosen{};
      uint32_t type = 0;
      const uint32_t types[] = {kCustomPalettesFileType};
      static const unsigned char kPrompt[] = "\x17Import custom palettes:";
      std::string path;
      FolderRef folder = user_files_folder();
      const bool confirmed = choose_open_file_spec(&chosen, &type, kPrompt, 1, types, &folder);
      if (confirmed) remember_user_files_folder(folder);
      if (confirmed && path_of(chosen, path)) {
        // A file is taken whole or not at all: a foreign or cut-short one would leave palettes
        // half made and say nothing.
        if (custom_palettes_file_importable(path.c_str())) {
          load_custom_palettes(path.c_str());
          fill_organizer_list(dialog);
          rebuild_custom_palette_menu();
        } else {
          tell_about(kNotAPalettesFileMessage, path);
        }
      }
    } else if (item == kExportItem && !cards.empty()) {
      FileLocation chosen{};
      static const unsigned char kPrompt[] = "\x17" "Export custom palettes:";
      static const unsigned char kDefaultName[] = "\x0f" "My Palettes.pal";
      std::string path;
      FolderRef folder = user_files_folder();
      const bool confirmed = choose_save_file_spec(&chosen, kPrompt, kDefaultName, kCustomPalettesFileType, &folder);
      if (confirmed) remember_user_files_folder(folder);
      // A person who is not told that the file could not be written takes the palettes for
      // kept there.
      if (confirmed && path_of(chosen, path) &&
          !export_custom_palettes(path.c_str(), cards.data(), static_cast<int32_t>(cards.size())))
        tell_about(kNotWrittenMessage, path);
    }
    follow_selection(dialog);
    tbx_set_current_port(&dialog->port);
    tbx_request_redraw_rect(&item_rect);
  }
  free_list();
  tbx_free_dialog(dialog);
  disable_main_menus(false);
}
