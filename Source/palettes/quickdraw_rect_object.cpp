/*
 * Gives a palette rectangle its behaviour from outside: from a buddy control made for it, or from
 * procedures registered by control number. Click procedures are found by the click control; draw
 * and moved procedures by the draw control. Presses and window drawing prefer a registered
 * procedure to the buddy, whereas resizing prefers the buddy. Registration may come after an area
 * is built, because the tables are searched at the time of use.
 */
#include "palettes/quickdraw_rect_object.h"

#include <algorithm>
#include <map>
#include <utility>

#include <string>

#include "color/mixer/mixer_pad.h"
#include "commands/control_binding.h"
#include "commands/custom_controls.h"
#include "commands/control_names.h"
#include "document/layers/CFloThumbList.h"
#include "palettes/CPalettedBuddy.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_text_entry.h"
#include "palettes/small_pixmap.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/palette_redraw.h"
#include "palettes/records/palette_stream.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"

namespace {

// One entry may be filled by two separate registrations, so a member can be null although the
// entry exists.
struct AreaProcedures {
  AreaClickProc click = nullptr;
  AreaDrawProc draw = nullptr;
  AreaMovedProc moved = nullptr;
};

std::map<int16_t, AreaProcedures>& procedures() {
  static std::map<int16_t, AreaProcedures> table;
  return table;
}

// The pointer stays good while other controls are registered, since map entries do not move and
// none is erased here.
const AreaProcedures* procedures_of(int16_t control) {
  const auto found = procedures().find(control);
  return found == procedures().end() ? nullptr : &found->second;
}

constexpr int16_t kPointRight = 2;
// Option-clicks there are swallowed: the layer list and the mixer pad.
constexpr int16_t kLayerListControl = 192;
constexpr int16_t kMixerClickControl = 224;

// The first byte is the length and the text follows it: 4, F, l, o, w becomes "Flow". The copy
// supplies the terminating zero that the lookup needs.
int16_t control_of(const unsigned char* name) {
  const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  return control_id_from_name(text.c_str());
}

}  // namespace

// Replaces click and draw together, so passing null for one clears it; a moved procedure
// registered for the same control stays.
void register_area_procedures(int16_t control, AreaClickProc click, AreaDrawProc draw) {
  AreaProcedures& held = procedures()[control];
  held.click = click;
  held.draw = draw;
}

void register_area_moved_procedure(int16_t control, AreaMovedProc moved) { procedures()[control].moved = moved; }

AreaClickProc area_click_proc(const quickdraw_rect_object* area) {
  const AreaProcedures* p = procedures_of(area->click_control);
  return p ? p->click : nullptr;
}

AreaMovedProc area_moved_proc(const quickdraw_rect_object* area) {
  const AreaProcedures* p = procedures_of(area->draw_control);
  return p ? p->moved : nullptr;
}

AreaDrawProc area_draw_proc(const quickdraw_rect_object* area) {
  const AreaProcedures* p = procedures_of(area->draw_control);
  return p ? p->draw : nullptr;
}

// Builds an area without a record: it takes its control numbers directly, and neither binds a name
// nor creates a buddy here. bounds follows the frame and draw_rect the content.
quickdraw_rect_object::quickdraw_rect_object(int16_t click, int16_t draw, const ShortRect& frame,
                                             const ShortRect& content)
    : click_control(click), draw_control(draw), frame_rect(frame), content_rect(content) {
  kind = kQuickdrawRectKind;
  bounds = frame;
  draw_rect = content;
}

// Reads in the order WriteRecord uses. The names are turned into control numbers here once, and
// the buddy is created last, when the object it receives has its names and rectangles.
quickdraw_rect_object::quickdraw_rect_object(PaletteRecordReader& reader) : palette_obj(reader) {
  procedure_id = reader.Short();
  reader.Name(note, kPaletteLongName);
  reader.Name(click_name, kPaletteLongName);
  reader.Name(bind_name, kPaletteLongName);
  reader.Name(draw_name, kPaletteLongName);
  click_control = control_of(click_name);
  draw_control = control_of(draw_name);
  frame_rect = bounds;
  content_rect = bounds;
  bind_control_by_name(true, bind_name, this);
  // May be null; the area then relies on registered procedures alone.
  buddy = create_custom_control(this);
}

