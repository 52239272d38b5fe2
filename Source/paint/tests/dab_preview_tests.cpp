// The preview's views, seen through a recording engine.
#include "dab_fixture.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "palettes/small_pixmap.h"
#include "tbx_memory.h"
#include "windows/BrslWinEditArea.h"

namespace {

struct EngineCall {
  std::string view;
  void* captured = nullptr;
  int32_t size = 0, angle = 0, zoom = 0;
  int16_t rows = 0, columns = 0, row_bytes = 0;
  uint32_t first_pixel = 0;
};
std::vector<EngineCall> engine_calls;


// Swaps the three drawing functions of the shared engine table for recorders, and puts a document
// and a brush ghost in front so that zoom and invalidation can be observed.
class DabPreviewTest : public DabTest {
 protected:
  // The base runs first: it resets the preview mode and the current brush, which the tests then
  // change.
  void SetUp() override {
    DabTest::SetUp();
    saved_engine_ = dab_preview_engine();
    engine_calls.clear();
    dab_preview_engine().display_brush_dab = [](void* captured, int32_t size, int32_t angle, uint32_t* px,
                                                int16_t rows, int16_t columns, int16_t row_bytes) {
      engine_calls.push_back({"dab", captured, size, angle, 0, rows, columns, row_bytes, px[0]});
      // Since picture_ is reused between draws, this black pixel would turn up as first_pixel of
      // the next call if the background were not filled again.
      px[0] = 0;  // the engine's mark
    };
    dab_preview_engine().display_brush_squeeze = [](uint32_t* px, int16_t rows, int16_t columns,
                                                    int16_t row_bytes, int32_t zoom) {
      engine_calls.push_back({"squeeze", nullptr, 0, 0, zoom, rows, columns, row_bytes, px[0]});
    };
    dab_preview_engine().brush_fpu = [](uint32_t* px, int16_t rows, int16_t columns, int16_t row_bytes,
                                        int32_t zoom) {
      engine_calls.push_back({"profile", nullptr, 0, 0, zoom, rows, columns, row_bytes, px[0]});
    };
    set_current_edit_area(&area_);
    doc_.view.zoom = 0x10000;
    ghost_ = area_.GetBrushGhost();
    ASSERT_NE(ghost_, nullptr);
    // Set to valid so that a later 0 proves the preview invalidated it.
    ghost_->image_valid = 1;
    picture_ = new_small_pixmap(20, 24);
    ASSERT_NE(picture_, nullptr);
  }
  void TearDown() override {
    tbx_free_handle(picture_);
    // The table is shared by the whole process, so the recorders must not outlive the test.
    dab_preview_engine() = saved_engine_;
    DabTest::TearDown();
  }
  // Draws once and names the view. Anything but exactly one engine call gives "none"; after a
  // named view, engine_calls[0] holds that draw's arguments.
  std::string view_drawn() {
    engine_calls.clear();
    draw_dab_preview(picture_, nullptr, kDabPreviewDrawMessage, 0x00FFFFFF, 0);
    return engine_calls.size() == 1 ? engine_calls[0].view : "none";
  }

