#include "color/Win_CMProfile.h"

#include <lcms2.h>

#include <new>
#include <vector>

#include "color/cm_settings.h"
#include "win32_strings.h"

namespace {

cmsHPROFILE as_profile(void* h) { return static_cast<cmsHPROFILE>(h); }

}  // namespace

Win_CMProfile* Win_CMProfile::Create() { return new (std::nothrow) Win_CMProfile(); }

Win_CMProfile::~Win_CMProfile() = default;

int32_t Win_CMProfile::GetIcmIntent() { return cm_icm_intent(); }

void Win_CMProfile::Close() {
  if (handle) cmsCloseProfile(as_profile(handle));
  handle = nullptr;
  path.clear();
  description.clear();
}

void Win_CMProfile::Release() {
  Close();
  delete this;
}

bool Win_CMProfile::Validate() {
  if (!handle) return false;
  const cmsColorSpaceSignature space = cmsGetColorSpace(as_profile(handle));
  if (space != cmsSigRgbData && space != cmsSigCmykData) {
    Close();
    return false;
  }
  const cmsUInt32Number units = cmsGetProfileInfo(as_profile(handle), cmsInfoDescription, "en", "US", nullptr, 0);
  std::wstring text;
  if (units > 0) {
    std::vector<wchar_t> buffer(units / sizeof(wchar_t) + 1, L'\0');
    cmsGetProfileInfo(as_profile(handle), cmsInfoDescription, "en", "US", buffer.data(),
                      static_cast<cmsUInt32Number>(buffer.size() * sizeof(wchar_t)));
    text = buffer.data();
  }
  if (text.empty()) {
    Close();
    return false;
  }
  description = text;
  return true;
}

bool Win_CMProfile::OpenFromMemory(const void* bytes, uint32_t count) {
  Close();
  if (!bytes || count == 0) return false;
  handle = cmsOpenProfileFromMem(bytes, count);
  if (!Validate()) return false;
  path.clear();
  return true;
}

bool Win_CMProfile::Open(const std::wstring& file_path) {
  Close();
  if (file_path.empty()) return false;
  handle = cmsOpenProfileFromFile(plat::to_utf8(file_path).c_str(), "r");
  if (!Validate()) return false;
  path = file_path;
  return true;
}

uint32_t Win_CMProfile::GetProfileData(void* buffer, uint32_t size) const {
  if (!handle) return 0;
  cmsUInt32Number needed = 0;
  if (!cmsSaveProfileToMem(as_profile(handle), nullptr, &needed)) return 0;
  if (!buffer) return needed;
  if (size < needed) return 0;
  return cmsSaveProfileToMem(as_profile(handle), buffer, &needed) ? needed : 0;
}

bool Win_CMProfile::IsRGB() const { return handle && cmsGetColorSpace(as_profile(handle)) == cmsSigRgbData; }

bool Win_CMProfile::IsCMYK() const { return handle && cmsGetColorSpace(as_profile(handle)) == cmsSigCmykData; }

bool Win_CMProfile::IsOutputClass() const {
  if (!handle) return false;
  const cmsProfileClassSignature c = cmsGetDeviceClass(as_profile(handle));
  return c == cmsSigOutputClass || c == cmsSigDisplayClass;
}
