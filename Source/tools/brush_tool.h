// The brush-type tools: the brush tool that paints, and the tools that paint with a brush
// variant of their own (dodge, burn, eraser, rubber stamp). Features that treat brush tools
// alike ask IsBrushTool and IsSubstitutedBrushTool.
#pragma once

#include "tools/tool.h"

namespace Vantyr::Brisal::Tools {

class CBrushTool : public CTool {
 public:
  using CTool::CTool;
  bool IsBrushTool() override { return true; }
};

class CSubstitutedBrushTool : public CBrushTool {
 public:
  using CBrushTool::CBrushTool;
  bool IsSubstitutedBrushTool() override { return true; }
};

}  // namespace Vantyr::Brisal::Tools
