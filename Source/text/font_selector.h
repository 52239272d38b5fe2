// The font selector: a small dialog in which the user picks the font of a text layer by family
// (a scrolling list) and style (a pop-up of the chosen family's styles). Every choice reaches the
// layer at once, each as its own undo step; Cancel gives the layer back the font it had when the
// selector opened. The font menu's item after its fonts opens it. Interface thread only.
#pragma once

#include <cstdint>

#include "app/dialogs/dialog_handler.h"
#include "ShortRect.h"
#include "tbx_list.h"
#include "tbx_menu.h"

class TQZFont;
class canvas;
class text_cruiser;

constexpr int16_t kFontSelectorDialog = 3002;
constexpr int16_t kFontStyleMenu = 3002;

class CFontSelector : public CDialogHandler {
 public:
  CFontSelector() = default;
  ~CFontSelector() override;

  int32_t DrawItem(int16_t item) override;
  int32_t ItemHit(int16_t item, TbxEventRecord* event) override;
  int32_t HandleEvent(TbxEventRecord* event) override;
  void ClickInOwner(TbxEventRecord*, ShortPoint) override {}
  void TrackInOwner(TbxEventRecord*, ShortPoint) override {}
  bool Accept() override { return true; }
  void Cancel() override;

  // The font of the selected family whose style is the style pop-up's current item; null when
  // either names nothing.
  TQZFont* SelectedFont() const;
  void FillFamilyList();
  void FillStyleMenu();
  void ApplySelection();
  // Keeps where the dialog stands, for the next opening.
  void SavePosition();
  // The family of the selected row, empty when none is.
  std::wstring SelectedFamily() const;

  TbxListHandle family_list = nullptr;
  ShortRect list_frame{};
  ShortRect list_rect{};
  HandlerPopup style_popup;
  TbxMenuHandle style_menu = nullptr;
  int16_t style_index = 1;
  text_cruiser* target = nullptr;      // the layer whose font is chosen, or none
  TQZFont* opening_font = nullptr;      // the target's font when the selector opened
  // The target's document and its newest undo step when the selector opened: Cancel takes the
  // document back there, so that no font tried in the selector comes back with Undo.
  canvas* undo_document = nullptr;
  void* undo_mark = nullptr;
};

// Null when the style menu or the dialog cannot be made.
CFontSelector* open_font_selector(TbxWindowRecord* parent, text_cruiser* target);
void close_font_selector(CFontSelector* selector);
