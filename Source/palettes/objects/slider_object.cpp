/*
 * Turns a saved palette record into a working slider with an optional number box, and keeps both
 * showing one value. That value lives behind the slider's value_ptr, which starts at the object's
 * own field and may be pointed elsewhere by the command's initialisation procedure. Drags go
 * through Click, and typed text is read back by GetFixedValue and finished by CommitTypedValue;
 * both end by performing the slider's menu command. The box's text is paired with box_value and
 * box_text, so that typing can be told from a change made elsewhere. Two file-wide pointers name
 * the slider being typed into and the one being tracked, and must be cleared before their object
 * goes.
 */
#include "palettes/objects/slider_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/packed_colours.h"
#include "app/text/pstring_helpers.h"
#include "commands/control_binding.h"
#include "commands/menu_commands.h"
#include "commands/slider_procedures.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_keys.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/records/palette_stream.h"
#include "QZCharset.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_text.h"
#include "tbx_theme.h"
#include "TbxTextEditRecord.h"
#include "TbxWindowRecord.h"

namespace {

constexpr int16_t kLabelStyle = 6;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The slider whose number box is being typed into, and the one being dragged.
slider_object* g_typing = nullptr;
slider_object* g_tracked = nullptr;

// Halves go upward, also below zero: 2.5 gives 3 and -2.5 gives -2.
int32_t nearest(double x) { return saturated_whole(std::floor(x + 0.5)); }
// The fraction is dropped before the shift to 16.16, so 12.9 gives 12 x 65536 = 786432. From 32768
// up the product no longer fits and stays at INT32_MAX.
int32_t whole_shifted(double t) { return saturated_whole(std::trunc(t) * 0x10000); }

// The slider title drawer: the title in the interface label style, only inside the palette's
// visible content; measuring only without a rectangle.
int16_t draw_slider_title(void* owner, const ShortRect* rect, int16_t draw, int16_t h, int16_t,
                          const unsigned char* text, PackedRgb colour) {
  // The measured width comes in the upper 16 bits of the result.
  const int16_t width = static_cast<int16_t>(measure_ui_label(text, kLabelStyle) >> 16);
  auto* object = static_cast<slider_object*>(owner);
  if (!rect || !object) return width;
  // A title that cannot be seen reports a width of 0, whereas a call without a rectangle gets the
  // real width even before there is a window.
  if (!object->palette || !object->palette->window || !object->palette->window->visible) return 0;
  const ShortRect content = palette_content_rect(object->palette);
  ShortRect visible;
  if (!tbx_intersect_rect(&content, rect, &visible)) return 0;
  if (draw) {
    // Only the left edge comes from the caller; top and bottom are those of the object's drawing
    // area.
    const ShortRect where{object->draw_rect.top, h, object->draw_rect.bottom, static_cast<int16_t>(h + width)};
    draw_ui_label_colored(text, &where, kLabelStyle, kLabelAlignLeft, colour);
  }
  return width;
}

// Runs when the text entry ends. Both pointers are cleared before the slider is called, because
// committing performs a menu command, and whatever that reaches must not find this entry still
// open.
void commit_typing(TbxTextEditHandle, bool commit) {
  slider_object* slider = g_typing;
  g_typing = nullptr;
  if (active_palette_text_field() == slider) active_palette_text_field() = nullptr;
  if (!slider) return;
  // Uncommitted, the box shows the slider's value again.
  if (commit) slider->CommitTypedValue();
  else slider->Refresh(false);
}

}  // namespace

slider_object* slider_being_tracked() { return g_tracked; }

