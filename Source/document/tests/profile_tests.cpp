#include <gtest/gtest.h>

#include <lcms2.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "color/cm_settings.h"
#include "color/CMDocument.h"
#include "color/CMSManager.h"
#include "color/Win_CMProfile.h"
#include "icm_places.h"
#include "direzazida.h"
#include "document/compositing/document_thumbnail.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_pool.h"
#include "document_fixture.h"
#include "exhausted_tiles.h"
#include "paint/brush_host.h"
#include "program_alerts.h"
#include "PicDB/picture_database.h"
#include "text/text_record.h"
#include "text/TextRecord.h"

using doctest::DocumentTest;
using doctest::log;

namespace {

std::vector<uint8_t> profile_bytes(cmsHPROFILE p) {
  cmsUInt32Number n = 0;
  cmsSaveProfileToMem(p, nullptr, &n);
  std::vector<uint8_t> bytes(n);
  cmsSaveProfileToMem(p, bytes.data(), &n);
  cmsCloseProfile(p);
  return bytes;
}

// The document's profile, and one with the same primaries but linear tone curves: converting
// into it darkens every channel that is neither 0 nor 255.
std::vector<uint8_t> srgb_bytes() { return profile_bytes(cmsCreate_sRGBProfile()); }
std::vector<uint8_t> linear_bytes() {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {linear, linear, linear};
  cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(linear);
  return profile_bytes(p);
}

// What the colour engine makes of one pixel from the document's profile to the target's (or
// back).
uint32_t converted(uint32_t pixel, bool back = false) {
  std::vector<uint8_t> from = srgb_bytes(), to = linear_bytes();
  if (back) from.swap(to);
  cmsHPROFILE a = cmsOpenProfileFromMem(from.data(), static_cast<cmsUInt32Number>(from.size()));
  cmsHPROFILE b = cmsOpenProfileFromMem(to.data(), static_cast<cmsUInt32Number>(to.size()));
  cmsHTRANSFORM t = cmsCreateTransform(a, TYPE_BGRA_8, b, TYPE_BGRA_8, 0, cmsFLAGS_COPY_ALPHA);
  uint32_t out = pixel;
  cmsDoTransform(t, &pixel, &out, 1);
  cmsDeleteTransform(t);
  cmsCloseProfile(a);
  cmsCloseProfile(b);
  return out;
}

class ProfileTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    doc.is_canvas = 1;
    ASSERT_TRUE(doc.planes[plane_colour].adopt(make_db(500, 300, 0x80102030), &doc));
    std::vector<uint32_t> row(500, 0x00FF0000);
    doc.plane_database(plane_colour)->pb_put(250, 0, 500, row.data());
    lay = new layer;
    ASSERT_TRUE(lay->planes[plane_colour].adopt(make_db(50, 50, 0xFF808080), lay));
    lay->attributes.mask_enabled = 1;  // a new layer's own transparency shows what lies below
    doc.append_child(lay);
    auto* grp = new cruiser_group;
    grp->kind = kind_group;
    doc.append_child(grp);
    sh = new shape;
    sh->fill_colour = 0x00406080;
    sh->stroke_colour = 0x00FFFFFF;
    grp->append_child(sh);
    text = new text_cruiser;
    text->text_record = new TextRecord();
    text->text_record->construct(text, &doc, nullptr);
    text->text_record->color = 0x00112233;
    text->text_record->shadow_color = 0x00445566;
    doc.append_child(text);
    current_canvas = &doc;
    const std::vector<uint8_t> own = srgb_bytes();
    ASSERT_TRUE(doc.colour_document->AssignProfileData(own.data(), static_cast<uint32_t>(own.size()))->is_open());
    target = Win_CMProfile::Create();
    const std::vector<uint8_t> linear = linear_bytes();
    ASSERT_TRUE(target->OpenFromMemory(linear.data(), static_cast<uint32_t>(linear.size())));
  }
  void TearDown() override {
    current_canvas = nullptr;
    release_cruiser(&doc);
    target->Release();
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
  text_cruiser* text = nullptr;
  ICMProfile* target = nullptr;
};