// The buddy is told to let go of the area and is not deleted here. Clearing the active text field
// keeps later keys from reaching a destroyed object.
quickdraw_rect_object::~quickdraw_rect_object() {
  bind_control_by_name(false, bind_name, this);
  if (active_palette_text_field() == this) active_palette_text_field() = nullptr;
  if (buddy) buddy->ReleaseFromArea(this);
  buddy = nullptr;
}

// Keys reach the buddy just while this area is the active text field. The character is the low
// byte of the event's message.
int16_t quickdraw_rect_object::KeyDown(TbxEventRecord* event) {
  if (!buddy || !event || active_palette_text_field() != this) return 0;
  return buddy->KeyDown(static_cast<uint8_t>(event->message & 0xFF), event->modifiers) ? 1 : 0;
}

void quickdraw_rect_object::Moved(int16_t dh, int16_t dv) {
  for (ShortRect* r : {&frame_rect, &content_rect}) *r = tbx_moved_rect(*r, dh, dv);
}

// The base class and both rectangles are brought up to date first, so the buddy or the moved
// procedure sees the new geometry. With a buddy, the moved procedure is not called.
void quickdraw_rect_object::PaletteResized(int16_t dh, int16_t dv) {
  palette_obj::PaletteResized(dh, dv);
  apply_anchoring(frame_rect, flags, dh, dv);
  apply_anchoring(content_rect, flags, dh, dv);
  if (buddy) buddy->AreaResized(dh, dv);
  else if (AreaMovedProc moved = area_moved_proc(this)) moved(dh, dv);
}

// Without a buddy the outputs are left untouched, so the caller must set them beforehand. The same
// holds for GetSizeLimits2.
void quickdraw_rect_object::GetSizeLimits(int16_t* min_width, int16_t* max_width, int16_t* min_height,
                                          int16_t* max_height) {
  if (buddy) buddy->GetSizeLimits(min_width, max_width, min_height, max_height);
}

void quickdraw_rect_object::GetSizeLimits2(int16_t* width, int16_t* height) {
  if (buddy) buddy->ConstrainSize(width, height);
}

// The control numbers are not written, as they are worked out again from the names on reading.
void quickdraw_rect_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Short(procedure_id);
  writer.Name(note, kPaletteLongName);
  writer.Name(click_name, kPaletteLongName);
  writer.Name(bind_name, kPaletteLongName);
  writer.Name(draw_name, kPaletteLongName);
  cursor += RecordSize();
}

void quickdraw_rect_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }

// disabled is the inverse of the argument; an unchanged state returns early and causes no redraw.
void quickdraw_rect_object::SetEnabled(bool enabled, bool now) {
  const uint8_t wanted = enabled ? 0 : 1;
  if (disabled == wanted) return;
  disabled = wanted;
  Refresh(now);
}

// True means the option-click goes no further. The mixer pad is also recognised by its bind name,
// so an area with another click name can still match.
bool quickdraw_rect_object::OptionClick(TbxEventRecord*) {
  const int16_t control = control_of(click_name);
  return control == kLayerListControl || control == kMixerClickControl || control_of(bind_name) == kMixerPadControl;
}

// -1 means the area has no cursor of its own. The layer list is asked first and needs an event;
// for the mixer pad, a cursor of 0 is turned into -1.
int16_t quickdraw_rect_object::GetCursorId(TbxEventRecord* event) {
  if (event && click_control == kLayerListControl) return layer_list_hover_cursor(content_rect, event->where, event->modifiers);
  if (draw_control != kMixerPadControl && control_of(bind_name) != kMixerPadControl) return -1;
  const int16_t cursor = mixer_pad_cursor();
  return cursor ? cursor : -1;
}

