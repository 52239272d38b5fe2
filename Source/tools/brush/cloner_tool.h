// The cloner tool: a brush tool that, on becoming current, switches the brush library to the
// category that holds the cloning variants, and gives the category the user had back when the
// brush tool becomes current again or the program quits, if the user stayed in the cloners
// category meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "tools/brush/brush_tool.h"

namespace Vantyr::Brisal::Tools {

class CClonerTool : public CBrushTool {
 public:
  using CBrushTool::CBrushTool;
  ~CClonerTool() override = default;
  void Activate(int16_t previous) override;
};

}  // namespace Vantyr::Brisal::Tools

// The cloners category's name: item 3 of string list 1004.
constexpr int16_t kClonerCategoryList = 1004;
constexpr int16_t kClonerCategoryItem = 3;

// The cloner tool has put the cloners category in place and the category it replaced is
// remembered.
extern bool cloner_category_forced;
// False only while the cloner tool changes the category selector itself.
extern bool category_follow_enabled;
// The category current when the cloner tool forced the cloners category (length-prefixed).
extern unsigned char category_before_cloner[256];

// Undoes the forced category when the user stayed in it (the brush tool's Activate, the quit
// command).
void restore_category_before_cloner();
// Asked by the brush library after the user picked a category or variant: true when the brush
// tool should become current.
bool variant_pick_selects_brush_tool();
