/*
 * Adds the stroke preview to the drop-down list and turns a selected cell into the current brush
 * variant. ApplySelection and choose_variant_by_index both lead to apply_variant_selection, which
 * chooses the variant by number, brings the palette's selector, the name label and the bound
 * controls in line, and publishes the result. Drawing and mode changes handle display mode 3 here
 * and leave the other modes to CDropDownListControl. Live selectors are also listed in
 * live_variant_selectors, through which a changed category finds the ones to refill.
 */
#include "brushes/selectors/variant_selector.h"

#include <algorithm>
#include <cstring>

#include "app/graphics/pixmaps.h"
#include "app/text/pstring_helpers.h"
#include "brushes/BLBrushController.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_keys.h"
#include "brushes/library/variant_choice.h"
#include "brushes/selectors/publish_current_variant.h"
#include "brushes/selectors/variant_lists.h"
#include "commands/CCmdSetBrush.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "commands/custom_palette_buttons.h"
#include "palettes/NativePicture.h"
#include "palettes/small_pixmap.h"
#include "palettes/BrushNameLabel.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "TbxCGrafPort.h"
#include "win32_user.h"

namespace {

constexpr int16_t kCurrentVariantControl = 353;
constexpr int16_t kCurrentVariantLabelControl = 354;
constexpr int16_t kPreviewRight = 178;
constexpr int16_t kPreviewSpan = 180;

// Null in gives null out, and so does a failed allocation, so a cloned cell may lack a picture
// that its source has.
TbxHandle duplicate(TbxHandle h) {
  if (!h) return nullptr;
  const int32_t size = tbx_get_handle_size(h);
  TbxHandle copy = tbx_alloc_handle(size);
  if (copy) tbx_copy_memory(*h, *copy, size);
  return copy;
}

}  // namespace

std::list<CVariantSelector*>& live_variant_selectors() {
  static std::list<CVariantSelector*> selectors;
  return selectors;
}

// Both previews belong to the cell, which is why Clone duplicates them instead of sharing the
// pointers.
CVariantSelector::CVariantCellInfo::~CVariantCellInfo() {
  if (stroke_preview) tbx_free_handle(stroke_preview);
  stroke_preview = nullptr;
  delete stroke_preview_picture;
  stroke_preview_picture = nullptr;
}

CDropDownListControl::CellInfo* CVariantSelector::CVariantCellInfo::Clone() const {
  auto* copy = new CVariantCellInfo();
  std::memcpy(copy->name, name, sizeof name);
  std::memcpy(copy->label, label, sizeof label);
  copy->icon = duplicate(icon);
  copy->picture = duplicate(picture);
  copy->stroke_preview = duplicate(stroke_preview);
  copy->native_picture = NativePicture::ConstructCopy(native_picture);
  copy->stroke_preview_picture = NativePicture::ConstructCopy(stroke_preview_picture);
  return copy;
}

void CVariantSelector::SetUp() {
  settings_id = kVariantSelectorSettings;
  selector_kind = kVariantSelectorKind;
  CVariantSelector::InitSizes();
  metrics.list_rows = kVariantSelectorRows;
  CDropDownListControl::InitLayout();
}

CVariantSelector::CVariantSelector(const ShortRect& area, TbxCGrafPort* port, TbxMenuHandle menu)
    : CDropDownListControl(area, port, menu, kVariantSelectorRows) {
  SetUp();
  popup_menu = menu;
  live_variant_selectors().push_back(this);
}

CVariantSelector::CVariantSelector(bool live) : CDropDownListControl(kVariantSelectorRows) {
  popup_menu = selector_options_menu(kVariantSelectorMenu);
  SetUp();
  if (live) live_variant_selectors().push_back(this);
}

// Removing a selector that was never put in the list does nothing, so this also serves those made
// with live false.
CVariantSelector::~CVariantSelector() { live_variant_selectors().remove(this); }

void CVariantSelector::ApplySelection() { apply_variant_selection(static_cast<int16_t>(selected_index)); }

void CVariantSelector::DrawCell(bool highlighted, const ShortRect& r, ShortPoint cell) {
  CDropDownListControl::DrawCell(highlighted, r, cell);
  if (display_mode != kPreviewDisplayMode) return;
  auto* c = dynamic_cast<CVariantCellInfo*>(GetCell(CellIndex(cell)));
  TbxCGrafPort* port = tbx_current_port();
  // Without a preview or a pixel map to draw on, the cell keeps what the base class drew.
  if (!c || !c->stroke_preview || !port || !port->portPixMap) return;
  // A height of 29 gives 24 rows and 151 columns, exactly the size of the stored preview. Another
  // preview_cell_height would no longer match the layout of its pixels.
  const int16_t h = static_cast<int16_t>(preview_cell_height);
  const int16_t rows = static_cast<int16_t>(h - 5), columns = static_cast<int16_t>(kPreviewSpan - h);
  TbxPixMapHandle map = new_pixmap32_header();
  if (!map) return;
  // The header made above points straight at the preview's pixels, so the handle stays locked
  // until the copy is done.
  tbx_lock_handle(c->stroke_preview);
  set_pixmap32_bits(map, rows, columns, small_pixmap_pixels(c->stroke_preview));
  // As high as the cell (within the preview's rows), from the cell's left + H - 2 to + 178.
  const int16_t height = std::min<int16_t>(static_cast<int16_t>(r.bottom - r.top), rows);
  // Source and target have the same size, so the preview is cropped and not scaled. In a cell at
  // left 0 it runs from 27 to 178, which is 151 wide, and a cell 20 high shows the top 20 rows.
  const ShortRect from{0, 0, height, columns};
  const ShortRect to{r.top, static_cast<int16_t>(r.left + h - 2), static_cast<int16_t>(r.top + height),
                     static_cast<int16_t>(r.left + kPreviewRight)};
  tbx_copy_pixels(reinterpret_cast<const TbxBitMap*>(*map), reinterpret_cast<TbxBitMap*>(*port->portPixMap), &from,
                  &to, kTbxDitherCopy, nullptr);
  tbx_unlock_handle(c->stroke_preview);
  (*map)->baseAddr = nullptr;
  // The header has let go of the pixels by now, because they belong to the cell and not to the
  // map.
  dispose_pixmap32(map);
}

