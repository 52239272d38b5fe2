// What the Info palette shows of the front document: the pointer's position in whole document
// pixels and a preview of the document, which is refreshed when another document comes in front.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

struct InfoReadout {
  int32_t x = 0;
  int32_t y = 0;
  // Raised by every refresh of the document preview; the palette rebuilds its preview when the
  // count it drew differs.
  uint32_t preview_generation = 0;
  // The rectangle a selection, layer or shape drag shows, as its two corners in document pixels.
  ShortPoint top_left{};
  ShortPoint bottom_right{};
};

InfoReadout& info_readout();
// The pointer's document position as the "Info XY" control shows it.
void publish_info_position(int32_t x, int32_t y);
void refresh_info_document_preview();
// The corners the "Info WH", "Info TL" and "Info BR" readouts show.
void set_info_geometry(ShortPoint top_left, ShortPoint bottom_right);

// The Info palette's card (when it is open): with the Dropper current its colour readouts show
// and the corner icons hide, with any other tool the reverse; then every readout is drawn again.
// Called when a tool is chosen and when another document comes in front.
void refresh_info_palette();

// The card's number and its readouts' controls.
constexpr int16_t kInfoPaletteCard = 36;
constexpr int16_t kInfoPreviewControl = 355;
constexpr int16_t kInfoDocinfoControl = 356;
constexpr int16_t kInfoXYControl = 357;
constexpr int16_t kInfoWHControl = 358;
constexpr int16_t kInfoTLControl = 359;
constexpr int16_t kInfoBRControl = 360;
constexpr int16_t kInfoHSVIconControl = 361;
constexpr int16_t kInfoRGBIconControl = 362;
constexpr int16_t kInfoBRIconControl = 363;
constexpr int16_t kInfoTLIconControl = 364;
// The page of an object that never shows.
constexpr int16_t kNeverShownPage = -1;

// The paper and the image on it as the page-layout preview shows them in an area of that size,
// from the print record and the printer's resolution for the front canvas: both empty without a
// canvas or when the printing layer fails or has no printable page.
void info_page_layout_rects(const ShortRect& area, ShortRect* paper, ShortRect* image);

// The readouts' drawing procedures, by their controls.
void register_info_palette_areas();
