/*
 * Builds five kinds of clickable palette widget from saved records, draws them, handles clicks and
 * writes them back. The reader constructors walk the same byte layout that WriteRecord emits, so
 * both must change together with RecordSize. A click goes through track_palette_press, which keeps
 * control until the mouse button goes up while it flips the pressed field and redraws; Click then
 * settles the state, repaints and performs the command. Names from the record bind a widget to its
 * control, and the destructors unbind it. Radio buttons also share a PaletteRadioGroup that holds
 * the selected id and the command.
 */
#include "palettes/objects/palette_buttons.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/interface_drawing.h"
#include "commands/command_condition_map.h"
#include "commands/control_binding.h"
#include "commands/custom/CCustomPalCommand.h"
#include "commands/custom/custom_palettes.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_commands.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/objects/palette_drawing_routines.h"
#include "palettes/PaletteRadioGroup.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_pictures.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/records/palette_stream.h"
#include "palettes/small_pixmap.h"
#include "sys_colors.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_theme.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"

namespace {

constexpr int16_t kLabelStyle = 6;
constexpr int16_t kCheckBoxSide = 13;
// The wait_for_mouse_change result that ends a press.
constexpr int16_t kMouseUp = 2;
constexpr int16_t kShiftClickCursor = 205;
// Over a custom palette's button while a dialog holds the program: the button does nothing.
constexpr int16_t kRefusedClickCursor = 154;

// Tells by the runtime type of the attached command; an object without a command gives false,
// since a dynamic_cast of null is null.
bool custom_palette_command(const palette_obj* object) {
  return dynamic_cast<const Vantyr::Brisal::Commands::CCustomPalCommand*>(object->command) != nullptr;
}

int16_t label_width(const unsigned char* text) {
  // The measurement packs two 16-bit numbers and the width is the upper one: 0x00500014 gives 80.
  return static_cast<int16_t>(measure_ui_label(text, kLabelStyle) >> 16);
}

// A labelled widget fitted to its label: the label and `margin` wide (when the label has a width),
// 20 high.
void fit_to_label(palette_obj& object, int16_t margin) {
  // With left 10, a label 80 wide and a margin of 16, right becomes 106. An empty measurement
  // keeps the old right edge, so the widget cannot shrink to its bare margin.
  const int16_t w = label_width(object.control_name);
  if (w >= 1) object.bounds.right = static_cast<int16_t>(object.bounds.left + w + margin);
  object.bounds.bottom = static_cast<int16_t>(object.bounds.top + 20);
  // The redraw area follows the new bounds; left at the old size, a widened label would be clipped
  // or missed by the overlap test in Draw.
  object.draw_rect = object.bounds;
}

// The three names every tail of the family ends with.
void read_names(PaletteRecordReader& reader, unsigned char* first, unsigned char* command, unsigned char* bind) {
  // The three names take 64 bytes each, 192 in all, in the order write_names puts them. Swapping
  // two here would bind the widget to the wrong name without changing the record's size.
  reader.Name(first, kPaletteLongName);
  reader.Name(command, kPaletteLongName);
  reader.Name(bind, kPaletteLongName);
}

void write_names(PaletteRecordWriter& writer, const unsigned char* first, const unsigned char* command,
                 const unsigned char* bind) {
  writer.Name(first, kPaletteLongName);
  writer.Name(command, kPaletteLongName);
  writer.Name(bind, kPaletteLongName);
}

// Stores the negation of enabled and refreshes on a change.
void set_disabled(palette_obj* object, uint8_t& disabled, bool enabled, bool now) {
  // The stored flag is the reverse of the argument, so enabling writes 0. An unchanged flag
  // returns early and costs no repaint.
  const uint8_t wanted = enabled ? 0 : 1;
  if (disabled == wanted) return;
  disabled = wanted;
  object->Refresh(now);
}

// The order of the tests is the priority: a disabled widget looks disabled even under the pointer,
// and a pressed one does not fall back to the hot look while it is held.
int16_t theme_state(uint8_t disabled, uint8_t pressed, const palette_obj* object) {
  if (disabled) return kTbxThemeDisabled;
  if (pressed) return kTbxThemePressed;
  if (hot_palette_object() == object) return kTbxThemeHot;
  return kTbxThemeNormal;
}

// The same state with the on look of a check box (states 5 to 8 show the mark). A disabled box
// that is on keeps its mark, greyed: it still shows the setting it can no longer change.
int16_t check_state(uint8_t disabled, uint8_t pressed, uint8_t value, const palette_obj* object) {
  // The on states lie four above their off counterparts, so the disabled, pressed and hot choices
  // are made once for both looks.
  const int16_t state = theme_state(disabled, pressed, object);
  return value ? static_cast<int16_t>(state + 4) : state;
}

// The square mark of a check box or radio button, centred at the left of the bounds, and the
// label beside it.
void draw_mark_and_label(const ShortRect& bounds, int16_t theme_kind, int16_t state, const ShortRect* frame_clip,
                         const unsigned char* label, bool disabled) {
  // For bounds from 10 to 30 the spare height is 20 - 13 = 7, halved to 3, so the mark covers 13
  // to 26. With left at 5 it ends at 18 and the label starts at 22.
  const int16_t top = static_cast<int16_t>(bounds.top + (bounds.bottom - bounds.top - kCheckBoxSide) / 2);
  const ShortRect mark{top, bounds.left, static_cast<int16_t>(top + kCheckBoxSide),
                       static_cast<int16_t>(bounds.left + kCheckBoxSide)};
  tbx_draw_theme_frame(&mark, theme_kind, state, frame_clip, 0);
  const ShortRect text{bounds.top, static_cast<int16_t>(mark.right + 4), bounds.bottom, bounds.right};
  draw_ui_label(label, &text, kLabelStyle, kLabelAlignLeft, disabled);
}

}  // namespace

