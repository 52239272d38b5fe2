// The colour-management settings: twelve named data sources, eleven of them kept in the
// preferences, registered only while a CMSettingsDialogData lives (the settings dialog, or one
// read). Every reader looks its source up by name and, when none is registered, builds the
// record for the time of the read; no other copy of a setting exists.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/DataSource.h"

class ICMProfile;

// Stored rendering-intent indexes (the interface's constants exchange 1 and 2).
constexpr int16_t kIntentIndexPerceptual = 0;
constexpr int16_t kIntentIndexSaturation = 1;
constexpr int16_t kIntentIndexRelative = 2;
constexpr int16_t kIntentIndexAbsolute = 3;

struct CMSettingsDialogData {
  template <typename T>
  using Source = Vantyr::Brisal::Framework::DataSource<T>;

  CMSettingsDialogData();

  Source<std::wstring> presetSelected;
  Source<short> intent;
  Source<std::vector<std::wstring>> engines;
  Source<std::wstring> engineSelected;
  Source<std::vector<std::wstring>> defaultRgb;
  Source<std::wstring> defaultRgbSelected;
  Source<std::vector<std::wstring>> defaultCmyk;
  Source<std::wstring> defaultCmykSelected;
  Source<short> rgbPolicy;
  Source<short> cmykPolicy;
  Source<bool> mismatchProfile;
  Source<bool> missingProfile;
};

// Fills a list source with a table's texts in table order (replaced and notified only when it
// changed) and moves the selection to the first text when it is not among them.
template <typename Key, typename Compare>
void fill_text_list(const std::map<Key, std::wstring, Compare>& table,
                    Vantyr::Brisal::Framework::DataSource<std::vector<std::wstring>>& list,
                    Vantyr::Brisal::Framework::DataSource<std::wstring>& selection) {
  std::vector<std::wstring> texts;
  bool selected = false;
  for (const auto& entry : table) {
    texts.push_back(entry.second);
    if (entry.second == selection.GetValue()) selected = true;
  }
  if (texts != list.GetValue()) {
    list.MutableValue() = texts;
    list.NotifyListeners();
  }
  if (!selected && !texts.empty()) selection.SetValue(texts.front());
}
void fill_cm_engine_list(const std::map<uint32_t, std::wstring>& engines,
                         Vantyr::Brisal::Framework::DataSource<std::vector<std::wstring>>& list,
                         Vantyr::Brisal::Framework::DataSource<std::wstring>& selection);
template <typename Compare>
void fill_profile_list(const std::map<std::wstring, std::wstring, Compare>& profiles,
                       Vantyr::Brisal::Framework::DataSource<std::vector<std::wstring>>& list,
                       Vantyr::Brisal::Framework::DataSource<std::wstring>& selection) {
  fill_text_list(profiles, list, selection);
}

bool read_cm_settings_bool(const std::string& name);
int16_t read_cm_settings_short(const std::string& name);
std::wstring read_cm_settings_text(const std::string& name);

bool cm_mismatch_profile_setting();
bool cm_missing_profile_setting();
int16_t cm_rgb_policy();
int16_t cm_cmyk_policy();
int16_t cm_intent_setting();
int32_t icm_intent_from_setting(int16_t index);
int32_t cm_icm_intent();
uint32_t cm_engine_id_by_name(const std::wstring& name);
// The engine named in the settings; 0 when the name matches no installed engine.
uint32_t selected_cm_engine();
std::wstring cm_default_rgb_profile_path();
std::wstring cm_default_cmyk_profile_path();

// The default RGB profile, kept open on the settings' path (closed when that does not open); the
// object stays the settings' for the whole run.
ICMProfile* default_rgb_profile();
// Closes and frees the default RGB profile once the run is over; a later call opens a new one.
void release_default_rgb_profile();
// The program's own profile folder among its resources, ending with the separator; empty when
// it is not found.
std::wstring cm_profile_content_folder_path();
// Every open document rebuilds its display transform and is redrawn after a settings change.
void apply_cm_settings();
