#include "palettes/quickdraw_rect_object.h"

#include <map>
#include <utility>

#include "palettes/PaletteRecord.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"

namespace {

std::map<int16_t, std::pair<AreaClickProc, AreaDrawProc>>& procedures() {
  static std::map<int16_t, std::pair<AreaClickProc, AreaDrawProc>> table;
  return table;
}

constexpr int16_t kPointRight = 2;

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

TbxCGrafPort* quickdraw_rect_object::Port() const {
  if (palette && palette->window) return &palette->window->port;
  return port;
}

bool quickdraw_rect_object::Click(TbxEventRecord* event) {
  if (custom_buddy || popup_id != -1) return false;
  AreaClickProc click = area_click_procedure(click_control);
  return click && click(this, event) != 0;
}

bool quickdraw_rect_object::Draw(TbxHandle, const ShortRect* clip, int16_t) {
  if (custom_buddy) return false;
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
