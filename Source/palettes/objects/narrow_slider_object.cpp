/*
 * Runs a vertical slider whose thumb rests at one of a fixed number of positions. ThumbRect links
 * the parts: it places the thumb for Draw and Click and, during a drag, also works out
 * drag_position from drag_offset. Click holds control in its own mouse loop until release, then
 * commits the position and performs the command. The sliders share one thumb picture, fetched on
 * first use.
 */
#include "palettes/objects/narrow_slider_object.h"

#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "commands/control_binding.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/palette_pictures.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_start_services.h"
#include "palettes/palette_text_entry.h"
#include "palettes/records/palette_stream.h"
#include "palettes/small_pixmap.h"
#include "palettes/soft_shading.h"
#include "palettes/tagged_objects.h"
#include "TbxWindowRecord.h"
#include "tbx_rect.h"

namespace {
constexpr int16_t kGrace = 4;
constexpr int16_t kShadeOffset = 3;
constexpr int16_t kShadeSoftness = 6;
constexpr Fixed kShadeStrength = 0x8000;
constexpr int32_t kFullStrength = 0x10000;
}  // namespace

NarrowSliderThumb& narrow_slider_thumb() {
  static NarrowSliderThumb thumb;
  // The flag is set before the attempt, so a picture that fails to load is not tried again here
  // and the sizes keep their defaults.
  if (!thumb.loaded) {
    thumb.loaded = true;
    // The slider pictures of the program's file come first; without them the palette picture.
    if (const SliderPictures& set = slider_pictures(); set.bars[3]) {
      thumb.picture = set.bars[3];
      thumb.height = set.narrow_height;
      thumb.width = set.narrow_width;
      return thumb;
    }
    thumb.picture = find_palette_picture(kNarrowSliderThumbPicture);
    if (load_palette_picture(thumb.picture, -1)) {
      thumb.height = small_pixmap_rows(thumb.picture);
      thumb.width = small_pixmap_columns(thumb.picture);
    }
  }
  return thumb;
}

narrow_slider_object::narrow_slider_object(PaletteRecordReader& reader) : palette_obj(reader) {
  slider_value_a = reader.Short();
  position = reader.Short();
  position_count = reader.Short();
  drag_offset = reader.Short();
  drag_position = reader.Short();
  track_tag = reader.Short();
  first_label_tag = reader.Short();
  dragging = reader.Byte();
  slider_byte = reader.Byte();
  reader.Name(label, kPaletteLongName);
  reader.Name(command_name, kPaletteLongName);
  reader.Name(bind_name, kPaletteLongName);
  narrow_slider_thumb();
  bind_control_by_name(true, bind_name, this);
}

narrow_slider_object::~narrow_slider_object() { bind_control_by_name(false, bind_name, this); }

void narrow_slider_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }

// Pixels between positions, rounded down: a track of 120 with a thumb of 20 and 11 positions gives
// 100 / 10 = 10. Fewer than two positions give 0, which avoids dividing by zero.
int16_t narrow_slider_object::Step() const {
  if (position_count < 2) return 0;
  return static_cast<int16_t>((bounds.bottom - narrow_slider_thumb().height - bounds.top) / (position_count - 1));
}

// Not a plain query: while dragging it also updates drag_position. The thumb follows the pointer
// freely and the nearest position is noted: position 3, step 10 and offset 14 put it at 44, and
// (44 + 5) / 10 gives position 4. Outside a drag, position is used without clamping.
ShortRect narrow_slider_object::ThumbRect() {
  const NarrowSliderThumb& thumb = narrow_slider_thumb();
  const int16_t d = Step();
  int32_t e = int32_t{position} * d;
  if (dragging) {
    e = std::clamp<int32_t>(e + drag_offset, 0, int32_t{std::max<int16_t>(position_count - 1, 0)} * d);
    drag_position = d > 0 ? static_cast<int16_t>((e + d / 2) / d) : position;
  }
  const auto top = static_cast<int16_t>(bounds.top + e);
  return ShortRect{top, bounds.left, static_cast<int16_t>(top + thumb.height), static_cast<int16_t>(bounds.left + thumb.width)};
}

