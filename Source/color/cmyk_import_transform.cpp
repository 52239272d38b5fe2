/*
 * Converts rows of packed CMYK through a CmykImportConverter when one has been prepared, and by
 * plain ink arithmetic otherwise. prepare keeps the converter only on success, so its presence is
 * what convert_row goes by.
 */
#include "color/cmyk_import_transform.h"

#include <cstdint>

#include "color/CMDocument.h"
#include "color/cmyk_import.h"

// Defined here, where CmykImportConverter is a complete type, because the unique_ptr member needs
// that to delete it.
CmykImportTransform::CmykImportTransform() = default;
CmykImportTransform::~CmykImportTransform() = default;

bool CmykImportTransform::prepare(CMDocument* document, const uint8_t* profile, int32_t profile_length,
                                  bool reference, bool interactive) {
  cancelled_ = false;
  converter_ = std::make_unique<CmykImportConverter>(document_name_);
  // A null pointer or a length of zero or less becomes size 0, meaning no embedded profile.
  // Casting a negative length directly would give a huge unsigned size.
  const uint32_t size = profile && profile_length > 0 ? static_cast<uint32_t>(profile_length) : 0;
  if (converter_->Prepare(document, size ? profile : nullptr, size, reference, interactive)) return true;
  // Must be copied out before the reset destroys the converter that holds it.
  cancelled_ = converter_->cancelled;
  converter_.reset();
  return false;
}

bool CmykImportTransform::cancelled() const { return cancelled_; }

void CmykImportTransform::convert_row(const uint32_t* packed, uint32_t* out, int32_t n) const {
  if (n <= 0) return;
  // ConvertRow takes a 16-bit count, so rows longer than 32767 pixels use the arithmetic below.
  if (converter_ && n <= INT16_MAX) {
    packed_copy_.assign(packed, packed + n);
    if (converter_->ConvertRow(packed_copy_.data(), out, static_cast<int16_t>(n))) return;
  }
  // Each input value is read whole before its output is written, which lets both rows share one
  // buffer. With ink 128 and black 64, light is (127 * 191 + 127) / 255 = 95; the added 127 rounds
  // to nearest.
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t v = packed[i];
    const uint32_t c = v >> 24, m = (v >> 16) & 0xFF, y = (v >> 8) & 0xFF, k = v & 0xFF;
    // Each ink and the black take away from the light of their primary.
    const auto light = [k](uint32_t ink) { return ((255 - ink) * (255 - k) + 127) / 255; };
    out[i] = light(c) << 16 | light(m) << 8 | light(y);
  }
}
