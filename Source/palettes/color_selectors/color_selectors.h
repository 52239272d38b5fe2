// The small colour selectors of the property bars and option palettes: a closed control showing a
// colour swatch and a drop-down button, hosted by an owner-drawn palette area, that opens the
// shared selector pop-up with the colours of the current colour set, as a grid of swatches or a
// list of swatches with their names. A choice is stored into the selector's target and applied
// to what the selector stands for: the main colour, a text layer's colour, the shapes' stroke or
// fill, the grid's line colours.
#pragma once

#include <cstdint>
#include <string>

#include "app/graphics/packed_colours.h"
#include "palettes/CDropDownListControl.h"
#include "palettes/CPalettedBuddy.h"
#include "palettes/CSelectorWindow.h"

class quickdraw_rect_object;

// The layout id all colour selectors share, and the menu of their pop-up's mode button (grid,
// list; id 36 is the menu bar's Brush Variant menu here).
constexpr int16_t kColorSelectorLayoutId = 11;
constexpr int16_t kColorSelectorModeMenu = 1536;
constexpr PackedRgb kColorSelectorBorder = 0x7F9DB9;
constexpr PackedRgb kColorCellFrame = 0x999999;

// One colour of the current colour set: false when the block does not hold all of its 28 bytes
// or its name does not start inside the block.
bool color_set_entry(int32_t index, PackedRgb* color, std::string* name);

class CBaseColorSelector : public CDropDownListControl, public CPalettedBuddy {
 public:
  CBaseColorSelector();
  ~CBaseColorSelector() override;

  // The drop-down list side.
  void DrawInPalette(TbxCGrafPort* port, const ShortRect& rect) override;
  // Stores the chosen colour into the target, clears the open flag, then the class's action.
  void ApplySelection() override;
  void DrawCell(bool selected, const ShortRect& cell_rect, ShortPoint cell) override;
  // The count follows the colour set; the cells vector stays empty.
  void LoadCells() override;
  void InitSizes() override;
  void InitLayout() override;
  virtual void SetColor(PackedRgb value);
  // The colour shown: the subclasses read their object's present colour into the target first.
  virtual void ReadTarget() {}

  // The palette-area side.
  bool Click(TbxCGrafPort* port, const ShortRect& area, const ShortPoint* point, uint32_t ticks,
             uint16_t modifiers) override;
  void Draw(TbxCGrafPort* port, const ShortRect& area) override;
  bool GetTooltip(const ShortRect& area, const ShortPoint* point, unsigned char* text) override;

  // Opens the pop-up below the control, whose screen corners are given.
  void OpenPopup(ShortPoint top_left, ShortPoint bottom_right);
  // The pop-up's geometry in the current mode: the view of cells, the mode button.
  ShortRect ViewRect() const;
  ShortRect ModeButtonRect() const;
  int16_t VisibleRows() const;

  PackedRgb* target = nullptr;
  bool open = false;
  // A disabled selector draws its button dimmed and opens no pop-up.
  bool enabled = true;
  ShortRect closed_rect{};

 protected:
  // What the class does with a chosen colour (already stored in the target).
  virtual void Act() {}

 private:
  // The selector's side of the shared pop-up: draws the cells, takes the choice.
  class Popup : public CSelectorWindow {
   public:
    explicit Popup(CBaseColorSelector& owner) : selector(owner) {}
    void Draw() override;
    void MouseDown(const TbxEventRecord* event) override;
    int16_t KeyDown(const TbxEventRecord* event) override;
    void Activate(const TbxEventRecord* event) override;
    CBaseColorSelector& selector;
  };
  void SizePopup();
  void Close();
  Popup popup_{*this};
};

// The paint bucket's "Color Bucket Tool" control, the one selector of this class on the bars.
constexpr int16_t kColorBucketToolControl = 381;

// The selector whose target is a colour of its own.
class CColorSelector : public CBaseColorSelector {
 public:
  CColorSelector();
  PackedRgb own_color = 0;

 protected:
  // Nothing else changes with its colour, so only its control shows the choice.
  void Act() override;
};

class CMainColorSelector : public CColorSelector {
 protected:
  void Act() override;
};

class CTextColorSelector : public CColorSelector {
 public:
  void ReadTarget() override;

 protected:
  void Act() override;
};

class CShapeStrokeColorSelector : public CColorSelector {
 public:
  void ReadTarget() override;

 protected:
  void Act() override;
};

class CShapeFillColorSelector : public CColorSelector {
 public:
  void ReadTarget() override;

 protected:
  void Act() override;
};

class CShapeDefaultStrokeColorSelector : public CColorSelector {
 public:
  void ReadTarget() override;

 protected:
  void Act() override;
};

class CShapeDefaultFillColorSelector : public CColorSelector {
 public:
  void ReadTarget() override;

 protected:
  void Act() override;
};

class CGridHorizontalColorSelector : public CColorSelector {
 public:
  void ReadTarget() override;

 protected:
  void Act() override;
};

class CGridVerticalColorSelector : public CColorSelector {
 public:
  void ReadTarget() override;

 protected:
  void Act() override;
};

// The composition grids' selector: its target is a colour field of a grid record, set from
// outside, and a choice redraws the controls of its id and the front view.
class CGridColorSelector : public CBaseColorSelector {
 public:
  CGridColorSelector();
  void SetTarget(PackedRgb* value) { target = value; }
  int16_t redraw_id = 451;  // the swatch's control id

 protected:
  void Act() override;
};

// The selector for a palette area of that bind name, set up with its stored layout and its
// cells; null for a name that has none.
CBaseColorSelector* make_color_selector(const std::string& bind_name);