// Clamping comes before the cast because converting a double outside the 32-bit range is undefined
// in C++. The fraction falls toward zero: -2.7 gives -2.
int32_t saturated_whole(double x) {
  // NaN would pass through the clamp unchanged and make the cast undefined.
  if (std::isnan(x)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(x), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Reads the number at the start of the text and ignores what follows, so a unit does no harm:
// "12.5 cm" gives 12.5. On failure *number keeps its old content.
bool parse_slider_number(const char* text, double* number) {
  if (!text || !number) return false;
  std::string s(text);
  const char separator = static_cast<char>(decimal_separator());
  // strtod is given a point whatever the user's separator is: with a comma as separator, "3,5" is
  // read as "3.5", and a typed "3.5" still works.
  if (separator != '.') std::replace(s.begin(), s.end(), separator, '.');
  const char* begin = s.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return false;
  *number = value;
  return true;
}

int32_t slider_value_from_typed(int16_t value_format, double t) {
  switch (value_format) {
    // Degrees are stored as radians: 90 / 57.2958 = 1.5708, times 65536 gives 102944.
    case 1: return nearest(t / kDegreesPerRadian * 65536.0);
    // The logarithm exists only above zero, so zero and negative entries give 0, the same as
    // typing 2. An entry of 20 gives ln(10) x 65536 = 150902.
    case 2: return t > 0 ? nearest(std::log(t / 2.0) * 65536.0) : 0;
    case 3:
    case 4:
    case 5: return nearest(t * 65536.0);
    case 6:
    case 11: return whole_shifted(t);
    // 0x640000 is 100 in 16.16, so 50 becomes one half.
    case 7: return tbx_fixed_div(whole_shifted(t), 0x640000);
    case 8:
    case 9: return t > 0 ? nearest(std::log(t) * 65536.0) : 0;
    // The entry is hundredths above or below one: 25 gives 16384 + 65536 = 81920, which is 1.25,
    // and -100 gives 0.
    case 10: return whole_shifted(t) / 100 + 0x10000;
    default: return nearest(t * 65536.0);
  }
}

// The fields must be read in the order and widths WriteRecord writes them. Everything up to the
// names takes 30 bytes, which leaves 192 of the record's 222 for the three names.
slider_object::slider_object(PaletteRecordReader& reader) : palette_obj(reader) {
  value = reader.Long();
  spare_id = reader.Short();
  spare_flag_a = reader.Byte();
  spare_flag_b = reader.Byte();
  disabled = reader.Byte();
  reader.Skip(1);
  min_value = reader.Long();
  max_value = reader.Long();
  step = reader.Long();
  text_font = reader.Short();
  text_size = reader.Short();
  value_format = reader.Short();
  spare_short = reader.Short();
  reader.Name(label_text, kPaletteLongName);
  reader.Name(command_name, kPaletteLongName);
  reader.Name(bind_name, kPaletteLongName);

  // The box grows by one pixel at top and bottom, and the drawing area takes the same height: 10
  // to 26 becomes 9 to 27.
  extra_hit_rect.top = static_cast<int16_t>(extra_hit_rect.top - 1);
  extra_hit_rect.bottom = static_cast<int16_t>(extra_hit_rect.bottom + 1);
  draw_rect.top = extra_hit_rect.top;
  draw_rect.bottom = extra_hit_rect.bottom;
  tracking = 0;

  ShortRect slider_rect = bounds;
  slider_rect.bottom = static_cast<int16_t>(slider_rect.bottom + 3);
  char title[256];
  tbx_pstr_to_cstr(control_name, title);
  // Made without its variable so that it draws nothing before it has a window; linked below.
  slider = slider_create(&slider_rect, min_value, max_value, nullptr, nullptr, slider_action_proc(command_name),
                         title, value_text_proc(value_format), step, 0);
  if (slider) {
    slider->value_ptr = &value;
    slider->owner = this;
    slider->in_palette = 1;
    slider->inactive = disabled;
    slider_set_draw_proc(slider, draw_slider_title);
    // The initialisation procedure may point value_ptr at a setting. The slider's position is
    // therefore set after it, through the pointer, and not from the value in the record.
    if (SliderInitProc init = slider_init_proc(command_name)) init(slider);
    slider_set_value_silently(slider, *slider->value_ptr);
  }

  if (value_format != kNoValueFormat) {
    ShortRect destination = extra_hit_rect, view = extra_hit_rect;
    tbx_inset_rect(&destination, 2, 2);
    tbx_inset_rect(&view, 1, 1);
    // The font has to be in the port before the edit record is made, since the record is laid out
    // for it and its line height is measured just below.
    use_ui_font();
    number_box = tbx_text_new(&destination, &view);
    if (number_box) {
      int16_t line_height = 0, ascent = 0;
      TbxTextStyle style{};
      tbx_text_get_style(0, &style, &line_height, &ascent, number_box);
      const int16_t view_height = static_cast<int16_t>(view.bottom - view.top);
      if (line_height > 0 && line_height < view_height) {
        // Centres the single line by moving both rectangles together: a 12-pixel line in a
        // 16-pixel view moves down 2. A line as tall as the view or taller stays where it is.
        const int16_t down = static_cast<int16_t>((view_height - line_height) / 2);
        number_box->destRect = tbx_moved_rect(number_box->destRect, 0, down);
        number_box->viewRect = tbx_moved_rect(number_box->viewRect, 0, down);
      }
      tbx_text_auto_view(true, number_box);
      tbx_text_set_alignment(1, number_box);
    }
  }
  bind_control_by_name(true, bind_name, this);
}

slider_object::~slider_object() {
  // Unbinding comes first, so that the control's name no longer leads to an object that is being
  // taken apart.
  bind_control_by_name(false, bind_name, this);
  if (g_tracked == this) g_tracked = nullptr;
  if (g_typing == this) {
    // Cleared before the entry is ended: commit_typing then finds no slider and returns, instead
    // of committing a value and performing a command from within the destructor.
    g_typing = nullptr;
    end_palette_text_entry();
  }
  if (active_palette_text_field() == this) active_palette_text_field() = nullptr;
  if (hot_palette_object() == this) hot_palette_object() = nullptr;
  slider_dispose(slider);
  if (number_box) tbx_text_dispose(number_box);
}

bool slider_object::BoxActive() const { return number_box && number_box->active; }

void slider_object::ShowValueInBox(bool decorated) {
  if (!number_box || !slider || !slider->value_ptr) return;
  unsigned char text[256] = {};
  if (SliderTextProc proc = value_text_proc(value_format)) proc(*slider->value_ptr, text, decorated ? 1 : 0);
  else tbx_number_to_pstr(*slider->value_ptr, text);
  int blanks = 0;
  while (blanks < text[0] && text[1 + blanks] == ' ') ++blanks;
  // The formatted text is a Pascal string, its length in byte 0. Leading blanks are skipped: for "
  // 12%" the length is 5 and blanks is 2, so 3 characters are passed from text + 3.
  tbx_text_set_text(text + 1 + blanks, text[0] - blanks, number_box);
  tbx_text_set_selection(0, text[0] - blanks, number_box);
  box_value = *slider->value_ptr;
  // Read back from the box, not copied from the buffer, so that GetFixedValue later compares two
  // texts obtained the same way.
  box_text = tbx::text_edit_text(number_box);
}

// Not a plain getter: while the box is open, a changed text is parsed and stored in the linked
// value without running the action procedure. Text that is no number leaves the value alone.
int32_t slider_object::GetFixedValue() {
  if (BoxActive() && value_format != kNoValueFormat && slider) {
    const std::string text = tbx::text_edit_text(number_box);
    double typed = 1.0;
    // An untouched text is not parsed, because the figure shown may be coarser than the value and
    // reading it back would lose the difference.
    if (text != box_text && parse_slider_number(text.c_str(), &typed)) {
      slider_set_value_silently(slider, slider_value_from_typed(value_format, typed));
      // Keeps DrawNumberBox from taking this store for an outside change and replacing the text
      // while the user is still typing.
      if (slider->value_ptr) box_value = *slider->value_ptr;
    }
  }
  return slider && slider->value_ptr ? *slider->value_ptr : value;
}

void slider_object::CommitTypedValue() {
  if (!slider || !slider->value_ptr) return;
  const int32_t before = *slider->value_ptr;
  number_box->active = 1;  // GetFixedValue reads the box only while it is being edited
  GetFixedValue();
  number_box->active = 0;
  // The action procedure runs only when the value really changed; the menu command below is
  // performed either way.
  if (*slider->value_ptr != before && slider->action_proc) {
    // Names this slider for slider_being_tracked during the call, as Click does during a drag.
    g_tracked = this;
    slider->action_proc();
    g_tracked = nullptr;
  }
  perform_menu_command_by_text(command_name, this, 0, 0);
  Refresh(false);
}

bool slider_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  ShortRect meet;
  if (pass != kPaletteDrawWindowPass || !clip || !tbx_intersect_rect(&draw_rect, clip, &meet)) return false;
  slider_sync_to_value(slider);
  DrawNumberBox();
  return true;
}

// The box measures and draws its text in the port's font: it was laid out for the interface
// font, and whatever another object left in the port would cut or misplace the value.
void slider_object::UseBoxPort() {
  if (palette && palette->window) tbx_set_current_port(&palette->window->port);
  use_ui_font();
}

void slider_object::DrawNumberBox() {
  UseBoxPort();
  paint_rect_packed(tbx_current_port(), &extra_hit_rect, 0xFFFFFF);
  tbx_draw_theme_frame(&extra_hit_rect, kTbxThemePushButton, kTbxThemeNormal, nullptr, 5);
  if (!number_box) return;
  // An open box keeps what is typed in it, but not a value the setting has since left: the
  // entry would otherwise show, and on Return put back, what an undo has just taken away.
  if (!BoxActive()) ShowValueInBox(true);
  else if (slider && slider->value_ptr && *slider->value_ptr != box_value) {
    ShowValueInBox(false);
    palette_text_entry_shown_again(number_box);
  }
  RgbColor16 colour{};
  rgb16_from_packed(&colour, disabled ? label_disabled_color : 0);
  tbx_set_fore_color(&colour);
  tbx_text_update(&number_box->destRect, number_box);
}

// Any other entry must be ended before this is called: commit_typing acts on g_typing, which from
// here on is this slider.
void slider_object::StartTyping() {
  if (!number_box) return;
  g_typing = this;
  active_palette_text_field() = this;
  begin_palette_text_entry(number_box, commit_typing);
}

bool slider_object::Click(TbxEventRecord* event) {
  if (disabled || !event) return false;
  const ShortPoint point = event->where;
  if (value_format != kNoValueFormat && tbx_point_in_rect(point, &extra_hit_rect)) {
    if (!number_box) return false;
    // A click in a box already open for this slider goes on with the same entry and only moves the
    // caret or selection.
    if (g_typing != this) end_palette_text_entry();
    set_typing_colours(palette);
    if (!BoxActive()) {
      ShowValueInBox(false);
      StartTyping();
    }
    UseBoxPort();
    tbx_text_click(point, false, number_box);
    tbx_text_update(&number_box->destRect, number_box);
    return true;
  }
  // Ends an open entry, this slider's own included, before the drag can change the value.
  end_palette_text_entry();
  if (palette && palette->window) tbx_set_current_port(&palette->window->port);
  // While this is set, Refresh draws the number box at once instead of asking for a redraw.
  tracking = 1;
  g_tracked = this;
  ShortPoint local = point;
  // Inside the frame but on neither thumb nor track means an arrow. This is worked out before
  // tracking, which moves the thumb.
  const bool on_arrow = slider && !tbx_point_in_rect(point, &slider->thumb_rect) &&
                        !tbx_point_in_rect(point, &slider->track_rect) && tbx_point_in_rect(point, &slider->frame_rect);
  slider_track_click(slider, &local);
  g_tracked = nullptr;
  tracking = 0;
  if (number_box) {
    set_typing_colours(palette);
    // The box waits for typing with a caret but goes on showing the value as it was drawn while
    // the thumb moved, unit and all; only a click into the box turns it into the bare number.
    ShowValueInBox(true);
    // A drag ends on the figure the box shows; an arrow step finer than that figure is kept,
    // else clicks on the arrows of a small brush's size would never add up.
    if (!on_arrow) box_text.clear();
    StartTyping();
    // ShowValueInBox selected the whole text; this leaves only a caret at its start.
    tbx_text_set_selection(0, 0, number_box);
  }
  perform_menu_command_by_text(command_name, this, 0, static_cast<int16_t>(event->modifiers));
  Refresh(false);
  return true;
}

int16_t slider_object::KeyDown(TbxEventRecord* event) {
  if (!event || !slider || !slider->value_ptr) return 1;
  const uint32_t key = event->message & 0xFFFF;
  if (key == kUpArrow || key == kDownArrow) {
    // Picks up a number typed but not yet committed, so the step starts from what the user sees.
    const int32_t current = GetFixedValue();
    // A step past the end stops at it: with the default maximum 65536 and step 655, 65200 goes to
    // 65536 and not 65855.
    const int32_t next = key == kUpArrow ? std::min(slider->max_value, current + slider->step)
                                         : std::max(slider->min_value, current - slider->step);
    *slider->value_ptr = next;
    ShowValueInBox(true);
    Refresh(false);
  } else if (number_box) {
    set_typing_colours(palette);
    UseBoxPort();
    tbx_text_key(static_cast<int16_t>(event->message & 0xFF), number_box);
  }
  return 1;
}

void slider_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  // This is the object's own value; a setting the slider is linked to is not written here.
  writer.Long(value);
  writer.Short(spare_id);
  writer.Byte(spare_flag_a);
  writer.Byte(spare_flag_b);
  writer.Byte(disabled);
  // Fills the byte the constructor skips.
  writer.Byte(0);
  writer.Long(min_value);
  writer.Long(max_value);
  writer.Long(step);
  writer.Short(text_font);
  writer.Short(text_size);
  writer.Short(value_format);
  writer.Short(spare_short);
  writer.Name(label_text, kPaletteLongName);
  writer.Name(command_name, kPaletteLongName);
  writer.Name(bind_name, kPaletteLongName);
  cursor += RecordSize();
}

