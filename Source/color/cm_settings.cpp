/*
 * Serves the colour-management settings to the rest of the program and turns the stored choices
 * into values the engine calls can use. Each typed getter goes through read_setting, so a value
 * being edited in a live record is the one returned. Names chosen in lists are translated on
 * demand: an engine name to its id, a profile description to its key in the CMSManager tables. The
 * default RGB profile is the one object cached between calls, and it is checked against the
 * settings on each request. After a change, apply_cm_settings makes the open canvases refresh.
 */
#include "color/cm_settings.h"

#include "app/files/resource_files.h"
#include "color/CMSManager.h"
#include "color/Win_CMProfile.h"
#include "content/contents_manager.h"
#include "document/tree/canvas.h"
#include "Framework/DataSourceRegistry.h"
#include "QZStringUTF8.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"

using Vantyr::Brisal::Framework::DataSource;
using Vantyr::Brisal::Framework::find_data_source;

namespace {

// The program's colour-profile folder among the content kinds.
constexpr int16_t kProfileFolderContent = 20;

// Works by side effect: constructing the record registers its sources, so the second lookup can
// find what the first did not. The type must match the one the source was declared with, and a
// name that no record declares yields the caller's fallback.
template <typename T>
T read_setting(const std::string& name, const T& missing) {
  // A registered source wins, so that no second set of sources with the same names is built beside
  // a live one.
  if (DataSource<T>* source = find_data_source<T>(name)) return source->GetValue();
  CMSettingsDialogData record;
  DataSource<T>* source = find_data_source<T>(name);
  // The result is returned by value, which matters because the record and its sources are
  // destroyed on leaving the function.
  return source ? source->GetValue() : missing;
}

}  // namespace

// The last argument of each source says whether it is kept in the preferences. Only the engine
// list passes false, as it is built again from the manager's table each time. The middle argument
// is the starting value.
CMSettingsDialogData::CMSettingsDialogData()
    : presetSelected("Dialog-CMSettings-Preset-Selected", CMSManager::DefaultPresetName(), true),
      intent("Dialog-CMSettings-Intent", 0, true),
      engines("Dialog-CMSettings-Engine", {}, false),
      engineSelected("Dialog-CMSettings-Engine-Selected", CMSManager::WindowsEngineName(), true),
      defaultRgb("Dialog-CMSettings-DefaultRGB", {}, true),
      defaultRgbSelected("Dialog-CMSettings-DefaultRGB-Selected", CMSManager::DefaultRgbProfileName(), true),
      defaultCmyk("Dialog-CMSettings-DefaultCMYK", {}, true),
      defaultCmykSelected("Dialog-CMSettings-DefaultCMYK-Selected", CMSManager::DefaultCmykProfileName(), true),
      rgbPolicy("Dialog-CMSettings-RGBPolicy", 0, true),
      cmykPolicy("Dialog-CMSettings-CMYKPolicy", 0, true),
      mismatchProfile("Dialog-CMSettings-MismatchProfile", false, true),
      missingProfile("Dialog-CMSettings-MissingProfile", false, true) {
  CMSManager* manager = CMSManager::Instance();
  // The selections must already be constructed here, because each fill compares its selection with
  // the fresh list. A saved engine or profile name that is no longer in the table is replaced by
  // the first entry, so even a record built for a single read can move a selection.
  fill_cm_engine_list(manager->engines, engines, engineSelected);
  fill_profile_list(manager->rgbProfiles, defaultRgb, defaultRgbSelected);
  fill_profile_list(manager->cmykProfiles, defaultCmyk, defaultCmykSelected);
}

void fill_cm_engine_list(const std::map<uint32_t, std::wstring>& engines, DataSource<std::vector<std::wstring>>& list,
                         DataSource<std::wstring>& selection) {
  // The map is ordered by engine id, so the names are listed by ascending id.
  fill_text_list(engines, list, selection);
}

bool read_cm_settings_bool(const std::string& name) { return read_setting<bool>(name, false); }
int16_t read_cm_settings_short(const std::string& name) { return read_setting<short>(name, 0); }
std::wstring read_cm_settings_text(const std::string& name) { return read_setting<std::wstring>(name, {}); }

