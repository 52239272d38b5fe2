#include "color/Win_CMTransform.h"

#include <lcms2.h>

#include <new>

#include "color/cm_settings.h"
#include "color/CMSManager.h"
#include "color/Win_CMProfile.h"

Win_CMTransform* Win_CMTransform::Create() {
  auto* t = new (std::nothrow) Win_CMTransform();
  if (!t) return nullptr;
  t->engineId = selected_cm_engine();
  t->monitor = Win_CMProfile::Create();
  return t;
}

void Win_CMTransform::Delete() {
  if (handle) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(handle));
  handle = nullptr;
}

bool Win_CMTransform::Create(const Win_CMProfile* source, const Win_CMProfile* destination, uint32_t engine,
                             int32_t intent) {
  Delete();
  engineId = engine;
  CMSManager::Instance()->SelectEngine(engine);
  if (!source || !destination || !source->handle || !destination->handle) return false;
  // 32-bit pixels with the mask in the top byte: blue, green, red and the mask byte in memory,
  // the mask carried through unchanged.
  handle = cmsCreateTransform(static_cast<cmsHPROFILE>(source->handle), TYPE_BGRA_8,
                              static_cast<cmsHPROFILE>(destination->handle), TYPE_BGRA_8,
                              static_cast<cmsUInt32Number>(intent), cmsFLAGS_COPY_ALPHA);
  return handle != nullptr;
}

bool Win_CMTransform::CreateDisplayTransform(const Win_CMProfile* document) {
  if (monitor) monitor->Open(get_monitor_profile_path());
  return Create(document, monitor, selected_cm_engine(), cm_icm_intent());
}

void Win_CMTransform::Release() {
  Delete();
  if (monitor) monitor->Release();
  monitor = nullptr;
  delete this;
}

std::wstring get_monitor_profile_path() {
  // The display layer reports no colour profile for its monitors.
  return std::wstring();
}
