#include <gtest/gtest.h>

#include <vector>

#include "direzazida.h"
#include "document/compositing/document_thumbnail.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "document_fixture.h"
#include "PicDB/picture_database.h"

using doctest::DocumentTest;
using doctest::log;

namespace {

struct FakeColour {
  int built = 0, released = 0, engine_selected = 0, rows = 0;
  bool refuse = false;
  uint32_t text_colours[2] = {0x00112233, 0x00445566};
};
FakeColour& fake() {
  static FakeColour f;
  return f;
}

// A transform that visibly changes every colour byte: it inverts them.
class ProfileTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    fake() = FakeColour{};
    DocumentHooks& h = document_hooks();
    h.build_colour_transform = [](CMDocument*, Win_CMProfile*, int32_t, int32_t) {
      ++fake().built;
      return fake().refuse ? nullptr : reinterpret_cast<Win_CMTransform*>(&fake());
    };
    h.transform_rows = [](Win_CMTransform*, uint32_t* px, int32_t row_bytes, int32_t rows) {
      fake().rows += rows;
      for (int32_t i = 0; i < row_bytes / 4 * rows; ++i) px[i] ^= 0x00FFFFFF;
      return true;
    };
    h.release_colour_transform = [](Win_CMTransform*) { ++fake().released; };
    h.select_engine_module = []() { ++fake().engine_selected; };
    h.text_record_colours = [](TextRecord*) { return fake().text_colours; };
    doc.is_canvas = 1;
    ASSERT_TRUE(doc.planes[plane_colour].adopt(make_db(500, 300, 0x80102030), &doc));
    std::vector<uint32_t> row(500, 0x00FF0000);
    doc.plane_database(plane_colour)->pb_put(250, 0, 500, row.data());
    lay = new layer;
    ASSERT_TRUE(lay->planes[plane_colour].adopt(make_db(50, 50, 0xFF000000), lay));
    lay->attributes.masking[0] = 1;  // a new layer's own transparency shows what lies below
    doc.append_child(lay);
    auto* grp = new cruiser_group;
    grp->kind = kind_group;
    doc.append_child(grp);
    sh = new shape;
    sh->fill_colour = 0x000000FF;
    sh->stroke_colour = 0x00FFFFFF;
    grp->append_child(sh);
    auto* text = new text_cruiser;
    text->text_record = reinterpret_cast<TextRecord*>(&fake());
    doc.append_child(text);
    document_hooks().delete_text_record = [](TextRecord*) {};
    current_canvas = &doc;
  }
  void TearDown() override {
    current_canvas = nullptr;
    release_cruiser(&doc);
    DocumentTest::TearDown();
  }
  uint32_t pixel(picture* p, int16_t row, int16_t column) {
    uint32_t v;
    p->plane_database(plane_colour)->pb_get(row, column, 1, &v);
    return v;
  }
  bool in_stack(const cruiser* item) const {
    for (const ListNode* n = doc.children.next; n != &doc.children; n = n->next)
      if (cruiser::from_link(n) == item) return true;
    return false;
  }
  canvas& doc = *new canvas;
  layer* lay = nullptr;
  shape* sh = nullptr;
};

TEST_F(ProfileTest, EveryItemAndTheCanvasPassThroughTheTransform) {
  ASSERT_TRUE(doc.planes[plane_wet_1].adopt(make_db(500, 300, 0), &doc));
  doc.wet_layer = new DirezazIda(&doc, 0, false);
  ASSERT_TRUE(doc.convert_to_profile(nullptr, 1, 0, false));
  EXPECT_EQ(pixel(&doc, 0, 0), 0x80EFDFCFu);      // untouched tile: its constant converted
  EXPECT_EQ(pixel(&doc, 250, 499), 0x0000FFFFu);  // written row, last tile column
  EXPECT_EQ(pixel(lay, 49, 49), 0xFFFFFFFFu);
  EXPECT_EQ(sh->fill_colour, 0x00FFFF00u);
  EXPECT_EQ(sh->stroke_colour, 0x00000000u);
  EXPECT_EQ(fake().text_colours[0], 0x00EEDDCCu);
  EXPECT_EQ(fake().text_colours[1], 0x00BBAA99u);
  EXPECT_EQ(doc.wet_layer, nullptr);  // the canvas's wet paint was dried in, without asking
  EXPECT_TRUE(in_stack(lay));         // not dropped
  EXPECT_EQ(fake().released, 1);
  EXPECT_EQ(fake().engine_selected, 1);
  EXPECT_EQ(doc.document_changed.changed, 1);
  EXPECT_EQ(current_colour_transform, nullptr);
  // 6 canvas tiles and 1 layer tile of 240 rows, plus two 1-row pairs of colours.
  EXPECT_EQ(fake().rows, 7 * 240 + 2);
}

