#include "color/cm_settings.h"

#include "color/Win_CMProfile.h"

CMSettings& cm_settings() {
  static CMSettings settings;
  return settings;
}

uint32_t selected_cm_engine() { return cm_settings().engine; }

int32_t cm_icm_intent() {
  const int32_t i = cm_settings().intent;
  return i == 1 ? 2 : i == 2 ? 1 : i;
}

const std::wstring& cm_default_rgb_profile_path() { return cm_settings().default_rgb_profile_path; }

Win_CMProfile* default_rgb_profile() {
  static Win_CMProfile* profile = Win_CMProfile::Create();
  if (!profile) return nullptr;
  // The settings may name another profile since the last use.
  if (profile->path != cm_default_rgb_profile_path() || !profile->is_open())
    profile->Open(cm_default_rgb_profile_path());
  return profile;
}
