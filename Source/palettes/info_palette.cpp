#include "palettes/info_palette.h"

InfoReadout& info_readout() {
  static InfoReadout readout;
  return readout;
}

void publish_info_position(int32_t x, int32_t y) {
  info_readout().x = x;
  info_readout().y = y;
}

void refresh_info_document_preview() { ++info_readout().preview_generation; }
