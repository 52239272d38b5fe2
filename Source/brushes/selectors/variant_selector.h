// The brush variant selector: the drop-down list of the brush palette with the variants of one
// category, each with its 30 x 30 icon and its label, or, in display mode 3, its icon and its
// 151 x 24 stroke preview. Picking a cell makes that variant current and publishes it.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "brushes/selectors/brush_category_selector.h"

class NativePicture;

constexpr int16_t kVariantSelectorRows = 26;
constexpr int16_t kVariantSelectorSettings = 3;
constexpr int32_t kVariantSelectorKind = 2;
constexpr int16_t kVariantSelectorMenu = 26;
constexpr int16_t kPreviewDisplayMode = 3;

class CVariantSelector : public CDropDownListControl {
 public:
  class CVariantCellInfo : public CBrushCellInfo {
   public:
    ~CVariantCellInfo() override;
    CellInfo* Clone() const override;
    TbxHandle stroke_preview = nullptr;  // a SmallPixmap of 24 rows by 151 columns, owned
    NativePicture* stroke_preview_picture = nullptr;
  };

  // Inside a view of the brush creator; appended to live_variant_selectors.
  CVariantSelector(const ShortRect& bounds, TbxCGrafPort* port, TbxMenuHandle menu);
  // A palette or workspace selector: options menu 26; appended to live_variant_selectors when
  // live.
  explicit CVariantSelector(bool live);
  ~CVariantSelector() override;

  void ApplySelection() override;
  void DrawCell(bool highlighted, const ShortRect& cell_rect, ShortPoint cell) override;
  void MakeCellPicture(CellInfo* cell, int16_t width, int16_t height) override;
  void LoadCells() override;
  void ApplyWorkspaceOrder() override;
  Vantyr::Brisal::Commands::CCommand* CreateCommand(int32_t index) override;
  const std::string& GetWorkspaceKey() override;
  void InitSizes() override;
  int16_t SetMode(int16_t mode) override;
  void GetWorkspaceName(std::string& out) override;

  uint16_t preview_cell_width = 175;
  uint16_t preview_cell_height = 29;
  uint16_t preview_rows = 5;
  int16_t preview_columns = 1;
  PStr255 category_name = {};

 private:
  void SetUp();
};

// The palette's selector and the brush creator's, in the order they were made (not owning).
std::list<CVariantSelector*>& live_variant_selectors();
// Makes the variant of a cell index current (not while categories are browsed) and publishes it.
void apply_variant_selection(int16_t index);
