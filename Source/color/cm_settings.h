// The colour-management settings the rest of colour management reads: the colour-matching
// engine, the rendering intent and the default RGB profile, which documents without a profile
// of their own stand on and thumbnails are converted to.
#pragma once

#include <cstdint>
#include <string>

class Win_CMProfile;

// Engine identifiers, first character in the most significant byte.
constexpr uint32_t kWindowsEngine = 0x57696E20;  // "Win "
constexpr uint32_t kAdobeEngine = 0x41444245;    // "ADBE": its pixels have their bytes reversed

// Rendering intents as the settings store them (perceptual, relative, saturation, absolute).
constexpr int32_t kIntentPerceptual = 0;

struct CMSettings {
  uint32_t engine = kWindowsEngine;                  // "Dialog-CMSettings-Engine-Selected"
  int32_t intent = kIntentPerceptual;                // "Dialog-CMSettings-Intent"
  std::wstring default_rgb_profile_path;             // empty: no profile chosen
};
CMSettings& cm_settings();

uint32_t selected_cm_engine();
// The settings' intent as transforms take it: 1 and 2 exchanged.
int32_t cm_icm_intent();
const std::wstring& cm_default_rgb_profile_path();
// The default RGB profile, kept open on the settings' path (closed when there is none); its
// object stays the settings'.
Win_CMProfile* default_rgb_profile();
