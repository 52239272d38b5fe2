// Shapes in the composites drawn outside the window: the flattened rows, the rows, columns and
// samples below an item take a shape's fill and stroke from its cached renders, which follow the
// shape when it changes; a vector export leaves out the shapes not marked for rasterising.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composite_methods.h"
#include "document/compositing/compositor.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_combine.h"
#include "document/layers/layer_rendering.h"
#include "document/tree/LayerMask.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"
#include "text/text_layer_records.h"
#include "text/text_record.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_render_cache.h"
#include "shapes/shape_rendering.h"
#include "tbx_rect.h"
#include "undo_fixture.h"
#include "windows/view/FixedAffine.h"

namespace {

using undotest::UndoFixture;

constexpr uint32_t kRed = 0x00FF0000, kBlue = 0x000000FF, kPaper = 0x00FFFFFF;

class ShapeComposites : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    c = make_canvas(60, 40, 5);
    current_canvas = c;
    std::vector<uint32_t> paper(60, kPaper);
    for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 60, paper.data());
    s = add_shape_to_canvas(c, rectangle_points(ShortRect{4, 4, 16, 30}), false);
    ASSERT_NE(s, nullptr);
    s->flags = SHAPE_FILL;
    s->fill_colour = kRed;
    set_shape_fill_opacity(*s, 0xFFFF);
    update_object_bounds(s);
  }
  uint32_t composited(int16_t x, int16_t y, uint8_t vector_export = 0) {
    std::vector<uint32_t> row(60);
    get_composited_row(c, y, 0, 60, row.data(), vector_export, 0, 0);
    return row[static_cast<size_t>(x)] & 0x00FFFFFF;
  }
  uint32_t below(const cruiser* stop, int16_t x, int16_t y) {
    std::vector<uint32_t> row(60);
    composite_row_below(c, stop, y, 0, 60, row.data());
    return row[static_cast<size_t>(x)] & 0x00FFFFFF;
  }
  canvas* c = nullptr;
  shape* s = nullptr;
};

TEST_F(ShapeComposites, AShapeShowsInTheFlattenedRowsAndFollowsItsChanges) {
  EXPECT_EQ(composited(15, 10), kRed);
  EXPECT_EQ(composited(40, 10), kPaper);
  ASSERT_NE(s->cached_fill_render, nullptr);
  const layer* first = s->cached_fill_render;
  EXPECT_EQ(composited(20, 12), kRed);
  EXPECT_EQ(s->cached_fill_render, first);  // kept while the shape stays as it is
  s->fill_colour = kBlue;
  EXPECT_EQ(composited(15, 10), kBlue);
  ASSERT_TRUE(set_shape_points(s, rectangle_points(ShortRect{4, 34, 16, 50}), false));
  update_object_bounds(s);
  EXPECT_EQ(composited(15, 10), kPaper);
  EXPECT_EQ(composited(40, 10), kBlue);
  // Hidden, it is not drawn.
  s->flags |= kItemHidden;
  EXPECT_EQ(composited(40, 10), kPaper);
}