// The palette window's port comes first, with the area's own port for when there is no palette or
// window. The result may be null, which both drawing paths test.
TbxCGrafPort* quickdraw_rect_object::Port() const {
  if (palette && palette->window) return &palette->window->port;
  return port;
}

bool quickdraw_rect_object::Click(TbxEventRecord* event) {
  // As with drawing, an area whose owner registered a click procedure leaves the press to it.
  if (buddy && !area_click_proc(this)) {
    end_palette_text_entry();
    if (!event) return false;
    // A list with a click procedure of its own hands the press on through it.
    if (AreaClickProc click = area_click_proc(this)) return click(this, event) != 0;
    return buddy->Click(Port(), bounds, &event->where, event->when, event->modifiers);
  }
  // An area with a popup_id does not run its click procedure.
  if (popup_id != -1) return false;
  AreaClickProc click = area_click_proc(this);
  return click && click(this, event) != 0;
}

// Without a buddy, drawing happens in the window pass, and a null clip means the whole area.
// DrawBuddy differs: it refuses a null clip.
bool quickdraw_rect_object::Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) {
  if (buddy) return DrawBuddy(offscreen, clip, pass);
  if (pass != kPaletteDrawWindowPass || (clip && !meets(draw_rect, clip))) return false;
  AreaDrawProc draw = area_draw_proc(this);
  TbxCGrafPort* target = Port();
  if (!draw || !target) return false;
  tbx_set_current_port(target);
  if (clip) tbx_clip_rect(clip);
  return draw(this) != 0;
}

// The offscreen path draws the visible part into a scratch pixmap and blends that in; otherwise
// the control draws straight into the port. A buddy that draws in the offscreen pass without using
// the offscreen also takes the direct path. The offscreen path returns true even when there was
// nothing to show or no scratch could be made.
bool quickdraw_rect_object::DrawBuddy(TbxHandle offscreen, const ShortRect* clip, int16_t pass) {
  if (!buddy->DrawsInPass(pass) || !clip || !meets(draw_rect, clip)) return false;
  if (pass == kPaletteDrawOffscreenPass && buddy->UsesOffscreen()) {
    ShortRect shown;
    if (!offscreen || !tbx_intersect_rect(&bounds, clip, &shown)) return true;
    const auto rows = static_cast<int16_t>(shown.bottom - shown.top), columns = static_cast<int16_t>(shown.right - shown.left);
    TbxHandle scratch = new_small_pixmap(rows, columns);
    if (!scratch) return true;
    // Left clear, the pixels the control does not draw let the background show.
    if (buddy->ClearsOffscreen()) std::fill_n(small_pixmap_pixels(scratch), static_cast<size_t>(rows) * columns, 0xFF000000u);
    // Moves the visible part into the control's own coordinates: with bounds starting at (100,
    // 50), a part starting at (110, 60) becomes (10, 10). The scratch is just as large as that
    // part.
    const ShortRect part = tbx_moved_rect(shown, static_cast<int16_t>(-bounds.left), static_cast<int16_t>(-bounds.top));
    buddy->DrawOffscreen(scratch, &part, bounds);
    blend_picture_into_offscreen(offscreen, *clip, scratch, shown, *clip, 0x10000);
    tbx_free_handle(scratch);
    return true;
  }
  TbxCGrafPort* target = Port();
  if (!target) return false;
  tbx_set_current_port(target);
  // The port is made current first, since the clip saved here is that port's. It is put back after
  // drawing, so that this area's clip does not limit what is drawn next.
  TbxRgnHandle saved = tbx_new_region();
  tbx_get_clip_region(saved);
  tbx_clip_rect(clip);
  // An area whose owner registered a draw procedure leaves the drawing of its control to it.
  if (AreaDrawProc draw = area_draw_proc(this))
    draw(this);
  else
    buddy->Draw(target, bounds);
  tbx_set_clip_region(saved);
  tbx_free_region(saved);
  return true;
}
