// The pictures made of a document outside its window (the thumbnails of the palettes and of the
// saved files, the script's canvas pixmap, the rows an effect preview pans over) show what the
// document shows: a layer under its mask, a shape and a text, over a hidden canvas too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composite_methods.h"
#include "document/compositing/document_thumbnail.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/LayerMask.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "files/canvas_pixmap.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

constexpr int16_t kWidth = 300, kHeight = 200;
constexpr uint32_t kGrey = 0x00808080, kRed = 0x00FF0000, kBlue = 0x000000FF, kGreen = 0x0000FF00;
// The layer covers rows 0 to 20 and columns 0 to 60; its mask shows its left half only.
constexpr int16_t kLayerRows = 20, kLayerColumns = 60, kMaskSplit = 30;

class DocumentPictures : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    c = make_canvas(kWidth, kHeight, 3);
    current_canvas = c;
    std::vector<uint32_t> row(kWidth, kGrey);
    for (int16_t y = 0; y < kHeight; ++y) c->plane_database(plane_colour)->pb_put(y, 0, kWidth, row.data());
    masked = add_layer(c, kLayerColumns, kLayerRows, 0, 0);
    masked->attributes.mask_enabled = 1;  // its top bytes are its transparency
    std::vector<uint32_t> red(kLayerColumns, kRed);
    for (int16_t y = 0; y < kLayerRows; ++y) masked->plane_database(plane_colour)->pb_put(y, 0, kLayerColumns, red.data());
    mask = new LayerMask;
    ASSERT_TRUE(mask->mask_plane.adopt(
        IRIP::CreatePictureDatabase((kLayerColumns + 3) / 4, kLayerRows, 0, tdt_pixel32, 0.0, 0.0), nullptr));
    std::vector<uint8_t> bytes(kLayerColumns);
    for (int16_t x = 0; x < kLayerColumns; ++x) bytes[static_cast<size_t>(x)] = x < kMaskSplit ? 255 : 0;
    for (int16_t y = 0; y < kLayerRows; ++y) mask->mask_plane.database()->pb_put_mask_packed(y, 0, kLayerColumns, bytes.data());
    mask->bounds = ShortRect{0, 0, kLayerRows, kLayerColumns};
    mask->enabled = 1;
    masked->layer_mask = mask;
    s = add_shape_to_canvas(c, rectangle_points(ShortRect{30, 10, 40, 60}), false);
    ASSERT_NE(s, nullptr);
    s->flags = SHAPE_FILL;
    s->fill_colour = kBlue;
    set_shape_fill_opacity(*s, 0xFFFF);
    update_object_bounds(s);
    t = create_text_layer(100 * 65536, 120 * 65536, c, nullptr);
    ASSERT_NE(t, nullptr);
    t->text_record->set_point_size(40);
    for (char ch : std::string("HH")) t->text_record->insert_character(static_cast<uint8_t>(ch), false);
    t->text_record->set_color(kGreen);
    c->append_child(t);
  }
  void TearDown() override {
    masked->layer_mask = nullptr;
    mask->mask_plane.release();
    delete mask;
    UndoFixture::TearDown();
  }
  // The document's colours as the composited rows give them, row after row.
  std::vector<uint32_t> composite() {
    std::vector<uint32_t> out(static_cast<size_t>(kWidth) * kHeight);
    for (int16_t y = 0; y < kHeight; ++y) get_composited_row(c, y, 0, kWidth, out.data() + y * kWidth, 0, 0, 0);
    return colours(out);
  }
  static std::vector<uint32_t> colours(std::vector<uint32_t> pixels) {
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return pixels;
  }
  static uint32_t at(const std::vector<uint32_t>& pixels, int16_t x, int16_t y) {
    return pixels[static_cast<size_t>(y) * kWidth + x];
  }
  canvas* c = nullptr;
  layer* masked = nullptr;
  LayerMask* mask = nullptr;
  shape* s = nullptr;
  text_cruiser* t = nullptr;
};

struct Reader {
  const char* name;
  void (*read)(canvas* c, std::vector<uint32_t>& out);
};

const Reader kReaders[] = {
    {"the document thumbnail",
     [](canvas* c, std::vector<uint32_t>& out) {
       CDocumentThumbnail thumbnail(c);
       for (int16_t y = 0; y < kHeight; ++y) thumbnail.ReadRow(y, 0, kWidth, out.data() + y * kWidth);
     }},
    {"the canvas pixmap",
     [](canvas* c, std::vector<uint32_t>& out) {
       draw_canvas_into_pixmap(c, ShortRect{0, 0, kHeight, kWidth}, out.data(), kWidth, 0x10000);
     }},
    {"the composite rows of the effect preview",
     [](canvas* c, std::vector<uint32_t>& out) {
       reset_layer_pick_cache();
       for (int16_t y = 0; y < kHeight; ++y) read_composite_row(c, y, 0, kWidth, out.data() + y * kWidth);
     }},
};