void CVariantSelector::MakeCellPicture(CellInfo* cell, int16_t, int16_t) {
  auto* c = dynamic_cast<CVariantCellInfo*>(cell);
  if (!c) return;
  if (c->picture) tbx_free_handle(c->picture);
  // The requested size is ignored: the picture becomes a copy of the stroke preview, or null when
  // the cell has none.
  c->picture = duplicate(c->stroke_preview);
}

void CVariantSelector::LoadCells() {
  fill_variant_list(this, current_brush_library_name, current_category_name);
  SelectCellByName(current_variant_name);
}

void CVariantSelector::ApplyWorkspaceOrder() { CDropDownListControl::ApplyWorkspaceOrder(); }

Vantyr::Brisal::Commands::CCommand* CVariantSelector::CreateCommand(int32_t index) {
  // An index of -1 means no selection, and it gives no command, like an index past the end. The
  // category's name comes from the category selector, or is empty when there is no such selector.
  if (index == -1 || index >= cell_count) return nullptr;
  ensure_brush_category_selector();
  CBrushCategorySelector* categories = brush_category_selector_slot();
  static const unsigned char kEmpty[1] = {0};
  return new (std::nothrow) Vantyr::Brisal::Commands::CCmdSetBrush(
      current_brush_library_name, categories ? categories->GetCellName(categories->selected_index) : kEmpty,
      GetCellLabel(index), GetCellName(index));
}

const std::string& CVariantSelector::GetWorkspaceKey() {
  static const std::string kind = "brushcategory";
  return kind;
}

void CVariantSelector::InitSizes() {
  CDropDownListControl::InitSizes();
  preview_cell_width = 175;
  preview_cell_height = 29;
  preview_rows = 5;
  preview_columns = 1;
  // Empty until fill_variant_list writes the category it was asked for;
  // refill_variant_selectors_of_category compares this name to find the selectors it must refill.
  category_name[0] = 0;
}

int16_t CVariantSelector::SetMode(int16_t mode) {
  const int16_t wanted = mode == 0 ? display_mode : mode;
  if (wanted != kPreviewDisplayMode || !list) return CDropDownListControl::SetMode(mode);
  // Mode 0 asks for the present mode to be laid out again and so passes this line, while asking
  // for mode 3 when it is already on changes nothing.
  if (mode != 0 && display_mode == kPreviewDisplayMode) return mode;
  if (cell_count <= 0) return display_mode;
  // At least one column, as the row count below divides by it. That count rounds up: 7 cells in 2
  // columns make (7 + 1) / 2 = 4 rows.
  const int16_t columns = std::max<int16_t>(preview_columns, 1);
  LayOutOpenList(kPreviewDisplayMode,
                 ShortPoint{static_cast<int16_t>(preview_cell_height), static_cast<int16_t>(preview_cell_width)},
                 static_cast<int16_t>(preview_rows), columns, (cell_count + columns - 1) / columns);
  return kPreviewDisplayMode;
}

void CVariantSelector::GetWorkspaceName(std::string& out) {
  // Built the same way as the key under which fill_variant_list stores its cells, here from the
  // current library and category.
  out = make_brush_category_key(pstr_bytes(current_brush_library_name), pstr_bytes(current_category_name));
}

void apply_variant_selection(int16_t index) {
  if (category_browsing) return;
  // Raised for the choice and the redraws that belong to it, and lowered again before the last
  // redraw and the publishing.
  custom_palette_pass_suppressed = 1;
  // Which variant the brush record held: a refill that selects it again changes nothing.
  PStr255 library = {}, category = {}, variant = {};
  pstring_copy(library, loaded_library_name);
  pstring_copy(category, loaded_category_name);
  pstring_copy(variant, loaded_variant_name);
  // Cell 0 is variant 1. When the choice fails, the selector and the label are left alone, while
  // the last redraw and the publishing below still run.
  if (select_variant_by_number(static_cast<int16_t>(index + 1))) {
    // The palette's selector follows even when the choice started in another selector; it is made
    // here if it does not exist yet.
    get_variant_selector()->SetSelection(index);
    BrushNameLabel::Instance().SetSecondLine(current_variant_label);
    redraw_bound_controls(kCurrentVariantLabelControl, false);
    // Another variant from the Brush Selector would leave the brush creator's preview on the old one.
    if (!pstring_equal(library, loaded_library_name) || !pstring_equal(category, loaded_category_name) ||
        !pstring_equal(variant, loaded_variant_name))
      BLBrushController::Instance()->BroadcastBrushChange();
  }
  custom_palette_pass_suppressed = 0;
  redraw_bound_controls(kCurrentVariantControl, false);
  publish_current_variant();
}
