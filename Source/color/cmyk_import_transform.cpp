#include "color/cmyk_import_transform.h"

bool CmykImportTransform::prepare(CMDocument*, const uint8_t*, int32_t, bool, bool) {
  // Without a CMYK engine every file is taken through the device conversion below, which needs
  // nothing from the document or the profile.
  return true;
}

void CmykImportTransform::convert_row(const uint32_t* packed, uint32_t* out, int32_t n) const {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t v = packed[i];
    const uint32_t c = v >> 24, m = (v >> 16) & 0xFF, y = (v >> 8) & 0xFF, k = v & 0xFF;
    // Each ink and the black take away from the light of their primary.
    const auto light = [k](uint32_t ink) { return ((255 - ink) * (255 - k) + 127) / 255; };
    out[i] = light(c) << 16 | light(m) << 8 | light(y);
  }
}
