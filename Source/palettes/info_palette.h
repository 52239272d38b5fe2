// What the Info palette shows of the front document: the pointer's position in whole document
// pixels and a preview of the document, which is refreshed when another document comes in front.
#pragma once

#include <cstdint>

struct InfoReadout {
  int32_t x = 0;
  int32_t y = 0;
  // Raised by every refresh of the document preview; the palette rebuilds its preview when the
  // count it drew differs.
  uint32_t preview_generation = 0;
};

InfoReadout& info_readout();
// The pointer's document position as the "Info XY" control shows it.
void publish_info_position(int32_t x, int32_t y);
void refresh_info_document_preview();
