// Where a document's window goes when a saved placement is read back, and the screen updates
// that follow changes of a document area or of its colour profile.
#include <cstdio>

#include "app/frame/startup.h"
#include "color/CMDocument.h"

#include "document/layers/dynamic_layers.h"
#include "document/layers/layers_provider.h"
#include "document/tree/canvas.h"
#include "document/tree/layer.h"
#include "palettes/ThumbnailCache.h"
#include "tbx_port.h"
#include "tbx_prim_window.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/controls/BrslDocButton.h"
#include "windows/edit_area_registry.h"

namespace {

// A placement that lies on no screen any more (a monitor was removed) moves to the main
// screen's top-left corner, keeping its size.
void keep_on_visible_screen(ShortRect& r) {
  if (tbx_rect_is_empty(&r)) return;
  TbxCGrafPort* screen = tbx_screen_port();
  if (!screen) return;
  const ShortRect& s = screen->portRect;
  ShortRect common;
  if (tbx_intersect_rect(&r, &s, &common)) return;
  tbx_offset_rect(&r, static_cast<int16_t>(s.left - r.left), static_cast<int16_t>(s.top - r.top));
}

}  // namespace

ShortRect canvas::parse_window_bounds(const std::string& text) {
  int left = 0, top = 0, right = 0, bottom = 0;
  ShortRect r;
  if (std::sscanf(text.c_str(), "%d %d %d %d", &left, &top, &right, &bottom) == 4) {
    r = ShortRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                  static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
  }
  keep_on_visible_screen(r);
  if (!port) {
    r.top = static_cast<int16_t>(r.top + title_bar_height());
  } else if (!tbx_rect_is_empty(&r)) {
    tbx_set_window_screen_rect(port, kTbxStructureRect, &r);
  }
  return r;
}

void update_canvas_area(canvas* owner, const ShortRect& rect) {
  if (owner) update_canvas_rect(owner, nullptr, &rect, true, true);
}

void* canvas::refresh_after_profile_change() {
  if (colour_document) colour_document->UpdateTransform();
  // Every thumbnail went through the old display transform: the canvas's own, its masks' and the
  // composite as well as the layers'. The Layers palette is told, since nothing else about the
  // document changed that would make it ask for them again.
  if (thumbnails) {
    thumbnails->ForgetAllLayers();
    Layers::Instance().MarkThumbnailsChanged(this);
  }
  if (!window) return nullptr;
  invalidate_window();
  update_window_title();
  // The window's colour-management button shows whether the document is managed.
  if (window->colorManagementButton) window->colorManagementButton->UpdateState();
  return edit_area_of(this);
}
