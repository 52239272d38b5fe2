/*
 * Builds each transform by dropping the old one, selecting the engine and handing two or three
 * profile handles to the platform. A display build is the plain two-profile build with the newly
 * opened monitor profile as its destination. After any build, engineId names the engine asked for
 * and handle is null if the build failed.
 */
#include "color/Win_CMTransform.h"

#include <new>

#include "app/frame/host_globals.h"
#include "color/cm_settings.h"
#include "color/cm_proofing.h"
#include "color/Win_CMProfile.h"
#include "win32_user.h"

ICMTransform::ICMTransform() : engineId(selected_cm_engine()) {}

ICMTransform* Win_CMTransform::Create() {
  auto* t = new (std::nothrow) Win_CMTransform();
  if (!t) return nullptr;
  // May be null when memory is short; the builders test for that.
  t->monitor = Win_CMProfile::Create();
  return t;
}

void Win_CMTransform::Delete() {
  if (handle) DeleteColorTransform(handle);
  handle = nullptr;
}

bool Win_CMTransform::Create(const ICMProfile* source, const ICMProfile* destination, uint32_t engine,
                             int32_t intent) {
  Delete();
  // Must come before the transform is created, because it chooses the engine that builds it.
  SelectCMM(engine);
  engineId = engine;
  HPROFILE profiles[2] = {source ? source->handle : nullptr, destination ? destination->handle : nullptr};
  DWORD intents[2] = {static_cast<DWORD>(intent), static_cast<DWORD>(intent)};
  handle = CreateMultiProfileTransform(profiles, 2, intents, 2, 0, INDEX_DONT_CARE);
  return handle != nullptr;
}

bool Win_CMTransform::CreateDisplayTransform(const ICMProfile* document) {
  if (monitor) monitor->Open(get_monitor_profile_path());
  return Create(document, monitor, selected_cm_engine(), cm_icm_intent());
}

bool Win_CMTransform::CreateProofTransform(const ICMProfile* document) {
  Delete();
  ICMProfile* proof = Win_CMProfile::Create();
  if (proof) proof->Open(proofing_profile_path());
  if (monitor) monitor->Open(get_monitor_profile_path());
  engineId = selected_cm_engine();
  SelectCMM(engineId);
  HPROFILE profiles[3] = {document ? document->handle : nullptr, proof ? proof->handle : nullptr,
                          monitor ? monitor->handle : nullptr};
  // The proof profile takes the proofing intent, the document and monitor profiles the general
  // one.
  DWORD intents[3] = {static_cast<DWORD>(cm_icm_intent()), static_cast<DWORD>(proofing_icm_intent()),
                      static_cast<DWORD>(cm_icm_intent())};
  handle = CreateMultiProfileTransform(profiles, 3, intents, 3, 0, INDEX_DONT_CARE);
  // The proof profile is needed only while the transform is built.
  if (proof) proof->Release();
  return handle != nullptr;
}

void Win_CMTransform::Release() {
  Delete();
  if (monitor) monitor->Release();
  monitor = nullptr;
  delete this;
}

std::wstring get_monitor_profile_path() {
  // Zeroed, so that without a device context the path comes out empty.
  wchar_t buffer[1024] = {};
  DWORD size = 1024;
  const HWND frame = host_globals().mainWindow;
  HDC dc = GetDC(frame);
  if (dc) {
    GetICMProfileW(dc, &size, buffer);
    ReleaseDC(frame, dc);
  }
  buffer[1023] = L'\0';
  return std::wstring(buffer);
}
