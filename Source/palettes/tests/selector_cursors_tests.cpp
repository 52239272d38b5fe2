// The cursor routines of the selectors.
#include <gtest/gtest.h>

#include "app/graphics/cursor_registry.h"
#include "desktop.h"
#include "palettes/selector_cursors.h"
#include "tbx_cursor.h"

namespace {

constexpr int32_t kRotateCursorForTest = 140;

// The plain pointer is set unless the cursors are locked; the registry is the one the program
// keeps.
TEST(SelectorCursors, ThePointerComesBackUnlessTheCursorsAreLocked) {
  plat::test::Desktop desktop;
  ASSERT_EQ(CursorRegistry::Instance(), &cursor_registry());
  set_cursor_by_id(kRotateCursorForTest, 0);
  const HCURSOR other = tbx::current_native_cursor();
  set_cursor_lock(1);
  set_pointer_cursor();
  EXPECT_EQ(tbx::current_native_cursor(), other);
  set_cursor_lock(0);
  set_pointer_cursor();
  tbx_set_cursor(get_bw_cursor(kPlainPointerCursorId));
  const HCURSOR pointer = tbx::current_native_cursor();
  set_cursor_by_id(kRotateCursorForTest, 0);
  set_pointer_cursor();
  EXPECT_EQ(tbx::current_native_cursor(), pointer);
}

}  // namespace
