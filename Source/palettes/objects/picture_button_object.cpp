/*
 * Implements a palette button that shows a picture over a themed frame and performs a named
 * command when it is pressed. Loading from a record attaches the button to the command conditions
 * and the name bindings, and the destructor undoes both and frees the picture. Clicks and setters
 * change the pressed, on and disabled flags, which Draw turns into one frame state. The picture
 * handle may be set before its data is loaded, so Draw loads it first.
 */
#include "palettes/objects/picture_button_object.h"

#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/frame/startup.h"
#include "app/graphics/interface_drawing.h"
#include "commands/command_condition_map.h"
#include "commands/control_binding.h"
#include "commands/custom/custom_palettes.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_pictures.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/records/palette_stream.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_theme.h"
#include "TbxEventRecord.h"

namespace {

constexpr int16_t kShiftClickCursor = 205;

void report(const char* format, int16_t id) {
  char message[80];
  std::snprintf(message, sizeof message, format, id);
  alert_message_text(message);
}

}  // namespace

rect_picture_object::rect_picture_object(PaletteRecordReader& reader) : palette_obj(reader) {
  picture_id = reader.Short();
  reader.Name(note, kPaletteLongName);
  reader.Name(command_name, kPaletteLongName);
  picture = find_palette_picture(picture_id);
  // A button drawn with a frame also has to follow the pointer, as its frame changes when it is
  // hot.
  if (flags & kPaletteObjActive) flags |= kPaletteObjTracksPointer;
  apply_command_condition_map(kConditionMapAttach, nullptr, 0, this, command_name, nullptr);
  bind_control_by_name(true, command_name, this);
}

// Attaches no conditions and binds no name. The button takes over the picture handle, which its
// destructor frees.
rect_picture_object::rect_picture_object(int16_t id, PaletteRecord* palette_, const ShortRect& rect, TbxHandle picture_)
    : palette_obj(id, kPictureButtonKind, 0, palette_, &rect, nullptr), picture(picture_) {}

rect_picture_object::~rect_picture_object() {
  apply_command_condition_map(kConditionMapDetach, nullptr, 0, this, command_name, nullptr);
  bind_control_by_name(false, command_name, this);
  // The hot object is a shared raw pointer and would otherwise go on pointing at the deleted
  // button.
  if (hot_palette_object() == this) hot_palette_object() = nullptr;
  free_palette_picture(picture);
}

bool rect_picture_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawWindowPass || !meets(draw_rect, clip)) return false;
  // If the picture cannot be loaded, nothing is drawn, not even the frame.
  if (!load_palette_picture(picture, palette ? palette->resource_file : -1)) return false;
  make_palette_current(this);
  const bool hot = hot_palette_object() == this;
  int16_t state = hot ? kTbxThemeHot : kTbxThemeNormal;
  // Disabled wins over pressed, and pressed over on; being hot matters only when neither of the
  // first two holds.
  if (disabled) state = kTbxThemeDisabled;
  else if (pressed) state = kTbxThemePressed;
  else if (on) state = static_cast<int16_t>(hot ? 6 : 5);
  if (flags & kPaletteObjActive) tbx_draw_theme_frame(&bounds, kTbxThemePushButton, state, clip, 1);
  alpha_blit_dimmable(tbx_current_port(), picture, &bounds, clip, disabled);
  return true;
}

bool rect_picture_object::Click(TbxEventRecord* event) {
  // A shift-click can move a button that sits in a container and has a command, even while it is
  // disabled.
  const bool movable = container && command && event && (event->modifiers & kTbxShiftKey);
  if (disabled && !movable) return false;
  make_palette_current(this);
  end_palette_text_entry();
  // A negative result means that no move took place, and the click goes on as an ordinary press.
  if (movable && move_custom_palette_button(this, event) >= 0) return true;
  if (disabled) return false;
  const bool inside = track_palette_press(this, pressed);
  // The button is released and redrawn before the command runs, so it does not stay pressed during
  // a long command. Letting go outside performs nothing, but the click still counts as handled.
  pressed = 0;
  redraw_now(this);
  if (inside) perform(command_name, this, event);
  return true;
}

void rect_picture_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  // Writes the id returned by storing the picture, which need not equal picture_id.
  writer.Short(store_palette_picture_resource(picture, picture_id, control_name));
  writer.Name(note, kPaletteLongName);
  writer.Name(command_name, kPaletteLongName);
  cursor += RecordSize();
}

void rect_picture_object::SetEnabled(bool enabled, bool now) {
  const uint8_t wanted = enabled ? 0 : 1;
  if (disabled == wanted) return;
  disabled = wanted;
  Refresh(now);
}

void rect_picture_object::SetBoolValue(bool value, bool now) {
  const uint8_t wanted = value ? 1 : 0;
  if (on == wanted) return;
  on = wanted;
  Refresh(now);
}

void rect_picture_object::SetPictureId(int16_t number, bool now) {
  if (number == picture_id) return;
  // The old picture goes first, so a failed look-up leaves the button without one.
  free_palette_picture(picture);
  picture = nullptr;
  picture_id = number;
  if (number == kNoPalettePicture) {
    report("rect_picture_object: rcid not valid, id = %d", number);
  } else {
    // The selected resource file is state shared with other code, so it is remembered here and
    // selected again after the look-up.
    const int16_t previous = tbx_selected_resource_file();
    const int16_t file = palette && palette->resource_file >= 0 ? palette->resource_file
                                                              : startup_globals().applicationResourceFile;
    if (file >= 0) tbx_select_resource_file(file);
    const int16_t was_loading = tbx_resource_loading() ? 1 : 0;
    // Loading is turned off just for the look-up and then set back to what it was.
    tbx_set_resource_loading(0);
    picture = tbx_find_resource_in_current_file(kPalettePictureType, number);
    const TbxResult result = tbx_last_resource_result();
    tbx_set_resource_loading(was_loading);
    if (!picture) report("J3PC loaded failed, id = %d", number);
    else if (result != 0) alert_message_text("res load error...");
    tbx_select_resource_file(previous);
  }
  Refresh(now);
}

// -1 stands for no special cursor and is also the answer without an event.
int16_t rect_picture_object::GetCursorId(TbxEventRecord* event) {
  return event && (event->modifiers & kTbxShiftKey) ? kShiftClickCursor : -1;
}
