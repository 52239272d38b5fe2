#include "palettes/property_bar_items.h"

#include "paint/brush_host.h"
#include "paint/brush_substitution.h"

PropertyBarItems& property_bar_items() {
  static PropertyBarItems items;
  return items;
}

void rebuild_brush_property_bar() {
  PropertyBarItems& items = property_bar_items();
  BrushVariantRecord* edited = the_brush_substitution().edited_variant();
  items.built_from = edited ? *edited : current_brush_variant;
  ++items.brush_builds;
}