bool cm_mismatch_profile_setting() { return read_cm_settings_bool("Dialog-CMSettings-MismatchProfile"); }
bool cm_missing_profile_setting() { return read_cm_settings_bool("Dialog-CMSettings-MissingProfile"); }
int16_t cm_rgb_policy() { return read_cm_settings_short("Dialog-CMSettings-RGBPolicy"); }
int16_t cm_cmyk_policy() { return read_cm_settings_short("Dialog-CMSettings-CMYKPolicy"); }
int16_t cm_intent_setting() { return read_cm_settings_short("Dialog-CMSettings-Intent"); }

// Indexes 1 and 2 swap on the way to the ICM constants: stored 1 gives INTENT_SATURATION (2) and
// stored 2 gives INTENT_RELATIVE_COLORIMETRIC (1). Perceptual 0 and absolute 3 have the same
// number on both sides and pass through, as does a value outside 0 to 3.
int32_t icm_intent_from_setting(int16_t index) {
  if (index == kIntentIndexSaturation) return INTENT_SATURATION;
  if (index == kIntentIndexRelative) return INTENT_RELATIVE_COLORIMETRIC;
  return index;
}

int32_t cm_icm_intent() { return icm_intent_from_setting(cm_intent_setting()); }

// Compares whole names, case included. If two engines share a name, the lower id is returned,
// since the map is walked in ascending order.
uint32_t cm_engine_id_by_name(const std::wstring& name) {
  for (const auto& [id, text] : CMSManager::Instance()->engines)
    if (text == name) return id;
  return 0;
}

uint32_t selected_cm_engine() { return cm_engine_id_by_name(read_cm_settings_text("Dialog-CMSettings-Engine-Selected")); }

// The setting holds the profile's description as shown in the list, while the table is keyed by
// path, so the description is looked up backwards.
std::wstring cm_default_rgb_profile_path() {
  return profile_key_for_description(CMSManager::Instance()->rgbProfiles,
                                     read_cm_settings_text("Dialog-CMSettings-DefaultRGB-Selected"));
}

std::wstring cm_default_cmyk_profile_path() {
  return profile_key_for_description(CMSManager::Instance()->cmykProfiles,
                                     read_cm_settings_text("Dialog-CMSettings-DefaultCMYK-Selected"));
}

namespace {
// Kept at file scope so that default_rgb_profile and release_default_rgb_profile work on the same
// pointer.
ICMProfile* g_default_rgb_profile = nullptr;
}  // namespace

// Compares paths on each call, so a changed setting takes effect at the next request without any
// notification. The pointer stays owned here: callers must not release it, nor use it after
// release_default_rgb_profile.
ICMProfile* default_rgb_profile() {
  // A reference to the global, so the object created below is stored there and not in a local
  // copy.
  ICMProfile*& profile = g_default_rgb_profile;
  if (!profile) profile = Win_CMProfile::Create();
  if (!profile) return nullptr;
  // A failed open leaves the object closed with an empty path, so the next call tries again.
  if (cm_default_rgb_profile_path() != profile->path) profile->Open(cm_default_rgb_profile_path());
  return profile;
}

void release_default_rgb_profile() {
  if (g_default_rgb_profile) g_default_rgb_profile->Release();
  // Clearing the pointer is what lets a later default_rgb_profile create a new object and not
  // touch the released one.
  g_default_rgb_profile = nullptr;
}

std::wstring cm_profile_content_folder_path() {
  TQZStringUTF8 name;
  ContentsManager::Instance();
  // Asks for the name of the folder first; the name is then resolved to a path among the
  // resources. Failure at either step gives an empty string.
  ContentsManager::GetContentName(name, kProfileFolderContent, 0);
  if (name.Empty()) return std::wstring();
  TQZStringUTF8 path;
  if (!locate_resource_item(name, path)) return std::wstring();
  std::wstring wide = path.GetWide();
  // Callers can append a file name directly: "a/b" becomes "a/b/", and "a/b/" is left alone. An
  // empty path stays empty and does not turn into the root "/".
  if (!wide.empty() && wide.back() != L'/') wide.push_back(L'/');
  return wide;
}

void apply_cm_settings() {
  // The list may hold null entries and areas without a canvas; both are passed over.
  for (BrslEditArea* area : window_menu_documents())
    if (area && area->GetCanvas()) area->GetCanvas()->refresh_after_profile_change();
}
