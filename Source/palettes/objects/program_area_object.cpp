/*
 * Paints two kinds of area: one whose contents come from registered procedures, and one of flat
 * colour. Procedures are kept in two tables, by menu command for clicks and by control id for
 * drawing, and are looked up by name at each draw or click, so they may be registered after the
 * object is built. The program area draws into its own picture and blends that into the offscreen,
 * then may draw again straight into the window. One shared record of the last click serves all
 * program areas for telling double clicks.
 */
#include "palettes/objects/program_area_object.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "app/dialogs/alerts.h"
#include "app/graphics/packed_colours.h"
#include "commands/control_binding.h"
#include "commands/control_names.h"
#include "commands/menu_command_names.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/palette_pictures.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/records/palette_object_factory.h"
#include "palettes/records/palette_stream.h"
#include "palettes/small_pixmap.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_rect.h"

namespace {

constexpr uint32_t kDoubleClickTicks = 15;
constexpr int16_t kDoubleClickDistance = 2;
constexpr PackedRgb kWhite = 0xFFFFFF;
constexpr int32_t kFullStrength = 0x10000;
constexpr int32_t kHalfStrength = 0x8000;

// The table is a local static, made at first use, so registering during static initialisation
// elsewhere finds it ready. The same holds for the drawing table.
std::map<int16_t, std::pair<ProgramClickProc, ProgramDoubleClickProc>>& click_procedures() {
  static std::map<int16_t, std::pair<ProgramClickProc, ProgramDoubleClickProc>> table;
  return table;
}

std::map<int16_t, ProgramDrawProc>& draw_procedures() {
  static std::map<int16_t, ProgramDrawProc> table;
  return table;
}

int16_t command_of(const unsigned char* name) {
  char text[256];
  widget_name_to_cstr(name, text);
  return menu_command_from_name(text);
}

int16_t control_of(const unsigned char* name) {
  char text[256];
  widget_name_to_cstr(name, text);
  return control_id_from_name(text);
}

// The last click on any program area, for telling double clicks. Points are local to the
// area's palette, so the area is kept too (only compared, never followed): a quick click on one
// and then on another at the same spot of another palette is two single clicks.
struct LastClick {
  uint32_t when = 0;
  ShortPoint where{};
  bool any = false;
  const rect_program_object* area = nullptr;
};
LastClick& last_click() {
  static LastClick last;
  return last;
}

// Fills only the part of the rectangle inside the clip and sets the fore colour back to 0
// afterwards, so the colour does not leak into later drawing.
void fill(const ShortRect& rect, const ShortRect* clip, PackedRgb colour) {
  ShortRect part;
  if (!tbx_intersect_rect(&rect, clip, &part)) return;
  set_fore_color_packed(colour);
  tbx_fill_rect(&part);
  set_fore_color_packed(0);
}

}  // namespace

// Registering a command again replaces both of its procedures together; passing null for one
// removes it.
void register_program_click_procedures(int16_t command, ProgramClickProc click, ProgramDoubleClickProc double_click) {
  click_procedures()[command] = {click, double_click};
}

void register_program_draw_procedure(int16_t control, ProgramDrawProc draw) { draw_procedures()[control] = draw; }

// Null comes back both for a command that was not registered and for one registered without a
// click procedure, so callers test the result before calling.
ProgramClickProc program_click_proc(const unsigned char* name) {
  const auto found = click_procedures().find(command_of(name));
  return found == click_procedures().end() ? nullptr : found->second.first;
}

ProgramDoubleClickProc program_double_click_proc(const unsigned char* name) {
  const auto found = click_procedures().find(command_of(name));
  return found == click_procedures().end() ? nullptr : found->second.second;
}

ProgramDrawProc program_draw_proc(const unsigned char* name) {
  const auto found = draw_procedures().find(control_of(name));
  return found == draw_procedures().end() ? nullptr : found->second;
}

