/*
 * Decides which CMYK profile an imported picture's pixels are in, then converts its rows with a
 * transform built from that profile. Prepare opens the embedded data, weighs it against the colour
 * settings, and leaves the chosen profile in source before creating the transform into the
 * document's profile. ConvertRow relies on that transform, so Prepare must have returned true
 * first.
 */
#include "color/cmyk_import.h"

#include "color/cm_convert_from_cmyk.h"
#include "color/cm_settings.h"
#include "color/CMSManager.h"
#include "color/ICMDocument.h"
#include "color/Win_CMProfile.h"
#include "color/Win_CMTransform.h"

// Either Create may give null; that shows up as a false return from Prepare, not here.
CmykImportConverter::CmykImportConverter(const std::wstring& name)
    : source(Win_CMProfile::Create()), transform(Win_CMTransform::Create()), documentName(name) {}

CmykImportConverter::~CmykImportConverter() {
  if (source) source->Release();
  if (transform) transform->Release();
}

bool CmykImportConverter::Prepare(ICMDocument* document, const void* data, uint32_t size, bool placing,
                                  bool interactive) {
  // Reset on each call, so that a failure for another reason is not taken for an earlier Cancel.
  cancelled = false;
  if (!document || !source || !transform) return false;
  // The tests run left to right: the data is opened only if there is some, and IsCMYK is asked
  // only of a profile that opened. An embedded RGB profile therefore counts as no usable profile.
  const bool usable = data && size > 0 && source->OpenFromMemory(data, size) && source->IsCMYK();
  ICMProfile* standard = nullptr;
  if (usable) {
    // Opened only to compare its description with the embedded one; without a usable embedded
    // profile there is nothing to compare.
    standard = Win_CMProfile::Create();
    if (standard) standard->Open(cm_default_cmyk_profile_path());
  }
  const std::wstring default_name = standard ? standard->description : std::wstring();
  const int16_t policy = cm_cmyk_policy();
  enum class Outcome { kEmbedded, kDefault, kAsk, kRefuse } outcome;
  // Placing, or running without interaction, never asks and never refuses: the embedded profile is
  // used if usable, otherwise the default.
  if (!interactive || placing) {
    outcome = usable ? Outcome::kEmbedded : Outcome::kDefault;
  } else if (usable) {
    // Policy 0 keeps the embedded profile. Policy 1 takes the default, but asks first if the
    // mismatch setting is on and the descriptions differ. Other values refuse the file.
    if (policy == 0)
      outcome = Outcome::kEmbedded;
    else if (policy == 1)
      outcome = cm_mismatch_profile_setting() && source->description != default_name ? Outcome::kAsk
                                                                                       : Outcome::kDefault;
    else
      outcome = Outcome::kRefuse;
  } else if (cm_missing_profile_setting() || policy == 0) {
    // Without a usable profile, policy 0 asks even when the missing-profile setting is off, as
    // there is no embedded profile to keep. With that setting off, policy 1 falls through to the
    // default.
    outcome = Outcome::kAsk;
  } else {
    outcome = policy == 1 ? Outcome::kDefault : Outcome::kRefuse;
  }
  if (standard) standard->Release();
  if (outcome == Outcome::kRefuse) return false;
  // Reopens source on the default profile, replacing whatever the embedded data left in it.
  if (outcome == Outcome::kDefault) source->Open(cm_default_cmyk_profile_path());
  if (outcome == Outcome::kAsk &&
      !run_convert_from_cmyk_dialog(documentName, usable, source, document->GetProfile())) {
    cancelled = true;
    return false;
  }
  // The transform is built from source as the steps above or the dialog left it.
  return transform->Create(source, document->GetProfile(), selected_cm_engine(), cm_icm_intent());
}

bool CmykImportConverter::ConvertRow(uint32_t* source_row, uint32_t* destination_row, int16_t count) {
  if (!transform || !source_row || !destination_row || count < 0) return false;
  // The destination stride is in bytes at four per pixel, so 100 pixels give 400. Widening before
  // multiplying keeps a count such as 32767 from being computed in 16 bits.
  return CMSManager::Instance()->TranslateToRgb(transform, source_row, 1, destination_row,
                                                static_cast<uint32_t>(count) * 4, 1);
}
