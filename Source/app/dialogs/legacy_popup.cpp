/*
 * Runs the pop-up menus of dialogs in two forms: native ones, whose value sits in a dialog
 * control, and drawn ones, whose box is painted here and whose menu is tracked on a click.
 * popup_attach picks the form, prepares the menu and links the pop-up into a list that hangs on
 * the dialog's window object; drawing by item and disposal walk that list. The caller's variable
 * behind value_ptr holds the chosen item: drawing and syncing read it, a click writes it. The list
 * links the callers' own structures, so they must outlive it.
 */
#include "app/dialogs/legacy_popup.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/legacy_slider.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/port_scopes.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "QZStringUTF8.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_window.h"
#include "TbxPattern.h"

namespace {

constexpr uint32_t kNativeControlTable = fourcc("TBXD");
constexpr uint8_t kNativeEntryFlag = 0x1;
constexpr int16_t kSmallBoxHeight = 16;
constexpr TbxPattern kHalfGrey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

int16_t s16(int32_t v) { return static_cast<int16_t>(v); }

// Whether the dialog's native-control table marks the item as a native pop-up: the first
// entry naming the item decides. Entries: item, two unread bytes, flags.
bool marked_native(int16_t table_id, int16_t item) {
  TbxHandle table = tbx_find_resource(kNativeControlTable, table_id);
  if (!table || !*table) return false;
  const int32_t size = tbx_get_handle_size(table);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*table);
  if (size < 4) return false;
  int16_t count = 0;
  std::memcpy(&count, bytes + 2, 2);
  // An entry counts only if it lies wholly inside the resource: with a size of 12, entries 0 and 1
  // fit (4 + 4 * 2 = 12) and a third is not read, even if count promises it.
  for (int32_t i = 0; i < count && 4 + 4 * (i + 1) <= size; ++i) {
    const uint8_t* entry = bytes + 4 + 4 * i;
    if (entry[0] == static_cast<uint8_t>(item)) return (entry[3] & kNativeEntryFlag) != 0;
  }
  return false;
}

void convert_item_texts(TbxMenuHandle menu) {
  for (int16_t i = tbx_count_menu_items(menu); i >= 1; --i) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(menu, i, text);
    // The bytes are converted in place and the length byte is kept as it was.
    tbx_text_to_portable_charset(text + 1, text + 1, text[0], 0);
    tbx_set_menu_item_text(menu, i, text);
  }
}

void prepare_and_install(TbxMenuHandle menu, uint8_t convert) {
  if (!menu) return;
  if (convert) convert_item_texts(menu);
  tbx_install_menu(menu, -1);
}

void mark_only(TbxMenuHandle menu, int16_t chosen) {
  if (!menu) return;
  // Items count from 1, so a chosen item of 0 clears all the marks.
  for (int16_t i = 1, n = tbx_count_menu_items(menu); i <= n; ++i) tbx_check_menu_item(menu, i, i == chosen);
}

bool is_native(const LegacyPopup& p) { return (p.flags & kPopupNative) != 0; }
int16_t variable(const LegacyPopup& p) { return p.value_ptr ? *p.value_ptr : 0; }

void redraw_box(const LegacyPopup& p) {
  if (!p.dialog) return;
  PortScope scope(&p.dialog->port);
  tbx_request_redraw_rect(&p.box_rect);
}

// The variable wins over the control, which is written only when the two differ.
void sync_native_control(const LegacyPopup& p) {
  if (tbx_get_dialog_item_value(p.dialog, p.item) != variable(p))
    tbx_set_dialog_item_value(p.dialog, p.item, variable(p));
}

int32_t track_with_layer(TbxMenuHandle menu, int16_t top, int16_t left, int16_t item) {
  return tbx_track_popup_menu(menu, top, left, item);
}

// A menu read from the resources goes back to them; one made in memory (a created menu, or a
// loaded one, which is a copy of its resource) is freed, or every run of its dialog would keep one.
void free_menu_memory(TbxMenuHandle menu) {
  int16_t id = 0;
  uint32_t type = 0;
  unsigned char name[256];
  // Called for the result code it leaves: an error means that the menu is not a resource and has
  // to be freed as plain memory.
  tbx_read_resource_info(menu, &id, &type, name);
  if (tbx_last_resource_result() != 0) tbx_free_menu(menu);
  else tbx_release_resource_memory(menu);
}

}  // namespace

// A running maximum that note_label_width raises and nothing here lowers; a caller measuring a new
// set of labels has to reset it first.
int16_t widest_label_width = 0;

