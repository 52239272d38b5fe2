/*
 * Offers two profile lists in which the default entries, and the image's own CMYK profile if it
 * has a name, stand under captions of their own, then turns the confirmed captions back into
 * paths. The record's path-to-label tables both fill the lists and resolve the answer, so a
 * caption has to be in its table before the list is filled.
 */
#include "color/cm_convert_from_cmyk.h"

#include "color/cm_dialog_support.h"
#include "color/cm_settings.h"
#include "color/ICMProfile.h"

namespace {

constexpr const wchar_t* kCategory = L"CM Convert From CMYK Dialog";

}  // namespace

ConvertFromCMYKDialogData::ConvertFromCMYKDialogData(const std::wstring& documentName,
                                                     const std::wstring& embeddedProfileName)
    : info("Dialog-CMConvertFromCMYK-Info", std::wstring(), false),
      rgbList("Dialog-CMConvertFromCMYK-RGBProfiles", {}, false),
      rgbSelected("Dialog-CMConvertFromCMYK-RGBProfiles-Selected", std::wstring(), false),
      cmykList("Dialog-CMConvertFromCMYK-CMYKProfiles", {}, false),
      cmykSelected("Dialog-CMConvertFromCMYK-CMYKProfiles-Selected", std::wstring(), false) {
  CMSManager* manager = CMSManager::Instance();
  rgbProfiles = manager->rgbProfiles;
  const std::wstring rgb_default = cm_default_rgb_profile_path();
  // Only the record's table is relabelled. The answer has to be looked up there, because the
  // manager's table still holds the plain description.
  std::wstring label = cm_caption(kCategory, L"Default Profile", "{profileName}", rgbProfiles[rgb_default]);
  rgbProfiles[rgb_default] = label;
  rgbSelected.SetValue(label);
  fill_profile_list(rgbProfiles, rgbList, rgbSelected);

  cmykProfiles = manager->cmykProfiles;
  const std::wstring cmyk_default = cm_default_cmyk_profile_path();
  label = cm_caption(kCategory, L"Default Profile", "{profileName}", cmykProfiles[cmyk_default]);
  cmykProfiles[cmyk_default] = label;
  if (!embeddedProfileName.empty()) {
    // This caption replaces the default one in label, so the image's own profile becomes the
    // preselected entry; without an embedded name the default CMYK entry is preselected.
    label = cm_caption(kCategory, L"Embedded Profile", "{profileName}", embeddedProfileName);
    cmykProfiles[std::wstring()] = label;
  }
  cmykSelected.SetValue(label);
  fill_profile_list(cmykProfiles, cmykList, cmykSelected);
  info.SetValue(cm_caption(kCategory, L"Info", "{documentName}", documentName));
}

bool run_convert_from_cmyk_dialog(const std::wstring& documentName, bool hasEmbeddedProfile, ICMProfile* cmykProfile,
                                  ICMProfile* rgbProfile) {
  // An empty name means that no embedded entry is offered, which also covers a profile object with
  // an empty description.
  const std::wstring embedded = hasEmbeddedProfile && cmykProfile ? cmykProfile->description : std::wstring();
  ConvertFromCMYKDialogData data(documentName, embedded);
  if (!run_cm_dialog_layout("CM Convert From CMYK")) return false;
  const std::wstring rgb_path = profile_key_for_description(data.rgbProfiles, data.rgbSelected.GetValue());
  if (rgbProfile) rgbProfile->Open(rgb_path);
  const std::wstring cmyk_path = profile_key_for_description(data.cmykProfiles, data.cmykSelected.GetValue());
  if (!cmyk_path.empty() && cmykProfile) cmykProfile->Open(cmyk_path);
  return true;
}
