// The engine's side of the brush plug-ins: the procedure the locked plug-in installed and the
// method entry that plug-in methods paint with.
#pragma once

#include <cstdint>

#include "methods/method_table.h"
#include "plugin/brush_plugin_suite.h"

namespace dabworks {

struct InstalledBrushProcs {
  BrushPixelProc pixel = nullptr;
  int32_t pixel_kind = 0;
  BrushDabProc dab = nullptr;
};
const InstalledBrushProcs& installed_brush_procs();
bool plugin_brush_installed();
// The method of a plug-in brush: no grain shaping (a procedure of kind 2 reads the grain
// itself), antialiased.
const MethodInfo& plugin_method_info();

}  // namespace dabworks
