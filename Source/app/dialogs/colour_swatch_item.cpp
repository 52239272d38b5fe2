/*
 * Draws a dialog item as a black-framed rectangle filled with a 0xRRGGBB colour.
 * install_swatch_item registers draw_swatch_item as the item's drawing routine; that routine
 * receives no colour, so it reads the single static value shared by all items installed this way.
 */
#include "app/dialogs/colour_swatch_item.h"

#include "RgbColor16.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"

uint32_t& swatch_item_colour() {
  static uint32_t colour = 0;
  return colour;
}

void draw_swatch_item(TbxDialogPtr dialog, int16_t item) { draw_colour_swatch(dialog, item, swatch_item_colour()); }

void draw_colour_swatch(TbxDialogPtr dialog, int16_t item, uint32_t colour) {
  ShortRect r{};
  int16_t kind = 0;
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, &kind, &handle, &r);
  ShortRect inner = r;
  tbx_inset_rect(&inner, 1, 1);
  // Multiplying by 0x101 spreads 8 bits over 16: 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF.
  const RgbColor16 c{static_cast<uint16_t>(((colour >> 16) & 0xFF) * 0x101), static_cast<uint16_t>(((colour >> 8) & 0xFF) * 0x101),
                     static_cast<uint16_t>((colour & 0xFF) * 0x101)};
  RgbColor16 kept{};
  tbx_get_fore_color(&kept);
  tbx_set_fore_color(&c);
  tbx_fill_rect(&inner);
  const RgbColor16 black{};
  tbx_set_fore_color(&black);
  tbx_frame_rect(&r);
  tbx_set_fore_color(&kept);
}

void install_swatch_item(TbxDialogPtr dialog, int16_t item, uint32_t colour) {
  swatch_item_colour() = colour & 0x00FFFFFF;
  ShortRect r{};
  int16_t kind = 0;
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, item, &kind, &handle, &r);
  tbx_set_dialog_item(dialog, item, kind, reinterpret_cast<void*>(&draw_swatch_item), &r);
}

void show_swatch_colour(TbxDialogPtr dialog, int16_t item, uint32_t colour) {
  swatch_item_colour() = colour & 0x00FFFFFF;
  // Drawing goes to the current port, so the dialog's must be set first.
  tbx_set_current_port(&dialog->port);
  draw_swatch_item(dialog, item);
}
