#include "brushes/brush_building.h"

#include "app/text/string_lists.h"
#include "brush_variant_record.h"
#include "brushes/brush_library_faults.h"
#include "brushes/method_categories.h"
#include "color/current_colours.h"
#include "dabworks.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "paint/dab_rebuild.h"
#include "QZStringUTF8.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// "pen-control-flags": the variant carries its own colours.
constexpr uint32_t kVariantOwnColours = 0x2;

void refresh_front_ghost() {
  BrslEditArea* area = current_edit_area();
  if (!area) return;
  if (CBrushGhost* ghost = area->GetBrushGhost()) ghost->BrushChanged();
}

int16_t build_with_label(TbxHandle definition, bool with_name) {
  // A list without the item still labels the build, with an empty text.
  TQZStringUTF8 label;
  if (with_name) get_indexed_qzstring(label, kBuildLabelList, kBuildLabelItem);
  return brush_library_faults().build_brush(reinterpret_cast<uint8_t**>(definition),
                                            with_name ? &label : nullptr);
}

}  // namespace

int16_t build_brush_with_name(TbxHandle definition, bool with_name) {
  const int16_t result = build_with_label(definition, with_name);
  refresh_front_ghost();
  return result;
}

void build_current_variant(bool with_name) {
  BrushVariantRecord& b = current_brush_variant;
  if (b.pen_control_flags & kVariantOwnColours) set_colors_from_variant(b.foreground_color, b.background_color);
  set_method_controls(b.pen_type);
  set_pen_type();
  if (!dab_needs_rebuild()) return;
  build_with_label(the_captured_dab.handle, with_name);
  refresh_front_ghost();
}
