/*
 * Checks that toolbox lookup by name is exact, case included, and that double-click calls with an
 * unlisted name or index simply return.
 */
#include <gtest/gtest.h>

#include "tbx_text.h"
#include "tools/tool_double_click.h"

TEST(ToolNames, TheNameTableGivesToolboxIndexes) {
  EXPECT_EQ(tool_index_from_name(L"Zoom Tool"), 30);
  EXPECT_EQ(tool_index_from_name(L"Rectangular Select Tool"), 3);
  EXPECT_EQ(tool_index_from_name(L"Fill Tool"), 29);
  EXPECT_EQ(tool_index_from_name(L"zoom tool"), -1);
  EXPECT_EQ(tool_index_from_name(L"Brush Tool"), -1);
  unsigned char name[256];
  tbx_cstr_to_pstr("Nobody's Tool", name);
  run_tool_double_click_by_name(name);  // not in the table: nothing
  // -1 is also what a failed name lookup yields.
  run_tool_double_click(-1);
  run_tool_double_click(99);
}
