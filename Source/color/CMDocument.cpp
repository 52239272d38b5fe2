#include "color/CMDocument.h"

#include <new>
#include <vector>

#include "color/cm_settings.h"
#include "color/Win_CMProfile.h"
#include "color/Win_CMTransform.h"

CMDocument* CMDocument::Create() {
  auto* d = new (std::nothrow) CMDocument();
  if (!d) return nullptr;
  d->profile = Win_CMProfile::Create();
  if (d->profile) d->profile->Open(cm_default_rgb_profile_path());
  d->transform = Win_CMTransform::Create();
  d->UpdateTransform();
  return d;
}

CMDocument::~CMDocument() {
  if (profile) profile->Release();
  if (transform) transform->Release();
}

void CMDocument::SetColorManaged(bool on) {
  colorManaged = on ? 1 : 0;
  if (!on && proofing) {
    proofing = 0;
    UpdateTransform();
  }
}

bool CMDocument::SetNoProfile(bool on) {
  noProfile = on ? 1 : 0;
  return UpdateTransform();
}

Win_CMProfile* CMDocument::AssignProfileData(const void* bytes, uint32_t count) {
  if (profile) profile->OpenFromMemory(bytes, count);
  UpdateTransform();
  return profile;
}

Win_CMProfile* CMDocument::AssignProfileFile(const std::wstring& path) {
  if (profile) profile->Open(path);
  UpdateTransform();
  return profile;
}

Win_CMProfile* CMDocument::AssignProfile(const Win_CMProfile& other) {
  if (!other.path.empty()) return AssignProfileFile(other.path);
  const uint32_t size = other.GetProfileData(nullptr, 0);
  std::vector<uint8_t> bytes(size);
  if (size == 0 || other.GetProfileData(bytes.data(), size) != size) return profile;
  return AssignProfileData(bytes.data(), size);
}

uint32_t CMDocument::GetProfileData(void* buffer, uint32_t size) const {
  const Win_CMProfile* p = noProfile ? default_rgb_profile() : profile;
  return p ? p->GetProfileData(buffer, size) : 0;
}

bool CMDocument::UpdateTransform() {
  if (!profile || !transform) return false;
  if (noProfile) profile->Open(cm_default_rgb_profile_path());
  // Proofing transforms need the proofing profile of the proofing settings, which come with the
  // proofing dialog; a proofed document shows through no transform meanwhile.
  if (proofing) {
    transform->Create(nullptr, nullptr, selected_cm_engine(), cm_icm_intent());
    return false;
  }
  return transform->CreateDisplayTransform(profile);
}

Win_CMProfile* CMDocument::embedded_profile() const {
  return !noProfile && profile && profile->is_open() ? profile : nullptr;
}

bool CMDocument::display_transform_applies() const {
  return colorManaged && transform && transform->handle;
}

bool CMDocument::AdoptFileProfile(CMDocument* current, const void* data, uint32_t size, const std::wstring&,
                                  bool* convert_after, bool placing, bool) {
  if (convert_after) *convert_after = false;
  if (data && size > 0) {
    SetNoProfile(false);
    AssignProfileData(data, size);
    followsWorkingProfile = 0;
  } else {
    followsWorkingProfile = 1;
  }
  // A document placed into another takes that document's colours.
  if (placing && current && convert_after && current->embedded_profile() && embedded_profile())
    *convert_after = current->GetProfileData(nullptr, 0) != GetProfileData(nullptr, 0);
  return true;
}
