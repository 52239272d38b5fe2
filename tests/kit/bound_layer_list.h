// The Layers palette's list area in a window a test made: the palette record holding the bound
// area that the idle refresh of the list looks for and that the palette's redraw draws, unbound
// again when it goes.
#pragma once

#include "commands/control_binding.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/layers_palette_window.h"
#include "palettes/CThumbListSettings.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_obj.h"
#include "palettes/palette_commands.h"
#include "palettes/quickdraw_rect_object.h"

namespace testkit {

struct BoundLayerList {
  BoundLayerList(TbxWindowRecord* window, const ShortRect& list) : area(kLayerListControl, kLayerListControl, list, list) {
    palette.window = window;
    set_numbered_palette(kLayersPaletteNumber, &palette);
    area.palette = &palette;
    queue_append(palette.objects, &area);
    bind_control_by_id(true, kLayerListControl, &area);
  }
  ~BoundLayerList() {
    bind_control_by_id(false, kLayerListControl, &area);
    queue_unlink(&area);
    set_numbered_palette(kLayersPaletteNumber, nullptr);
  }
  BoundLayerList(const BoundLayerList&) = delete;
  BoundLayerList& operator=(const BoundLayerList&) = delete;

  PaletteRecord palette;
  quickdraw_rect_object area;
};

}  // namespace testkit