// The slider and the edit record hold rectangles of their own, which have to follow the object by
// the same distance.
void slider_object::Moved(int16_t dh, int16_t dv) {
  if (slider) {
    slider->frame_rect = tbx_moved_rect(slider->frame_rect, dh, dv);
    slider->track_rect = tbx_moved_rect(slider->track_rect, dh, dv);
    slider->thumb_rect = tbx_moved_rect(slider->thumb_rect, dh, dv);
  }
  if (number_box) {
    number_box->destRect = tbx_moved_rect(number_box->destRect, dh, dv);
    number_box->viewRect = tbx_moved_rect(number_box->viewRect, dh, dv);
  }
}

void slider_object::PaletteResized(int16_t dh, int16_t dv) {
  palette_obj::PaletteResized(dh, dv);
  if (slider) {
    for (ShortRect* r : {&slider->frame_rect, &slider->track_rect, &slider->thumb_rect})
      apply_anchoring(*r, flags, dh, dv);
    // Anchoring can stretch the track, so its stored width is taken again from the new rectangle.
    slider->track_width = static_cast<int16_t>(slider->track_rect.right - slider->track_rect.left);
  }
  if (number_box) {
    // The number box is shifted, never stretched, and only along an axis whose far edge follows
    // the palette: with just the right edge following, a resize by 30, 12 moves it by 30, 0.
    const int16_t h = (flags & kPaletteObjRightFollows) ? dh : 0;
    const int16_t v = (flags & kPaletteObjBottomFollows) ? dv : 0;
    number_box->destRect = tbx_moved_rect(number_box->destRect, h, v);
    number_box->viewRect = tbx_moved_rect(number_box->viewRect, h, v);
  }
}

