#include "commands/CCmdSetBrush.h"

#include <stdexcept>

#include "app/text/pstring_helpers.h"
#include "brushes/library/variant_choice.h"
#include "brushes/looks/look_library.h"
#include "brushes/looks/look_selector.h"

namespace Vantyr::Brisal::Commands {

CCmdSetBrush::CCmdSetBrush(const unsigned char* library_name, const unsigned char* category_name,
                           const unsigned char* display, const unsigned char* variant_name) {
  if (!variant_name) throw std::runtime_error("Bad Var Name");
  pstring_copy(library, library_name);
  pstring_copy(category, category_name);
  pstring_copy(display_name, display);
  pstring_copy(variant, variant_name);
}

bool CCmdSetBrush::Execute() { return select_brush_variant_by_names(library, category, variant, true); }

CCmdSetBrushLook::CCmdSetBrushLook(const unsigned char* file, const unsigned char* display, const unsigned char* name) {
  pstring_copy(library_file, file);
  pstring_copy(display_name, display);
  pstring_copy(look, name);
}

bool CCmdSetBrushLook::Execute() {
  if (!pstring_equal(library_file, get_look_library_name()) && !open_look_library_by_name(library_file)) return false;
  refresh_look_selector();
  if (!pstring_equal(look, current_look_name)) select_look_by_name(look);
  return true;
}

}  // namespace Vantyr::Brisal::Commands
