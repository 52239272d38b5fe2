/*
 * Turns wheel notches into one of five changes to the front document or brush, picked by an exact
 * match on the modifier word. Four of them take effect at once. Brush size instead builds up in
 * the shared ring state: notches redraw a preview ring while the brush keeps its size, and
 * commit_brush_size_ring later applies the total and ends the preview. Both steps get the size
 * from ring_brush_size, so what is applied follows the same formula as what was drawn.
 */
#include "windows/document_wheel.h"

#include <algorithm>
#include <cmath>

#include "app/graphics/cursor_registry.h"
#include "brush_variant_record.h"
#include "brushes/brush_size.h"
#include "brushes/brush_opacity.h"
#include "commands/control_binding.h"
#include "commands/document_menus.h"
#include "commands/menu_table.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layers_palette.h"
#include "document/layers/opacity_values.h"
#include "document/tree/canvas.h"
#include "paint/brush_substitution.h"
#include "paint/dab_rebuild.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/layer_neighbours.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/DocMousePoint.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_zoom.h"

namespace {

constexpr int32_t kLargestWheelZoom = 0x100000;  // 16.0
constexpr int16_t kPenModeXor = 10;
constexpr int16_t kRingCursor = 2;
constexpr float kLargestRingSize = 749.9f;
constexpr TbxPattern kGreyPattern{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

// Drawn in XOR mode, so framing the same rectangle a second time removes the ring. Callers must
// therefore keep the exact rectangle last drawn until it has been erased.
void frame_ring(const ShortRect& r) {
  tbx_set_pen_mode(kPenModeXor);
  tbx_set_pen_pattern(&kGreyPattern);
  tbx_frame_oval(&r);
  tbx_reset_pen();
}

float doc_per_screen(BrslEditArea* area) { return static_cast<float>(area->InverseZoom()) / 65536.0f; }

// The wheel reaches the front document from whichever window has the keyboard, palettes
// included; it acts on the document only while the pointer is over that document's window, so
// turning it over a palette never zooms or repaints a picture the person is not looking at.
bool pointer_over(BrslEditArea* area, ShortPoint screen) {
  Vantyr::Brisal::Tools::DocMousePoint under;
  under.InitFromScreenPoint(screen.h, screen.v);
  return under.view == area;
}

}  // namespace

BrushSizeRing& brush_size_ring() {
  static BrushSizeRing ring;
  return ring;
}

// The step is repeated per notch and truncated each time: from 65536 (1.0), one notch up gives
// 72817 and one down gives 58982. Limits apply only in the direction turned, and a count of zero
// returns the zoom untouched.
int32_t wheel_zoom(int32_t zoom, int32_t count) {
  int64_t v = zoom;
  for (int32_t i = 0; i < count && v < kLargestWheelZoom; ++i) v = v * 10 / 9;
  if (count > 0) v = std::min<int64_t>(v, kLargestWheelZoom);
  const int32_t smallest = tbx_fixed_ratio(1, 100);
  for (int32_t i = 0; i < -count; ++i)
    if (v > smallest) v = v * 9 / 10;
  if (count < 0) v = std::max<int64_t>(v, smallest);
  return static_cast<int32_t>(v);
}

// With 5 notches at 0.5 document pixels per screen pixel and a brush of 20, the size is 5 * 0.5 +
// 20 = 22.5. Scaling by the zoom makes a notch move the ring by about one screen pixel at any
// zoom.
float ring_brush_size(int32_t accumulated, float doc_per_screen_pixel, float brush_size) {
  float size = accumulated * doc_per_screen_pixel + brush_size;
  if (size >= 750.0f) size = kLargestRingSize;
  return std::max(size, 1.0f);
}

void edit_area_wheel(ShortPoint point, uint32_t modifiers, int32_t count) {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas() || !pointer_over(area, point)) return;
  Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
  // While the tool tracks a stroke the wheel does nothing, so size, opacity, layer and view stay
  // fixed under it.
  if (tool && tool->tracking()) return;
  canvas* c = area->GetCanvas();
  switch (modifiers) {
    case kWheelSizeRing: {
      if (!tool || !tool->IsBrushTool()) return;
      TbxWindowRecord* w = area->GetToolboxWindow();
      if (!w) return;
      TbxCGrafPort* saved = tbx_current_port();
      tbx_set_current_port(&w->port);
      BrushSizeRing& ring = brush_size_ring();
      // The first notch fixes the centre in window coordinates and starts the count at zero. Later
      // notches keep that centre even if the pointer has moved.
      if (!ring.shown) {
        tool->HideFeedback(area, false);
        set_cursor_by_id(kRingCursor, false);
        ShortPoint local = point;
        tbx_screen_to_port_point(&local);
        ring.centre = local;
        ring.accumulated = 0;
      }
      const float s = doc_per_screen(area);
      // The count is the total since the ring came up, added to a brush size that this gesture
      // leaves unchanged until the commit.
      ring.accumulated += count;
      const float size = ring_brush_size(ring.accumulated, s, the_brush_substitution().variant().radius);
      // Converts back to screen pixels: 22.5 at 0.5 gives a reach of 45, hence a rectangle 91
      // pixels wide around the centre. The old ring must be erased before its rectangle is
      // overwritten.
      const int32_t r = s > 0 ? static_cast<int32_t>(size / s) : 0;
      if (ring.shown) frame_ring(ring.rect);
      ring.rect = ShortRect{static_cast<int16_t>(ring.centre.v - r), static_cast<int16_t>(ring.centre.h - r),
                            static_cast<int16_t>(ring.centre.v + r + 1), static_cast<int16_t>(ring.centre.h + r + 1)};
      frame_ring(ring.rect);
      ring.shown = 1;
      tbx_set_current_port(saved);
      return;
    }
    case kWheelLayerStep: {
      if (list_head_empty(c->children)) return;
      cruiser* selected = first_selected_layer(c);
      cruiser* next = nullptr;
      // With nothing selected, turning up starts at first_layer and turning down does nothing. A
      // missing neighbour returns before the deselection, so the selection survives at the ends.
      if (count < 0) next = selected ? layer_below(c, selected) : nullptr;
      else if (count > 0) next = selected ? layer_above(c, selected) : first_layer(c);
      if (!next) return;
      deselect_all_layers(c);
      c->set_current_layer(next);
      refresh_layers_palette();
      rebuild_channels_list();
      refresh_layer_controls(true);
      update_menu_state();
      return;
    }
    case kWheelLayerOpacity: {
      if (!c->current_layer) return;
      FloaterOpacity& opacity = FloaterOpacity::Instance();
      // One notch is one hundredth: from 0.50, three notches up give 0.53, stored as 34734 in
      // 16.16. The clamp keeps the result within 0 to 1.
      const float fresh = std::clamp(count * 0.01f + opacity.Value() / 65536.0f, 0.0f, 1.0f);
      const int32_t value = static_cast<int32_t>(std::trunc(fresh * 65536.0f + 0.5f));
      opacity.SetValueQuietly(value);
      set_bound_controls_long(kControlOpacity, value, true);
      apply_opacity_to_selected_layers();
      return;
    }
    case kWheelBrushOpacity: {
      if (!tool || !tool->IsBrushTool()) return;
      const float fresh = std::clamp(count * 0.01f + the_brush_substitution().variant().opacity, 0.0f, 1.0f);
      set_brush_opacity(static_cast<int32_t>(std::trunc(fresh * 65536.0f + 0.5f)),
                        the_brush_substitution().edited_variant() != nullptr);
      commit_brush_opacity();
      return;
    }
    default:
      set_view_zoom(wheel_zoom(area->ViewState().zoom, count), area, false, nullptr);
  }
}