// The fields are read in the order WriteRecord writes them; a change to one needs the same change
// in the other.
rect_program_object::rect_program_object(PaletteRecordReader& reader) : palette_obj(reader) {
  picture_id = reader.Short();
  procedure_id = reader.Short();
  spare_flag_a = reader.Byte();
  spare_flag_b = reader.Byte();
  disabled = reader.Byte();
  spare_flag_c = reader.Byte();
  reader.Name(note, kPaletteLongName);
  reader.Name(click_name, kPaletteLongName);
  reader.Name(bind_name, kPaletteLongName);
  reader.Name(draw_name, kPaletteLongName);
  if (picture_id == -1) {
    // The pixmap takes height first, then width.
    picture = new_small_pixmap(static_cast<int16_t>(bounds.bottom - bounds.top), static_cast<int16_t>(bounds.right - bounds.left));
  } else {
    picture = find_palette_picture(picture_id);
    if (!picture) {
      error_alert(kOutOfMemoryAlert);
      // Leaves bound false, so the destructor does not undo a binding that was not made here.
      return;
    }
  }
  bind_control_by_name(true, bind_name, this);
  bound = true;
}

rect_program_object::~rect_program_object() {
  if (bound) bind_control_by_name(false, bind_name, this);
  free_palette_picture(picture);
}

// The offscreen pass composes the picture and the window pass lets the procedure draw directly. A
// true result means the pass was dealt with, even when nothing was painted.
bool rect_program_object::Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) {
  if (!meets(draw_rect, clip)) return false;
  ProgramDrawProc draw = program_draw_proc(draw_name);
  if (pass == kPaletteDrawOffscreenPass) {
    ShortRect shown;
    if (!offscreen || !tbx_intersect_rect(&bounds, clip, &shown)) return true;
    if (flags & kProgramAreaNoOffscreen) return true;
    // dst is measured from the clip's corner, which is the offscreen's origin, and src from the
    // area's corner. With bounds.left 100 and clip->left 120, the shown part starts at 120, giving
    // dst.left 0 and src.left 20.
    const ShortRect dst = tbx_moved_rect(shown, static_cast<int16_t>(-clip->left), static_cast<int16_t>(-clip->top));
    const ShortRect src = tbx_moved_rect(shown, static_cast<int16_t>(-bounds.left), static_cast<int16_t>(-bounds.top));
    bool dimmed = disabled != 0;
    // An area without a picture, or one with procedure_id -1 and no drawing procedure, has nothing
    // to show and gets plain white.
    if (!picture || (procedure_id == -1 && !draw)) {
      fill_pixmap_rect(offscreen, dst, kWhite);
      return true;
    }
    // The procedure may change dimmed, which starts from the disabled state and picks half or full
    // strength for the blend below. The rectangle is in picture coordinates when procedure_id is
    // -1, otherwise in offscreen coordinates.
    if (draw) draw(picture, procedure_id == -1 ? &src : &dst, kPaletteDrawOffscreenPass, &dimmed);
    if (picture_id != -1 && !load_palette_picture(picture, palette ? palette->resource_file : -1)) return true;
    blend_picture_into_offscreen(offscreen, *clip, picture, bounds, *clip, dimmed ? kHalfStrength : kFullStrength);
    return true;
  }
  if (pass == kPaletteDrawWindowPass) {
    // dimmed is null in this pass, so a drawing procedure must check the pass before writing
    // through it.
    if (meets(bounds, clip) && !disabled && draw) draw(picture, &bounds, kPaletteDrawWindowPass, nullptr);
    return true;
  }
  return false;
}