void slider_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }

void slider_object::Refresh(bool now) {
  if (tracking) {
    if (!number_box) return;
    ShortRect box = extra_hit_rect;
    // Clipping one pixel inside keeps the outermost edge of the box from being repainted at every
    // step of the drag.
    tbx_inset_rect(&box, 1, 1);
    // The box lies outside the slider's own drawing area, so a palette redraw of it would not
    // reach this object; and the drag loop handles no redraw requests until the button is let
    // go. The box is drawn here at once, or it would show the value the drag started from.
    if (!palette || !palette->window || !palette->window->visible || page != palette->current_page) return;
    TbxCGrafPort* saved_port = tbx_current_port();
    tbx_set_current_port(&palette->window->port);
    TbxRgnHandle saved_clip = tbx_new_region();
    tbx_get_clip_region(saved_clip);
    tbx_clip_rect(&box);
    DrawNumberBox();
    // The clip region belongs to the current port, so the palette's port must be current again
    // before the saved clip goes back; only then is the caller's port restored.
    tbx_set_current_port(&palette->window->port);
    tbx_set_clip_region(saved_clip);
    tbx_free_region(saved_clip);
    tbx_set_current_port(saved_port);
    tbx_present_window(palette->window);
    return;
  }
  ShortRect r = draw_rect;
  r.top = static_cast<int16_t>(r.top - 1);
  r.right = static_cast<int16_t>(r.right + 1);
  r.bottom = static_cast<int16_t>(r.bottom + 1);
  if (QZIsJapanSystem()) r.left = static_cast<int16_t>(r.left - 20);
  InvalidateRect(now, r);
}