TEST_F(DocumentPictures, EveryPictureShowsTheMaskedLayerTheShapeAndTheText) {
  const std::vector<uint32_t> shown = composite();
  // What the document shows: the layer where its mask lets it, the shape and the text.
  EXPECT_GE(at(shown, 10, 10) >> 16, 0xF0u);
  EXPECT_LE(at(shown, 10, 10) & 0xFFFF, 0x0101u);
  EXPECT_EQ(at(shown, 45, 10), kGrey);
  EXPECT_EQ(at(shown, 30, 35), kBlue);
  int green = 0;
  for (uint32_t p : shown) green += p == kGreen;
  EXPECT_GT(green, 0);
  for (const uint8_t hidden : {0, 1}) {
    c->flags = hidden ? (c->flags | kItemHidden) : (c->flags & ~kItemHidden);
    const std::vector<uint32_t> document = composite();
    for (const Reader& reader : kReaders) {
      SCOPED_TRACE(std::string(reader.name) + (hidden ? " over a hidden canvas" : ""));
      std::vector<uint32_t> out(static_cast<size_t>(kWidth) * kHeight, 0x00123456);
      reader.read(c, out);
      out = colours(out);
      int differing = 0;
      for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != document[i] && differing++ < 5)
          ADD_FAILURE() << "at " << i % kWidth << ", " << i / kWidth << ": " << std::hex << out[i] << ", shown "
                        << document[i];
      EXPECT_EQ(differing, 0);
    }
  }
}

// Outside the canvas the preview's rows are white, as they always were.
TEST_F(DocumentPictures, TheCompositeRowsArePaperWhiteOutsideTheCanvas) {
  std::vector<uint32_t> row(20, 0);
  read_composite_row(c, 10, -5, 20, row.data());
  EXPECT_EQ(row[0], kOutsideCanvasFill);
  EXPECT_EQ(row[4], kOutsideCanvasFill);
  EXPECT_GE(row[5] >> 16 & 0xFF, 0xF0u);
  read_composite_row(c, kHeight, 0, 20, row.data());
  EXPECT_EQ(row[19], kOutsideCanvasFill);
  read_composite_row(nullptr, 0, 0, 20, row.data());
  EXPECT_EQ(row[7], kOutsideCanvasFill);
}

// A blurred text of a method other than normal lays its colour by its own method and opacity,
// whether it is the first item combined in a row or comes after a layer of another method: blue
// multiplied into mid grey darkens it and never lightens it.
TEST_F(DocumentPictures, ABlurredTextTakesItsOwnMethodWhateverWasCombinedBeforeIt) {
  masked->flags |= kItemHidden;
  s->flags |= kItemHidden;
  t->text_record->set_color(kBlue);
  t->text_record->set_composite_method(kCompositeMultiply);
  t->text_record->set_blur(0.1f);
  t->text_record->set_motion_direction(0.1f);
  ASSERT_GT(t->text_record->placement->soft_blur, 0.0f);
  const ShortRect area = t->bounds;
  ASSERT_LT(area.top, area.bottom);
  auto text_pixels = [&] {
    std::vector<uint32_t> out;
    std::vector<uint32_t> row(kWidth);
    for (int16_t y = area.top; y < area.bottom; ++y) {
      get_composited_row(c, y, 0, kWidth, row.data(), 0, 0, 0);
      out.insert(out.end(), row.begin() + area.left, row.begin() + area.right);
    }
    return colours(out);
  };
  const std::vector<uint32_t> first = text_pixels();
  int darkened = 0;
  for (uint32_t p : first) {
    ASSERT_LE(p & 0xFF, 0x80u);
    ASSERT_LE(p >> 8 & 0xFF, 0x80u);
    ASSERT_LE(p >> 16 & 0xFF, 0x80u);
    darkened += (p >> 16 & 0xFF) < 0x40;
  }
  EXPECT_GT(darkened, 0);
  // A layer of its own method and opacity combined earlier in the same rows, beside the text.
  mask->enabled = 0;
  masked->origin_v = area.top;
  masked->bounds = ShortRect{area.top, 0, static_cast<int16_t>(area.top + kLayerRows), kLayerColumns};
  ASSERT_LE(masked->bounds.right, area.left);
  masked->composite_method = kCompositeScreen;
  masked->attributes.opacity = 0x8000;
  masked->flags &= ~kItemHidden;
  EXPECT_EQ(text_pixels(), first);
}

}  // namespace
