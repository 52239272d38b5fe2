/*
 * The namespace-scope reference calls the accessor during static initialisation, so the shared
 * source, empty at first, is constructed without waiting for a caller.
 */
#include "app/frame/palette_mode_sources.h"

#include "Framework/SharedNames.h"

Vantyr::Brisal::Framework::DataSource<std::wstring>& palettes_open_close_button_tooltip_source() {
  static Vantyr::Brisal::Framework::DataSource<std::wstring> source(
      Vantyr::Brisal::Framework::kPalettesOpenCloseButtonTooltipSource, std::wstring(), false);
  return source;
}

namespace {

[[maybe_unused]] auto& g_published = palettes_open_close_button_tooltip_source();

}  // namespace
