#include "view/rulers.h"

#include "document/tree/canvas.h"
#include "document/tree/RulerState.h"
#include "app/dialogs/dialog_items.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "TbxWindowRecord.h"
#include "view/guides.h"
#include "windows/BrslEditArea.h"

bool rulers_shown(const canvas* c) { return c && c->rulers && c->rulers->words[0] != 0; }

void free_rulers(RulerState* rulers) {
  if (!rulers) return;
  rulers->~RulerState();
  tbx_free_block(rulers);
}

namespace {

constexpr int16_t kMouseWentUp = 2;
constexpr int16_t kMinorTick = 4;
constexpr int16_t kMajorTick = 9;

// Document pixels between ticks at a zoom: ten, or more so that ticks stay 4 screen pixels apart.
int32_t tick_step(int32_t zoom) {
  int32_t step = 10;
  while (static_cast<int64_t>(step) * zoom < 4 * 65536) step *= 10;
  return step;
}

}  // namespace

void draw_rulers(BrslEditArea* area) {
  if (!area || !area->GetCanvas() || !area->GetToolboxWindow()) return;
  canvas* c = area->GetCanvas();
  const ShortRect& v = area->ViewRect();
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&area->GetToolboxWindow()->port);
  const ShortRect top{v.top, v.left, static_cast<int16_t>(v.top + kRulerBandWidth), v.right};
  const ShortRect left{v.top, v.left, v.bottom, static_cast<int16_t>(v.left + kRulerBandWidth)};
  tbx_erase_rect(&top);
  tbx_erase_rect(&left);
  tbx_frame_rect(&top);
  tbx_frame_rect(&left);
  const int32_t step = tick_step(area->ViewState().zoom);
  for (int32_t x = 0; x <= c->width; x += step) {
    const ShortPoint w = area->DocPointToWindow(ShortPoint{0, static_cast<int16_t>(x)});
    if (w.h <= left.right || w.h >= v.right) continue;
    const int16_t length = (x % (step * 10)) == 0 ? kMajorTick : kMinorTick;
    tbx_move_pen_to(w.h, static_cast<int16_t>(top.bottom - 1));
    tbx_draw_line_to(w.h, static_cast<int16_t>(top.bottom - 1 - length));
  }
  for (int32_t y = 0; y <= c->height; y += step) {
    const ShortPoint w = area->DocPointToWindow(ShortPoint{static_cast<int16_t>(y), 0});
    if (w.v <= top.bottom || w.v >= v.bottom) continue;
    const int16_t length = (y % (step * 10)) == 0 ? kMajorTick : kMinorTick;
    tbx_move_pen_to(static_cast<int16_t>(left.right - 1), w.v);
    tbx_draw_line_to(static_cast<int16_t>(left.right - 1 - length), w.v);
  }
  tbx_set_current_port(saved);
}

void ruler_mouse_down(const Vantyr::Brisal::Tools::DocMousePoint& point) {
  BrslEditArea* area = point.view;
  canvas* c = point.doc;
  if (!area || !c || !point.port) return;
  const ShortRect& v = area->ViewRect();
  const bool from_left = point.window_h < v.left + kRulerBandWidth && point.window_v >= v.top + kRulerBandWidth;
  const bool from_top = point.window_v < v.top + kRulerBandWidth && point.window_h >= v.left + kRulerBandWidth;
  if (!from_left && !from_top) return;
  TbxCGrafPort* port = &point.port->port;
  tbx_set_current_port(port);
  ShortPoint at{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  for (;;) {
    int16_t result = 0;
    wait_for_mouse_change(port, &at, &result);
    if (result == kMouseWentUp) break;
  }
  if (!tbx_point_in_rect(at, &v)) return;
  ShortPoint doc;
  area->WindowPointToDoc(at, doc);
  if (from_left) add_guide(c, doc.h * 65536, true);
  else add_guide(c, doc.v * 65536, false);
  area->Invalidate();
}
