// The picture buttons of a document window: the column at the top right (tracing paper, grid,
// colour management, impasto) and the row at the bottom left (selection draw mode, navigator,
// and the scale slider's zoom picture). Each shows one of a few bitmaps of the localisation
// library telling the state of its document; two open a pop-up menu when the press is held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ShortPoint.h"
#include "windows/controls/BrslControl.h"

class canvas;

class BrslDocButton : public BrslDocControl {
 public:
  explicit BrslDocButton(const LongRect& rect) : BrslDocControl(rect) {}
  ~BrslDocButton() override;

  // Makes the native window, then shows the document's state.
  void Attached() override;
  virtual void UpdateState();

  // The id array grows to index + 1 (new entries 0) and takes id at index.
  void SetPictureId(int32_t index, int32_t id);
  // Shows picture index: its bitmap loaded from the localisation library.
  void SetPicture(int32_t index);
  // The canvas of the button's own document window; null outside one.
  canvas* Document();

  static LRESULT WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  std::vector<int32_t> pictureIds;
  int32_t currentPicture = 0;
  HBITMAP bitmap = nullptr;
};

// A press that is either a click or, held for the double-click interval, a pop-up menu.
class BrslDocButtonWithPopupMenu : public BrslDocButton {
 public:
  using BrslDocButton::BrslDocButton;
  // The press tracker.
  void Click(DocMousePoint* point) override;
  // point: the pointer, local to the current port; held: the press lasted the interval.
  virtual void Pressed(ShortPoint point, bool held) = 0;
};

class BrslTracingPaperButton : public BrslDocButtonWithPopupMenu {
 public:
  explicit BrslTracingPaperButton(const LongRect& rect);
  // The press, then the documents are repainted when tracing paper can be offered.
  void Click(DocMousePoint* point) override;
  void Pressed(ShortPoint point, bool held) override;
};

class BrslGridButton : public BrslDocButton {
 public:
  explicit BrslGridButton(const LongRect& rect);
  void Click(DocMousePoint* point) override;
};

class BrslColorManagementButton : public BrslDocButtonWithPopupMenu {
 public:
  explicit BrslColorManagementButton(const LongRect& rect);
  void UpdateState() override;
  std::wstring GetToolTipText() override;
  void Pressed(ShortPoint point, bool held) override;
};

class BrslImpastoButton : public BrslDocButton {
 public:
  explicit BrslImpastoButton(const LongRect& rect);
  void UpdateState() override;
  void Click(DocMousePoint* point) override;
};

class BrslFrisketSelectButton : public BrslDocButton {
 public:
  explicit BrslFrisketSelectButton(const LongRect& rect);
  void UpdateState() override;
  // 5 while painting anywhere, 6 inside the selection, 7 outside it.
  int32_t GetHelpId() override;
  void Click(DocMousePoint* point) override;
};

class BrslNavigatorButton : public BrslDocButton {
 public:
  explicit BrslNavigatorButton(const LongRect& rect);
  void Click(DocMousePoint* point) override;
};

// The selection draw mode of a canvas as the frisket-select button shows it: 0 anywhere, 1
// inside the selection, 2 outside it.
int16_t canvas_selection_draw_mode(const canvas* c);

// The pop-up menus of the buttons: tracing-paper opacity and colour management.
constexpr int16_t kTracingOpacityMenu = 201;
constexpr int16_t kColorManagementMenu = 215;