// Erases the ring in the window's own port, then sets the brush from the accumulated notches. The
// recorded setting is read back from the variant, so it must follow set_brush_size. Clearing the
// shown flag makes the next notch start a new ring.
void commit_brush_size_ring() {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return;
  BrushSizeRing& ring = brush_size_ring();
  TbxWindowRecord* w = area->GetToolboxWindow();
  TbxCGrafPort* saved = tbx_current_port();
  if (w) tbx_set_current_port(&w->port);
  if (ring.shown) frame_ring(ring.rect);
  const float size = ring_brush_size(ring.accumulated, doc_per_screen(area), the_brush_substitution().variant().radius);
  set_brush_size(static_cast<int32_t>(std::trunc(size * 65536.0f + 0.5f)), the_brush_substitution().edited_variant() != nullptr);
  record_long_setting(kMaxSizeSliderSetting,
                      static_cast<int32_t>(std::trunc(the_brush_substitution().variant().radius * 65536.0f + 0.5f)));
  rebuild_brush_if_dab_changed(false);
  ring.shown = 0;
  tbx_set_current_port(saved);
}

// Reports the event as handled whenever there is a current edit area, even if edit_area_wheel then
// ignores it, for example because the pointer is elsewhere.
int32_t document_wheel_handler(int32_t delta, uint32_t modifiers, ShortPoint where) {
  if (!current_edit_area()) return kTbxEventNotHandled;
  edit_area_wheel(where, modifiers, delta);
  return 0;
}