TEST_F(ProfileTest, EveryItemAndTheCanvasPassThroughTheTransform) {
  ASSERT_TRUE(doc.planes[plane_wet_1].adopt(make_db(500, 300, 0), &doc));
  doc.wet_layer = new DirezazIda(&doc, 0, false);
  SelectCMM(0);
  ASSERT_TRUE(doc.convert_to_profile(target, 0, 0, false));
  ASSERT_NE(converted(0x80102030), 0x80102030u);
  EXPECT_EQ(pixel(&doc, 0, 0), converted(0x80102030));      // untouched tile: its constant converted
  EXPECT_EQ(pixel(&doc, 299, 499), converted(0x80102030));  // last tile row and column
  EXPECT_EQ(pixel(&doc, 250, 499), converted(0x00FF0000));  // written row, last tile column
  EXPECT_EQ(pixel(lay, 49, 49), converted(0xFF808080));     // the mask byte goes through unchanged
  EXPECT_EQ(sh->fill_colour, converted(0x00406080));
  EXPECT_EQ(sh->stroke_colour, 0x00FFFFFFu);
  EXPECT_EQ(text->text_record->color, converted(0x00112233));
  EXPECT_EQ(text->text_record->shadow_color, converted(0x00445566));
  EXPECT_EQ(doc.wet_layer, nullptr);  // the canvas's wet paint was dried in, without asking
  EXPECT_TRUE(in_stack(lay));         // not dropped
  // The document now carries the target's profile; the engine of the settings is back.
  EXPECT_EQ(doc.colour_document->GetProfile()->description, target->description);
  EXPECT_EQ(plat::icm::selected_cmm(), selected_cm_engine());
  EXPECT_EQ(doc.document_changed.changed, 1);
  EXPECT_EQ(current_colour_transform, nullptr);
}

TEST_F(ProfileTest, FloatingSelectionsAreDroppedOnlyWhenAsked) {
  doc.height = 300, doc.width = 500;
  doc.bounds = ShortRect{0, 0, 300, 500};
  lay->bounds = ShortRect{0, 0, 50, 50};
  const uint32_t opaque = 0x00ABCDEF;
  lay->plane_database(plane_colour)->pb_put(10, 10, 1, &opaque);
  ASSERT_TRUE(doc.convert_to_profile(target, 0, 0, true));
  // The layer went into the canvas first, so its pixel was converted there with the canvas's.
  EXPECT_FALSE(in_stack(lay));
  EXPECT_EQ(pixel(&doc, 10, 10), converted(0x80ABCDEF));  // the canvas keeps its mask byte
  EXPECT_EQ(pixel(&doc, 11, 10), converted(0x80102030));  // where the layer was empty the canvas stays
  // The shape and the text are dropped as well (drawn into pixels when they show); only the group
  // that held the shape stays, empty, as a drop without undo leaves it.
  int left = 0;
  for (const ListNode* n = doc.children.next; n != &doc.children; n = n->next) ++left;
  EXPECT_EQ(left, 1);
}

// The undo records hold pixels of the old profile and layers the flattening may have dropped:
// once the colours are converted, undoing them would put old colours back or act on nothing. A
// conversion that fails leaves the history as it was.
TEST_F(ProfileTest, AConversionForgetsTheUndoHistoryItCannotGoBackThrough) {
  auto give_history = [&] {
    for (ListHead* list : {&doc.undo_records, &doc.redo_records}) {
      UndoRecord* r = allocate_undo_record();
      ASSERT_NE(r, nullptr);
      list_append(*list, r->link);
    }
  };
  give_history();
  ICMProfile* closed = Win_CMProfile::Create();
  EXPECT_FALSE(doc.convert_to_profile(closed, 0, 0, true));
  closed->Release();
  EXPECT_FALSE(list_head_empty(doc.undo_records));
  EXPECT_FALSE(list_head_empty(doc.redo_records));
  for (const bool flatten : {false, true}) {
    if (list_head_empty(doc.undo_records)) give_history();
    ASSERT_TRUE(doc.convert_to_profile(target, 0, 0, flatten));
    EXPECT_TRUE(list_head_empty(doc.undo_records)) << "flatten " << flatten;
    EXPECT_TRUE(list_head_empty(doc.redo_records)) << "flatten " << flatten;
  }
}