bool track_palette_press(palette_obj* object, uint8_t& pressed) {
  // An object outside a palette window is tracked with a null port.
  TbxCGrafPort* port = object->palette && object->palette->window ? &object->palette->window->port : nullptr;
  // The parameter refers to the widget's own field, which its Draw reads, so the flag has to be
  // set before each redraw for the picture to follow it.
  pressed = 1;
  redraw_now(object);
  ShortPoint point{};
  bool inside = true;
  for (;;) {
    int16_t result = 0;
    wait_for_mouse_change(port, &point, &result);
    // The point is tested before the mouse-up check, so the place of the release itself decides
    // the result. Only bounds count: a release on the shadow of a push button is outside.
    inside = tbx_point_in_rect(point, &object->bounds);
    if (result == kMouseUp) break;
    // Redraws only when the pointer crosses the edge, not at each movement. The loop leaves
    // pressed as last drawn, so the callers clear it and repaint.
    if (inside != (pressed != 0)) {
      pressed = inside ? 1 : 0;
      redraw_now(object);
    }
  }
  return inside;
}

// --- push button -----------------------------------------------------------------------------

push_btn_object::push_btn_object(PaletteRecordReader& reader) : palette_obj(reader) {
  // Five bytes stand for the two shorts and the byte that WriteRecord fills with -1, -1 and 0; the
  // single byte skipped below is its other constant 0.
  reader.Skip(5);
  disabled = reader.Byte();
  reader.Skip(1);
  pressed = reader.Byte();
  spare_id = reader.Short();
  text_font = reader.Short();
  text_size = reader.Short();
  read_names(reader, note, command_name, bind_name);
  // Attaching and binding go by name, so both must come after read_names has filled the buffers.
  apply_command_condition_map(kConditionMapAttach, nullptr, 0, this, command_name, nullptr);
  bind_control_by_name(true, bind_name, this);
  flags |= kPaletteObjTracksPointer;
}

push_btn_object::push_btn_object(int16_t id, PaletteRecord* palette_, const ShortRect& rect, const unsigned char* label)
    : palette_obj(id, kPushButtonKind, 0, palette_, &rect, label) {
  // A button made this way has no name to bind by yet; it only needs its shadow area worked out
  // from the rectangle.
  SetShadow();
}

