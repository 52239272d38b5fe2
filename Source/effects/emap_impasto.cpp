#include "effects/emap_impasto.h"

#include "app/dialogs/alerts.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "paint/picture_sampling.h"

namespace {
constexpr int16_t kAlertNoMemory = 11;
}

bool emap_impasto::compute_map() {
  if (CEmap::compute_map()) return true;
  error_alert(kAlertNoMemory);
  return false;
}

bool emap_impasto::sample_reflected_image(int16_t x, int16_t y, uint16_t* colour) {
  // CEmap has a member named picture, so the type is named from the global scope.
  ::picture* source = clone_source;
  if (!source || !colour) return false;
  const int32_t h = static_cast<int32_t>(x) * source->width * 8;
  const int32_t v = static_cast<int32_t>(y) * source->height * 8;
  const uint32_t rgb = sample_picture_bilinear(source, h, v);
  colour[0] = static_cast<uint16_t>(((rgb >> 16) & 0xFF) * 16);
  colour[1] = static_cast<uint16_t>(((rgb >> 8) & 0xFF) * 16);
  colour[2] = static_cast<uint16_t>((rgb & 0xFF) * 16);
  return true;
}
