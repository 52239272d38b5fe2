// The small elements of the brush creator: an icon button and a text button that are native
// buttons (they report the press, not the release, and still show their pushed state), a
// separator line and a tab control of the toolbox layer, a see-through label, and the scratch
// pad, a framed area whose presses go on to the document's painting tool.
#pragma once

#include <cstdint>

#include "RarozOda/views/BLView.h"
#include "win32_types.h"
#include "win32_user.h"

// What the native buttons share: the window made when the button is attached, with the
// button's own window procedure in front of the native one.
class BLNativeButton : public BLControl {
 public:
  ~BLNativeButton() override;
  void MoveBy(int16_t dh, int16_t dv) override;
  void ResizeBy(int16_t dh, int16_t dv) override;
  void VisibilityChanged(bool shown) override;

  WNDPROC previousWindowProc = nullptr;
  HWND buttonWindow = nullptr;  // owned

 protected:
  explicit BLNativeButton(const ShortRect& frame) : BLControl(frame) {}
  // Creates the native button with the text and extra style; the window procedure reports a
  // press before the native button handles it.
  void CreateButton(const char* text, DWORD style);

 private:
  static LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
};

class BLBevelButton : public BLNativeButton {
 public:
  // The low 16 bits of icon_id name the icon resource shown.
  BLBevelButton(const ShortRect& frame, int32_t icon_id);
  void Attached() override;

  int32_t iconId;
};

class BLPushButton : public BLNativeButton {
 public:
  // The title (length-prefixed) is copied; null gives an empty title.
  BLPushButton(const ShortRect& frame, const unsigned char* title);
  void Attached() override;

  unsigned char title[256] = {};
};

class BLSeparator : public BLControl {
 public:
  explicit BLSeparator(const ShortRect& frame) : BLControl(frame) {}
  void Attached() override;
};

class BLStaticText : public BLView {
 public:
  explicit BLStaticText(const ShortRect& frame);
  void DrawContent() override;
  // Copies the length-prefixed text and marks the view for drawing.
  void SetText(const unsigned char* text);

  unsigned char text[256] = {};
};

// Its children are the pages, one per tab in tab order; only the current tab's page is shown.
// The message goes out with a pointer to the current tab index.
class BLTabControl : public BLControl {
 public:
  explicit BLTabControl(const ShortRect& frame) : BLControl(frame) {}
  // The pages are see-through: the pane under them is cleared before the tabs are drawn.
  void DrawContent() override;
  void PrepareBackground() override;
  bool Click(const TbxEventRecord& event) override;
  void Attached() override;

  // Nothing before the control exists or for a null page.
  void AddTab(const unsigned char* title, BLView* page);
  // Nothing for the current tab or an index without a page.
  void SelectTab(int32_t index);
  // Where the pages go; empty before the control exists.
  ShortRect GetContentRect() const;

  int32_t currentTab = 0;

 private:
  void ShowTab(int32_t index);
};

class BLScratchPad : public BLView {
 public:
  BLScratchPad(const ShortRect& frame, int32_t value) : BLView(frame), value(value) {}
  void DrawContent() override;
  // Presses and the cursor are left to the document window and its tool.
  bool Click(const TbxEventRecord& event) override;
  bool AdjustCursor(const TbxEventRecord& event) override;

  int32_t value;  // the owner's, only kept
};