// Wet paint the tile engine cannot read back whole is not dried: converting the pixels around it
// would leave it in the old profile's colours, or lose it with the wet layer. The conversion
// stops with the memory message, and the picture, its wet paint and its history stay.
TEST_F(ProfileTest, WetPaintThatCannotBeDriedWholeStopsTheConversion) {
  init_brush_engine();
  doc.height = 300, doc.width = 500;
  doc.bounds = ShortRect{0, 0, 300, 500};
  ASSERT_TRUE(doc.planes[plane_wet_1].adopt(make_db(500, 300, 0), &doc));
  const std::vector<uint32_t> row(480, 0x80204060);
  for (int16_t y = 10; y < 20; ++y) doc.plane_database(plane_wet_1)->pb_put(y, 10, 480, row.data());
  doc.wet_layer = new DirezazIda(&doc, 0, false);
  doc.wet_layer->SetWetRect(&doc);
  UndoRecord* r = allocate_undo_record();
  ASSERT_NE(r, nullptr);
  list_append(doc.undo_records, r->link);
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(doc.plane_database(plane_wet_1)));
  EXPECT_FALSE(doc.convert_to_profile(target, 0, 0, true));
  exhausted.release();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  ASSERT_NE(doc.wet_layer, nullptr);
  EXPECT_EQ(doc.plane_database(plane_wet_1)->GetPixel(15, 400), 0x80204060u) << "still wet";
  EXPECT_EQ(pixel(&doc, 250, 499), 0x00FF0000u) << "not converted";
  EXPECT_EQ(sh->fill_colour, 0x00406080u);
  EXPECT_TRUE(in_stack(lay)) << "not dropped";
  EXPECT_FALSE(list_head_empty(doc.undo_records));
  EXPECT_NE(doc.colour_document->GetProfile()->description, target->description);
  EXPECT_EQ(current_colour_transform, nullptr);
}

TEST_F(ProfileTest, ATransformThatCannotBeBuiltChangesNothing) {
  ICMProfile* closed = Win_CMProfile::Create();
  EXPECT_FALSE(doc.convert_to_profile(closed, 0, 0, true));
  EXPECT_FALSE(doc.convert_to_profile(nullptr, 0, 0, true));
  closed->Release();
  EXPECT_EQ(pixel(&doc, 0, 0), 0x80102030u);
  EXPECT_EQ(sh->fill_colour, 0x00406080u);
  EXPECT_TRUE(in_stack(lay));  // not dropped
  EXPECT_EQ(doc.document_changed.changed, 0);
}

TEST(ColourProfile, OnlyRgbAndCmykProfilesWithADescriptionOpen) {
  ICMProfile* p = Win_CMProfile::Create();
  const std::vector<uint8_t> rgb = srgb_bytes();
  ASSERT_TRUE(p->OpenFromMemory(rgb.data(), static_cast<uint32_t>(rgb.size())));
  EXPECT_TRUE(p->IsRGB());
  EXPECT_FALSE(p->description.empty());
  EXPECT_TRUE(p->path.empty());
  const uint32_t size = p->GetProfileData(nullptr, 0);
  std::vector<uint8_t> copy(size);
  EXPECT_EQ(p->GetProfileData(copy.data(), size), size);
  EXPECT_EQ(p->GetProfileData(copy.data(), size - 1), 0u);
  // A grey profile is refused and leaves the object closed.
  cmsToneCurve* g = cmsBuildGamma(nullptr, 2.2);
  const std::vector<uint8_t> grey = profile_bytes(cmsCreateGrayProfile(cmsD50_xyY(), g));
  cmsFreeToneCurve(g);
  EXPECT_FALSE(p->OpenFromMemory(grey.data(), static_cast<uint32_t>(grey.size())));
  EXPECT_FALSE(p->is_open());
  EXPECT_TRUE(p->description.empty());
  EXPECT_FALSE(p->Open(L""));
  EXPECT_FALSE(p->IsRGB());
  EXPECT_EQ(p->GetProfileData(nullptr, 0), 0u);
  p->Release();
}

}  // namespace

