/*
 * Builds each named source as a function-local static on the first call of its accessor and
 * returns that same object by reference from then on. They start out as null, empty, false or 0
 * and hold that until other code sets them. The initializer at the end calls the accessors while
 * the program's static objects are set up, so the sources exist before main runs.
 */
#include "brushes/brush_sources.h"

#include "Framework/SharedNames.h"

using Vantyr::Brisal::Framework::DataSource;
namespace names = Vantyr::Brisal::Framework;

DataSource<NativePicture*>& current_variant_picture_source() {
  static DataSource<NativePicture*> source(names::kCurrentVariantPictureSource, nullptr, false);
  return source;
}

DataSource<std::wstring>& current_variant_name_source() {
  static DataSource<std::wstring> source(names::kCurrentVariantNameSource, std::wstring(), false);
  return source;
}

DataSource<bool>& current_grain_brush_source() {
  static DataSource<bool> source(names::kCurrentGrainBrushSource, false, false);
  return source;
}

DataSource<bool>& current_nozzle_brush_source() {
  static DataSource<bool> source(names::kCurrentNozzleBrushSource, false, false);
  return source;
}

DataSource<bool>& current_pattern_brush_source() {
  static DataSource<bool> source(names::kCurrentPatternBrushSource, false, false);
  return source;
}

DataSource<long>& brush_substitution_radius_source() {
  static DataSource<long> source(names::kBrushSubstitutionRadiusSource, 0, false);
  return source;
}

DataSource<long>& brush_substitution_opacity_source() {
  static DataSource<long> source(names::kBrushSubstitutionOpacitySource, 0, false);
  return source;
}

DataSource<short>& current_brush_category_index_source() {
  static DataSource<short> source(kCurrentBrushCategoryIndexSource, 0, false);
  return source;
}

namespace {

// In the registry from the start, for the layouts that bind to them by name.
[[maybe_unused]] const bool g_published = [] {
  // A source added above needs its call here too: without it the source would not exist until some
  // code first asked for it, and a layout looking for its name earlier would not find it.
  current_variant_picture_source();
  current_variant_name_source();
  current_grain_brush_source();
  current_nozzle_brush_source();
  current_pattern_brush_source();
  brush_substitution_radius_source();
  brush_substitution_opacity_source();
  current_brush_category_index_source();
  return true;
}();

}  // namespace
