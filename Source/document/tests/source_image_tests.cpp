#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/undo/source_image.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_redo.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

struct FitCase {
  int16_t cw, ch, sw, sh;
  float scale;
  int16_t dh, dv;
};

TEST(SourceImageFitTest, ScalesDownAndCentres) {
  const FitCase cases[] = {
      {1000, 1000, 2000, 1000, 0.5f, 0, 500},
      {1000, 1000, 500, 400, 1.0f, 250, 300},
      {300, 200, 300, 200, 1.0f, 0, 0},
  };
  for (const FitCase& k : cases) {
    const SourceImageFit f = fit_source_image(k.cw, k.ch, k.sw, k.sh);
    EXPECT_FLOAT_EQ(f.scale, k.scale);
    EXPECT_EQ(f.dh, k.dh);
    EXPECT_EQ(f.dv, k.dv);
  }
}

TEST(SourceImageFitTest, PaintingNameCutsAtTheLastPoint) {
  EXPECT_EQ(painting_name("Portrait.png", " Painting"), "Portrait Painting");
  EXPECT_EQ(painting_name("Portrait", " Painting"), "Portrait Painting");
  EXPECT_EQ(painting_name("a.b.tif", "-p"), "a.b-p");
}

layer* g_made = nullptr;

class SourceImage : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    source_image_hooks() = SourceImageHooks{};
    SourceImageHooks& h = source_image_hooks();
    h.create_layer_at_rect = [](canvas* c, const ShortRect& r, uint32_t fill) -> layer* {
      auto* l = new layer;
      l->height = r.bottom;
      l->width = r.right;
      l->bounds = r;
      l->planes[plane_colour].adopt(
          IRIP::CreatePictureDatabase(r.right, r.bottom, fill, tdt_pixel32, 0.0, 0.0), l);
      begin_layer_list_undo(195, c);
      c->append_child(l);
      note_layer_inserted_undo(l, nullptr, nullptr);
      g_made = l;
      return l;
    };
    h.unlink_layer_from_stack = [](canvas* c, cruiser* item) {
      begin_layer_list_undo(196, c);
      remove_layer_with_undo(item, nullptr);
    };
    h.get_composited_row = [](picture* p, int16_t row, int16_t count, uint32_t* out) {
      p->planes[plane_colour].database()->pb_get(row, 0, count, out);
    };
  }
  void TearDown() override {
    source_image_hooks() = SourceImageHooks{};
    UndoFixture::TearDown();
  }
  static int32_t source_layers(canvas* c) {
    int32_t n = 0;
    for (ListNode* p = c->children.next; p != &c->children; p = p->next)
      n += (cruiser::from_link(p)->flags & kItemCloneSource) ? 1 : 0;
    return n;
  }
};

TEST_F(SourceImage, ReplacesTheSourceLayerAsOneUndoStep) {
  canvas* c = make_canvas(500, 400, 3);
  canvas* src = make_canvas(250, 200, 9);
  current_canvas = c;
  c->set_source_image(src);
  ASSERT_EQ(source_layers(c), 1);
  layer* first = g_made;
  EXPECT_EQ(first->flags & kSourceImageLayerFlags, kSourceImageLayerFlags);
  EXPECT_EQ(first->origin_h, 125);
  EXPECT_EQ(first->origin_v, 100);
  std::vector<uint32_t> expected = pixels(src);
  for (uint32_t& p : expected) p &= 0x00FFFFFF;
  EXPECT_EQ(pixels(first), expected);
  EXPECT_EQ(c->clone_copy_stale, 1);
  tick();
  c->set_source_image(src);
  EXPECT_EQ(source_layers(c), 1);
  EXPECT_NE(g_made, first);
  undo_last_operation(false);  // the whole second call
  EXPECT_EQ(source_layers(c), 1);
  EXPECT_EQ(cruiser::from_link(c->children.next), first);
}

TEST_F(SourceImage, ASourceWithoutAreaChangesNothing) {
  canvas* c = make_canvas(500, 400, 3);
  picture empty;
  c->set_source_image(&empty);
  EXPECT_EQ(source_layers(c), 0);
  EXPECT_EQ(list_count(c->undo_records), 0);
}

}  // namespace
