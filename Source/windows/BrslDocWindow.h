// The root of a document window's view tree and the object behind every open document's window:
// it builds the edit area and the controls around it, keeps the edit area laid out, drives the
// scroll bars, switches full-screen mode, activates and highlights the window, shows help tags
// for its controls, closes with the save prompt and tears everything down with its document.
// It is written against the Toolbox layer; the Win32 subclass binds it to the native window.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "tbx_dialog.h"
#include "windows/BrslWindow.h"

class canvas;
class BrslColorManagementButton;
class BrslDocScaleSlider;
class BrslDocScrollBar;
class BrslEditArea;
class BrslFrisketSelectButton;
class BrslImpastoButton;
class BrslWinEditArea;

class BrslDocWindow : public BrslWindow {
 public:
  // Only the window part: no controls yet, not closing, no help-tag point.
  explicit BrslDocWindow(TbxWindowRecord* window);

  // Slot 7: after the window's rectangle changed.
  void RectChanged() override;
  // Slot 11: enables or disables the native window.
  virtual void Enable(bool enable) = 0;
  // Slot 12: the window's handler record moves before the first document record.
  virtual void BringForward();
  // Slot 13: seconds.
  virtual double HelpTagDelay();
  // Slot 14: ends the window and its document; the object is gone afterwards.
  virtual void Dispose();

  // The edit area and the controls, in their order (the brush creator's window has margins for
  // its panels and no buttons or zoom control).
  void CreateControls(canvas* c, bool brushCreator);
  // The edit area's view rectangle and centre from the window's rectangle, then its transform.
  void LayoutEditArea();
  // Full-screen switch of the contents: every control shown or hidden, the edit area resized.
  void ShowControls(bool show);
  void UpdateScrollBars();
  void EnterFullScreen();
  void LeaveFullScreen();
  void Activate(bool active);
  void SetHilited(bool hilite);
  // True when the point is the one seen last; otherwise the help tag closes and the point is
  // remembered.
  bool TrackHelpTagPoint(int16_t h, int16_t v);
  void ShowHelpTag(ShortPoint point);
  // The window's title again.
  void Refresh();
  // False when the window stays open: restored instead, refused by the tool, cancelled at the
  // save prompt or a failed save. With ask false no prompt appears.
  bool Close(bool ask);

  BrslEditArea* GetEditArea() const;
  // The native window of the Toolbox window (null without one).
  HWND NativeWindow() const;

  ShortPoint lastHelpTagPoint;
  uint8_t closing = 0;
  BrslDocScrollBar* verticalScrollBar = nullptr;
  BrslDocScrollBar* horizontalScrollBar = nullptr;
  BrslWinEditArea* editArea = nullptr;
  BrslDocScaleSlider* scaleSlider = nullptr;
  BrslFrisketSelectButton* frisketSelectButton = nullptr;
  BrslColorManagementButton* colorManagementButton = nullptr;
  BrslImpastoButton* impastoButton = nullptr;
};

// Document windows are in full-screen mode: the edit area fills the window, without margins,
// scroll-bar room or controls. Program-wide, 0 at start.
uint8_t& full_screen_flag();

// The save prompt: true when closing may go on (saved, not to be saved, or nothing to ask).
bool confirm_save_changes(canvas* c);
// The save prompt's keys: Enter, Return, Y save; Escape, C cancel; N don't save.
bool save_changes_alert_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item);

// The save prompt's alert and its answers.
constexpr int16_t kSaveChangesAlert = 210;
constexpr int16_t kSaveChangesSave = 1;
constexpr int16_t kSaveChangesCancel = 2;
constexpr int16_t kSaveChangesDontSave = 3;
// The length the document's name is shortened to in the prompt.
constexpr size_t kSavePromptNameLength = 25;