  DabPreviewEngine saved_engine_{};
  // Declared before area_, which keeps its address and so must be destroyed first.
  canvas doc_;
  BrslWinEditArea area_{LongRect{}, &doc_, nullptr, false};
  CBrushGhost* ghost_ = nullptr;
  TbxHandle picture_ = nullptr;
};

TEST_F(DabPreviewTest, ClicksStepProfileSqueezeDabAndBack) {
  current_brush_variant.dab_type = brush::kDabCircular;
  EXPECT_EQ(view_drawn(), "profile");
  cycle_dab_preview_mode(true);
  EXPECT_EQ(view_drawn(), "squeeze");
  cycle_dab_preview_mode(false);
  EXPECT_EQ(view_drawn(), "dab");
  cycle_dab_preview_mode(false);
  EXPECT_EQ(view_drawn(), "profile");
  // The argument of cycle_dab_preview_mode reaches the control as its "now" flag: true for the
  // first click, false for the other two.
  EXPECT_EQ(logged_calls(), (std::vector<std::string>{"redraw 23 now", "redraw 23", "redraw 23"}));
  EXPECT_EQ(ghost_->image_valid, 0);
}

TEST_F(DabPreviewTest, ASinglePixelBrushIsAlwaysShownAsItsDab) {
  current_brush_variant.dab_type = brush::kDabSinglePixel;
  // Three clicks are a full round of the views for other dab types.
  for (int click = 0; click < 3; ++click) {
    EXPECT_EQ(view_drawn(), "dab") << click;
    cycle_dab_preview_mode(false);
  }
}

TEST_F(DabPreviewTest, OnlyTheDrawMessageDrawsButEveryMessageInvalidatesTheGhost) {
  uint32_t* px = small_pixmap_pixels(picture_);
  // A pattern unlike the background colour, so that even a bare background fill would be counted
  // below.
  std::fill_n(px, 20 * 24, 0x12345678u);
  for (int16_t message : {0, 1, 3}) {
    ghost_->image_valid = 1;
    draw_dab_preview(picture_, nullptr, message, 0x00FFFFFF, 0x2300);
    EXPECT_EQ(ghost_->image_valid, 0) << message;
  }
  EXPECT_TRUE(engine_calls.empty());
  EXPECT_EQ(std::count(px, px + 20 * 24, 0x12345678u), 20 * 24);
}

TEST_F(DabPreviewTest, TheDabViewGetsTheZoomedSizeAngleAndBuffer) {
  struct Case {
    int32_t dab_type;
    float radius;
    int32_t zoom;
    int32_t size;
  } const cases[] = {
      {6, 10.0f, 0x10000, 589820},  // a flat brush, slightly below 9.0
      {0, 10.0f, 0x10000, 655360},
      {0, 10.0f, 0x20000, 1310720},
      {brush::kDabCaptured, 2.5f, 0x8000, 81920},
  };
  dab_preview_mode.show_dab = 1;
  // Only the address matters: the recorder compares the handle and never reads through it.
  int marker = 0;
  the_captured_dab.handle = reinterpret_cast<TbxHandle>(&marker);
  for (const Case& c : cases) {
    current_brush_variant.dab_type = c.dab_type;
    current_brush_variant.radius = c.radius;
    current_brush_variant.base_angle = 0.5f;
    doc_.view.zoom = c.zoom;
    ASSERT_EQ(view_drawn(), "dab");
    const EngineCall& e = engine_calls[0];
    EXPECT_EQ(e.size, c.size) << c.dab_type << " " << c.zoom;
    EXPECT_EQ(e.angle, 32768);
    EXPECT_EQ(e.captured, &marker);
    EXPECT_EQ(e.rows, 20);
    EXPECT_EQ(e.columns, 24);
    EXPECT_EQ(e.row_bytes, 96);
    EXPECT_EQ(e.first_pixel, 0x00FFFFFFu);  // the background came first
  }
  // TearDown calls free_captured_dab, which must not find the address of a local here.
  the_captured_dab.handle = nullptr;
}

TEST_F(DabPreviewTest, TheDiagramViewsGetTheFrontZoomOrOneWithoutADocument) {
  doc_.view.zoom = 0x30000;
  EXPECT_EQ(view_drawn(), "profile");
  EXPECT_EQ(engine_calls[0].zoom, 0x30000);
  // With no edit area there is no document zoom to read, and 1.0 (0x10000) is used.
  set_current_edit_area(nullptr);
  dab_preview_mode.show_squeeze = 1;
  EXPECT_EQ(view_drawn(), "squeeze");
  EXPECT_EQ(engine_calls[0].zoom, 0x10000);
}

TEST_F(DabPreviewTest, TheTintedPreviewDarkensAWhiteBackground) {
  TbxHandle expected = new_small_pixmap(20, 24);
  ASSERT_NE(expected, nullptr);
  std::fill_n(small_pixmap_pixels(expected), 20 * 24, 0x00FFFFFFu);
  const ShortRect all{0, 0, 20, 24};
  tint_small_pixmap_rect(expected, &all, 0, kDabPreviewTintWeight);
  draw_dab_preview_tinted(picture_, nullptr, kDabPreviewDrawMessage, 0);
  const uint32_t* got = small_pixmap_pixels(picture_);
  const uint32_t* want = small_pixmap_pixels(expected);
  // The recorders for the diagram views write no pixels, so this pixel shows the tinted background
  // alone. The check after it rules out a tint that changes nothing.
  EXPECT_EQ(got[5], want[5]);
  EXPECT_LT(got[5] & 0xFF, 0xFFu);
  tbx_free_handle(expected);
}

TEST_F(DabPreviewTest, TheEngineDrawsEveryViewDarkOnItsBackground) {
  // Puts the real drawing functions back, as this test looks at pixels rather than calls.
  dab_preview_engine() = saved_engine_;
  init_brush_engine();
  current_brush_variant.dab_type = brush::kDabCircular;
  current_brush_variant.radius = 6.0f;
  current_brush_variant.thinness = 0.5f;
  for (int click = 0; click < 3; ++click) {
    draw_dab_preview(picture_, nullptr, kDabPreviewDrawMessage, 0x00FFFFFF, 0);
    const uint32_t* px = small_pixmap_pixels(picture_);
    // Row 10, column 12 is the middle of the 20 by 24 picture; a radius of 6 leaves the corner
    // clear.
    EXPECT_LT(px[10 * 24 + 12] & 0xFF, 128u) << "the centre is painted, view " << click;
    EXPECT_EQ(px[0], 0x00FFFFFFu) << "the corner is background, view " << click;
    cycle_dab_preview_mode(false);
  }
}

}  // namespace
