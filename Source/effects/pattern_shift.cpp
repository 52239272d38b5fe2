#include "effects/pattern_shift.h"

#include <vector>

#include "app/dialogs/dialog_items.h"
#include "document/tree/canvas.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "scripts/session_script.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kMouseWentUp = 2;

int32_t wrapped(int32_t value, int32_t size) { return ((value % size) + size) % size; }

}  // namespace

bool canvas_is_pattern(canvas* c) { return c && picture_tiles(*c); }

void shift_pattern(canvas* c, int32_t dh, int32_t dv) {
  IPictureDatabase* plane = c ? c->plane_database(plane_colour) : nullptr;
  if (!plane || c->width <= 0 || c->height <= 0) return;
  const int32_t w = c->width, h = c->height;
  dh = wrapped(dh, w);
  dv = wrapped(dv, h);
  if (dh == 0 && dv == 0) return;
  const Rect all{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  std::vector<uint32_t> before(static_cast<size_t>(w) * h), after(before.size());
  plane->pb_get_rect(&all, before.data());
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      after[static_cast<size_t>((y + dv) % h) * w + (x + dh) % w] = before[static_cast<size_t>(y) * w + x];
  plane->pb_put_rect(&all, after.data());
  c->invalidate_window();
}

void pattern_shift_drag(const Vantyr::Brisal::Tools::DocMousePoint& point) {
  canvas* c = point.doc;
  BrslEditArea* area = point.view;
  if (!canvas_is_pattern(c) || !area || !point.port) return;
  TbxCGrafPort* port = &point.port->port;
  ShortPoint at{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  ShortPoint last_doc;
  area->WindowPointToDoc(at, last_doc);
  int32_t total_h = 0, total_v = 0;
  for (;;) {
    int16_t result = 0;
    wait_for_mouse_change(port, &at, &result);
    ShortPoint doc;
    area->WindowPointToDoc(at, doc);
    const int32_t dh = doc.h - last_doc.h, dv = doc.v - last_doc.v;
    if (dh || dv) {
      shift_pattern(c, dh, dv);
      total_h += dh;
      total_v += dv;
      last_doc = doc;
    }
    if (result == kMouseWentUp) break;
  }
  if (total_h == 0 && total_v == 0) return;
  const ScriptRecordHeader header{kPatternShiftOpcode, 0, 12};
  const int16_t shift[2] = {static_cast<int16_t>(total_h), static_cast<int16_t>(total_v)};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(shift, 4, kScriptWords);
}
