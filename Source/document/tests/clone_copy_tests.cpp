/*
 * Checks the copy a canvas keeps of its clone source layer, and the parsing of window bounds from
 * text. Each test starts from a fresh canvas, flags a layer as the source and calls a sync, which
 * should build the copy in a hidden window and point the global clone_source at it. Later steps
 * clear the flag, switch cloning off or make window creation fail, then compare the copy with that
 * global. The bounds tests reuse the same fixture for its canvas.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/frame/startup.h"
#include "desktop.h"
#include "document/tree/canvas_creation.h"
#include "document_fixture.h"
#include "scoped_override.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/edit_area_registry.h"
#include "windows/window_faults.h"

namespace {

using doctest::DocumentTest;

class CloneCopyTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc = create_canvas(300, 400, "a", 0x00FFFFFF, false);
    // Differs from the white given at creation, so paper in the copy can be told apart from white.
    doc->paper_colour = 0x00F0E0D0;
  }
  void TearDown() override {
    // Must come before the window check below, as the copy's window lives until its document is
    // released.
    release_cruiser(doc);
    EXPECT_EQ(tbx::first_window(), nullptr);  // the copy's hidden window went with the document
    DocumentTest::TearDown();
  }
  plat::test::Desktop desktop;
  layer* add_source_layer(int16_t h, int16_t w, int16_t origin_v, int16_t origin_h) {
    layer* l = create_layer(h, w, kEmptyLayerPixel);
    l->origin_v = origin_v;
    l->origin_h = origin_h;
    l->flags |= kCloneSourceFlag;
    doc->append_child(l);
    return l;
  }
  // Dereferences clone_copy, so assert that it is not null first.
  uint32_t copy_pixel(int16_t row, int16_t col) {
    return doc->clone_copy->plane_database(plane_colour)->GetPixel(row, col);
  }
  canvas* doc = nullptr;
};

TEST_F(CloneCopyTest, CopiesOnlyTheOverlapAndFillsTheRestWithPaper) {
  // Covers canvas rows -50 to 149 and columns -100 to 499: the full canvas width, but nothing from
  // row 150 down. Layer row 60 lands on canvas row 60 - 50 = 10.
  layer* l = add_source_layer(200, 600, -50, -100);
  std::vector<uint32_t> row(600, 0x00123456);
  l->plane_database(plane_colour)->pb_put(60, 0, 600, row.data());  // canvas row 10
  doc->sync_clone_source_layer();
  ASSERT_NE(doc->clone_copy, nullptr);
  EXPECT_EQ(clone_source, doc->clone_copy);
  EXPECT_EQ(doc->clone_copy->flags & kCloneSourceFlag, kCloneSourceFlag);
  // The layer stored 0x00 in the top byte; the copy holds 0xFF there.
  EXPECT_EQ(copy_pixel(10, 0), 0xFF123456u);
  EXPECT_EQ(copy_pixel(10, 399), 0xFF123456u);
  // Empty layer pixels show the paper, opaque.
  EXPECT_EQ(copy_pixel(11, 5), 0xFFF0E0D0u);
  // Rows below the layer keep the paper.
  EXPECT_EQ(copy_pixel(200, 5) & 0x00FFFFFF, 0x00F0E0D0u);
  EXPECT_EQ(copy_pixel(299, 399) & 0x00FFFFFF, 0x00F0E0D0u);
  EXPECT_EQ(doc->clone_source_stale, 0);
  // The copy lives in a hidden document window of its own size.
  ASSERT_NE(doc->clone_copy->window, nullptr);
  TbxWindowRecord* hidden = doc->clone_copy->window->GetToolboxWindow();
  EXPECT_FALSE(hidden->visible);
  EXPECT_EQ(edit_area_for_window(hidden)->GetCanvas(), doc->clone_copy);
  EXPECT_EQ(doc->clone_copy->port, hidden);
}

TEST_F(CloneCopyTest, WithoutSourceLayerTheCopyAndCloneSourceGo) {
  layer* l = add_source_layer(100, 100, 0, 0);
  doc->sync_clone_source_layer();
  ASSERT_NE(doc->clone_copy, nullptr);
  // Fetched now because clone_copy is null after the second sync.
  TbxWindowRecord* hidden = doc->clone_copy->window->GetToolboxWindow();
  l->flags &= ~kCloneSourceFlag;
  doc->sync_clone_source_layer();
  EXPECT_EQ(doc->clone_copy, nullptr);
  EXPECT_EQ(edit_area_for_window(hidden), nullptr);  // its window closed
  EXPECT_EQ(clone_source, nullptr);
  EXPECT_EQ(doctest::log().redrawn_controls.back(), kCloneSourceControls);
}

TEST_F(CloneCopyTest, UseAsCloneSourceRebuildsStaleCopyAndTurnsOff) {
  add_source_layer(100, 100, 0, 0);
  // No sync comes first: this call has to build the copy itself.
  doc->use_as_clone_source(true);
  ASSERT_NE(doc->clone_copy, nullptr);
  EXPECT_EQ(clone_source, doc->clone_copy);
  doc->use_as_clone_source(false);
  EXPECT_EQ(clone_source, nullptr);
  // Switching off clears only clone_source; the copy stays, unlike when the layer loses its flag.
  EXPECT_NE(doc->clone_copy, nullptr);
}

TEST_F(CloneCopyTest, FailedWindowDropsTheCopy) {
  // Has to be in place before the sync, which creates the window.
  testkit::ScopedOverride refuse(window_faults().new_window,
                                 [](const ShortRect*, const unsigned char*, bool, int16_t, TbxWindowRecord*, bool,
                                    int32_t) -> TbxWindowRecord* { return nullptr; });
  add_source_layer(100, 100, 0, 0);
  doc->sync_clone_source_layer();
  EXPECT_EQ(doc->clone_copy, nullptr);
  EXPECT_EQ(clone_source, nullptr);
}

struct BoundsCase {
  const char* text;
  ShortRect expected;  // top, left, bottom, right
};
class ParseBoundsTest : public CloneCopyTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ParseBoundsTest, WithoutPortLowersTopByTitleBar) {
  // The title bar as start-up measured it: the sizing frame and the caption.
  int32_t& measured = frame_metrics()[17];
  // Pins the height to 22, so the expected tops do not depend on the machine.
  testkit::ScopedOverride title_bar(measured, 22);
  ShortRect r = doc->parse_window_bounds(GetParam().text);
  EXPECT_EQ(r.top, GetParam().expected.top);
  EXPECT_EQ(r.left, GetParam().expected.left);
  EXPECT_EQ(r.bottom, GetParam().expected.bottom);
  EXPECT_EQ(r.right, GetParam().expected.right);
}

// The text runs left, top, right, bottom, while ShortRect starts with top: "10 20 110 220" gives
// top 20 + 22 = 42 and left 10. With fewer than four numbers every side is zero, yet the title bar
// is still added, leaving top 22.
INSTANTIATE_TEST_SUITE_P(Texts, ParseBoundsTest,
                         ::testing::Values(BoundsCase{"10 20 110 220", {42, 10, 220, 110}},
                                           BoundsCase{"1 2 3", {22, 0, 0, 0}},
                                           BoundsCase{"junk", {22, 0, 0, 0}}));

}  // namespace