namespace {

// The thumbnail is the document's composite at the size asked, converted on its own pixels; its
// top bytes are the composite's, not the document's selection.
class ThumbnailTest : public ProfileTest {
 protected:
  static uint32_t colour(uint32_t pixel) { return pixel & 0x00FFFFFFu; }
  void SetUp() override {
    ProfileTest::SetUp();
    doc.width = 500;
    doc.height = 300;
    doc.bounds = ShortRect{0, 0, 300, 500};
  }
  void TearDown() override {
    ProfileTest::TearDown();
  }
};

TEST_F(ThumbnailTest, EmbeddedProfileConvertsTheThumbnailToTheWorkingSpace) {
  EXPECT_EQ(CDocumentThumbnail(nullptr).render(64), nullptr);  // nothing to render
  EXPECT_EQ(CDocumentThumbnail(&doc).render(0), nullptr);
  // A document already in the working space (sRGB) keeps its colours.
  canvas* thumb = CDocumentThumbnail(&doc).render(500);
  ASSERT_NE(thumb, nullptr);
  EXPECT_NE(thumb, &doc);
  EXPECT_EQ(thumb->width, 500);
  EXPECT_EQ(thumb->height, 300);
  EXPECT_EQ(colour(pixel(thumb, 0, 0)), colour(0x80102030u));  // the transparent layer leaves the canvas showing
  EXPECT_EQ(colour(pixel(thumb, 250, 499)), colour(0x00FF0000u));
  release_cruiser(thumb);
  // A document in the linear profile: its thumbnail comes into the working space (sRGB).
  const std::vector<uint8_t> linear = linear_bytes();
  doc.colour_document->AssignProfileData(linear.data(), static_cast<uint32_t>(linear.size()));
  doc.document_changed.changed = 0;
  thumb = CDocumentThumbnail(&doc).render(500);
  ASSERT_NE(thumb, nullptr);
  ASSERT_NE(converted(0x80102030, true), 0x80102030u);
  EXPECT_EQ(colour(pixel(thumb, 0, 0)), colour(converted(0x80102030, true)));
  EXPECT_EQ(colour(pixel(thumb, 250, 499)), colour(converted(0x00FF0000, true)));
  EXPECT_EQ(thumb->document_changed.changed, 1);
  // The document itself keeps its colours.
  EXPECT_EQ(pixel(&doc, 0, 0), 0x80102030u);
  EXPECT_EQ(pixel(lay, 49, 49), 0xFF808080u);
  EXPECT_EQ(doc.document_changed.changed, 0);
  release_cruiser(thumb);
  // A document without a profile of its own keeps the thumbnail as rendered.
  doc.colour_document->noProfile = 1;
  thumb = CDocumentThumbnail(&doc).render(500);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(colour(pixel(thumb, 0, 0)), colour(0x80102030u));
  release_cruiser(thumb);
}

TEST_F(ThumbnailTest, TheLargerSideFitsTheSizeAndRowsAreSampledAlongTheWay) {
  canvas* thumb = CDocumentThumbnail(&doc).render(100);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->width, 100);
  EXPECT_EQ(thumb->height, 60);
  EXPECT_EQ(colour(pixel(thumb, 50, 99)), colour(0x00FF0000u));  // source row 250 at a step of 5
  EXPECT_EQ(colour(pixel(thumb, 49, 0)), colour(0x80102030u));
  release_cruiser(thumb);
}

}  // namespace
