#include "brushes/brush_library_faults.h"

#include "dabworks.h"

const BrushLibraryFaults& default_brush_library_faults() {
  static const BrushLibraryFaults defaults{build_brush};
  return defaults;
}

BrushLibraryFaults& brush_library_faults() {
  static BrushLibraryFaults faults = default_brush_library_faults();
  return faults;
}
