// The root of the brush creator's window: a view tree on the window of the document the brush
// creator occupies (its canvas is the scratch pad). It builds the window's views — the tabs with
// the randomizer, transposer and stroke designer pages, the scratch pad, the brush-size and zoom sliders, the note on the brush's
// media and the clear button — and answers their messages. The document window hands it the
// window's presses, releases, cursor requests, repaints, help tags and layout changes (points in
// window coordinates); it keeps the tool that was current when the brush creator opened.
#pragma once

#include <cstdint>

#include "QZLongRect.h"
#include "RarozOda/brush_creator_state.h"
#include "RarozOda/views/BLView.h"
#include "ShortPoint.h"
#include "brushes/BLBroadcaster.h"
#include "tbx_region.h"

class BrslEditArea;
class BLRandomizer;
class BLTransposer;
class BLStrokeDesigner;
class BLBrushSizeSlider;
class BLScaleSlider;
class BLStaticText;
class BLTabControl;
class BLScratchPad;
class BLMainPreview;
struct LegacySlider;
struct TbxEventRecord;

constexpr int32_t kBrushChangedNotice = 3;
constexpr int32_t kClearScratchPadMessage = 6;
constexpr int32_t kCloseBrushCreatorMessage = 7;

// Raised while a press is routed through the tree when a view asks for the brush creator to
// close (message 7); the window's MouseDown catches it and closes the document once the routing
// has unwound, so that no view is destroyed while it is still handling the press.
struct CloseRarozOda {};

class BLEventHandler : public BLWindow, public BLListener {
 public:
  using BLView::ResizeBy;

  // ownLayout: the window keeps an arrangement of the palettes of its own, put back each time it
  // becomes the active one.
  BLEventHandler(BrslEditArea* area, bool ownLayout);
  ~BLEventHandler() override;

  // visible: the brush creator's panels are shown or hidden; now: at once.
  void Show(bool visible, bool now);
  void Activate(bool active, bool flag);
  void Deactivate();
  // The press routed through the tree with the port clipped to the window; false when it goes
  // on to the document's tool (over the scratch pad).
  bool MouseDown(const TbxEventRecord& event) override;
  void Cursor(ShortPoint point);
  // Inside a preview section, so that previews painted with other variants leave the brush as it
  // was; one queued preview is rendered per redraw while the window is active.
  void Draw(TbxRgnHandle region) override;
  // Repaints the scratch pad's document with the current background and dries its wet paint at
  // once.
  void ClearScratchPad();
  void Clear() { ClearScratchPad(); }
  void ResizeBy(int32_t dw, int32_t dh);
  // Before the document window lays itself out.
  void BeforeLayout();
  // The handler's rectangle in the window (its panels and the scratch pad).
  LongRect ViewRect() const;
  void HelpTag(ShortPoint point);
  void ListenToMessage(int32_t message, void* data) override;
  // The index (identifier less one) of the tool current when the brush creator became active,
  // selected again when it is left; -1 while it is not active.
  int16_t SavedToolIndex() const { return savedToolIndex; }
  // The scratch pad's own zoom slider; null until its view makes one.
  LegacySlider* ZoomSlider() const;

  void BuildViews();
  void BuildTabs();
  // The window's state between runs: the tab shown, each page's part, the window's place and the
  // background colour. Without a saved record the stroke designer is shown.
  void RestoreState();
  void SaveState();
  void RestorePlace(const BrushCreatorState& record);

  BrslEditArea* area;
  uint8_t ownLayout;
  uint8_t shown = 0;
  int16_t savedToolIndex = -1;
  BLScratchPad* scratchPad = nullptr;
  BLBrushSizeSlider* brushSizeSlider = nullptr;
  BLStaticText* mediaNote = nullptr;
  BLTabControl* tabControl = nullptr;
  BLRandomizer* randomizerPage = nullptr;
  BLTransposer* transposerPage = nullptr;
  BLStrokeDesigner* strokeDesignerPage = nullptr;
  BLScaleSlider* zoomSlider = nullptr;
  BLMainPreview* mainPreview = nullptr;
  int32_t mediaNoteItem = -1;  // of string list 800

 private:
  void UpdateMediaNote();
  // The menus, shortcuts and palette arrangement of the brush creator while it is the active
  // window, and the program's own ones back when it no longer is.
  void SwitchWorkspace(bool own);
  // The grid and tracing paper hidden while the brush creator is active, and shown again after.
  void SetDocumentAidsAside();
  void BringDocumentAidsBack();

  uint8_t menusSwitched = 0;  // the brush creator's menus and palettes are the ones in force
  uint8_t routingPress = 0;   // MouseDown is routing a press through the tree
  uint8_t gridWasOn = 0;             // as the brush creator became active
  uint8_t perspectiveGridWasOn = 0;
  uint8_t tracingPaperWasOn = 0;
};