TEST_F(ProfileTest, FloatingSelectionsAreDroppedOnlyWhenAsked) {
  doc.height = 300, doc.width = 500;
  doc.bounds = ShortRect{0, 0, 300, 500};
  lay->bounds = ShortRect{0, 0, 50, 50};
  const uint32_t opaque = 0x00ABCDEF;
  lay->plane_database(plane_colour)->pb_put(10, 10, 1, &opaque);
  ASSERT_TRUE(doc.convert_to_profile(nullptr, 1, 0, true));
  // The layer went into the canvas first, so its pixel was converted there with the canvas's.
  EXPECT_FALSE(in_stack(lay));
  EXPECT_EQ(pixel(&doc, 10, 10), 0x80543210u);  // the canvas keeps its mask byte
  EXPECT_EQ(pixel(&doc, 11, 10), 0x80EFDFCFu);  // where the layer was empty the canvas stays
  // A shape and a text have no pixels to drop here: they keep their place, converted.
  int left = 0;
  for (const ListNode* n = doc.children.next; n != &doc.children; n = n->next) ++left;
  EXPECT_EQ(left, 2);  // the group with the shape, and the text
  EXPECT_EQ(sh->fill_colour, 0x00FFFF00u);
}

TEST_F(ProfileTest, ATransformThatCannotBeBuiltChangesNothing) {
  fake().refuse = true;
  EXPECT_FALSE(doc.convert_to_profile(nullptr, 1, 0, true));
  EXPECT_EQ(pixel(&doc, 0, 0), 0x80102030u);
  EXPECT_EQ(sh->fill_colour, 0x000000FFu);
  EXPECT_TRUE(in_stack(lay));  // not dropped
  EXPECT_EQ(doc.document_changed.changed, 0);
  EXPECT_EQ(fake().released, 0);
}

}  // namespace

namespace {

// The thumbnail is the document's composite at the size asked, converted on its own pixels.
class ThumbnailTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    doc.width = 500;
    doc.height = 300;
    doc.bounds = ShortRect{0, 0, 300, 500};
  }
  void TearDown() override {
    document_thumbnail_services() = DocumentThumbnailServices{};
    ProfileTest::TearDown();
  }
};

TEST_F(ThumbnailTest, EmbeddedProfileConvertsTheThumbnailToTheWorkingSpace) {
  DocumentThumbnailServices& s = document_thumbnail_services();
  EXPECT_EQ(CDocumentThumbnail(nullptr).render(64), nullptr);  // nothing to render
  EXPECT_EQ(CDocumentThumbnail(&doc).render(0), nullptr);
  // Without an embedded profile the thumbnail keeps the document's colours.
  canvas* thumb = CDocumentThumbnail(&doc).render(500);
  ASSERT_NE(thumb, nullptr);
  EXPECT_NE(thumb, &doc);
  EXPECT_EQ(thumb->width, 500);
  EXPECT_EQ(thumb->height, 300);
  EXPECT_EQ(fake().built, 0);
  EXPECT_EQ(pixel(thumb, 0, 0), 0x80102030u);  // the transparent layer leaves the canvas showing
  EXPECT_EQ(pixel(thumb, 250, 499), 0x00FF0000u);
  release_cruiser(thumb);
  s.embedded_profile = [](CMDocument*) { return reinterpret_cast<Win_CMProfile*>(&fake()); };
  s.working_profile = [] { return reinterpret_cast<Win_CMProfile*>(&fake()); };
  doc.document_changed.changed = 0;
  thumb = CDocumentThumbnail(&doc).render(500);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(fake().built, 1);
  EXPECT_EQ(fake().released, 1);
  EXPECT_EQ(pixel(thumb, 0, 0), 0x80EFDFCFu);
  EXPECT_EQ(thumb->document_changed.changed, 1);
  // The document itself keeps its colours.
  EXPECT_EQ(pixel(&doc, 0, 0), 0x80102030u);
  EXPECT_EQ(pixel(lay, 49, 49), 0xFF000000u);
  EXPECT_EQ(doc.document_changed.changed, 0);
  release_cruiser(thumb);
  // A transform that cannot be built leaves the thumbnail as rendered.
  fake().refuse = true;
  thumb = CDocumentThumbnail(&doc).render(500);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(pixel(thumb, 0, 0), 0x80102030u);
  release_cruiser(thumb);
}

TEST_F(ThumbnailTest, TheLargerSideFitsTheSizeAndRowsAreSampledAlongTheWay) {
  canvas* thumb = CDocumentThumbnail(&doc).render(100);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->width, 100);
  EXPECT_EQ(thumb->height, 60);
  EXPECT_EQ(pixel(thumb, 50, 99), 0x00FF0000u);  // source row 250 at a step of 5
  EXPECT_EQ(pixel(thumb, 49, 0), 0x80102030u);
  release_cruiser(thumb);
}

}  // namespace
