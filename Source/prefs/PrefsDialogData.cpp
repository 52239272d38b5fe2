#include "prefs/PrefsDialogData.h"

#include "Framework/GeneralInitializer.h"

PrefsDialogData::PrefsDialogData() = default;

namespace {

// Registered during static initialisation; start-up runs it after the layouts are loaded.
Vantyr::Brisal::Framework::FireUpOnes<PrefsDialogData> g_fire_up_prefs_dialog_data;

}  // namespace