// The window draws a shape straight into its band, the composited rows from its rendered layer:
// for a method other than normal both show the same pixels, the pass opacity taken once and a
// dissolve scattered by the document position.
TEST_F(ShapeComposites, AShapeOfAnotherMethodShowsInTheWindowAsInTheFlattenedRows) {
  constexpr int kPixels = 12 * 26;
  const struct Case {
    int16_t method;
    int fewest, most;  // pixels the fill changes
  } cases[] = {{kCompositeDissolve, kPixels / 4, kPixels * 3 / 4}, {kCompositeMultiply, kPixels, kPixels}};
  for (const Case& at : cases) {
    SCOPED_TRACE(at.method);
    set_fill_composite(*s, at.method);
    set_shape_fill_opacity(*s, 0x8000);
    s->fill_colour = 0x00C04080;
    // A band of the window from document row 2 down, mapped as the compositor maps it at full size.
    constexpr int16_t kBandTop = 2, kRows = 20;
    std::vector<uint32_t> band(size_t{60} * kRows);
    for (int16_t y = 0; y < kRows; ++y)
      c->plane_database(plane_colour)->pb_get(static_cast<int16_t>(kBandTop + y), 0, 60, band.data() + y * 60);
    FixedAffine to_band;
    to_band.ty = -kBandTop * 0x10000;
    render_shape_with_affine(s, to_band, kFillPass, band.data(), kRows, 60);
    int changed = 0;
    std::vector<uint32_t> row(60);
    for (int16_t y = kBandTop; y < kBandTop + kRows; ++y) {
      get_composited_row(c, y, 0, 60, row.data(), 0, 0, 0);
      for (int16_t x = 0; x < 60; ++x) {
        const uint32_t shown = band[static_cast<size_t>(y - kBandTop) * 60 + x] & 0x00FFFFFF;
        ASSERT_EQ(shown, row[static_cast<size_t>(x)] & 0x00FFFFFF) << x << ", " << y;
        changed += shown != kPaper;
      }
    }
    EXPECT_GE(changed, at.fewest);
    EXPECT_LE(changed, at.most);
  }
}

TEST_F(ShapeComposites, WhatLiesBelowAnItemTakesTheShapesUnderItOnly) {
  layer* top = add_layer(c, 10, 10, 40, 20);
  EXPECT_EQ(below(top, 15, 10), kRed);
  EXPECT_EQ(below(s, 15, 10), kPaper);  // the stop item and what lies above it are left out
  std::vector<uint32_t> column(40);
  composite_column_below(c, top, 0, 15, 40, column.data());
  EXPECT_EQ(column[10] & 0x00FFFFFF, kRed);
  EXPECT_EQ(column[30] & 0x00FFFFFF, kPaper);
  uint32_t upper[2] = {}, lower[2] = {};
  uint16_t fh = 0, fv = 0;
  sample_composite_below(c, top, 15 * 65536 + 0x8000, 10 * 65536 + 0x8000, upper, lower, &fh, &fv);
  EXPECT_EQ(upper[0] & 0x00FFFFFF, kRed);
}

TEST_F(ShapeComposites, AVectorExportRastersOnlyTheMarkedShapes) {
  EXPECT_EQ(composited(15, 10, 1), kPaper);
  s->flags |= kItemRasterise;
  EXPECT_EQ(composited(15, 10, 1), kRed);
  // A one-point shape has nothing to render.
  release_shape_renders(s);
  EXPECT_EQ(s->cached_fill_render, nullptr);
  ASSERT_TRUE(set_shape_points(s, {corner_point(10 * 65536, 10 * 65536)}, false));
  EXPECT_FALSE(rebuild_shape_renders(s));
}

// Text is drawn into the flattened rows and the columns of what lies below an item, and left out
// of what lies below itself.
TEST_F(ShapeComposites, TextShowsInTheFlattenedRowsAndInWhatLiesBelowTheItemsAboveIt) {
  canvas* wide = make_canvas(300, 200, 2);
  current_canvas = wide;
  text_cruiser* t = create_text_layer(100 * 65536, 100 * 65536, wide, nullptr);
  ASSERT_NE(t, nullptr);
  for (char ch : std::string("HH")) t->text_record->insert_character(static_cast<uint8_t>(ch), false);
  t->text_record->set_color(kBlue);
  wide->append_child(t);
  const ShortRect area = t->bounds;
  ASSERT_FALSE(tbx_empty_rect(area));
  layer* top = add_layer(wide, 10, 10, 0, 0);
  auto blue_in = [&](auto fill) {
    int blue = 0;
    std::vector<uint32_t> row(300);
    for (int16_t y = area.top; y < area.bottom; ++y) {
      fill(y, row.data());
      for (int16_t x = area.left; x < area.right; ++x)
        if ((row[static_cast<size_t>(x)] & 0x00FFFFFF) == kBlue) ++blue;
    }
    return blue;
  };
  EXPECT_GT(blue_in([&](int16_t y, uint32_t* row) { get_composited_row(wide, y, 0, 300, row, 0, 0, 0); }), 0);
  EXPECT_GT(blue_in([&](int16_t y, uint32_t* row) { composite_row_below(wide, top, y, 0, 300, row); }), 0);
  EXPECT_EQ(blue_in([&](int16_t y, uint32_t* row) { composite_row_below(wide, t, y, 0, 300, row); }), 0);
  EXPECT_EQ(blue_in([&](int16_t y, uint32_t* row) { get_composited_row(wide, y, 0, 300, row, 1, 0, 0); }), 0);
  int blue_in_columns = 0;
  std::vector<uint32_t> column(200);
  for (int16_t x = area.left; x < area.right; ++x) {
    composite_column_below(wide, top, 0, x, 200, column.data());
    for (int16_t y = area.top; y < area.bottom; ++y)
      if ((column[static_cast<size_t>(y)] & 0x00FFFFFF) == kBlue) ++blue_in_columns;
  }
  EXPECT_GT(blue_in_columns, 0);
  current_canvas = c;
}

// Text drawn over an image layer keeps the top bytes of what lies below it: over a canvas without
// a selection the flattened rows stay unselected (opaque to the writers that keep transparency)
// under the glyphs as everywhere else.
TEST_F(ShapeComposites, TextOverAnImageLayerLeavesTheTopBytesOfWhatLiesBelow) {
  canvas* wide = make_canvas(300, 200, 2);
  current_canvas = wide;
  std::vector<uint32_t> paper(300, 0xFF000000u | kPaper);
  for (int16_t y = 0; y < 200; ++y) wide->plane_database(plane_colour)->pb_put(y, 0, 300, paper.data());
  // A clear image layer over the whole canvas, so that every row combines one.
  add_layer(wide, 300, 200, 0, 0);
  text_cruiser* t = create_text_layer(40 * 65536, 120 * 65536, wide, nullptr);
  ASSERT_NE(t, nullptr);
  // Large enough for the stems to cover whole pixels.
  t->text_record->set_point_size(60);
  for (char ch : std::string("HH")) t->text_record->insert_character(static_cast<uint8_t>(ch), false);
  t->text_record->set_color(kBlue);
  wide->append_child(t);
  const ShortRect area = t->bounds;
  ASSERT_FALSE(tbx_empty_rect(area));
  for (const uint8_t keep_transparency : {0, 1}) {
    SCOPED_TRACE(keep_transparency ? "keeping transparency" : "plain");
    int blue = 0, changed_top = 0;
    std::vector<uint32_t> row(300);
    for (int16_t y = area.top; y < area.bottom; ++y) {
      get_composited_row(wide, y, 0, 300, row.data(), 0, keep_transparency, 0);
      for (int16_t x = area.left; x < area.right; ++x) {
        const uint32_t v = row[static_cast<size_t>(x)];
        if ((v & 0x00FFFFFF) == kBlue) ++blue;
        if ((v >> 24) != 0xFF) ++changed_top;
      }
    }
    EXPECT_GT(blue, 0);
    EXPECT_EQ(changed_top, 0);
  }
  current_canvas = c;
}

// A layer mask of the item over the whole canvas that hides what lies left of split and shows the
// rest.
LayerMask* mask_hiding_left_of(const canvas& c, const cruiser& item, int16_t split) {
  auto* m = new LayerMask;
  IPictureDatabase* db =
      IRIP::CreatePictureDatabase(static_cast<int16_t>((c.width + 3) / 4), c.height, 0, tdt_pixel32, 0.0, 0.0);
  m->mask_plane.adopt(db, nullptr);
  std::vector<uint8_t> row(static_cast<size_t>(c.width));
  for (int16_t x = 0; x < c.width; ++x) row[static_cast<size_t>(x)] = x < split ? 0 : 255;
  for (int16_t y = 0; y < c.height; ++y) db->pb_put_mask_packed(y, 0, c.width, row.data());
  m->bounds = c.bounds;
  rest_layer_mask_on(m, item.bounds);
  m->enabled = 1;
  return m;
}

// A shape or a text whose layer mask is in use shows in the window as it renders into a layer
// with its mask (as dropping or flattening it leaves it): nothing where the mask hides it.
TEST_F(ShapeComposites, AMaskedShapeOrTextShowsInTheWindowAsItsRenderWithTheMask) {
  constexpr int16_t kWide = 300, kHigh = 200;
  canvas* wide = make_canvas(kWide, kHigh, 2);
  current_canvas = wide;
  std::vector<uint32_t> paper(kWide, kPaper);
  for (int16_t y = 0; y < kHigh; ++y) wide->plane_database(plane_colour)->pb_put(y, 0, kWide, paper.data());
  wide->view.viewCentre = wide->view.docCentre;  // window pixel (x, y) shows document pixel (x, y)
  wide->build_view();
  shape* square = add_shape_to_canvas(wide, rectangle_points(ShortRect{20, 20, 80, 140}), false);
  ASSERT_NE(square, nullptr);
  square->flags = SHAPE_FILL;
  square->fill_colour = kRed;
  set_shape_fill_opacity(*square, 0xFFFF);
  update_object_bounds(square);
  text_cruiser* t = create_text_layer(40 * 65536, 150 * 65536, wide, nullptr);
  ASSERT_NE(t, nullptr);
  t->text_record->set_point_size(48);
  for (char ch : std::string("HH")) t->text_record->insert_character(static_cast<uint8_t>(ch), false);
  t->text_record->set_color(kBlue);
  wide->append_child(t);
  for (cruiser* item : {static_cast<cruiser*>(square), static_cast<cruiser*>(t)}) {
    SCOPED_TRACE(item->kind == kind_shape ? "shape" : "text");
    const ShortRect b = item->bounds;
    ASSERT_FALSE(tbx_empty_rect(b));
    const auto split = static_cast<int16_t>((b.left + b.right) / 2);
    item->layer_mask = mask_hiding_left_of(*wide, *item, split);
    layer* render = add_layer(wide, kWide, kHigh, 0, 0);
    list_unlink(render->link);
    render_item_into_layer(item, render, true, false);
    const ShortRect band{b.top, 0, b.bottom, kWide};
    std::vector<uint32_t> window(static_cast<size_t>(b.bottom - b.top) * kWide);
    composite_band(wide, window.data(), band, wide->view.viewTransform, false, nullptr, wide);
    int differing = 0, hidden_drawn = 0, shown_drawn = 0;
    std::vector<uint32_t> rendered(kWide);
    for (int16_t y = b.top; y < b.bottom; ++y) {
      render->plane_database(plane_colour)->pb_get(y, 0, kWide, rendered.data());
      std::vector<uint32_t> want = paper;
      combine_layer_row(rendered.data(), want.data(), kWide, 1, 0, 0xFFFF, false, false);
      for (int16_t x = b.left; x < b.right; ++x) {
        const uint32_t shown = window[static_cast<size_t>(y - b.top) * kWide + x];
        for (int shift : {0, 8, 16})
          differing += std::abs(static_cast<int>(shown >> shift & 0xFF) -
                                static_cast<int>(want[static_cast<size_t>(x)] >> shift & 0xFF)) > 3;
        ((x < split) ? hidden_drawn : shown_drawn) += (shown & 0x00FFFFFF) != kPaper;
      }
    }
    EXPECT_EQ(hidden_drawn, 0);
    EXPECT_GT(shown_drawn, 0);
    EXPECT_EQ(differing, 0);
    release_cruiser(render);
    item->flags |= kItemHidden;  // out of the next item's way
  }
  current_canvas = c;
}

// Through its raster copy a masked shape shows with the method the Layers palette gives it, its
// fill's (its stroke's when it has no fill): with a mask that hides nothing it looks as it does
// without one.
TEST_F(ShapeComposites, AMaskedShapeKeepsTheMethodTheLayersPaletteGivesIt) {
  constexpr int16_t kWide = 120, kHigh = 80;
  canvas* grey = make_canvas(kWide, kHigh, 3);
  current_canvas = grey;
  std::vector<uint32_t> ground(kWide, 0x0080A0C0);
  for (int16_t y = 0; y < kHigh; ++y) grey->plane_database(plane_colour)->pb_put(y, 0, kWide, ground.data());
  grey->view.viewCentre = grey->view.docCentre;
  grey->build_view();
  shape* sq = add_shape_to_canvas(grey, rectangle_points(ShortRect{10, 10, 60, 100}), false);
  ASSERT_NE(sq, nullptr);
  sq->fill_colour = 0x00C04020;
  sq->stroke_colour = 0x002060E0;
  sq->stroke_width = 8 * 0x10000;
  set_shape_fill_opacity(*sq, 0xFFFF);
  set_shape_stroke_opacity(*sq, 0xFFFF);
  const struct Case {
    const char* name;
    uint32_t paint;
    int16_t fill_method, stroke_method;
  } cases[] = {{"filled", SHAPE_FILL, kCompositeMultiply, kCompositeNormal},
               {"stroked only", SHAPE_STROKE, kCompositeNormal, kCompositeScreen}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    sq->flags = k.paint;
    set_fill_composite(*sq, k.fill_method);
    set_stroke_composite(*sq, k.stroke_method);
    update_object_bounds(sq);
    const ShortRect b = sq->bounds;
    const ShortRect band{0, 0, kHigh, kWide};
    auto window = [&] {
      std::vector<uint32_t> out(static_cast<size_t>(kHigh) * kWide);
      composite_band(grey, out.data(), band, grey->view.viewTransform, false, nullptr, grey);
      return out;
    };
    const std::vector<uint32_t> plain = window();
    sq->layer_mask = mask_hiding_left_of(*grey, *sq, 0);
    const std::vector<uint32_t> masked = window();
    ASSERT_NE(sq->linked_raster, nullptr);
    // Inside the edges, where the copy's pixels are whole.
    int differing = 0;
    for (int16_t y = static_cast<int16_t>(b.top + 2); y < b.bottom - 2; ++y)
      for (int16_t x = static_cast<int16_t>(b.left + 2); x < b.right - 2; ++x) {
        const size_t at = static_cast<size_t>(y) * kWide + x;
        for (int shift : {0, 8, 16})
          differing += std::abs(static_cast<int>(masked[at] >> shift & 0xFF) -
                                static_cast<int>(plain[at] >> shift & 0xFF)) > 2;
      }
    EXPECT_EQ(differing, 0);
    free_layer_mask(sq);
    sq->drop_linked_item();
  }
  current_canvas = c;
}

// The copy a masked shape shows through is made again once the shape is marked changed, and only
// then.
TEST_F(ShapeComposites, AMaskedShapesCopyFollowsTheShapeOnceItIsMarkedChanged) {
  c->view.viewCentre = c->view.docCentre;
  c->build_view();
  s->layer_mask = mask_hiding_left_of(*c, *s, 0);
  auto shown_at = [&](int16_t x, int16_t y) {
    std::vector<uint32_t> out(size_t{60} * 40);
    composite_band(c, out.data(), ShortRect{0, 0, 40, 60}, c->view.viewTransform, false, nullptr, c);
    return out[static_cast<size_t>(y) * 60 + x] & 0x00FFFFFF;
  };
  EXPECT_NEAR(static_cast<int>(shown_at(15, 10) >> 16), 0xFF, 1);
  const layer* first = s->linked_raster;
  ASSERT_NE(first, nullptr);
  shown_at(15, 10);
  EXPECT_EQ(s->linked_raster, first);  // kept while the shape stays as it is
  s->fill_colour = kBlue;
  s->mark_changed(1);
  EXPECT_NEAR(static_cast<int>(shown_at(15, 10) & 0xFF), 0xFF, 1);
  EXPECT_LE(shown_at(15, 10) >> 16, 1u);
  free_layer_mask(s);
  s->drop_linked_item();
}

}  // namespace