push_btn_object::~push_btn_object() {
  // Undoes the constructor's registrations with the same names, so command_name and bind_name must
  // not change in between without registering again.
  apply_command_condition_map(kConditionMapDetach, nullptr, 0, this, command_name, nullptr);
  bind_control_by_name(false, bind_name, this);
  // The hot object is a plain shared pointer; left alone it would point at the destroyed button
  // and theme_state would compare against it.
  if (hot_palette_object() == this) hot_palette_object() = nullptr;
}

void push_btn_object::SetShadow() {
  // The shadow reaches 2 pixels out at the top and left and 6 at the bottom and right. Bounds of
  // top 10, left 10, bottom 30, right 90 give 8, 8, 36, 96, and draw_rect grows to cover both.
  aux_rect = ShortRect{static_cast<int16_t>(bounds.top - 2), static_cast<int16_t>(bounds.left - 2),
                       static_cast<int16_t>(bounds.bottom + 6), static_cast<int16_t>(bounds.right + 6)};
  draw_rect = tbx_united_rect(bounds, aux_rect);
}

bool push_btn_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  // Tested against draw_rect rather than bounds, so the button is also redrawn when only its
  // surrounding area is touched. The other pass and a null clip draw nothing.
  if (pass != kPaletteDrawWindowPass || !meets(draw_rect, clip)) return false;
  tbx_draw_theme_frame(&bounds, kTbxThemePushButton, theme_state(disabled, pressed, this), clip, 0);
  const ShortRect text{bounds.top, static_cast<int16_t>(bounds.left + 4), bounds.bottom,
                       static_cast<int16_t>(bounds.right - 4)};
  draw_ui_label(control_name, &text, kLabelStyle, kLabelAlignCentre, disabled);
  return true;
}

bool push_btn_object::Click(TbxEventRecord* event) {
  // A custom palette's command waits until the dialog that holds the program is closed.
  if (modal_background_event() && custom_palette_command(this)) return true;
  make_palette_current(this);
  // Finishes text being typed in a palette before the command can run.
  end_palette_text_entry();
  // Shift-dragged, a custom palette's button moves to another cell or out of the palette.
  if (move_custom_palette_button(this, event) >= 0) return true;
  // Placed after the move, so a disabled button can still be dragged elsewhere. The click counts
  // as handled although nothing is performed.
  if (disabled) return true;
  // The pressed flag is cleared only after the command returns, so the button keeps its pressed
  // look while the command runs.
  if (track_palette_press(this, pressed)) perform(command_name, this, event);
  pressed = 0;
  redraw_now(this);
  return true;
}

void push_btn_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  // The writer fills a span of RecordSize bytes: 14 for the numbers and 192 for the names make
  // 206. Moving the cursor at the end leaves it where the next data goes.
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Short(-1);
  writer.Short(-1);
  writer.Byte(0);
  writer.Byte(disabled);
  writer.Byte(0);
  writer.Byte(pressed);
  writer.Short(spare_id);
  writer.Short(text_font);
  writer.Short(text_size);
  write_names(writer, note, command_name, bind_name);
  cursor += RecordSize();
}

void push_btn_object::FitToContent() { fit_to_label(*this, 16); }

void push_btn_object::SetEnabled(bool enabled, bool now) { set_disabled(this, disabled, enabled, now); }

int16_t push_btn_object::GetCursorId(TbxEventRecord* event) {
  // The refusal matches the first test in Click and goes before the Shift test, so the pointer
  // does not promise a drag that Click would refuse. With neither case, or no event, the result is
  // -1.
  if (modal_background_event() && custom_palette_command(this)) return kRefusedClickCursor;
  return event && (event->modifiers & kTbxShiftKey) ? kShiftClickCursor : -1;
}

// --- check box -------------------------------------------------------------------------------

