/*
 * Builds the docked width source on first call; a file-scope reference makes that call during
 * static initialisation, so it is published early.
 */
#include "palettes/palette_window_sources.h"

#include "Framework/SharedNames.h"

Vantyr::Brisal::Framework::DataSource<long>& docked_palettes_width_source() {
  static Vantyr::Brisal::Framework::DataSource<long> source(
      Vantyr::Brisal::Framework::kDockedPalettesWidthSource, kDefaultDockedPalettesWidth, false);
  return source;
}

namespace {

[[maybe_unused]] auto& g_published = docked_palettes_width_source();

}  // namespace