// Returns true only when a click procedure reports a nonzero result; a double click runs its
// procedure and still returns false.
bool rect_program_object::Click(TbxEventRecord* event) {
  if (disabled || !event) return false;
  end_palette_text_entry();
  LastClick& last = last_click();
  const uint32_t now = tbx_ticks_since_start();
  // The unsigned subtraction stays right when the tick counter wraps. After a click at tick 100,
  // one at 115 can still be a double click and one at 116 cannot.
  const bool double_click = last.any && last.area == this && now - last.when <= kDoubleClickTicks &&
                            std::abs(event->where.h - last.where.h) <= kDoubleClickDistance &&
                            std::abs(event->where.v - last.where.v) <= kDoubleClickDistance;
  ShortPoint pointer = event->where;
  tbx_mouse_position(&pointer);
  // Stored after a double click too, so a third quick click at the same spot counts as another
  // double click.
  last = LastClick{now, pointer, true, this};
  // Areas with a procedure_id other than -1 call neither procedure, though their clicks are still
  // remembered above.
  if (procedure_id != -1) return false;
  if (double_click) {
    if (ProgramDoubleClickProc twice = program_double_click_proc(click_name)) twice();
    return false;
  }
  ProgramClickProc click = program_click_proc(click_name);
  return click && click(this, event) != 0;
}

void rect_program_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  // The picture id is written as -1, so the record reads back as an area with a pixmap of its own.
  writer.Short(-1);
  writer.Short(procedure_id);
  writer.Byte(spare_flag_a);
  writer.Byte(spare_flag_b);
  writer.Byte(disabled);
  writer.Byte(spare_flag_c);
  writer.Name(note, kPaletteLongName);
  writer.Name(click_name, kPaletteLongName);
  writer.Name(bind_name, kPaletteLongName);
  writer.Name(draw_name, kPaletteLongName);
  cursor += RecordSize();
}

// Shifts the area without resizing it. When both edges follow, the shift is half the change,
// rounded toward zero: a dh of 11 moves it 5. With only the right flag it moves the full 11,
// otherwise not at all.
void rect_program_object::PaletteResized(int16_t dh, int16_t dv) {
  const bool right = flags & kPaletteObjRightFollows, left = flags & kPaletteObjLeftPinned;
  const bool bottom = flags & kPaletteObjBottomFollows, top = flags & kPaletteObjTopPinned;
  const int16_t h = right && left ? static_cast<int16_t>(dh / 2) : right ? dh : 0;
  const int16_t v = bottom && top ? static_cast<int16_t>(dv / 2) : bottom ? dv : 0;
  tbx_offset_rect(&bounds, h, v);
  draw_rect = bounds;
}

void rect_program_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }

void rect_program_object::SetEnabled(bool enabled, bool now) {
  const uint8_t wanted = enabled ? 0 : 1;
  // No change means no redraw.
  if (disabled == wanted) return;
  disabled = wanted;
  Refresh(now);
}

rect_flat_color_object::rect_flat_color_object(PaletteRecordReader& reader) : palette_obj(reader) {
  color = static_cast<PackedRgb>(reader.Long());
  second_color = static_cast<PackedRgb>(reader.Long());
  split = reader.Short();
  reader.Name(note, kPaletteLongName);
  reader.Name(spare_name, kPaletteLongName);
}

bool rect_flat_color_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawWindowPass || !meets(draw_rect, clip)) return false;
  if (!(flags & kFlatColorTwoColors)) {
    fill(bounds, clip, color);
  } else if (split == -1) {
    fill(bounds, clip, second_color);
  } else {
    // split is a coordinate in the same space as bounds, not a width. With left 10, right 50 and
    // split 30, the second colour covers 10 to 30 and the first 30 to 50.
    fill(ShortRect{bounds.top, bounds.left, bounds.bottom, split}, clip, second_color);
    fill(ShortRect{bounds.top, split, bounds.bottom, bounds.right}, clip, color);
  }
  return true;
}

void rect_flat_color_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Long(static_cast<int32_t>(color));
  writer.Long(static_cast<int32_t>(second_color));
  writer.Short(split);
  writer.Name(note, kPaletteLongName);
  writer.Name(spare_name, kPaletteLongName);
  cursor += RecordSize();
}
