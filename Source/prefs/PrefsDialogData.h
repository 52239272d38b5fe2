// The data of the preferences dialog: five named, persistent data sources that a dialog layout
// edits by binding to their names. They exist while a PrefsDialogData exists; a start-up
// initialiser makes one and destroys it at once, so that the preferences file holds the five
// entries from the first run on.
#pragma once

#include "Framework/DataSource.h"

inline constexpr char kPrefsAtLaunchSource[] = "Dialog-Prefs-AtLaunch";
inline constexpr char kPrefsShowScrollsSource[] = "Dialog-Prefs-ShowScrolls";
inline constexpr char kPrefsCursorSource[] = "Dialog-Prefs-Cursor";
inline constexpr char kPrefsMacClientSource[] = "Dialog-Prefs-Mac-Client";
inline constexpr char kPrefsUpdateSource[] = "Dialog-Prefs-Update";

class PrefsDialogData {
 public:
  // Each source registers and, once the registry is loaded, takes its stored value at once.
  PrefsDialogData();
  PrefsDialogData(const PrefsDialogData&) = delete;
  PrefsDialogData& operator=(const PrefsDialogData&) = delete;

  Vantyr::Brisal::Framework::DataSource<short> atLaunch{kPrefsAtLaunchSource, 1, true};
  Vantyr::Brisal::Framework::DataSource<bool> showScrolls{kPrefsShowScrollsSource, false, true};
  Vantyr::Brisal::Framework::DataSource<short> cursor{kPrefsCursorSource, 0, true};
  Vantyr::Brisal::Framework::DataSource<short> macClient{kPrefsMacClientSource, 0, true};
  Vantyr::Brisal::Framework::DataSource<bool> update{kPrefsUpdateSource, true, true};
};
