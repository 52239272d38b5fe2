#include "brushes/selectors/publish_current_variant.h"

#include <string>

#include "app/text/pstring_helpers.h"
#include "brush_variant_record.h"
#include "brushes/brush_sources.h"
#include "brushes/definition/variant_record.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_lists.h"
#include "Framework/StringTable.h"
#include "paint/brush_host.h"
#include "palettes/NativePicture.h"

namespace {

constexpr int32_t kDabRendered = 13;

void set_flag(Vantyr::Brisal::Framework::DataSource<bool>& source, bool value) {
  if (source.GetValue() != value) source.SetValue(value);
}

}  // namespace

void publish_current_variant() {
  CVariantSelector* selector = get_variant_selector();
  auto& picture = current_variant_picture_source();
  NativePicture* previous = picture.GetValue();
  NativePicture* copy = selector->GetCellPicture(selector->selected_index);
  if (copy != previous) picture.SetValue(copy);
  delete previous;

  // The label is held in the system character set and widened from it in one step: its portable
  // form is UTF-8 already, and reading that as system text again would garble an accented name.
  PStr255 label = {};
  if (const unsigned char* held = selector->GetCellLabel(selector->selected_index)) pstring_copy(label, held);
  const std::wstring text = StringTable::Instance()->Lookup(L"Toolbox Tooltips", L"Brush Tool Tooltip Prefix") +
                            TQZStringUTF8(label).GetWide();
  auto& name = current_variant_name_source();
  if (name.GetValue() != text) name.SetValue(text);

  const BrushVariantRecord& b = current_brush_variant;
  auto& nozzle = current_nozzle_brush_source();
  auto& grain = current_grain_brush_source();
  auto& pattern = current_pattern_brush_source();
  if (b.stroke_type == brush::kStrokeImageHose) {
    set_flag(nozzle, true);
    set_flag(grain, false);
    set_flag(pattern, false);
  } else if (uses_grain(b)) {
    set_flag(grain, true);
    set_flag(pattern, false);
    set_flag(nozzle, false);
  } else if (b.dab_type == kDabRendered && b.brush_source >= 3 && b.brush_source <= 5) {
    set_flag(pattern, true);
    set_flag(grain, false);
    set_flag(nozzle, false);
  } else {
    set_flag(pattern, false);
    set_flag(grain, false);
    set_flag(nozzle, false);
  }

  // Told even when the index stays: the variant list may have been rebuilt under it.
  auto& category = current_brush_category_index_source();
  const CBrushCategorySelector* categories = get_brush_category_selector();
  category.MutableValue() = static_cast<short>(categories ? categories->selected_index : 0);
  category.NotifyListeners();
}
