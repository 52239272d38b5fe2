// The outline of layers dragged over another document: a 2-pixel grey frame of their mapped size
// centred on the pointer, drawn so that drawing it again leaves the window as it was.
#include <gtest/gtest.h>

#include <vector>

#include "commands/layer_drop.h"
#include "document/tree/canvas_creation.h"
#include "port_pixels.h"
#include "selection/selection_commands.h"
#include "TbxGlobalsTable.h"
#include "tile_engine_run.h"
#include "windows/BrslEditArea.h"
#include "windows/tests/windows_fixture.h"

namespace {

using windowstest::WindowsTest;

class LayerDropOutline : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    ASSERT_TRUE(tiles_.start("drop_outline"));
    c = create_document_canvas(160, 120, "/tmp/drop_outline.rif", 72.0, 0, 0, 0, 0x00FFFFFF, false);
    ASSERT_TRUE(open_document_window(c, false, ""));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
    // The program's grey pattern variable, as the graphics start-up fills it.
    saved_gray_ = tbxtest::test_globals().gray;
    tbxtest::test_globals().gray = &gray_;
  }
  void TearDown() override {
    tbxtest::test_globals().gray = saved_gray_;
    drop_target_edit_area() = nullptr;
    WindowsTest::TearDown();
    tiles_.stop();
  }
  // The window's pixels on the frame of a rectangle and one pixel inside and outside it.
  std::vector<uint32_t> around(const ShortRect& r) {
    std::vector<uint32_t> out;
    for (int h = r.left - 1; h <= r.right; ++h)
      for (int v : {r.top - 1, int(r.top), r.top + 1, r.top + 2}) out.push_back(testkit::port_pixel(desktop, c->port, h, v));
    for (int v = r.top; v < r.bottom; ++v)
      for (int h : {r.left - 1, int(r.left), r.left + 1, r.left + 2}) out.push_back(testkit::port_pixel(desktop, c->port, h, v));
    return out;
  }
  riptest::TileEngineRun tiles_;
  TbxPattern gray_{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  TbxPattern* saved_gray_ = nullptr;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
};

TEST_F(LayerDropOutline, ItFramesTheMappedSizeAtThePointerAndASecondDrawingErasesIt) {
  const ShortRect view = area->ViewRect();
  const ShortPoint pointer{static_cast<int16_t>((view.top + view.bottom) / 2), static_cast<int16_t>((view.left + view.right) / 2)};
  const ShortRect layers{10, 20, 30, 60};  // 40 wide, 20 high, at 100 %
  const ShortRect outline{static_cast<int16_t>(pointer.v - 10), static_cast<int16_t>(pointer.h - 20),
                          static_cast<int16_t>(pointer.v + 10), static_cast<int16_t>(pointer.h + 20)};
  around(outline);  // the window's first paint
  const std::vector<uint32_t> before = around(outline);

  drop_target_edit_area() = nullptr;
  draw_layer_drop_outline(pointer, layers);
  EXPECT_EQ(around(outline), before) << "no drop target, no outline";

  drop_target_edit_area() = area;
  draw_layer_drop_outline(pointer, layers);
  const std::vector<uint32_t> drawn = around(outline);
  int changed = 0;
  for (size_t i = 0; i < drawn.size(); ++i) changed += drawn[i] != before[i];
  EXPECT_GT(changed, 0);
  // Nothing outside the frame changes: the row above and the column left of it stay white.
  EXPECT_EQ(testkit::port_pixel(desktop, c->port, outline.left + 5, outline.top - 1), before[0]);
  EXPECT_EQ(testkit::port_pixel(desktop, c->port, outline.left - 1, outline.top + 5), before[0]);
  draw_layer_drop_outline(pointer, layers);
  EXPECT_EQ(around(outline), before);
}

}  // namespace
