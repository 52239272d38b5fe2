#include "selection/edit_command_sources.h"

#include "Framework/SharedNames.h"

using Vantyr::Brisal::Framework::DataSource;
namespace names = Vantyr::Brisal::Framework;

DataSource<bool>& enable_cut_source() {
  static DataSource<bool> source(names::kEnableCutSource, false, false);
  return source;
}

DataSource<bool>& enable_copy_source() {
  static DataSource<bool> source(names::kEnableCopySource, false, false);
  return source;
}

DataSource<bool>& enable_paste_source() {
  static DataSource<bool> source(names::kEnablePasteSource, false, false);
  return source;
}

namespace {

// Made during static initialisation, in this order, for the layouts that bind to them by name.
[[maybe_unused]] const bool g_published = [] {
  enable_cut_source();
  enable_copy_source();
  enable_paste_source();
  return true;
}();

}  // namespace
