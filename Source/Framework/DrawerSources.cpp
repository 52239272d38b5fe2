#include "Framework/DrawerSources.h"

#include "Framework/SharedNames.h"

namespace Vantyr::Brisal::Framework {

DataSource<std::wstring>& drawer_open_close_button_tooltip_source() {
  static DataSource<std::wstring> source(kDrawerOpenCloseButtonTooltipSource, std::wstring(),
                                         false);
  return source;
}

namespace {

[[maybe_unused]] auto& g_published = drawer_open_close_button_tooltip_source();

}  // namespace

}  // namespace Vantyr::Brisal::Framework