check_box_object::check_box_object(PaletteRecordReader& reader) : palette_obj(reader) {
  value = reader.Byte();
  disabled = reader.Byte();
  pressed = reader.Byte();
  kept_byte = reader.Byte();
  for (int16_t& k : kept) k = reader.Short();
  read_names(reader, label, command_name, bind_name);
  // Widens the redraw area to hold the label but does not narrow it: left 100 and a label of 60
  // need a right edge of at least 175.
  draw_rect.right = std::max<int16_t>(draw_rect.right, static_cast<int16_t>(draw_rect.left + measure_label_width(control_name) + 15));
  flags |= kPaletteObjTracksPointer;
  bind_control_by_name(true, bind_name, this);
}

// The copy starts unpressed, since a press under way belongs to the original. It needs its own
// binding, made once bind_name has been copied, because each destructor undoes the binding of its
// own object.
check_box_object::check_box_object(const check_box_object& other)
    : palette_obj(other),
      value(other.value),
      disabled(other.disabled),
      pressed(0),
      kept_byte(other.kept_byte) {
  std::copy(std::begin(other.kept), std::end(other.kept), kept);
  std::memcpy(label, other.label, sizeof label);
  std::memcpy(command_name, other.command_name, sizeof command_name);
  std::memcpy(bind_name, other.bind_name, sizeof bind_name);
  bind_control_by_name(true, bind_name, this);
}

check_box_object::~check_box_object() {
  bind_control_by_name(false, bind_name, this);
  if (hot_palette_object() == this) hot_palette_object() = nullptr;
}

bool check_box_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawWindowPass || !meets(draw_rect, clip)) return false;
  draw_mark_and_label(bounds, kTbxThemeCheckBox, check_state(disabled, pressed, value, this), clip, control_name,
                      disabled);
  return true;
}

bool check_box_object::Click(TbxEventRecord* event) {
  // A disabled box reports the click as not taken, unlike the push button, which returns true.
  if (disabled) return false;
  end_palette_text_entry();
  make_palette_current(this);
  const bool inside = track_palette_press(this, pressed);
  // Cleared before any repaint below, so both the cancelled and the completed click draw the box
  // released.
  pressed = 0;
  if (!inside) {
    redraw_now(this);
    return false;
  }
  // The value flips and is shown before the command is performed, so a command that asks the box
  // for its state gets the new one.
  value = value ? 0 : 1;
  redraw_now(this);
  perform(command_name, this, event);
  return true;
}

void check_box_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Byte(value);
  writer.Byte(disabled);
  writer.Byte(pressed);
  writer.Byte(kept_byte);
  for (int16_t k : kept) writer.Short(k);
  write_names(writer, label, command_name, bind_name);
  cursor += RecordSize();
}

void check_box_object::FitToContent() { fit_to_label(*this, 20); }

void check_box_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }
void check_box_object::SetEnabled(bool enabled, bool now) { set_disabled(this, disabled, enabled, now); }

void check_box_object::SetBoolValue(bool on, bool now) {
  // Sets the mark without performing the command, so a value arriving from outside does not act
  // like a click. Any nonzero stored value counts as on.
  if ((value != 0) == on) return;
  value = on ? 1 : 0;
  Refresh(now);
}

// --- radio button ----------------------------------------------------------------------------

namespace {

// A group owns a run of consecutive ids: base 100 with 4 members covers 100 to 103. Null entries
// are passed over, and the first group that fits wins.
PaletteRadioGroup* group_holding(PaletteRecord* palette, int16_t id) {
  if (!palette) return nullptr;
  for (PaletteRadioGroup* group : palette->radio_groups)
    if (group && id >= group->base_id && id < group->base_id + group->member_count) return group;
  return nullptr;
}

}  // namespace

