/*
 * Names the intro's first page through a property and carries out its three buttons, each of which
 * starts another program. The button functions take their paths from the Startdeck_Dir property
 * and return 0 whatever Execute does.
 */
#include "auto_script.h"

#include "install_log_settings.h"
#include "utl_path.h"

namespace {

// Built when the library is loaded, before the intro program has loaded its configuration.
InstallLogSettings g_install_log_settings;

}  // namespace

uint32_t CAuto::Init(CUtlXStartdeckEng* engine) {
  ScriptContext context;
  context.engine = engine;
  return 0;
}

uint32_t CAuto::StartUI(CUtlXStartdeckEng* engine) {
  ScriptContext context;
  context.engine = engine;
  context.store.SetProperty(L"Startdeck_LoadPage1", kFirstPage);
  return 0;
}

int32_t JS_StartInstall(CUtlXStartdeckEng*) {
  CUtlXProperty store;
  CUtlPath installer;
  // The name is appended without a separator, so Startdeck_Dir has to end in one.
  installer.SetPath(store.GetProperty(L"Startdeck_Dir") + kInstallerName);
  installer.Execute({kInstallerArgument});
  return 0;
}

int32_t JS_LaunchExplore(CUtlXStartdeckEng*) {
  CUtlXProperty store;
  CUtlPath(kDesktopOpener).Execute({normalise_separators(store.GetProperty(L"Startdeck_Dir"))});
  return 0;
}

int32_t JS_LaunchIE(CUtlXStartdeckEng*) {
  CUtlXProperty store;
  CUtlPath(kDesktopOpener).Execute({normalise_separators(store.GetProperty(L"Startdeck_Dir") + kReadMeName)});
  return 0;
}