// Returned by reference so that the tracker can be exchanged. A replacement must return the chosen
// item in the low 16 bits, or 0 for no choice.
PopupMenuTracker& popup_menu_tracker() {
  static PopupMenuTracker tracker = track_with_layer;
  return tracker;
}

void popup_attach(LegacyPopup* popup, int16_t resource_file, TbxDialogPtr dialog, int16_t tbxd_id, int16_t item,
                  int16_t title_item, int16_t menu_id, TbxMenuHandle menu, int16_t* value_ptr,
                  TbxUserItemProc draw_proc, uint8_t mark_items, uint8_t convert_texts) {
  if (!popup) return;
  LegacyPopup& p = *popup;
  const int16_t previous_file = tbx_selected_resource_file();
  // Both the native-control table and the menu are looked up in this file; the previous selection
  // is put back at the end.
  tbx_select_resource_file(resource_file);
  p.flags = 0;
  if (item != -1 && marked_native(tbxd_id, item)) {
    p.flags = kPopupNative;
    // Set only for a native pop-up that is handed a ready menu with an id; popup_release_menu then
    // leaves that menu alone. A drawn pop-up never gets the flag, so a ready menu given to it with
    // an id is released along with it.
    if (menu_id != -1 && menu) p.flags |= kPopupMenuOwned;
  }

  if (p.flags & kPopupMenuOwned) {
    // An owned menu is installed only when its texts are converted too; other menus are installed
    // either way.
    if (convert_texts) prepare_and_install(menu, convert_texts);
  } else {
    if (!menu && menu_id != -1) menu = tbx_load_menu(menu_id);
    prepare_and_install(menu, convert_texts);
  }

  p.menu = menu;
  p.item = item;
  p.title_item = title_item;
  p.menu_id = menu_id;
  p.value_ptr = value_ptr;
  p.enabled = 1;
  p.dialog = dialog;
  if (item != -1 && dialog) {
    // The pop-up becomes the head of the list and the former head its successor. Attaching the
    // same structure twice in a row would make it its own successor, and disposal would never end.
    p.next = static_cast<LegacyPopup*>(tbx_window_object(dialog));
    tbx_set_window_object(dialog, &p);
    tbx_get_dialog_item(dialog, item, nullptr, nullptr, &p.box_rect);
    // Only a drawn pop-up gets a drawing procedure; a native one keeps its control.
    if (p.flags == 0)
      tbx_set_dialog_item(dialog, item, kTbxUserItem,
                          reinterpret_cast<void*>(draw_proc ? draw_proc : &popup_user_item_proc), &p.box_rect);
  } else {
    p.next = nullptr;
  }
  if (title_item != -1 && dialog) tbx_get_dialog_item(dialog, title_item, nullptr, nullptr, &p.title_rect);

  // Comes after the fields are filled, because variable reads value_ptr.
  if (is_native(p)) {
    if (dialog) tbx_native_popup_set_menu(dialog, item, menu, variable(p));
  } else if (mark_items && menu) {
    mark_only(menu, variable(p));
  }
  tbx_select_resource_file(previous_file);
}

void popup_draw(LegacyPopup* popup) {
  if (!popup || !popup->dialog) return;
  LegacyPopup& p = *popup;
  if (is_native(p)) {
    sync_native_control(p);
    return;
  }
  const ShortRect& box = p.box_rect;
  tbx_set_current_port(&p.dialog->port);
  tbx_set_text_font(0);
  tbx_set_text_size(12);
  // One pixel is left free at the right and bottom for the shadow: with a box ending at 200 across
  // and 120 down, the frame's last column is 198 and last row 118, and the shadow lines run along
  // 199 and 119.
  const ShortRect frame{box.top, box.left, s16(box.bottom - 1), s16(box.right - 1)};
  tbx_erase_rect(&frame);
  if (p.enabled) tbx_reset_pen();
  else tbx_set_pen_pattern(&kHalfGrey);
  tbx_frame_rect(&frame);
  tbx_move_pen_to(s16(box.left + 3), s16(box.bottom - 1));
  tbx_draw_line_to(s16(box.right - 1), s16(box.bottom - 1));
  tbx_draw_line_to(s16(box.right - 1), s16(box.top + 3));
  tbx_reset_pen();

  const int16_t width = s16(box.right - box.left), height = s16(box.bottom - box.top);
  // Such a box shows its frame only. At a height of 16, a width of 21 gets no text (16 <= 16) and
  // 22 does.
  if (!p.enabled || width - 5 <= height || !p.menu) return;
  unsigned char text[256] = {};
  tbx_get_menu_item_text(p.menu, variable(p), text);
  const bool small = height < kSmallBoxHeight;
  int16_t v = s16(box.bottom - 6);
  if (small) {
    use_ui_font();
    v = s16(box.bottom - 4);
  }
  // Measured only after the font is chosen, since the width depends on it.
  const int16_t w = tbx_pstr_width(text);
  int16_t h = 0;
  if (w < width - 8) {
    // A short text is centred: 40 wide in a box from 10 to 110, it starts at (10 + 110 - 40) / 2 =
    // 40. From 92 on, it is cut to fit and starts 5 pixels in.
    h = s16((box.left + box.right - w) / 2);
  } else {
    truncate_pstring_to_width(text, s16(width - 8));
    h = s16(box.left + 5);
  }
  tbx_move_pen_to(h, v);
  tbx_draw_pstr(text);
  if (small) {
    tbx_set_text_font(0);
    tbx_set_text_size(12);
  }
}