radio_btn_object::radio_btn_object(PaletteRecordReader& reader, PaletteRecord* palette_) : palette_obj(reader) {
  spare_flag = reader.Byte();
  selected = reader.Byte();
  disabled = reader.Byte();
  pressed = reader.Byte();
  value = reader.Short();
  text_font = reader.Short();
  text_size = reader.Short();
  reader.Name(note, kPaletteLongName);
  reader.Name(bind_name, kPaletteLongName);
  group = group_holding(palette_, object_id);
  // The whole record has been read by now, so leaving early does not upset the reader's position.
  // Such a button skips both the binding and the pointer tracking.
  if (!group) return;
  // The member the group's value names is the one shown selected.
  if (object_id == group->selected_value) group->current_member = this;
  bind_control_by_name(true, bind_name, this);
  flags |= kPaletteObjTracksPointer;
}

radio_btn_object::radio_btn_object(int16_t id, PaletteRecord* palette_, const ShortRect& rect,
                                   const unsigned char* label, PaletteRadioGroup* group_)
    : palette_obj(id, kRadioButtonKind, 0, palette_, &rect, label), group(group_) {
  if (group) {
    // The first member founds the group: its id becomes both the base and the selected value. With
    // ids 500, 501 and 502 added in that order, the values become 0, 1 and 2 and the count 3. The
    // ids must be consecutive, because group_holding recognises members by range.
    if (group->base_id == -1 || group->member_count == 0) {
      group->base_id = object_id;
      group->selected_value = object_id;
      group->flags = kRadioGroupOfButtons;
    }
    group->member_count = static_cast<int16_t>(group->member_count + 1);
    value = static_cast<int16_t>(object_id - group->base_id);
  }
  draw_rect.right = std::max<int16_t>(draw_rect.right, static_cast<int16_t>(bounds.left + measure_label_width(control_name) + 15));
}

radio_btn_object::~radio_btn_object() {
  // Bound only when it had a group, so unbound under the same condition. The group is read here
  // and must outlive its buttons. Its current member is cleared so that it does not point at a
  // destroyed one.
  if (group) {
    bind_control_by_name(false, bind_name, this);
    if (group->current_member == this) group->current_member = nullptr;
  }
  if (hot_palette_object() == this) hot_palette_object() = nullptr;
}

bool radio_btn_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawWindowPass || !meets(draw_rect, clip)) return false;
  make_palette_current(this);
  draw_mark_and_label(bounds, kTbxThemeArrowButton, check_state(disabled, pressed, selected, this), nullptr,
                      control_name, disabled);
  return true;
}

bool radio_btn_object::Click(TbxEventRecord* event) {
  if (disabled) return false;
  end_palette_text_entry();
  // Noted before the press, for the test that keeps a click on the selected button from performing
  // the command again.
  const bool was_selected = group && group->selected_value == object_id;
  make_palette_current(this);
  const bool inside = track_palette_press(this, pressed);
  pressed = 0;
  if (!inside) {
    redraw_now(this);
    return false;
  }
  // The button lights up even without a group, but then the click ends here, as it does when the
  // button was selected already.
  selected = 1;
  redraw_now(this);
  if (!group || was_selected) return true;
  // The member shown selected until now, found by the group's value (the record's current
  // member may be any of them).
  palette_obj* before = radio_group_member(group, group->selected_value);
  // The kind is checked before the cast because the lookup returns the general object type;
  // another kind has no selected field to clear.
  if (before && before != this && before->kind == kRadioButtonKind) {
    static_cast<radio_btn_object*>(before)->selected = 0;
    redraw_now(before);
  }
  // The group is brought up to date before its command is performed, so the command finds the new
  // selection.
  group->selected_value = object_id;
  group->current_member = this;
  unsigned char command[kPaletteLongName] = {};
  // Turns the group's text into the length-prefixed form that perform takes: "abc" becomes 3, a,
  // b, c. At most 63 characters fit behind the length byte, so a name of 70 loses its last 7.
  const size_t length = std::min<size_t>(group->command_name.size(), kPaletteLongName - 1);
  command[0] = static_cast<unsigned char>(length);
  std::copy_n(group->command_name.begin(), length, command + 1);
  perform(command, this, event);
  return true;
}

