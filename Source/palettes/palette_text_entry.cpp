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
#include "windows/view_zoom.h"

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

// The keys with Control that a field being typed into keeps for itself, by the key's code (the
// character Control makes of a letter differs from one layer to the next): passed on they would
// run Select All, the clipboard commands or Undo on the document behind the field. Each answers
// whether it took the key.
struct FieldCommandKey {
  uint8_t key_code;
  bool (*act)(TbxTextEditHandle field, const std::string& typed_from);
};
constexpr FieldCommandKey kFieldCommandKeys[] = {
    {0x00, [](TbxTextEditHandle f, const std::string&) { tbx_text_set_selection(0, kTbxTextMaxLength, f); return true; }},  // A
    {0x07, [](TbxTextEditHandle f, const std::string&) { tbx_text_cut(f); return true; }},                                   // X
    {0x08, [](TbxTextEditHandle f, const std::string&) { tbx_text_copy(f); return true; }},                                  // C
    {0x09, [](TbxTextEditHandle f, const std::string&) { tbx_text_paste(f); return true; }},                                 // V
    // Z: the field's own undo, back to the text it showed when typing began, all of it selected.
    // With nothing typed there is nothing of the field's to take back: the key is the program's
    // Undo, as after a drag of a slider's thumb, which leaves its box waiting for typing.
    {0x06, [](TbxTextEditHandle f, const std::string& from) {
       if (tbx::text_edit_text(f) == from) return false;
       tbx_text_set_text(from.data(), static_cast<int32_t>(from.size()), f);
       tbx_text_set_selection(0, kTbxTextMaxLength, f);
       return true;
     }},
};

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
  // One field takes the keys at a time: a percentage still open in the document window's zoom
  // field would be offered them first.
  end_scale_slider_entry();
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

bool text_field_command_key(TbxTextEditHandle field, uint32_t message, const std::string& typed_from) {
  if (!field) return false;
  const auto code = static_cast<uint8_t>(message >> 8 & 0xFF);
  for (const FieldCommandKey& key : kFieldCommandKeys) {
    if (key.key_code == code) return key.act(field, typed_from);
  }
  return false;
}

bool palette_text_entry_command_key(uint32_t message) {
  return text_field_command_key(entry().field, message, entry().before);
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
