#include "palettes/quickdraw_rect_object.h"

#include <map>
#include <utility>

#include "commands/control_binding.h"
#include "commands/control_names.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_redraw.h"
#include "palettes/records/palette_stream.h"
#include "tbx_text.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"

namespace {

std::map<int16_t, std::pair<AreaClickProc, AreaDrawProc>>& procedures() {
  static std::map<int16_t, std::pair<AreaClickProc, AreaDrawProc>> table;
  return table;
}

constexpr int16_t kPointRight = 2;

int16_t control_of(const unsigned char* name) {
  if (!name[0]) return -1;
  char text[kAreaNameBytes];
  tbx_pstr_to_cstr(name, text);
  return control_id_from_name(text);
}

}  // namespace

void register_area_procedures(int16_t control, AreaClickProc click, AreaDrawProc draw) {
  procedures()[control] = {click, draw};
}

AreaClickProc area_click_procedure(int16_t control) {
  const auto found = procedures().find(control);
  return found == procedures().end() ? nullptr : found->second.first;
}

AreaDrawProc area_draw_procedure(int16_t control) {
  const auto found = procedures().find(control);
  return found == procedures().end() ? nullptr : found->second.second;
}

quickdraw_rect_object::quickdraw_rect_object(int16_t click, int16_t draw, const ShortRect& frame,
                                             const ShortRect& content)
    : click_control(click), draw_control(draw), frame_rect(frame), content_rect(content) {
  kind = kQuickdrawRectKind;
  bounds = frame;
  draw_rect = content;
}

quickdraw_rect_object::quickdraw_rect_object(PaletteRecordReader& reader) : palette_obj(reader) {
  kind = kQuickdrawRectKind;
  procedure_id = reader.Short();
  reader.Name(note, kAreaNameBytes);
  reader.Name(click_name, kAreaNameBytes);
  reader.Name(bind_name, kAreaNameBytes);
  reader.Name(draw_name, kAreaNameBytes);
  click_control = control_of(click_name);
  draw_control = control_of(draw_name);
  frame_rect = bounds;
  content_rect = bounds;
  Bind(true);
}

quickdraw_rect_object::~quickdraw_rect_object() {
  if (bind_name[0]) bind_control_by_name(false, bind_name, this);
}

void quickdraw_rect_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Short(procedure_id);
  writer.Name(note, kAreaNameBytes);
  writer.Name(click_name, kAreaNameBytes);
  writer.Name(bind_name, kAreaNameBytes);
  writer.Name(draw_name, kAreaNameBytes);
  cursor += RecordSize();
}

void quickdraw_rect_object::Bind(bool bind) {
  if (bind_name[0]) bind_control_by_name(bind, bind_name, this);
}

TbxCGrafPort* quickdraw_rect_object::Port() const {
  if (palette && palette->window) return &palette->window->port;
  return port;
}

bool quickdraw_rect_object::Click(TbxEventRecord* event) {
  if (custom_buddy || popup_id != -1) return false;
  AreaClickProc click = area_click_procedure(click_control);
  return click && click(this, event) != 0;
}

bool quickdraw_rect_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  // Drawn straight into the window, after the offscreen pass has laid the background.
  if (custom_buddy || pass != kPaletteDrawWindowPass) return false;
  AreaDrawProc draw = area_draw_procedure(draw_control);
  TbxCGrafPort* target = Port();
  if (!draw || !target) return false;
  tbx_set_current_port(target);
  if (clip) tbx_clip_rect(clip);
  return draw(this) != 0;
}

void draw_palette_triangle(const ShortRect& r, int16_t direction) {
  const int16_t width = static_cast<int16_t>(r.right - r.left), height = static_cast<int16_t>(r.bottom - r.top);
  if (direction == kPointRight) {
    for (int16_t i = 0; i < width && r.top + i < r.bottom - i; ++i) {
      tbx_move_pen_to(static_cast<int16_t>(r.left + i), static_cast<int16_t>(r.top + i));
      tbx_draw_line_to(static_cast<int16_t>(r.left + i), static_cast<int16_t>(r.bottom - 1 - i));
    }
    return;
  }
  // Pointing down: one row per pixel from the top.
  for (int16_t i = 0; i < height && r.left + i < r.right - i; ++i) {
    tbx_move_pen_to(static_cast<int16_t>(r.left + i), static_cast<int16_t>(r.top + i));
    tbx_draw_line_to(static_cast<int16_t>(r.right - 1 - i), static_cast<int16_t>(r.top + i));
  }
}
