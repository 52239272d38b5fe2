#include "color/CMSManager.h"

#include <lcms2.h>

#include "color/cm_settings.h"
#include "color/Win_CMTransform.h"

namespace {

void reverse_bytes(uint32_t* pixels, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) pixels[i] = __builtin_bswap32(pixels[i]);
}

}  // namespace

CMSManager::CMSManager() : selected_engine(selected_cm_engine()) {}

CMSManager* CMSManager::Instance() {
  static CMSManager* manager = new CMSManager();
  return manager;
}

void CMSManager::SelectEngine() { SelectEngine(selected_cm_engine()); }

void CMSManager::SelectEngine(uint32_t engine) { selected_engine = engine; }

bool CMSManager::TranslatePixels(const Win_CMTransform* transform, uint32_t* pixels, uint32_t row_bytes,
                                 uint32_t rows) const {
  if (!transform || !pixels) return false;
  const uint32_t width = row_bytes / 4;
  const uint64_t count = static_cast<uint64_t>(width) * rows;
  const bool reversed = transform->EngineId() == kAdobeEngine && count != 0;
  if (reversed) reverse_bytes(pixels, count);
  const bool ok = transform->handle != nullptr;
  if (ok && count != 0)
    cmsDoTransformLineStride(static_cast<cmsHTRANSFORM>(transform->handle), pixels, pixels, width, rows,
                             row_bytes, row_bytes, 0, 0);
  if (reversed) reverse_bytes(pixels, count);
  return ok;
}
