/*
 * Checks how a source picture is fitted to a canvas, how a painting is named after its file, and
 * what setting a source image does to a real canvas. The canvas tests find the resulting layer by
 * its kItemCloneSource flag in the child list and read its pixels through the colour plane. Undo
 * then runs on the same canvas, so the replaced layer must still be there to come back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_settings.h"
#include "commands/control_binding.h"
#include "document/undo/source_image.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_redo.h"
#include "palettes/palette_obj.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

struct FitCase {
  int16_t cw, ch, sw, sh;
  float scale;
  int16_t dh, dv;
};

TEST(SourceImageFitTest, ScalesDownAndCentres) {
  // In the first case the width decides: 1000 / 2000 gives 0.5. The 500 equals (1000 / 0.5 - 1000)
  // / 2, the margin counted in unscaled source pixels. The second source already fits, so it is
  // not enlarged.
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

// A name without a point is kept whole before the suffix, and "a.b.tif" loses its last part alone.
TEST(SourceImageFitTest, PaintingNameCutsAtTheLastPoint) {
  EXPECT_EQ(painting_name("Portrait.png", " Painting"), "Portrait Painting");
  EXPECT_EQ(painting_name("Portrait", " Painting"), "Portrait Painting");
  EXPECT_EQ(painting_name("a.b.tif", "-p"), "a.b-p");
}

// The auto-painting palette's randomness slider, keeping what reaches it.
class RandomnessSlider : public palette_obj {
 public:
  // Registers itself for the control's id while it lives; the destructor unbinds it so that no
  // binding to a dead object remains.
  RandomnessSlider() { bind_control_by_id(true, kControlAutoPaintRandomnessSlider, this); }
  ~RandomnessSlider() override { bind_control_by_id(false, kControlAutoPaintRandomnessSlider, this); }
  void SetLongValue(int32_t v, bool) override { value = v; }
  int32_t value = -1;
};

class SourceImage : public UndoFixture {
 protected:
  void TearDown() override {
    UndoFixture::TearDown();
  }
  // The child list is circular with c->children as its head, so the walk ends on returning there.
  // Counting shows up a second layer left behind.
  static int32_t source_layers(canvas* c) {
    int32_t n = 0;
    for (ListNode* p = c->children.next; p != &c->children; p = p->next)
      n += (cruiser::from_link(p)->flags & kItemCloneSource) ? 1 : 0;
    return n;
  }
  static layer* source_layer(canvas* c) {
    for (ListNode* p = c->children.next; p != &c->children; p = p->next)
      if (cruiser::from_link(p)->flags & kItemCloneSource) return static_cast<layer*>(cruiser::from_link(p));
    return nullptr;
  }
  // The pixels of the layer's rectangle, row after row.
  static std::vector<uint32_t> shown(layer* l) {
    // Bounds are in canvas coordinates, while the plane is addressed from the layer's origin,
    // hence the subtraction.
    const ShortRect& b = l->bounds;
    std::vector<uint32_t> out(static_cast<size_t>(b.right - b.left) * (b.bottom - b.top));
    for (int16_t y = b.top; y < b.bottom; ++y)
      l->planes[plane_colour].database()->pb_get(static_cast<int16_t>(y - l->origin_v),
                                                 static_cast<int16_t>(b.left - l->origin_h),
                                                 static_cast<int16_t>(b.right - b.left),
                                                 out.data() + static_cast<size_t>(y - b.top) * (b.right - b.left));
    return out;
  }
};

TEST_F(SourceImage, ReplacesTheSourceLayerAsOneUndoStep) {
  canvas* c = make_canvas(500, 400, 3);
  canvas* src = make_canvas(250, 200, 9);
  current_canvas = c;
  RandomnessSlider slider;
  c->set_source_image(src);
  ASSERT_EQ(source_layers(c), 1);
  // The auto-painting palette was refreshed from its settings.
  EXPECT_EQ(slider.value, auto_painting_settings().randomness);
  layer* first = source_layer(c);
  EXPECT_EQ(first->flags & kSourceImageLayerFlags, kSourceImageLayerFlags);
  // Centred on the canvas, the source's composite in it, its top bytes cleared.
  EXPECT_EQ(first->bounds.left, 125);
  // (500 - 250) / 2 = 125 across and (400 - 200) / 2 = 100 down.
  EXPECT_EQ(first->bounds.top, 100);
  EXPECT_EQ(first->bounds.right, 125 + 250);
  std::vector<uint32_t> expected = pixels(src);
  for (uint32_t& p : expected) p &= 0x00FFFFFF;
  EXPECT_EQ(shown(first), expected);
  EXPECT_EQ(c->clone_source_stale, 1);
  tick();
  c->set_source_image(src);
  EXPECT_EQ(source_layers(c), 1);
  // The first layer is replaced, not reused, and one undo must bring back that same object.
  EXPECT_NE(source_layer(c), first);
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
