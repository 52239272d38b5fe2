#include "Framework/DrawerSources.h"

#include "Framework/SharedNames.h"

namespace Vantyr::Brisal::Framework {

DataSource<std::wstring>& drawer_open_close_button_tooltip_source() {
  static DataSource<std::wstring> source(kDrawerOpenCloseButtonTooltipSource, std::wstring(),
                                         false);
  return source;
}

DataSource<bool>& brush_drawer_open_source() {
  // Persistent: it lives to the end of the run, so only the registry's shutdown writes it and
  // nothing is written from an exit-time destructor.
  static auto* source = new DataSource<bool>(kBrushDrawerOpenSource, false, true);
  return *source;
}

namespace {

[[maybe_unused]] auto& g_published = drawer_open_close_button_tooltip_source();
[[maybe_unused]] auto& g_drawer_open = brush_drawer_open_source();

}  // namespace

}  // namespace Vantyr::Brisal::Framework
