// Native documents saved with each save option and opened again through the open dialog, with
// the program's resources as they stand here (they hold no default code tree, which no file the
// program writes needs).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PicDB/picture_database.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/canvas_creation.h"
#include "files/doc_file_types.h"
#include "files/open_flow.h"
#include "files/save_flow.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"
#include "windows/document_lifecycle.h"
#include "windows/tests/windows_fixture.h"

namespace {

using windowstest::WindowsTest;

// Runs each test with a tile engine around the windows fixture, and supplies pixels that can be
// computed again from position and seed, so a reopened picture can be compared value by value.
class NativeSavesTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    ASSERT_TRUE(tiles_.start("native_saves_test"));
  }
  // The reverse of SetUp: the windows fixture is taken down while the tile engine still runs, and
  // the engine stops last.
  void TearDown() override {
    WindowsTest::TearDown();
    tiles_.stop();
  }
  // Pixels whose top bytes (the selection) vary as well as their colours.
  static uint32_t pattern(int32_t x, int32_t y, uint32_t seed) {
    // The shift by 24 keeps only the low eight bits of the first sum. For x 2, y 3, seed 1 that
    // sum is 78 (0x4E), giving 0x4E02035A. Once y * seed passes 255 its upper bits merge into
    // those of x, which does no harm because the result is still repeatable.
    return (static_cast<uint32_t>(x * 37 + y + seed) << 24) | (static_cast<uint32_t>(x) << 16) |
           (static_cast<uint32_t>(y * seed) << 8) | 0x5A;
  }
  // The picture's colour plane over its bounds, each pixel pattern(x, y, seed) when painting.
  static std::vector<uint32_t> pixels_of(picture* p, uint32_t paint_seed = 0) {
    const ShortRect b = p->bounds;
    const int16_t w = static_cast<int16_t>(b.right - b.left);
    std::vector<uint32_t> out, row(static_cast<size_t>(w));
    for (int16_t y = b.top; y < b.bottom; ++y) {
      // Bounds and plane use different coordinates: subtracting the origin turns a bounds position
      // into a row and column of the plane.
      const int16_t v = static_cast<int16_t>(y - p->origin_v), h = static_cast<int16_t>(b.left - p->origin_h);
      if (paint_seed) {
        for (int16_t x = b.left; x < b.right; ++x) row[static_cast<size_t>(x - b.left)] = pattern(x, y, paint_seed);
        p->plane_database(plane_colour)->pb_put(v, h, w, row.data());
      }
      // Read back even after painting, so the result is what the database holds rather than what
      // was handed to it.
      p->plane_database(plane_colour)->pb_get_extended(v, h, w, row.data());
      out.insert(out.end(), row.begin(), row.end());
    }
    return out;
  }
  riptest::TileEngineRun tiles_;
};

}  // namespace

TEST_F(NativeSavesTest, EverySaveOptionGivesAFileThatOpensAgainAsItWasSaved) {
  struct Case {
    bool uncompressed;
    int16_t alpha;
    bool layered;
    bool interactive;  // the document information and its previews go in
  };
  // Two values for each of four options make 16 cases, all saved to the same path in turn.
  std::vector<Case> cases;
  for (bool uncompressed : {false, true})
    for (int16_t alpha : {0, 1})
      for (bool layered : {false, true})
        for (bool interactive : {false, true}) cases.push_back({uncompressed, alpha, layered, interactive});
  const std::string path = tbxtest::test_folder("native-saves-") + "/Lee shore.rif";
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << (k.uncompressed ? "uncompressed" : "compressed") << ", alpha " << k.alpha
                                      << (k.layered ? ", a layer" : ", no layers")
                                      << (k.interactive ? ", with document info and previews" : ""));
    canvas* made = create_document_canvas(80, 60, path, 150.0, 0, 0, 0, 0x00336699, false);
    ASSERT_NE(made, nullptr);
    const std::vector<uint32_t> pixels = pixels_of(made, 1);
    made->native_option = k.uncompressed ? 1 : 0;
    if (!made->file_info) made->file_info = new DocFileInfo;
    made->file_info->SetType(kDocFileNative);
    // No file answer is queued before the save, so the document has to count as already having its
    // file.
    made->has_file = 1;
    layer* l = nullptr;
    if (k.layered) {
      l = create_layer_for_rect(made, ShortRect{4, 6, 30, 50}, 0xFF000000);
      ASSERT_NE(l, nullptr);
      l->bounds = ShortRect{4, 6, 30, 50};
      // With this origin, pixels_of starts reading at plane column frame_h, since left - (left -
      // frame_h) is frame_h; rows work likewise with frame_v.
      l->origin_h = static_cast<int16_t>(l->bounds.left - l->frame_h);
      l->origin_v = static_cast<int16_t>(l->bounds.top - l->frame_v);
      l->tree_level = 1;
      l->attributes.mask_enabled = 1;
      made->append_child(l);
    }
    // Seed 7 differs from the canvas's 1, so a layer returning with the canvas's pixels would not
    // pass.
    const std::vector<uint32_t> layer_pixels = l ? pixels_of(l, 7) : std::vector<uint32_t>{};
    ASSERT_EQ(save_document(made, k.alpha, k.interactive, false, false), kSaveWritten);
    release_cruiser(made);

    // Leftover answers go first, so that the open dialog takes this path.
    tbxtest_clear_answers();
    tbxtest_push_file_answer(1, path.c_str());
    canvas* back = open_document(nullptr, OpenRequest{});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->native_option, k.uncompressed ? 1 : 0);
    EXPECT_EQ(back->resolution, 150.0f);
    EXPECT_EQ(pixels_of(back), pixels);
    if (k.layered) {
      // Asserted before the first link is turned into a picture, which needs a real child.
      ASSERT_FALSE(list_head_empty(back->children));
      EXPECT_EQ(pixels_of(static_cast<picture*>(cruiser::from_link(back->children.next))), layer_pixels);
    } else {
      EXPECT_TRUE(list_head_empty(back->children));
    }
    release_cruiser(back);
  }
}
