/*
 * Keeps two boolean data sources as function-local statics, each made at its first call; the
 * initialiser of g_published calls both, so they exist before other code asks for them.
 */
#include "effects/fill_sources.h"

#include "Framework/SharedNames.h"

using Vantyr::Brisal::Framework::DataSource;
namespace names = Vantyr::Brisal::Framework;

DataSource<bool>& current_fill_color_source() {
  static DataSource<bool> source(names::kCurrentFillColorSource, false, false);
  return source;
}

DataSource<bool>& current_fill_gradient_source() {
  static DataSource<bool> source(names::kCurrentFillGradientSource, false, false);
  return source;
}

namespace {

[[maybe_unused]] const bool g_published = [] {
  current_fill_color_source();
  current_fill_gradient_source();
  return true;
}();

}  // namespace
