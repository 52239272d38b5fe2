#include "palettes/palette_text_entry.h"

#include <algorithm>

#include "palettes/objects/edit_text_object.h"
#include "palettes/objects/narrow_slider_object.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/picture_button_object.h"
#include "palettes/objects/picture_menu_object.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_obj.h"
#include "palettes/popup_object.h"
#include "TbxEventRecord.h"

namespace {

PaletteTextEntry& entry() {
  static PaletteTextEntry e;
  return e;
}

}  // namespace

TbxTextEditHandle palette_text_entry_active() { return entry().field; }

palette_obj* active_palette_text_entry() { return active_palette_text_field(); }

void palette_object_command_text(const palette_obj* object, unsigned char* text) {
  if (!text) return;
  text[0] = 0;
  if (!object) return;
  const unsigned char* name = nullptr;
  switch (object->kind) {
    case kTwoStateButtonKind: name = static_cast<const button_2_state_object*>(object)->command_name; break;
    case kSliderKind: name = static_cast<const slider_object*>(object)->command_name; break;
    case kPopupKind: name = static_cast<const popup_object*>(object)->command_name; break;
    case kPushButtonKind: name = static_cast<const push_btn_object*>(object)->command_name; break;
    case kMiniButtonKind: name = static_cast<const mini_btn_object*>(object)->command_name; break;
    case kPictureButtonKind: name = static_cast<const rect_picture_object*>(object)->command_name; break;
    case kNarrowSliderKind: name = static_cast<const narrow_slider_object*>(object)->command_name; break;
    case kCheckBoxKind: name = static_cast<const check_box_object*>(object)->command_name; break;
    case kEditTextKind: name = static_cast<const edit_text_object*>(object)->command_name; break;
    case kPictureMenuKind: name = static_cast<const rect_picture_menu_object*>(object)->command_name; break;
    default: return;
  }
  std::copy_n(name, name[0] + 1, text);
}

void begin_palette_text_entry(TbxTextEditHandle field, PaletteTextCommit end) {
  if (entry().field && entry().field != field) end_palette_text_entry();
  entry() = PaletteTextEntry{field, end};
  if (field) tbx_text_activate(field);
}

void end_palette_text_entry() {
  PaletteTextEntry e = entry();
  if (!e.field) {
    // An object that takes keys without a text field (the colour wheel) gives them up too.
    active_palette_text_field() = nullptr;
    return;
  }
  entry() = PaletteTextEntry{};
  tbx_text_deactivate(e.field);
  if (e.end) e.end(e.field, true);
}

bool palette_object_key(const TbxEventRecord& key) {
  palette_obj* object = active_palette_text_field();
  if (!object || entry().field) return false;
  TbxEventRecord event = key;
  return object->KeyDown(&event) != 0;
}

bool palette_text_entry_key(uint32_t message, bool auto_repeat) {
  TbxTextEditHandle field = entry().field;
  if (!field) return false;
  const auto ch = static_cast<unsigned char>(message & 0xFF);
  // Number fields take digits, signs, separators, the percent sign and editing keys.
  const bool editing = ch == 8 || ch == 127 || (ch >= 28 && ch <= 31);
  const bool number = (ch >= '0' && ch <= '9') || ch == '.' || ch == ',' || ch == '-' || ch == '+' || ch == '%';
  if (!editing && !number) return false;
  // A palette object's own field takes the key through the object, which also answers the
  // arrow keys with steps of its value.
  if (palette_obj* object = active_palette_text_field()) {
    TbxEventRecord event{};
    event.what = auto_repeat ? kTbxAutoKey : kTbxKeyDown;
    event.message = message;
    object->KeyDown(&event);
    return true;
  }
  tbx_text_key(static_cast<int16_t>(ch), field);
  return true;
}
