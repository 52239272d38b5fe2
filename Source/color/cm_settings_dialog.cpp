// The colour-management settings dialog: the settings are handed to the dialog's controls
// through data sources named as its layout binds them, and taken back only when the user
// confirms with OK.
#include <memory>
#include <string>
#include <vector>

#include "color/cm_dialogs.h"
#include "color/cm_settings.h"
#include "Framework/DataSource.h"
#include "Framework/Dialog.h"
#include "Framework/StringTable.h"

namespace {

using Vantyr::Brisal::Framework::DataSource;
using Vantyr::Brisal::Framework::Dialog;

// Pairs an engine id with the key of its text in the string table. The id is what the settings
// store, the text is what the list shows.
struct EngineName {
  uint32_t engine;
  const wchar_t* key;
};
// The order here is the order of the dialog's engine list.
constexpr EngineName kEngines[] = {{kWindowsEngine, L"Windows ICM"}, {kAdobeEngine, L"Adobe ACE"}};

// The list, the starting selection and the comparison in Apply must all use this same text,
// because the engine is recognised again by its displayed name alone.
std::wstring engine_text(const EngineName& e) {
  return StringTable::Instance()->Lookup(L"CM Settings Dialog", e.key);
}

// What the dialog's controls edit while it runs.
struct CMSettingsDialogData {
  // Copies the current settings into the sources. Values go in through MutableValue with no
  // notification, which is enough because the dialog is loaded only after this record is complete.
  CMSettingsDialogData() {
    const CMSettings& settings = cm_settings();
    for (const EngineName& e : kEngines) {
      engines.MutableValue().push_back(engine_text(e));
      if (e.engine == settings.engine) engineSelected.MutableValue() = engine_text(e);
    }
    // An unset path adds no blank entry to the list, while the selection is still set to the empty
    // text.
    if (!settings.default_rgb_profile_path.empty())
      defaultRgb.MutableValue().push_back(settings.default_rgb_profile_path);
    defaultRgbSelected.MutableValue() = settings.default_rgb_profile_path;
    intent.MutableValue() = static_cast<short>(settings.intent);
  }

  // The edited values into the settings.
  void Apply() const {
    // Writes the engine, the intent and the default RGB profile path back to the shared settings
    // object.
    CMSettings& settings = cm_settings();
    // A selection that matches neither engine text leaves the stored engine as it was.
    for (const EngineName& e : kEngines)
      if (engineSelected.GetValue() == engine_text(e)) settings.engine = e.engine;
    // Only the four intents 0 to 3 are accepted: 3 is stored, while -1 or 4 leaves the previous
    // intent in place.
    if (intent.GetValue() >= 0 && intent.GetValue() <= 3) settings.intent = intent.GetValue();
    settings.default_rgb_profile_path = defaultRgbSelected.GetValue();
  }

  // These sources all pass false as their last argument, so edits are not kept in the preferences
  // by the sources themselves and reach the settings only through Apply.
  DataSource<std::vector<std::wstring>> engines{"Dialog-CMSettings-Engine", {}, false};
  DataSource<std::wstring> engineSelected{"Dialog-CMSettings-Engine-Selected", std::wstring(), false};
  DataSource<short> intent{"Dialog-CMSettings-Intent", 0, false};
  DataSource<std::vector<std::wstring>> defaultRgb{"Dialog-CMSettings-DefaultRGB", {}, false};
  DataSource<std::wstring> defaultRgbSelected{"Dialog-CMSettings-DefaultRGB-Selected", std::wstring(), false};
  DataSource<std::vector<std::wstring>> defaultCmyk{"Dialog-CMSettings-DefaultCMYK", {}, false};
  DataSource<std::wstring> defaultCmykSelected{"Dialog-CMSettings-DefaultCMYK-Selected", std::wstring(), false};
  DataSource<short> rgbPolicy{"Dialog-CMSettings-RGBPolicy", 0, false};
  DataSource<short> cmykPolicy{"Dialog-CMSettings-CMYKPolicy", 0, false};
  DataSource<bool> askOnMismatch{"Dialog-CMSettings-MismatchProfile", true, false};
  DataSource<bool> askOnMissing{"Dialog-CMSettings-MissingProfile", true, false};
  // The preset chosen in the dialog's preset control, starting at the default preset.
  DataSource<std::wstring> presetSelected{"Dialog-CMSettings-Preset-Selected",
                                          StringTable::Instance()->Lookup(L"PresetControlStrings", L"PresetsDefaultName"),
                                          false};
};

}  // namespace

void show_cm_settings_dialog() {
  // Must be declared before the dialog. The sources have to exist when the layout is loaded, and
  // as locals are destroyed in reverse order, the dialog goes away before the sources it is bound
  // to.
  CMSettingsDialogData data;
  std::unique_ptr<Dialog> dialog(Dialog::Load(TQZStringUTF8("CM Settings Dialog")));
  if (!dialog) return;
  // The second test covers a dialog without an OK button: a null result would equal a null
  // okButton and be taken for a confirmation.
  if (dialog->DoModal() == dialog->okButton && dialog->okButton) data.Apply();
}
