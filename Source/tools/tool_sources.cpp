#include "tools/tool_sources.h"

#include "Framework/SharedNames.h"

using Vantyr::Brisal::Framework::DataSource;
namespace names = Vantyr::Brisal::Framework;

DataSource<bool>& eraser_mode_source() {
  static DataSource<bool> source(names::kEraserModeSource, false, false);
  return source;
}

DataSource<bool>& rubber_stamp_mode_source() {
  static DataSource<bool> source(names::kRubberStampModeSource, false, false);
  return source;
}

// The persistent ones live to the end of the run: the registry's shutdown writes them, and none
// is left to write anything at exit.
DataSource<bool>& any_brush_tool_active_source() {
  static auto* source = new DataSource<bool>(names::kAnyBrushToolActiveSource, true, true);
  return *source;
}

DataSource<bool>& any_brush_tool_using_grain_active_source() {
  static auto* source =
      new DataSource<bool>(names::kAnyBrushToolUsingGrainActiveSource, true, true);
  return *source;
}

DataSource<bool>& dropper_tool_active_source() {
  static auto* source = new DataSource<bool>(names::kDropperToolActiveSource, true, true);
  return *source;
}

namespace {

// In the registry from the start, so that the start-up load gives the persistent ones their
// stored values and the layouts find them all.
[[maybe_unused]] const bool g_published = [] {
  eraser_mode_source();
  rubber_stamp_mode_source();
  any_brush_tool_active_source();
  any_brush_tool_using_grain_active_source();
  dropper_tool_active_source();
  return true;
}();

}  // namespace