void popup_user_item_proc(TbxDialogPtr dialog, int16_t item) {
  // The walk also stops at the first pop-up that belongs to another dialog.
  for (auto* p = static_cast<LegacyPopup*>(tbx_window_object(dialog)); p && p->dialog == dialog; p = p->next) {
    if (p->item == item) {
      popup_draw(p);
      return;
    }
  }
}

bool popup_track_click(LegacyPopup* popup) {
  if (!popup || !popup->enabled) return false;
  LegacyPopup& p = *popup;
  if (is_native(p)) {
    int16_t value = tbx_get_dialog_item_value(p.dialog, p.item);
    // If the control stands on a disabled item, it is set back to the variable, and the comparison
    // below then reports no change.
    if (p.menu && !tbx_menu_item_enabled(p.menu, value)) {
      tbx_set_dialog_item_value(p.dialog, p.item, variable(p));
      value = variable(p);
    }
    if (!p.value_ptr || value == *p.value_ptr) return false;
    *p.value_ptr = value;
    return true;
  }
  if (!p.menu || !p.dialog) return false;
  const ShortRect& box = p.box_rect;
  const int16_t width = s16(box.right - box.left);
  // A box 16 high has a limit of 24: at a width of 25 the menu opens over the box's top left
  // corner, at 24 just to the right of the box.
  const int16_t limit = s16((box.bottom - box.top) * 3 / 2);
  const bool wide = width > limit;
  ShortPoint at = wide ? ShortPoint{box.top, box.left} : ShortPoint{box.top, s16(box.right + 1)};
  tbx_set_current_port(&p.dialog->port);
  tbx_port_to_screen_point(&at);
  const bool titled = p.title_item != -1;
  // Inverting highlights the title while the menu is open; the second inversion below restores it.
  if (titled) tbx_invert_rect(&p.title_rect);
  const int16_t current = variable(p);
  // Several pop-ups can share one menu (a palette's three rank pop-ups do): the marks are left
  // by whichever was set last, so the menu is marked with this pop-up's own item before it shows.
  mark_only(p.menu, current);
  const int32_t choice = popup_menu_tracker()(p.menu, at.v, at.h, current);
  const auto chosen = static_cast<int16_t>(choice & 0xFFFF);
  bool changed = false;
  if (choice != 0 && chosen != current && p.value_ptr) {
    // For a narrow box the marks stay as they are until mark_only sets them at the next click.
    if (wide) {
      tbx_check_menu_item(p.menu, current, false);
      tbx_check_menu_item(p.menu, chosen, true);
    }
    *p.value_ptr = chosen;
    tbx_set_current_port(&p.dialog->port);
    tbx_request_redraw_rect(&box);
    changed = true;
  }
  // Set again so that the title is inverted back in the dialog's port, whatever port the tracker
  // left current.
  tbx_set_current_port(&p.dialog->port);
  if (titled) tbx_invert_rect(&p.title_rect);
  return changed;
}

void popup_invalidate(LegacyPopup* popup) {
  if (!popup) return;
  LegacyPopup& p = *popup;
  // Compares the whole flags, not one bit: a native pop-up without an owned menu needs nothing,
  // while one with an owned menu is handed that menu again along with its value.
  if (p.flags == kPopupNative) return;
  if (is_native(p)) {
    tbx_native_popup_set_menu(p.dialog, p.item, p.menu, variable(p));
    return;
  }
  redraw_box(p);
}

