#include "color/colour_sources.h"

#include "Framework/SharedNames.h"

Vantyr::Brisal::Framework::DataSource<unsigned long>& current_color_source() {
  static Vantyr::Brisal::Framework::DataSource<unsigned long> source(
      Vantyr::Brisal::Framework::kCurrentColorSource, kInitialCurrentColorValue, false);
  return source;
}

namespace {

[[maybe_unused]] auto& g_published = current_color_source();

}  // namespace
