/*
 * Registers seven layout element names with the item factory during static initialisation and
 * defines the program-wide switches behind them. When an element's load finishes, its FinishLoad
 * runs the base step and then copies one state into its own switch, from where other code can read
 * it.
 */
#include "Framework/SwitchElements.h"

#include "Framework/ItemFactory.h"

namespace Vantyr::Brisal::Framework {

// Constant-initialised, so the false values stand before any static initialiser runs and no later
// initialisation overwrites a switch.
constinit bool windowDebugLinesSwitch = false;
constinit bool buttonDebugLinesSwitch = false;
constinit bool ghostDebugSwitch = false;
constinit bool thumbnailDebugSwitch = false;
constinit bool dontSaveDirtyDocumentsSwitch = false;
constinit bool reopenDocumentsSwitch = false;
constinit bool clipboardAlphaTransparencySwitch = false;

void WindowDebugLines::FinishLoad() {
  Object::FinishLoad();
  // The assignment works both ways: an element whose state is false turns off a switch that an
  // earlier one turned on.
  windowDebugLinesSwitch = GetShowOnLoad();
}

void ButtonDebugLines::FinishLoad() {
  Object::FinishLoad();
  buttonDebugLinesSwitch = GetShowOnLoad();
}

void GhostDebug::FinishLoad() {
  Object::FinishLoad();
  ghostDebugSwitch = GetShowOnLoad();
}

void ThumbnailDebug::FinishLoad() {
  Object::FinishLoad();
  thumbnailDebugSwitch = IsEnabled();
}

void DontSaveDirtyDocuments::FinishLoad() {
  Object::FinishLoad();
  dontSaveDirtyDocumentsSwitch = IsEnabled();
}

void ReopenDocuments::FinishLoad() {
  Object::FinishLoad();
  reopenDocumentsSwitch = IsEnabled();
}

void ClipboardWithAlphaTransparency::FinishLoad() {
  Object::FinishLoad();
  clipboardAlphaTransparencySwitch = IsEnabled();
}

namespace {

// These must stay above the registration below: objects of one file are initialised in order of
// definition, so each creator is constructed before its address is handed over.
ObjectCreator<WindowDebugLines> window_debug_lines_creator;
ObjectCreator<ButtonDebugLines> button_debug_lines_creator;
ObjectCreator<GhostDebug> ghost_debug_creator;
ObjectCreator<ThumbnailDebug> thumbnail_debug_creator;
ObjectCreator<DontSaveDirtyDocuments> dont_save_dirty_documents_creator;
ObjectCreator<ReopenDocuments> reopen_documents_creator;
ObjectCreator<ClipboardWithAlphaTransparency> clipboard_alpha_creator;

// In the order of the switch table.
[[maybe_unused]] const bool registered = [] {
  ItemFactory* factory = ItemFactory::Instance();
  factory->Register("window-debug-lines", &window_debug_lines_creator);
  factory->Register("button-debug-lines", &button_debug_lines_creator);
  factory->Register("ghost-debug", &ghost_debug_creator);
  factory->Register("thumbnail-debug", &thumbnail_debug_creator);
  factory->Register("dont-save-dirty-documents", &dont_save_dirty_documents_creator);
  factory->Register("reopen-documents", &reopen_documents_creator);
  factory->Register("clipboard-alpha-transparency", &clipboard_alpha_creator);
  // The value only gives the constant an initialiser, which is what makes the registrations run.
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework
