/*
 * Runs the selection scaling and rotation commands against small hand-painted layers and shapes,
 * then checks the resulting bounds, pixels, masks and undo. Most tests follow one path: halves()
 * or add_shape_to_canvas() fills the fixture's canvas, the item is selected and made current, and
 * script text is parsed into a record and played. A scaled image layer is a new object standing in
 * the old one's place, so tests fetch it again from the canvas, while shapes are changed in place
 * and read through their exact bounds. ShortRect is written top, left, bottom, right, but points
 * in the comments are (h, v).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/impasto_surface.h"
#include "rip.h"
#include "document/tree/LayerMask.h"
#include "selection/layer_masks.h"
#include "PicDB/picture_database.h"
#include "script_lines.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "tile_engine_run.h"
#include "transform/layer_rotation_command.h"
#include "transform/selection_scaling.h"
#include "transform/scale_layer.h"

namespace {

constexpr uint32_t kFill = 0xFF000000;

// Both helpers need the layers to be there: with a single child, next->next is the list head
// itself, which is not a layer.
cruiser* first_layer(canvas* c) { return cruiser::from_link(c->children.next); }
cruiser* second_layer(canvas* c) { return cruiser::from_link(c->children.next->next); }

// The halving drops a remainder, so edges summing to 120 or 121 both give 60. The tests therefore
// check the size along with the centre.
int centre_h(const cruiser* l) { return (l->bounds.left + l->bounds.right) / 2; }
int centre_v(const cruiser* l) { return (l->bounds.top + l->bounds.bottom) / 2; }
int width(const cruiser* l) { return l->bounds.right - l->bounds.left; }
int height(const cruiser* l) { return l->bounds.bottom - l->bounds.top; }

// Takes the text after the command word and sends it through both stages, parsing and playing. An
// empty record means the text was refused, so false can come from either stage.
bool play(const std::string& rest) {
  const std::vector<uint8_t> record = testkit::parse_script_line(scale_selection_handler, rest);
  return !record.empty() && testkit::play_script_record(scale_selection_handler, record);
}

class SelectionScaling : public ::testing::Test {
 protected:
  // play() passes no canvas to the command, so the global current_canvas is what ties a played
  // command to c.
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("scaling", 128ull << 20));
    c = create_canvas(200, 240, "doc", 0x00FFFFFF, false);
    current_canvas = c;
    install_undo_pool();
    set_undo_levels(8);
  }
  // Takes things down in the reverse order: the global is cleared before the canvas it points at
  // is released, and the tile engine stops last.
  void TearDown() override {
    current_canvas = nullptr;
    release_cruiser(c);
    tiles_.stop();
  }
  // A selected layer over rect: the left half red, the right half blue.
  layer* halves(const ShortRect& rect) {
    // The fill only matters outside rect, since the loop below writes every pixel inside it.
    layer* l = create_layer_for_rect(c, rect, kFill);
    l->framed = 1;
    l->bounds = rect;
    // The origin is the canvas position of plane column 0. Setting it back by the frame puts
    // rect.left at column frame_h, and it must be set before the loop because put() subtracts it.
    l->origin_h = static_cast<int16_t>(rect.left - l->frame_h);
    l->origin_v = static_cast<int16_t>(rect.top - l->frame_v);
    const int w = rect.right - rect.left;
    // The right and bottom edges are exclusive. For a rect from 40 to 80, columns 40 to 59 become
    // red and 60 to 79 blue.
    for (int v = rect.top; v < rect.bottom; ++v)
      for (int h = rect.left; h < rect.right; ++h) put(l, h, v, h - rect.left < w / 2 ? 0x00FF0000 : 0x000000FF);
    l->name = "Halves";
    l->selected = 1;
    c->append_child(l);
    return l;
  }
  // Takes canvas coordinates as h, v, but the database wants the row first, then the column, both
  // counted from the picture's origin.
  static void put(picture* p, int h, int v, uint32_t value) {
    p->plane_database(plane_colour)->pb_put(static_cast<int16_t>(v - p->origin_v), static_cast<int16_t>(h - p->origin_h), 1,
                                            &value);
  }
  // The reading counterpart of put(). The cast is unchecked, so item must really be a picture;
  // shapes must not be passed here.
  static uint32_t at(const cruiser* item, int h, int v) {
    const auto* p = static_cast<const picture*>(item);
    uint32_t value = 0;
    p->plane_database(plane_colour)->pb_get(static_cast<int16_t>(v - p->origin_v), static_cast<int16_t>(h - p->origin_h), 1,
                                            &value);
    return value;
  }
  riptest::TileEngineRun tiles_;
  canvas* c = nullptr;
};

TEST_F(SelectionScaling, FactorsOfAHundredGiveACopyOfTheSameSizeAtTheSamePlaceUnderTheOldName) {
  layer* l = halves(ShortRect{30, 40, 40, 60});
  // One odd pixel in the top left corner shows up a shift or a blend that the flat halves would
  // hide.
  put(l, 40, 30, 0x00123456);
  c->current_layer = l;
  ASSERT_TRUE(play(" xfactor 100 yfactor 100"));
  cruiser* scaled = first_layer(c);
  // Even at 100 percent the layer is replaced by a copy, so the old pointer must not be taken for
  // the one on the canvas.
  ASSERT_NE(scaled, l);
  EXPECT_EQ(scaled->bounds.left, 40);
  EXPECT_EQ(scaled->bounds.top, 30);
  EXPECT_EQ(scaled->bounds.right, 60);
  EXPECT_EQ(scaled->bounds.bottom, 40);
  EXPECT_EQ(scaled->name, "Halves");
  EXPECT_EQ(at(scaled, 40, 30), 0x00123456u);
  // (59, 39) is the last pixel inside the exclusive edges 60 and 40.
  EXPECT_EQ(at(scaled, 59, 39), 0x000000FFu);
  EXPECT_EQ(c->current_layer, scaled);
}

TEST_F(SelectionScaling, HalfTheWidthAndTwiceTheHeightAboutTheLayersCentreAndUndoBringsItBack) {
  layer* l = halves(ShortRect{30, 40, 50, 80});
  c->current_layer = l;
  ASSERT_TRUE(play(" xfactor 50 yfactor 200"));
  cruiser* scaled = first_layer(c);
  ASSERT_NE(scaled, l);
  // The layer is 40 by 20 about (60, 40), so 50 and 200 percent make it 20 by 40 about the same
  // point.
  EXPECT_EQ(width(scaled), 20);
  EXPECT_EQ(height(scaled), 40);
  EXPECT_EQ(centre_h(scaled), 60);
  EXPECT_EQ(centre_v(scaled), 40);
  // The halves stay halves: red on the left, blue on the right.
  EXPECT_EQ(at(scaled, scaled->bounds.left + 2, 40) & 0x00FFFFFF, 0x00FF0000u);
  EXPECT_EQ(at(scaled, scaled->bounds.right - 2, 40) & 0x00FFFFFF, 0x000000FFu);
  // The child list is circular: when the second link is the head again, exactly one layer is left.
  ASSERT_EQ(c->children.next->next, &c->children);  // replaced, not added

  undo_last_operation(false);
  // Undo puts the very same object back, not a rebuilt copy, so l is still valid after the
  // command.
  ASSERT_EQ(first_layer(c), l);
  EXPECT_EQ(l->bounds.left, 40);
  EXPECT_EQ(width(l), 40);
  EXPECT_EQ(height(l), 20);
}

TEST_F(SelectionScaling, TheDepthPlaneIsResampledWithThePixelsAndAFifthPlaneIsDropped) {
  layer* l = halves(ShortRect{30, 40, 50, 80});
  ASSERT_TRUE(ensure_depth_database(l));
  ASSERT_NE(l->plane_database(plane_depth), nullptr);
  const uint32_t depth = 1234;
  // (60, 40) is the centre of the layer, the point that stays put when it is doubled.
  l->plane_database(plane_depth)->pb_put(static_cast<int16_t>(40 - l->origin_v), static_cast<int16_t>(60 - l->origin_h), 1,
                                         &depth);
  ASSERT_TRUE(l->planes[plane_wet_2].adopt(IRIP::CreatePictureDatabase(l->width, l->height, 0, tdt_pixel32, 0.0, 0.0), l));
  // Called directly, without the command, so the result never joins the canvas and the test has to
  // release it itself.
  layer* scaled = scale_picture(l, 2.0, 2.0);
  ASSERT_NE(scaled, nullptr);
  // The plane is gone from the source layer as well as from the result, so scale_picture changes
  // the picture it is given.
  EXPECT_EQ(l->plane_database(plane_wet_2), nullptr);
  EXPECT_EQ(scaled->plane_database(plane_wet_2), nullptr);
  EXPECT_EQ(width(scaled), 80);
  EXPECT_EQ(height(scaled), 40);
  IPictureDatabase* scaled_depth = scaled->plane_database(plane_depth);
  ASSERT_NE(scaled_depth, nullptr);
  // The raised value of (60, 40) spreads over the four pixels about the same spot, doubled out.
  uint32_t value = 0;
  scaled_depth->pb_get(static_cast<int16_t>(40 - scaled->origin_v), static_cast<int16_t>(60 - scaled->origin_h), 1, &value);
  // Resampling spreads the single value 1234 over its neighbours, so only its presence is checked
  // and not an exact height.
  EXPECT_GT(value, 0u);
  release_cruiser(scaled);
}

TEST_F(SelectionScaling, ALayerMaskIsScaledWithTheLayerAndStillCoversTheCanvas) {
  layer* l = halves(ShortRect{30, 40, 50, 80});
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 200));
  c->current_layer = l;
  ASSERT_TRUE(play(" xfactor 50 yfactor 50"));
  cruiser* scaled = first_layer(c);
  ASSERT_NE(scaled, l);
  ASSERT_NE(scaled->layer_mask, nullptr);
  EXPECT_NE(scaled->layer_mask, l->layer_mask);
  const ShortRect m = mask_bounds_in_canvas(*scaled->layer_mask);
  // A mask merely halved with its layer would fall short of the canvas edges, so these four checks
  // need it to be extended again after scaling.
  EXPECT_LE(m.left, 0);
  EXPECT_LE(m.top, 0);
  EXPECT_GE(m.right, c->width);
  EXPECT_GE(m.bottom, c->height);
  // The layer's own mask is left for undo.
  undo_last_operation(false);
  ASSERT_EQ(first_layer(c), l);
  EXPECT_NE(l->layer_mask, nullptr);
}

TEST_F(SelectionScaling, TwoLayersScaleAboutTheCurrentLayersCentreSoTheirDistanceScalesToo) {
  layer* a = halves(ShortRect{20, 20, 40, 60});     // centre (40, 30)
  layer* b = halves(ShortRect{100, 120, 120, 160});  // centre (140, 110)
  c->current_layer = a;
  ASSERT_TRUE(play(" xfactor 50 yfactor 50"));
  // The copies keep the order of the layers they replace, so the first is still a's and the second
  // b's.
  cruiser* sa = first_layer(c);
  cruiser* sb = second_layer(c);
  ASSERT_NE(sa, a);
  ASSERT_NE(sb, b);
  EXPECT_EQ(width(sa), 20);
  EXPECT_EQ(width(sb), 20);
  EXPECT_EQ(centre_h(sa), 40);
  EXPECT_EQ(centre_v(sa), 30);
  // 100 right and 80 down of the centre become 50 and 40.
  EXPECT_EQ(centre_h(sb), 90);
  EXPECT_EQ(centre_v(sb), 70);
}

TEST_F(SelectionScaling, SelectedShapesScaleEveryPointAboutTheAverageOfTheirCentres) {
  shape* s1 = add_shape_to_canvas(c, rectangle_points(ShortRect{10, 10, 30, 30}), false);  // centre (20, 20)
  shape* s2 = add_shape_to_canvas(c, rectangle_points(ShortRect{50, 50, 70, 70}), false);  // centre (60, 60)
  ASSERT_NE(s1, nullptr);
  ASSERT_NE(s2, nullptr);
  s1->selected = s2->selected = 1;
  // Its centre is (190, 170). Counted in, it would pull the average well away from (40, 40) and
  // upset every bound below.
  layer* image = halves(ShortRect{150, 150, 190, 230});  // selected, but its centre does not count
  c->current_layer = s1;
  ASSERT_TRUE(play(" xfactor 200 yfactor 50"));
  EXPECT_EQ(image->bounds.left, 150);
  EXPECT_EQ(width(image), 80);
  const ShapeBounds b1 = shape_exact_bounds(*s1), b2 = shape_exact_bounds(*s2);
  // About (40, 40): x doubles its distance, y halves it.
  EXPECT_EQ(b1.left >> 16, -20);
  EXPECT_EQ(b1.right >> 16, 20);
  EXPECT_EQ(b1.top >> 16, 25);
  EXPECT_EQ(b1.bottom >> 16, 35);
  EXPECT_EQ(b2.left >> 16, 60);
  EXPECT_EQ(b2.right >> 16, 100);
  EXPECT_EQ(b2.top >> 16, 45);
  EXPECT_EQ(b2.bottom >> 16, 55);
  // The centre used is still readable after the command, in the same fixed point as the points.
  EXPECT_EQ(scaling_state().centre_x, 40 << 16);
  EXPECT_EQ(scaling_state().centre_y, 40 << 16);

  undo_last_operation(false);
  EXPECT_EQ(shape_exact_bounds(*s1).left >> 16, 10);
  EXPECT_EQ(shape_exact_bounds(*s2).bottom >> 16, 70);
}

// Its twin "rotate" turns selected shapes about the same kind of centre, and undo brings their
// points back too.
TEST_F(SelectionScaling, SelectedShapesTurnAboutTheirCentreAndUndoBringsThemBack) {
  shape* s1 = add_shape_to_canvas(c, rectangle_points(ShortRect{10, 10, 30, 50}), false);  // centre (30, 20)
  ASSERT_NE(s1, nullptr);
  s1->selected = 1;
  c->current_layer = s1;
  const std::vector<uint8_t> record = testkit::parse_script_line(rotate_handler, " 90");
  ASSERT_FALSE(record.empty());
  ASSERT_TRUE(testkit::play_script_record(rotate_handler, record));
  const ShapeBounds b = shape_exact_bounds(*s1);
  // 40 wide and 20 high about (30, 20): now 20 wide and 40 high about the same centre.
  EXPECT_NEAR((b.right - b.left) / 65536.0, 20.0, 0.01);
  EXPECT_NEAR((b.bottom - b.top) / 65536.0, 40.0, 0.01);
  EXPECT_NEAR((b.left + b.right) / 131072.0, 30.0, 0.01);
  undo_last_operation(false);
  EXPECT_EQ(shape_exact_bounds(*s1).left >> 16, 10);
  EXPECT_EQ(shape_exact_bounds(*s1).right >> 16, 50);
}

TEST(ScaleSelectionRecord, FactorsFromATenthOfAPercentToAThousandRoundTripThroughTheRecordAndOthersAreHeldThere) {
  const std::vector<uint8_t> record = testkit::parse_script_line(scale_selection_handler, " xfactor 0.0999 yfactor 1000");
  ASSERT_EQ(record.size(), 16u);
  EXPECT_EQ(testkit::print_script_record(scale_selection_handler, record),
            "scale_selection xfactor    0.10 yfactor 1000.00\n");
  // Beyond the limits a factor is held at the nearest one, as every real argument of a script is.
  EXPECT_EQ(testkit::parse_script_line(scale_selection_handler, " xfactor 0.0998 yfactor 1000.5"), record);
  // A word in place of a number, the factors in the other order and trailing text each refuse the
  // whole line, unlike a number out of range, which is only clamped.
  EXPECT_TRUE(testkit::parse_script_line(scale_selection_handler, " xfactor much yfactor 100").empty());
  EXPECT_TRUE(testkit::parse_script_line(scale_selection_handler, " yfactor 100 xfactor 100").empty());
  EXPECT_TRUE(testkit::parse_script_line(scale_selection_handler, " xfactor 100 yfactor 100 extra").empty());
}

}  // namespace

namespace {

// A layer's mask hides its blue right half; after a scale, by the script command or by the
// layer's own scale about the document origin, the hidden part still begins where the blue does.
TEST_F(SelectionScaling, AScaledLayersMaskLinesUpWithItsPixels) {
  // Returns the leftmost column of s for which the test holds, or -1 if none does.
  const auto first_column = [](const cruiser* s, const std::function<bool(int)>& is) {
    for (int h = s->bounds.left; h < s->bounds.right; ++h)
      if (is(h)) return h;
    return -1;
  };
  // The uneven factors put edges between pixels: at 0.75 about the origin, the top and bottom at
  // 30 and 50 land on 22.5 and 37.5. There, pixels and mask could easily round apart.
  for (double factor : {2.0, 1.5, 1.3, 0.75, 0.5}) {
    for (bool by_script : {true, false}) {
      SCOPED_TRACE(testing::Message() << "factor " << factor << (by_script ? " by the script command" : " about the origin"));
      layer* l = halves(ShortRect{30, 40, 50, 80});
      ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
      const ShortRect r = mask_bounds_in_canvas(*l->layer_mask);
      // One mask row as wide as the whole mask: 255 shows and 0 hides. Canvas columns 60 to 79,
      // the blue half, are made 0 after shifting by the mask's left edge.
      std::vector<uint8_t> row(static_cast<size_t>(r.right - r.left), 255);
      std::fill(row.begin() + (60 - r.left), row.begin() + (80 - r.left), 0);
      for (int v = 30; v < 50; ++v)
        l->layer_mask->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(v - r.top), 0,
                                                                 static_cast<int16_t>(row.size()), row.data());
      c->current_layer = l;
      cruiser* s = l;
      if (by_script) {
        // The script wants percent, so 0.75 becomes 75; rounding keeps a product such as 1.3 * 100
        // from being cut to a lower whole number.
        ASSERT_TRUE(play(" xfactor " + std::to_string(std::lround(factor * 100)) + " yfactor " +
                         std::to_string(std::lround(factor * 100))));
        // Layers from earlier rounds stay on the canvas, so first_layer() would find an old one.
        // The command leaves its new copy as the current layer, while scale_layer_item below works
        // on l itself.
        s = c->current_layer;
        ASSERT_NE(s, l);
      } else {
        ASSERT_TRUE(scale_layer_item(l, factor, 0));
      }
      ASSERT_NE(s->layer_mask, nullptr);
      const ShortRect m = mask_bounds_in_canvas(*s->layer_mask);
      const int v = centre_v(s);
      // Resampling blends the seam, so both scans use the halfway value. A seam pixel that is 60
      // percent blue has blue 153 and mask 102, and so counts as both blue and hidden.
      const int blue = first_column(s, [&](int h) { return (at(s, h, v) & 0xFF) >= 0x80; });
      const int hidden = first_column(s, [&](int h) {
        uint8_t value = 255;
        s->layer_mask->mask_plane.database()->pb_get_mask_packed(static_cast<int16_t>(v - m.top),
                                                                 static_cast<int16_t>(h - m.left), 1, &value, false);
        return value < 0x80;
      });
      // Without this, two failed scans would both give -1 and pass as equal. It also demands that
      // some red is left before the seam.
      ASSERT_GT(blue, s->bounds.left);
      EXPECT_EQ(hidden, blue);
      s->selected = 0;  // the next layer is scaled alone
    }
  }
}

}  // namespace
