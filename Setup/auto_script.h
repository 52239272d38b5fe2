// The intro's script library: it names the first page and carries the functions that the
// pages' buttons start. The intro program calls the two start entry points directly; page
// script reaches the "JS_" functions by name.
#pragma once

#include <cstdint>

#include "utl_x.h"

#define AUTO_EXPORT __attribute__((visibility("default")))

// The intro program's engine object; its address is the argument of every entry point and
// nothing here reads it.
class CUtlXStartdeckEng {};

// The stack object of the start entry points.
struct ScriptContext {
  CUtlX xml;
  CUtlXProperty store;
  CUtlXStartdeckEng* engine = nullptr;
};

class AUTO_EXPORT CAuto {
 public:
  static uint32_t Init(CUtlXStartdeckEng* engine);
  static uint32_t StartUI(CUtlXStartdeckEng* engine);
};

// The name of the first page in the resource folder.
inline constexpr wchar_t kFirstPage[] = L"Startdeck.htm";
// The medium's installer, beside the intro program.
inline constexpr wchar_t kInstallerName[] = L"setup.sh";
inline constexpr wchar_t kInstallerArgument[] = L"-WaitVista";
inline constexpr wchar_t kReadMeName[] = L"ReadMe.htm";
// What opens a folder in the file browser and a page in the web browser.
inline constexpr wchar_t kDesktopOpener[] = L"xdg-open";

extern "C" {
AUTO_EXPORT int32_t JS_StartInstall(CUtlXStartdeckEng* engine);
AUTO_EXPORT int32_t JS_LaunchExplore(CUtlXStartdeckEng* engine);
AUTO_EXPORT int32_t JS_LaunchIE(CUtlXStartdeckEng* engine);
}