void popup_sync_marks(LegacyPopup* popup, uint8_t redraw) {
  if (!popup) return;
  LegacyPopup& p = *popup;
  if (is_native(p)) {
    // A native pop-up takes its value through the control, and redraw plays no part.
    if (p.dialog) sync_native_control(p);
    return;
  }
  mark_only(p.menu, variable(p));
  if (redraw) redraw_box(p);
}

static void set_enabled(LegacyPopup* popup, uint8_t enabled) {
  // An unchanged state causes no redraw.
  if (!popup || popup->enabled == enabled) return;
  if (is_native(*popup) && popup->dialog) tbx_native_popup_enable(popup->dialog, popup->item, enabled);
  popup->enabled = enabled;
  redraw_box(*popup);
}

void popup_disable(LegacyPopup* popup) { set_enabled(popup, 0); }
void popup_enable(LegacyPopup* popup) { set_enabled(popup, 1); }

void popup_current_item_text(const LegacyPopup* popup, TQZStringUTF8& text) {
  // Zeroed, so a missing pop-up or menu gives an empty text.
  unsigned char item_text[256] = {};
  if (popup && popup->menu) tbx_get_menu_item_text(popup->menu, variable(*popup), item_text);
  text.FromPPtr(item_text);
}

TQZStringUTF8 popup_selected_text(const LegacyPopup* popup) {
  TQZStringUTF8 text;
  popup_current_item_text(popup, text);
  return text;
}

void popup_release_menu(LegacyPopup* popup) {
  if (!popup || popup->menu_id == -1 || (popup->flags & kPopupMenuOwned)) return;
  // Uninstalled by id before the memory goes, so the installed menus do not keep a freed one. The
  // id of -1 set below makes a second call do nothing.
  tbx_uninstall_menu(popup->menu_id);
  if (popup->menu) free_menu_memory(popup->menu);
  popup->menu = nullptr;
  popup->menu_id = -1;
}

// Releases the menus but not the pop-up structures, then empties the list so that later drawing
// finds no pop-up.
void dispose_dialog_popups(TbxDialogPtr dialog) {
  if (!dialog) return;
  for (auto* p = static_cast<LegacyPopup*>(tbx_window_object(dialog)); p && p->dialog == dialog;) {
    LegacyPopup* next = p->next;
    popup_release_menu(p);
    p = next;
  }
  tbx_set_window_object(dialog, nullptr);
}

// Forgets the list without releasing any menu.
void clear_dialog_popups(TbxDialogPtr dialog) {
  if (dialog) tbx_set_window_object(dialog, nullptr);
}

ShortRect slider_well_in_item(ShortRect item, int16_t label_column) {
  item.left = static_cast<int16_t>(item.left + label_column);
  // Keeps room at the right for a value as wide as 99.00. The literal is in two pieces because the
  // hex escape of the length byte would otherwise take in the digits after it. With a label column
  // of 60 and a text 28 wide, an item from 10 to 210 gives a well from 70 to 182.
  item.right = static_cast<int16_t>(item.right - measure_text_in_font(reinterpret_cast<const unsigned char*>("\x05" "99.00"), 4, 9));
  item.top = static_cast<int16_t>(item.top + 1);
  item.bottom = static_cast<int16_t>(item.bottom - 1);
  return item;
}

int16_t measure_text_in_font(const unsigned char* text, int16_t font, int16_t size) {
  if (!text) return 0;
  FontScope scope;
  // Fonts 3 and 4 at size 9 are measured in the interface's own fonts; other pairs are used as
  // given, so font 3 at size 12 is set literally.
  if (font == 3 && size == 9) {
    use_ui_font();
    tbx_set_text_size(slider_text_size());
  } else if (font == 4 && size == 9) {
    use_small_font();
  } else {
    tbx_set_text_font(font);
    tbx_set_text_size(size);
  }
  return tbx_pstr_width(text);
}

void note_label_width(int16_t list, int16_t index, int16_t font, int16_t size) {
  unsigned char text[256] = {};
  get_indexed_pstring(text, list, index);
  widest_label_width = std::max(widest_label_width, measure_text_in_font(text, font, size));
}

void release_dialog_popup_menu(int16_t menu_id, TbxHandle& menu, bool attached) {
  if (!menu) return;
  tbx_uninstall_menu(menu_id);
  // An attached menu is only uninstalled and forgotten here; its memory is not freed. Clearing the
  // handle makes a second call do nothing.
  if (!attached) free_menu_memory(menu);
  menu = nullptr;
}