void slider_object::SetEnabled(bool enabled, bool now) {
  const uint8_t wanted = enabled ? 0 : 1;
  // The object and its slider each hold this state; a difference in either one calls for a redraw.
  const bool changed = disabled != wanted || (slider && slider->inactive != wanted);
  disabled = wanted;
  if (slider) slider->inactive = wanted;
  if (changed) Refresh(now);
}

// The number sent is ignored: the slider redraws from its linked value.
void slider_object::SetShortValue(int16_t, bool now) {
  if (slider && slider->value_ptr) Refresh(now);
}

void slider_object::SetLongValue(int32_t bound, bool now) {
  // A slider linked to a setting shows the setting itself; one that keeps its own value (its
  // command has no procedures that link it) takes the value it is sent.
  if (slider && slider->value_ptr == &value) slider_set_value_silently(slider, bound);
  if (slider && slider->value_ptr) Refresh(now);
}

void slider_object::SetPalette(PaletteRecord* palette_) {
  palette = palette_;
  // Without a palette or a window the port is null, and the slider and the number box are both
  // given that.
  TbxCGrafPort* port = palette && palette->window ? &palette->window->port : nullptr;
  slider_set_port(slider, port);
  if (number_box) number_box->inPort = port;
}

void slider_object::SetTitle(const unsigned char* text) { slider_set_title(slider, text); }