void radio_btn_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Byte(spare_flag);
  writer.Byte(selected);
  writer.Byte(disabled);
  writer.Byte(pressed);
  writer.Short(value);
  writer.Short(text_font);
  writer.Short(text_size);
  writer.Name(note, kPaletteLongName);
  writer.Name(bind_name, kPaletteLongName);
  cursor += RecordSize();
}

void radio_btn_object::FitToContent() { fit_to_label(*this, 20); }

void radio_btn_object::Bind(bool bind) {
  if (group) bind_control_by_name(bind, bind_name, this);
}

void radio_btn_object::SetEnabled(bool enabled, bool now) {
  if (disabled == (enabled ? 0 : 1)) return;
  // A grouped button passes the change on to its whole group instead of setting only its own flag;
  // one outside a group is handled alone.
  if (group) {
    set_radio_group_enabled(enabled, group, now);
  } else {
    disabled = enabled ? 0 : 1;
    Refresh(now);
  }
}

// Left to the group, because choosing one member also concerns the others; no field of this button
// is touched here.
void radio_btn_object::SetShortValue(int16_t wanted, bool now) { select_radio_group_value(group, wanted, now); }

// --- two-state picture button ----------------------------------------------------------------

button_2_state_object::button_2_state_object(PaletteRecordReader& reader) : palette_obj(reader) {
  for (int16_t& id : picture_ids) id = reader.Short();
  value = reader.Byte();
  state[0] = reader.Byte();
  state[1] = reader.Byte();
  disabled = reader.Byte();
  pressed = reader.Byte();
  kept_byte = reader.Byte();
  for (int16_t& k : kept) k = reader.Short();
  read_names(reader, label, command_name, bind_name);
  // Only looks the pictures up by number; Draw asks for them to be loaded when one is first
  // needed.
  for (int i = 0; i < 6; ++i) pictures[i] = find_palette_picture(picture_ids[i]);
  bind_control_by_name(true, bind_name, this);
}

button_2_state_object::~button_2_state_object() {
  bind_control_by_name(false, bind_name, this);
  for (TbxHandle& p : pictures) {
    free_palette_picture(p);
    p = nullptr;
  }
}

bool button_2_state_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawWindowPass || !meets(draw_rect, clip)) return false;
  tbx_draw_theme_frame(&bounds, kTbxThemePushButton, pressed ? kTbxThemePressed : kTbxThemeNormal, clip, 0);
  // Picture 3 is shown while the value is on and picture 2 while it is off. If it cannot be
  // loaded, the frame is still drawn and the call still counts as drawn.
  TbxHandle shown = pictures[value ? 3 : 2];
  if (load_palette_picture(shown, palette ? palette->resource_file : -1)) {
    const int16_t rows = small_pixmap_rows(shown), columns = small_pixmap_columns(shown);
    // Centres the picture: 16 rows in bounds from 10 to 40 leave 14 spare, so it starts at 17. A
    // picture larger than the bounds gets a negative offset and sticks out on both sides, limited
    // by the clip.
    const int16_t top = static_cast<int16_t>(bounds.top + (bounds.bottom - bounds.top - rows) / 2);
    const int16_t left = static_cast<int16_t>(bounds.left + (bounds.right - bounds.left - columns) / 2);
    const ShortRect to{top, left, static_cast<int16_t>(top + rows), static_cast<int16_t>(left + columns)};
    alpha_blit_dimmable(tbx_current_port(), shown, &to, clip, 0);
  }
  return true;
}

bool button_2_state_object::Click(TbxEventRecord* event) {
  if (disabled) return true;
  end_palette_text_entry();
  make_palette_current(this);
  // Without a sixth picture, a button that is off has its first state cleared for the time of the
  // press; the saved copy puts it back if the release is outside.
  const bool track_state = pictures[5] == nullptr;
  const uint8_t first_state = state[0];
  if (track_state && !value) state[0] = 0;
  const bool inside = track_palette_press(this, pressed);
  pressed = 0;
  if (!inside) {
    state[0] = first_state;
    redraw_now(this);
    return true;
  }
  const uint8_t old_value = value;
  value = value ? 0 : 1;
  // The pair ends up as off and on flags of the new value: switching on gives 0 and 1, switching
  // off gives 1 and 0, the same as SetBoolValue sets.
  state[0] = old_value;
  state[1] = old_value ? 0 : 1;
  redraw_now(this);
  perform(command_name, this, event);
  return true;
}

