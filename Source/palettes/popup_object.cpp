/*
 * Reads, draws, tracks and saves a palette's pop-up box around a LegacyPopup that works on the
 * object's own item number through value_ptr. Building from a record attaches the menu, may run a
 * set-up procedure and then binds the object by name; a click tracks the menu, performs the
 * command and brings the marks in line. Two tables outlast the objects: set-up procedures by
 * control, and the menus loaded here. A procedure has to be registered before the record that asks
 * for it is read, because the lookup happens during construction.
 */
#include "palettes/popup_object.h"

#include <algorithm>
#include <map>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/graphics/interface_drawing.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "commands/control_names.h"
#include "commands/menu_commands.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/objects/picture_menu_object.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/records/palette_stream.h"
#include "palettes/objects/palette_drawing_routines.h"
#include "tbx_menu.h"
#include "text/font_names.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_theme.h"
#include "TbxWindowRecord.h"

namespace {

// By control identifier, so that either of a control's two names finds the procedure.
std::map<int16_t, PopupPreparation>& preparations() {
  static std::map<int16_t, PopupPreparation> table;
  return table;
}

// Null both for a name with no procedure and for a control registered with a null one, so callers
// have a single test to make.
PopupPreparation preparation_of(const unsigned char* bind_name) {
  char text[256];
  widget_name_to_cstr(bind_name, text);
  const auto found = preparations().find(control_id_from_name(text));
  return found == preparations().end() ? nullptr : found->second;
}

}  // namespace

// A name that resolves to no control (-1) is dropped, since unknown names would otherwise all
// share one entry. Registering a control again replaces its procedure.
void register_popup_preparation(const char* control_name, PopupPreparation procedure) {
  const int16_t control = control_id_from_name(control_name);
  if (control != -1) preparations()[control] = procedure;
}

PopupPreparation popup_setup_proc(const popup_object* popup) { return preparation_of(popup->bind_name); }

PopupPreparation picture_menu_setup_proc(const rect_picture_menu_object* menu) { return preparation_of(menu->bind_name); }

namespace {

constexpr int16_t kLabelStyle = 6;

// Holds just the menus this code loaded itself. Menus found already installed stay out of it,
// because whoever installed them also frees them.
std::vector<std::pair<int16_t, TbxMenuHandle>>& loaded_popup_menus() {
  static std::vector<std::pair<int16_t, TbxMenuHandle>> menus;
  return menus;
}

}  // namespace

// The menu is uninstalled before it is freed, so the menu list does not keep a freed handle.
// Clearing the table makes a second call do nothing.
void release_palette_popup_menus() {
  for (auto& [id, menu] : loaded_popup_menus()) {
    tbx_uninstall_menu(id);
    tbx_free_menu(menu);
  }
  loaded_popup_menus().clear();
}

// An installed menu is returned as it is and not recorded, so it will not be freed here. Once
// loaded and installed, a menu is found by the first test on later calls, which keeps one entry
// per id.
TbxMenuHandle popup_menu_kept(int16_t id) {
  if (TbxMenuHandle installed = tbx_find_menu(id)) return installed;
  TbxMenuHandle menu = tbx_load_menu(id);
  if (!menu) return nullptr;
  tbx_install_menu(menu, -1);
  loaded_popup_menus().emplace_back(id, menu);
  return menu;
}

