/*
 * Turns a palette record into a picture on a push-button face that opens a pop-up menu when
 * clicked. The constructor ties the popup to this object's own value field, Draw paints the face
 * according to the pressed and hot states, and Click tracks the menu and passes the choice on to
 * the command code. The popup keeps its own copy of the box, so moves and resizes have to be
 * applied to it as well as to the object.
 */
#include "palettes/objects/picture_menu_object.h"

#include <string>

#include "app/graphics/interface_drawing.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "commands/control_names.h"
#include "commands/menu_command_names.h"
#include "commands/menu_commands.h"
#include "commands/menu_state.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_pictures.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/popup_object.h"
#include "palettes/records/palette_stream.h"
#include "palettes/objects/palette_drawing_routines.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_theme.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kMenuFont = 1;
constexpr int16_t kMenuFontSize = 10;

}  // namespace

// The popup holds the address of item_value, so the object must stay at one place in memory for
// its whole life. Binding comes last, once the picture and menu are set up.
rect_picture_menu_object::rect_picture_menu_object(PaletteRecordReader& reader) : palette_obj(reader) {
  picture_id = reader.Short();
  // A mapped id of 0 or less means no menu: nothing is looked up and popup_attach gets -1 with a
  // null menu.
  const int16_t menu_id = map_record_menu_id(reader.Short());
  reader.Name(command_name, kPaletteLongName);
  reader.Name(bind_name, kPaletteLongName);
  popup.box_rect = bounds;
  picture = find_palette_picture(picture_id);
  TbxMenuHandle menu = menu_id > 0 ? tbx_find_menu(menu_id) : nullptr;
  popup_attach(&popup, tbx_selected_resource_file(), nullptr, 0, -1, -1, menu_id > 0 ? menu_id : -1, menu,
               &item_value, nullptr, 0, 0);
  popup.box_rect = bounds;
  popup.value_ptr = &item_value;
  // Runs after popup_attach and the two assignments above, so the set-up procedure receives a
  // popup whose box and value pointer are already in place.
  if (picture_id == -1) {
    if (PopupPreparation prepare = picture_menu_setup_proc(this)) prepare(&popup);
  }
  flags |= kPaletteObjTracksPointer;
  bind_control_by_name(true, bind_name, this);
}

rect_picture_menu_object::~rect_picture_menu_object() {
  bind_control_by_name(false, bind_name, this);
  // The hot object is a bare global pointer; left set, Draw of other objects would compare against
  // a destroyed one.
  if (hot_palette_object() == this) hot_palette_object() = nullptr;
  free_palette_picture(picture);
}

bool rect_picture_menu_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawWindowPass || !meets(draw_rect, clip)) return false;
  if (!load_palette_picture(picture, palette ? palette->resource_file : -1)) return false;
  // Pressed wins over hot, so the face stays down while the menu is open wherever the pointer
  // goes.
  const int16_t state = pressed ? kTbxThemePressed : hot_palette_object() == this ? kTbxThemeHot : kTbxThemeNormal;
  tbx_draw_theme_frame(&bounds, kTbxThemePushButton, state, clip, 1);
  alpha_blit_dimmable(tbx_current_port(), picture, &bounds, clip, pressed);
  return true;
}

// Shows the button pressed, runs the menu, then shows it released. The redraws are immediate
// because the tracker holds control until the menu closes. It reports the click as handled even
// when nothing was chosen.
bool rect_picture_menu_object::Click(TbxEventRecord* event) {
  make_palette_current(this);
  pressed = 1;
  redraw_now(this);
  // ShortPoint takes v before h, so this is the bottom left corner of the box, turned into screen
  // coordinates for the menu.
  ShortPoint corner{popup.box_rect.bottom, popup.box_rect.left};
  tbx_port_to_screen_point(&corner);
  int32_t chosen = 0;
  if (popup.menu) {
    tbx_set_popup_menu_font(popup.menu, kMenuFont, kMenuFontSize);
    const int16_t under = tbx_count_menu_items(popup.menu) > 0 ? 1 : 0;
    chosen = popup_menu_tracker()(popup.menu, corner.v, corner.h, under);
  }
  // The low word of the result is the item number and the high word the menu id, as in the
  // Toolbox: 0x00800003 is item 3 of menu 128. A low word of 0 means no choice.
  if (chosen & 0xFFFF) {
    const auto modifiers = static_cast<int16_t>(event ? event->modifiers : 0);
    char name[256];
    widget_name_to_cstr(command_name, name);
    if (menu_command_from_name(name) == -1) handle_menu_selection(chosen, modifiers, this);
    else if (!menu_choice_captured()) perform_menu_command_by_text(command_name, this, chosen, modifiers);
  }
  pressed = 0;
  redraw_now(this);
  popup_sync_marks(&popup, 0);
  return true;
}

void rect_picture_menu_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  // The id written is the one the store call returns, which need not be picture_id.
  writer.Short(store_palette_picture_resource(picture, picture_id, control_name));
  writer.Short(popup.menu_id);
  writer.Name(command_name, kPaletteLongName);
  writer.Name(bind_name, kPaletteLongName);
  cursor += RecordSize();
}

void rect_picture_menu_object::Moved(int16_t dh, int16_t dv) { popup.box_rect = tbx_moved_rect(popup.box_rect, dh, dv); }

void rect_picture_menu_object::PaletteResized(int16_t dh, int16_t dv) {
  palette_obj::PaletteResized(dh, dv);
  apply_anchoring(popup.box_rect, flags, dh, dv);
}

// The result is a Pascal string, so a zero length byte is the empty answer. Items count from 1,
// and an item_value of 0 leaves the text empty.
void rect_picture_menu_object::GetText(unsigned char* text) {
  if (!text) return;
  text[0] = 0;
  if (item_value > 0 && popup.menu) tbx_get_menu_item_text(popup.menu, item_value, text);
}

void rect_picture_menu_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }

void rect_picture_menu_object::SetShortValue(int16_t value, bool now) {
  set_popup_object_value(*this, popup, item_value, value, now);
}

void rect_picture_menu_object::SetPalette(PaletteRecord* palette_) { set_popup_object_palette(*this, popup, palette_); }
