#include "program_run.h"

#include "brushes/library/brush_library_state.h"
#include "brushes/method_categories.h"
#include "paint/brush_host.h"

namespace e2e {

void forget_brush_choice() {
  for (unsigned char* name : {current_brush_library_name, current_variant_label, current_category_label,
                              current_category_name, current_variant_name, shown_category_name, loaded_variant_name,
                              loaded_category_name, loaded_library_name})
    name[0] = 0;
  current_variant_number = 0;
  category_browsing = 0;
  current_brush_variant = BrushVariantRecord{};
  last_built_variant = BrushVariantRecord{};
  current_method_category = 1;
  current_submethod_index = 0;
}

}  // namespace e2e