// The reads follow the order in which WriteRecord writes; a change to one needs the same change in
// the other. The fields go into locals first because popup_attach has to run before the popup's
// own members are filled in.
popup_object::popup_object(PaletteRecordReader& reader) : palette_obj(reader) {
  popup.value_ptr = &item_value;
  const int16_t item = reader.Short();
  const int16_t title_item = reader.Short();
  const ShortRect box = reader.Rect();
  const ShortRect title = reader.Rect();
  const int16_t menu_id = map_record_menu_id(reader.Short());
  kept_byte = reader.Byte();
  const uint8_t popup_flags = reader.Byte();
  procedure_id = reader.Short();
  titled = reader.Byte();
  disabled = reader.Byte();
  reader.Name(note, kPaletteLongName);
  reader.Name(command_name, kPaletteLongName);
  reader.Name(bind_name, kPaletteLongName);
  // An id of zero or less means no menu and is passed on as -1. The result of this search also
  // tells, after the attach, whether the menu was already there or was loaded for this object.
  TbxMenuHandle menu = menu_id > 0 ? tbx_find_menu(menu_id) : nullptr;
  popup_attach(&popup, tbx_selected_resource_file(), nullptr, 0, -1, -1, menu_id > 0 ? menu_id : -1, menu,
               &item_value, nullptr, 0, 0);
  // A menu no one had installed was loaded for this pop-up: kept until the end of the run.
  if (!menu && popup.menu && menu_id > 0) loaded_popup_menus().emplace_back(menu_id, popup.menu);
  popup.item = item;
  popup.title_item = title_item;
  popup.flags = popup_flags & kPopupNative;
  popup.box_rect = box;
  popup.title_rect = title;
  popup.enabled = disabled ? 0 : 1;
  if (title_item != -1 || titled) {
    // The label's width is in the high 16 bits of the measurement. The title keeps its right edge
    // and grows leftward: with right 60 and width 30, left becomes 28. draw_rect is widened to
    // match, or Draw's clip test would miss the title.
    const int16_t width = static_cast<int16_t>(measure_ui_label(control_name, kLabelStyle) >> 16);
    popup.title_rect.left = static_cast<int16_t>(popup.title_rect.right - width - 2);
    draw_rect.left = std::min(draw_rect.left, popup.title_rect.left);
  }
  // Runs after the attach and after bind_name is read, as the procedure is looked up by that name
  // and is handed the attached popup.
  if (procedure_id == -1) SetUp();
  bind_control_by_name(true, bind_name, this);
  flags |= kPaletteObjTracksPointer;
}

// Removes the outside references to this object: the font pop-up registration, the name binding
// and the hot object. Any of them left behind would point at freed memory.
popup_object::~popup_object() {
  unregister_font_popup(&popup);
  bind_control_by_name(false, bind_name, this);
  if (hot_palette_object() == this) hot_palette_object() = nullptr;
}

// Draws in the window pass and where the clip meets draw_rect. A native pop-up gets its title
// drawn here but still returns false, and its box is left alone.
bool popup_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  ShortRect meet;
  if (pass != kPaletteDrawWindowPass || !clip || !tbx_intersect_rect(&draw_rect, clip, &meet)) return false;
  make_palette_current(this);
  const ShortRect& box = popup.box_rect;
  if (titled) {
    const ShortRect title{box.top, popup.title_rect.left, box.bottom, popup.title_rect.right};
    draw_ui_label(control_name, &title, kLabelStyle, kLabelAlignRight, disabled);
  }
  if (popup.flags & kPopupNative) return false;
  tbx_draw_theme_frame(&box, kTbxThemePushButton, kTbxThemeNormal, nullptr, 5);
  // The arrow is a near-square at the right end, sized by the box height. A box from 10 to 30 with
  // right edge 100 gives an arrow from 82 to 99 across and 12 to 29 down; the text then ends at
  // 80.
  const ShortRect arrow{static_cast<int16_t>(box.top + 2), static_cast<int16_t>(box.right - (box.bottom - box.top) + 2),
                        static_cast<int16_t>(box.bottom - 1), static_cast<int16_t>(box.right - 1)};
  const int16_t state = disabled ? kTbxThemeDisabled : hot_palette_object() == this ? kTbxThemeHot : kTbxThemeNormal;
  tbx_draw_theme_frame(&arrow, kTbxThemeArrowButton, state, nullptr, 3);
  unsigned char text[256] = {};
  GetText(text);
  const ShortRect where{static_cast<int16_t>(box.top + 1), static_cast<int16_t>(box.left + 6),
                        static_cast<int16_t>(box.bottom - 1), static_cast<int16_t>(arrow.left - 2)};
  draw_ui_label(text, &where, kLabelStyle, kLabelAlignLeft, disabled);
  return true;
}

// Returns true once tracking has run, even if no command followed. Text entry is ended first, so a
// field being edited is finished before the command can act. A null event counts as no modifiers.
bool popup_object::Click(TbxEventRecord* event) {
  if (disabled || menu_choice_captured()) return false;
  end_palette_text_entry();
  make_palette_current(this);
  if (popup_track_click(&popup))
    perform_menu_command_by_text(command_name, this, 0, static_cast<int16_t>(event ? event->modifiers : 0));
  popup_sync_marks(&popup, 0);
  return true;
}

