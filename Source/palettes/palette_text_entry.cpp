#include "palettes/palette_text_entry.h"

#include <algorithm>

#include "app/graphics/packed_colours.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/edit_text_object.h"
#include "palettes/objects/narrow_slider_object.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/picture_button_object.h"
#include "palettes/objects/picture_menu_object.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_keys.h"
#include "palettes/palette_obj.h"
#include "palettes/popup_object.h"
#include "tbx_port.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"

namespace {

PaletteTextEntry& entry() {
  static PaletteTextEntry e;
  return e;
}

// Ends the open entry; restore: the field takes back its text from the start. commit: the value
// is applied and its command performed.
void finish_entry(bool restore, bool commit) {
  PaletteTextEntry e = entry();
  entry() = PaletteTextEntry{};
  if (restore) tbx_text_set_text(e.before.data(), static_cast<int32_t>(e.before.size()), e.field);
  tbx_text_deactivate(e.field);
  if (e.end) e.end(e.field, commit);
}

constexpr uint8_t kKeyCodeA = 0x00;
constexpr uint8_t kKeyCodeX = 0x07;
constexpr uint8_t kKeyCodeC = 0x08;
constexpr uint8_t kKeyCodeV = 0x09;

}  // namespace

TbxTextEditHandle palette_text_entry_active() { return entry().field; }

void palette_text_entry_shown_again(TbxTextEditHandle field) {
  if (field && entry().field == field) entry().before = tbx::text_edit_text(field);
}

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

void begin_palette_text_entry(TbxTextEditHandle field, PaletteTextCommit end, bool number) {
  if (entry().field && entry().field != field) end_palette_text_entry();
  entry() = PaletteTextEntry{field, end, tbx::text_edit_text(field), number};
  if (field) tbx_text_activate(field);
}

void end_palette_text_entry() {
  const PaletteTextEntry& e = entry();
  if (!e.field) {
    // An object that takes keys without a text field (the colour wheel) gives them up too.
    active_palette_text_field() = nullptr;
    return;
  }
  const std::string typed = tbx::text_edit_text(e.field);
  const bool no_number = e.number && std::none_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
  // A field left as it was (clicked into, then a click elsewhere) performs nothing: its command
  // would apply and record the value it already holds once more, read back from the rounded
  // text it shows.
  if (no_number || typed == e.before) finish_entry(no_number, false);
  else finish_entry(false, true);
}

void cancel_palette_text_entry() {
  if (!entry().field) return;
  finish_entry(true, false);
}

bool palette_text_entry_command_key(uint32_t message) {
  TbxTextEditHandle field = entry().field;
  if (!field) return false;
  switch (static_cast<uint8_t>(message >> 8 & 0xFF)) {
    case kKeyCodeA: tbx_text_set_selection(0, kTbxTextMaxLength, field); return true;
    case kKeyCodeX: tbx_text_cut(field); return true;
    case kKeyCodeC: tbx_text_copy(field); return true;
    case kKeyCodeV: tbx_text_paste(field); return true;
    default: return false;
  }
}

void set_typing_colours(PaletteRecord* palette) {
  if (palette && palette->window) tbx_set_current_port(&palette->window->port);
  RgbColor16 colour{};
  rgb16_from_packed(&colour, 0);
  tbx_set_fore_color(&colour);
  rgb16_from_packed(&colour, 0xFFFFFF);
  tbx_set_back_color(&colour);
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
  if (ch == kEscapeCharacter) {
    cancel_palette_text_entry();
    return true;
  }
  // Every key typed while a field is open is the field's, a letter in a number box too: passed
  // on, it would run a shortcut (Backspace deleting the layer) behind the user's back. A number
  // box left without a number keeps its value when the entry ends.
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
