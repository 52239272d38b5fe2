#include "paint/water_color_icon_animation.h"

#include "commands/control_binding.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/layer_list_walk.h"
#include "document/layers/layers_palette.h"
#include "palettes/PaletteRecord.h"
#include "palettes/quickdraw_rect_object.h"
#include "TbxWindowRecord.h"
#include "paint/water_color_layer.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

struct IconAnimation {
  int16_t last_icon = -1;
  const cruiser* layer = nullptr;
};

IconAnimation& animation() {
  static IconAnimation a;
  return a;
}

}  // namespace

int16_t water_color_step_icon(bool dry, uint32_t ticks) {
  return dry ? kDryWaterColorIcon : static_cast<int16_t>(kFirstWetWaterColorIcon + ticks % kWetWaterColorIconFrames);
}

void animate_water_color_layer_row(water_color_layer* l) {
  if (!l) return;
  auto* area = dynamic_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kControlLayerList));
  if (!area) return;
  IconAnimation& a = animation();
  const int16_t icon = water_color_step_icon(l->dry != 0, tbx_ticks_since_start());
  if (icon == a.last_icon && a.layer == l) return;
  // A list on a palette that is not shown draws nothing: the row keeps the icon it shows.
  TbxCGrafPort* port = area->Port();
  const PaletteRecord* palette = area->palette;
  if (!port || (palette && (area->page != palette->current_page || !palette->window || !palette->window->visible))) return;
  const int32_t row = layer_list_row_of(l);
  if (row < 0) return;
  a.layer = l;
  a.last_icon = icon;
  CFloThumbList::Instance().RedrawRowWithIcon(port, area->content_rect, icon, row);
  // The diffusion runs while the document's port is current: the frame shows now, not at the
  // palette's next repaint.
  if (palette && palette->window && tbx_current_port() != port) tbx_present_window(palette->window);
}

int16_t water_color_layer_icon(const cruiser* item) {
  const IconAnimation& a = animation();
  return item && item == a.layer && a.last_icon >= 0 ? a.last_icon : kDryWaterColorIcon;
}
