/*
 * Draws and drives a picture whose behaviour is looked up by control name in one table shared by
 * these objects. A control's owner registers its procedures under a control number, and each draw,
 * click and refresh resolves the object's names again, so it meets whatever is registered at that
 * moment. Refresh lets the update procedure move aux_rect and then marks the places to repaint;
 * Draw later layers the main, second and overlay pictures into the offscreen.
 */
#include "palettes/objects/masked_picture_object.h"

#include <map>

#include "commands/control_binding.h"
#include "commands/control_names.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/palette_pictures.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/records/palette_stream.h"
#include "tbx_rect.h"

namespace {

constexpr int32_t kFullStrength = 0x10000;
constexpr int32_t kHalfStrength = 0x8000;
// On the scale where 0x10000 is full strength, 39321 is about 0.6.
constexpr int32_t kOverlayStrength = 39321;

// The null defaults stand for "not registered", so a control may supply just some of the three.
struct PictureProcedures {
  PictureClickProc click = nullptr;
  PictureDrawProc draw = nullptr;
  PictureUpdateProc update = nullptr;
};

// A function-local static is built on first use, so a registration made during start-up finds the
// table whatever the order of initialisation.
std::map<int16_t, PictureProcedures>& procedures() {
  static std::map<int16_t, PictureProcedures> table;
  return table;
}

// The pointer leads into the map itself. It survives later registrations, because map entries do
// not move and a repeated one is overwritten in place.
const PictureProcedures* procedures_of(const unsigned char* name) {
  char text[256];
  widget_name_to_cstr(name, text);
  const auto found = procedures().find(control_id_from_name(text));
  return found == procedures().end() ? nullptr : &found->second;
}

// The mixer's picture takes Option-clicks (they pick a colour from the pad); no other does.
constexpr int16_t kMixerPaletteClickControl = 224;

TbxHandle load(int16_t id) { return id == -1 ? nullptr : find_palette_picture(id); }

}  // namespace

// Registering a control again replaces all three procedures, so a null passed here drops the
// earlier one.
void register_picture_procedures(int16_t control, PictureClickProc click, PictureDrawProc draw, PictureUpdateProc update) {
  procedures()[control] = PictureProcedures{click, draw, update};
}

PictureDrawProc picture_draw_proc(const masked_24_bit_object* object) {
  const PictureProcedures* p = procedures_of(object->action_name);
  return p ? p->draw : nullptr;
}

// This goes by update_name, so a procedure registered under the action's control is found only if
// update_name leads to that control as well.
PictureUpdateProc picture_update_proc(const masked_24_bit_object* object) {
  const PictureProcedures* p = procedures_of(object->update_name);
  return p ? p->update : nullptr;
}

PictureClickProc picture_click_proc(const masked_24_bit_object* object) {
  const PictureProcedures* p = procedures_of(object->action_name);
  return p ? p->click : nullptr;
}

bool picture_takes_option_click(const masked_24_bit_object* object) {
  char text[256];
  widget_name_to_cstr(object->action_name, text);
  return control_id_from_name(text) == kMixerPaletteClickControl;
}

// The reads must keep the order and widths of WriteRecord: 18 bytes of numbers and four names of
// 64 give the 274 of RecordSize.
masked_24_bit_object::masked_24_bit_object(PaletteRecordReader& reader) : palette_obj(reader) {
  picture_id = reader.Short();
  second_picture_id = reader.Short();
  overlay_rect = reader.Rect();
  overlay_picture_id = reader.Short();
  tail_value = reader.Short();
  has_draw_action = reader.Byte();
  disabled = reader.Byte();
  reader.Name(label, 64);
  reader.Name(action_name, 64);
  reader.Name(bind_name, 64);
  reader.Name(update_name, 64);
  picture = load(picture_id);
  second_picture = load(second_picture_id);
  overlay_picture = load(overlay_picture_id);
  // Binding needs bind_name, so it comes after the reads; the destructor unbinds by the same name
  // before it frees the pictures.
  bind_control_by_name(true, bind_name, this);
}