// The cursor moves on by the full RecordSize, whatever the writer filled, so the next record
// starts at its proper place.
void popup_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Short(popup.item);
  writer.Short(popup.title_item);
  writer.Rect(popup.box_rect);
  writer.Rect(popup.title_rect);
  writer.Short(popup.menu_id);
  writer.Byte(kept_byte);
  writer.Byte(popup.flags & kPopupNative);
  writer.Short(procedure_id);
  writer.Byte(titled);
  writer.Byte(disabled);
  writer.Name(note, kPaletteLongName);
  writer.Name(command_name, kPaletteLongName);
  writer.Name(bind_name, kPaletteLongName);
  cursor += RecordSize();
}

// Shifts just the two rectangles held in the popup; bounds and draw_rect are not touched here.
void popup_object::Moved(int16_t dh, int16_t dv) {
  popup.box_rect = tbx_moved_rect(popup.box_rect, dh, dv);
  popup.title_rect = tbx_moved_rect(popup.title_rect, dh, dv);
}

// The box becomes the label's width plus 24, and 20 high: a 60 wide label gives 84. A label that
// measures zero keeps the present right edge.
void popup_object::FitToContent() {
  const int16_t w = static_cast<int16_t>(measure_ui_label(control_name, kLabelStyle) >> 16);
  if (w >= 1) bounds.right = static_cast<int16_t>(bounds.left + w + 24);
  bounds.bottom = static_cast<int16_t>(bounds.top + 20);
  draw_rect = bounds;
  popup.box_rect = bounds;
}

void popup_object::PaletteResized(int16_t dh, int16_t dv) {
  palette_obj::PaletteResized(dh, dv);
  apply_anchoring(popup.box_rect, flags, dh, dv);
  // The title moves with the box's left edge and stretches with its bottom.
  ShortRect& title = popup.title_rect;
  // Shifting by dh moves both sides, so the title keeps its width.
  if (!(flags & kPaletteObjLeftPinned)) title = tbx_moved_rect(title, dh, 0);
  if (flags & kPaletteObjBottomFollows) title.bottom = static_cast<int16_t>(title.bottom + dv);
  if (!(flags & kPaletteObjTopPinned)) title.top = static_cast<int16_t>(title.top + dv);
}

// The result is a length-prefixed string, emptied first so that a missing menu or an item below 1
// reads as no text. The buffer needs room for 256 bytes.
void popup_object::GetText(unsigned char* text) {
  if (!text) return;
  text[0] = 0;
  if (item_value <= 0 || !popup.menu) return;
  tbx_get_menu_item_text(popup.menu, item_value, text);
}

void popup_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }

void set_popup_object_palette(palette_obj& object, LegacyPopup& popup, PaletteRecord* palette) {
  object.palette = palette;
  popup.dialog = palette && palette->window ? palette->window : nullptr;
}

// Values count from 0 and items from 1, so value 2 selects item 3. The marks are synchronised even
// when nothing changed, while the immediate redraw is asked for just on a change. item_value
// should be the variable that popup.value_ptr points to, or the marks would follow another number.
void set_popup_object_value(palette_obj& object, LegacyPopup& popup, int16_t& item_value, int16_t value, bool now) {
  const bool changed = item_value != value + 1;
  if (changed) item_value = static_cast<int16_t>(value + 1);
  popup_sync_marks(&popup, 0);
  object.Refresh(changed && now);
}

void popup_object::SetPalette(PaletteRecord* palette_) { set_popup_object_palette(*this, popup, palette_); }

void popup_object::SetShortValue(int16_t value, bool now) { set_popup_object_value(*this, popup, item_value, value, now); }

// Keeps disabled and popup.enabled opposite to each other; code that sets one has to set the
// other.
void popup_object::SetEnabled(bool on, bool now) {
  const uint8_t wanted = on ? 0 : 1;
  if (disabled == wanted) return;
  disabled = wanted;
  popup.enabled = on ? 1 : 0;
  Refresh(now);
}

void popup_object::SetUp() {
  if (PopupPreparation prepare = popup_setup_proc(this)) prepare(&popup);
}