bool narrow_slider_object::Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) {
  // Computed for every pass, so any redraw during a drag brings drag_position up to date.
  const ShortRect thumb = ThumbRect();
  if (pass == kPaletteDrawOffscreenPass) {
    if (!offscreen || !meets(thumb, clip)) return false;
    TbxHandle picture = narrow_slider_thumb().picture;
    if (!load_palette_picture(picture, -1)) return false;
    blend_picture_into_offscreen(offscreen, *clip, picture, thumb, *clip, kFullStrength);
    return true;
  }
  if (pass == kPaletteDrawDirectPass) {
    // The shadow is left out while dragging, so Click redraws at the start and the end of a drag
    // to remove it and bring it back.
    if (dragging || !offscreen || !meets(thumb, clip)) return false;
    draw_soft_shadow(thumb, kShadeOffset, kShadeOffset, kShadeSoftness, kShadeStrength, offscreen, *clip, false);
    return true;
  }
  return false;
}

// The labels carry consecutive tags: with first_label_tag 40, position 3 lights tag 43. A first
// tag of -1 means there are no labels.
void narrow_slider_object::MarkPosition(int16_t at, bool on) {
  auto* page = static_cast<PalettePageRecord*>(page_record);
  const auto marker = static_cast<int16_t>(bounds.left + narrow_slider_thumb().width / 2);
  if (first_label_tag != -1) highlight_page_objects(palette, page, static_cast<int16_t>(first_label_tag + at), marker, on, true);
}

bool narrow_slider_object::Click(TbxEventRecord* event) {
  end_palette_text_entry();
  if (!event) return false;
  // Only the thumb takes a press, within 4 pixels around it (a negative inset enlarges); a press
  // elsewhere on the track is declined.
  ShortRect grace = ThumbRect();
  tbx_inset_rect(&grace, -kGrace, -kGrace);
  if (!tbx_point_in_rect(event->where, &grace)) return false;
  auto* page = static_cast<PalettePageRecord*>(page_record);
  const auto marker = static_cast<int16_t>(bounds.left + narrow_slider_thumb().width / 2);
  highlight_page_objects(palette, page, track_tag, marker, true, true);
  MarkPosition(position, true);
  make_palette_current(this);
  // These three are set before the redraw, which reads them through ThumbRect; the zero offset
  // keeps the thumb where it was pressed.
  dragging = 1;
  drag_offset = 0;
  drag_position = position;
  redraw_now(this);

  TbxCGrafPort* port = palette && palette->window ? &palette->window->port : nullptr;
  // Offsets are measured from this fixed point, not added up: a press at 50 and the pointer at 64
  // give 14, and returning to 50 gives 0.
  const ShortPoint press = event->where;
  for (;;) {
    ShortPoint point{};
    int16_t result = 0;
    wait_for_mouse_change(port, &point, &result);
    const auto offset = static_cast<int16_t>(point.v - press.v);
    if (offset != drag_offset) {
      // Must be read before the redraw, since drawing calls ThumbRect, which changes
      // drag_position; the old label could not be unlit otherwise.
      const int16_t before = drag_position;
      drag_offset = offset;
      if (palette) redraw_palette_rect(palette, &bounds, 0);
      ThumbRect();  // the position under the thumb, also without a palette to redraw
      if (drag_position != before) {
        MarkPosition(before, false);
        MarkPosition(drag_position, true);
      }
    }
    // Tested after the movement is handled, so the place of release still counts.
    if (result == kMouseReleased) break;
  }

  // Cleared before the command runs, so that anything drawn from there on shows the thumb at its
  // resting position.
  dragging = 0;
  // Remembers which label is lit, whatever the command does to the slider.
  const int16_t last = drag_position;
  if (drag_position != position) {
    // Stored first, so the command finds the new position. A thumb brought back to where it
    // started performs nothing.
    position = drag_position;
    perform(command_name, this, event);
  }
  highlight_page_objects(palette, page, track_tag, marker, false, true);
  MarkPosition(last, false);
  redraw_now(this);
  return true;
}

// Sets the position from outside without performing the command. The value is not checked against
// position_count, so the caller keeps it in range.
void narrow_slider_object::SetShortValue(int16_t value, bool now) {
  if (value == position) return;
  position = value;
  Refresh(now);
}

// The fields go out in the order in which the constructor reads them; a change to one needs the
// same change to the other and to RecordSize.
void narrow_slider_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Short(slider_value_a);
  writer.Short(position);
  writer.Short(position_count);
  writer.Short(drag_offset);
  writer.Short(drag_position);
  writer.Short(track_tag);
  writer.Short(first_label_tag);
  writer.Byte(dragging);
  writer.Byte(slider_byte);
  writer.Name(label, kPaletteLongName);
  writer.Name(command_name, kPaletteLongName);
  writer.Name(bind_name, kPaletteLongName);
  cursor += RecordSize();
}