void button_2_state_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  // The pictures go into the file being written; the record names the numbers they got there.
  for (size_t i = 0; i < 6; ++i) writer.Short(store_palette_picture_resource(pictures[i], picture_ids[i], control_name));
  writer.Byte(value);
  writer.Byte(state[0]);
  writer.Byte(state[1]);
  writer.Byte(disabled);
  writer.Byte(pressed);
  writer.Byte(kept_byte);
  for (int16_t k : kept) writer.Short(k);
  write_names(writer, label, command_name, bind_name);
  cursor += RecordSize();
}

void button_2_state_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }
void button_2_state_object::SetEnabled(bool enabled, bool now) { set_disabled(this, disabled, enabled, now); }

void button_2_state_object::SetBoolValue(bool on, bool now) {
  // The pair is set even when the value stays the same, which brings it in line with the value
  // after loading; only a real change causes a refresh.
  state[0] = on ? 0 : 1;
  state[1] = on ? 1 : 0;
  if ((value != 0) == on) return;
  value = on ? 1 : 0;
  Refresh(now);
}

// --- small picture button --------------------------------------------------------------------

mini_btn_object::mini_btn_object(PaletteRecordReader& reader) : palette_obj(reader) {
  picture_id = reader.Short();
  disabled = reader.Byte();
  pressed = reader.Byte();
  binding_switch = reader.Short();
  read_names(reader, label, command_name, bind_name);
  picture = find_palette_picture(picture_id);
  // With another switch value the button stays unbound until Bind is called.
  if (binding_switch == -1) bind_control_by_name(true, bind_name, this);
}

mini_btn_object::~mini_btn_object() {
  bind_control_by_name(false, bind_name, this);
  free_palette_picture(picture);
}

bool mini_btn_object::Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) {
  // Drawn only into the offscreen picture, unlike the other widgets here. The overlap test also
  // rules out a null clip, which the lines below dereference.
  if (pass != kPaletteDrawOffscreenPass || !offscreen || !meets(bounds, clip)) return false;
  if (load_palette_picture(picture, palette ? palette->resource_file : -1))
    blend_picture_into_offscreen(offscreen, *clip, picture, bounds, *clip, disabled ? 0x8000 : 0x10000);
  if (pressed) {
    ShortRect shaded;
    tbx_intersect_rect(&bounds, clip, &shaded);
    // The offscreen picture starts at the clip's corner, so palette coordinates are shifted by it:
    // bounds starting at 50 with a clip starting at 40 are tinted from 10. The tint goes over the
    // blended picture and so must come second.
    shaded = tbx_moved_rect(shaded, static_cast<int16_t>(-clip->left), static_cast<int16_t>(-clip->top));
    tint_small_pixmap_rect(offscreen, &shaded, system_color_packed(COLOR_3DSHADOW), 0x8000);
  }
  return true;
}

bool mini_btn_object::Click(TbxEventRecord* event) {
  if (disabled) return false;
  end_palette_text_entry();
  make_palette_current(this);
  const bool inside = track_palette_press(this, pressed);
  // Released and repainted before the command is performed, so it does not look held during a long
  // command. A release outside performs nothing but still returns true.
  pressed = 0;
  redraw_now(this);
  if (inside) perform(command_name, this, event);
  return true;
}

void mini_btn_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  // The record gets the number returned by storing the picture, which need not be the one it was
  // read with.
  writer.Short(store_palette_picture_resource(picture, picture_id, control_name));
  writer.Byte(disabled);
  writer.Byte(pressed);
  writer.Short(binding_switch);
  write_names(writer, label, command_name, bind_name);
  cursor += RecordSize();
}

void mini_btn_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }
void mini_btn_object::SetEnabled(bool enabled, bool now) { set_disabled(this, disabled, enabled, now); }