masked_24_bit_object::~masked_24_bit_object() {
  bind_control_by_name(false, bind_name, this);
  free_palette_picture(picture);
  free_palette_picture(second_picture);
  free_palette_picture(overlay_picture);
}

bool masked_24_bit_object::PictureReady() {
  return picture && load_palette_picture(picture, palette ? palette->resource_file : -1);
}

bool masked_24_bit_object::Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawOffscreenPass || !meets(draw_rect, clip)) return false;
  const int32_t strength = disabled ? kHalfStrength : kFullStrength;
  // A clip that misses the main picture may still touch the marker or the overlay, so this part is
  // skipped alone. If it is needed but cannot be loaded, nothing is drawn.
  if (meets(bounds, clip)) {
    if (!PictureReady()) return false;
    // Runs once the pixels are in memory and before they are blended, so what it paints shows in
    // this pass. Its answer is not used.
    if (PictureDrawProc draw = has_draw_action ? picture_draw_proc(this) : nullptr) draw(this);
    blend_picture_into_offscreen(offscreen, *clip, picture, bounds, *clip, strength);
  }
  if ((flags & kMaskedPictureSecondShown) && second_picture && meets(aux_rect, clip) &&
      load_palette_picture(second_picture, palette ? palette->resource_file : -1))
    blend_picture_into_offscreen(offscreen, *clip, second_picture, aux_rect, *clip, strength);
  if (overlay_picture && meets(overlay_rect, clip) &&
      load_palette_picture(overlay_picture, palette ? palette->resource_file : -1))
    blend_picture_into_offscreen(offscreen, *clip, overlay_picture, overlay_rect, *clip, kOverlayStrength);
  return true;
}

bool masked_24_bit_object::Click(TbxEventRecord* event) {
  if (disabled || !event) return false;
  end_palette_text_entry();
  PictureClickProc click = picture_click_proc(this);
  return click && click(this, event);
}

bool masked_24_bit_object::OptionClick(TbxEventRecord*) { return picture_takes_option_click(this); }

void masked_24_bit_object::Refresh(bool now) {
  PictureUpdateProc update = picture_update_proc(this);
  // The update procedure overwrites aux_rect, so the old place is copied first; without it the
  // marker would stay visible where it was.
  const ShortRect old_marker = aux_rect;
  const bool updated = update != nullptr;
  if (updated) update(this);
  if (has_draw_action) InvalidateRect(now, bounds);
  if (updated) {
    InvalidateRect(now, old_marker);
    InvalidateRect(now, aux_rect);
  }
  // Draw tests draw_rect against the clip, so it must also cover a marker outside the bounds:
  // bounds ending at 100 and a marker ending at 105 give 105.
  draw_rect = bounds;
  if (updated) tbx_union_rect(&bounds, &aux_rect, &draw_rect);
}

void masked_24_bit_object::SetEnabled(bool enabled, bool now) {
  const uint8_t wanted = enabled ? 0 : 1;
  if (disabled == wanted) return;
  disabled = wanted;
  // Goes past the override above, which would run the update procedure and, with neither that nor
  // has_draw_action, would mark nothing.
  palette_obj::Refresh(now);
}

void masked_24_bit_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }

void masked_24_bit_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Short(store_palette_picture_resource(picture, picture_id, control_name));
  writer.Short(store_palette_picture_resource(second_picture, second_picture_id, control_name));
  writer.Rect(overlay_rect);
  writer.Short(store_palette_picture_resource(overlay_picture, overlay_picture_id, control_name));
  writer.Short(tail_value);
  writer.Byte(has_draw_action);
  writer.Byte(disabled);
  writer.Name(label, 64);
  writer.Name(action_name, 64);
  writer.Name(bind_name, 64);
  writer.Name(update_name, 64);
  cursor += RecordSize();
}
