// What the shell asks of the document windows and of the tools. Those subsystems sit above the
// shell's services, so they hand their answers in here when they start; until then the shell
// behaves as with no document open and no tool drawing its own pointer.
#pragma once

#include <string>

struct TbxWindowRecord;

struct ShellHooks {
  // The Toolbox window of the front document's edit area; null when no document is open.
  TbxWindowRecord* (*front_document_window)() = nullptr;
  // Tells the current tool that the pointer leaves the front document's edit area, so that a
  // tool drawing its own pointer removes it before the cursor changes.
  void (*tool_pointer_leaves)() = nullptr;
  // Destroys the splash screen when it is up, before an error is shown.
  void (*close_splash_screen)() = nullptr;
  // Disables (true) or re-enables the main menus around a modal message box.
  void (*disable_main_menus)(bool disabled) = nullptr;
  // The string table's text under "category|key"; null (or no table yet) reads as a miss.
  bool (*look_up_text_path)(const std::string& path, std::wstring* text) = nullptr;
};

ShellHooks& shell_hooks();
