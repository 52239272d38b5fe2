// The zoom blur: its session command, the scales of the rays, the pass over a real picture in
// colour and transparency modes.
#include <gtest/gtest.h>

#include <string>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/layers/layer_creation.h"
#include "document/tree/layer.h"
#include "effects/zoom_blur.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tile_engine_run.h"

namespace {

std::string printed(const ScriptSession& from) {
  ScriptSession in;
  in.bytes = from.bytes;
  ScriptRecordHeader h;
  if (session_get_bytes(&in, &h, sizeof h, kScriptHeader) != kSessionDelivered) return "no header";
  EXPECT_EQ(h.opcode, kZoomBlurOpcode);
  EXPECT_EQ(h.length, kZoomBlurRecordLength);
  std::string text;
  set_script_print_target(&text);
  EXPECT_TRUE(zoom_blur_script_handler(kScriptPrint, &in, &h, nullptr));
  set_script_print_target(nullptr);
  return text;
}

bool parse(const std::string& body, ScriptSession* out) {
  ScriptTextCursor cursor = script_cursor(body, out);
  return zoom_blur_script_handler(kScriptParse, out, nullptr, &cursor);
}

TEST(ZoomBlurScript, ClampsAmountAndDirectionButLeavesAnyCentre) {
  ScriptSession out;
  ASSERT_TRUE(parse(" amount 1.5 in 3 cen_x -20 cen_y 10000", &out));
  const std::string text = printed(out);
  EXPECT_EQ(text, "zoom_blur amount  1.00000 in 1 cen_x -20.0000 cen_y 10000.0000\n");
  ScriptSession again;
  ASSERT_TRUE(parse(text.substr(std::string("zoom_blur").size(), text.size() - 10), &again));
  EXPECT_EQ(again.bytes, out.bytes);
  ScriptSession bad;
  EXPECT_FALSE(parse(" amount 0.5 in 1 cen_x 3", &bad));
  EXPECT_TRUE(bad.bytes.empty());
}

// The dialog's slider leaves the amount in steps of 1/65536, which the line prints to five
// decimals: read back, the line gives the recorded step again, and an amount written by hand stays.
TEST(ZoomBlurScript, ARecordedSliderAmountReadsBackFromItsLineUnchanged) {
  for (const double slider_amount : {6554 / 65536.0, 1 / 65536.0, 45875 / 65536.0, 65535 / 65536.0}) {
    SCOPED_TRACE(slider_amount);
    ZoomBlurSettings& s = zoom_blur_settings();
    const ZoomBlurSettings kept = s;
    s.amount = slider_amount;
    s.centre_x = 100 << 16;
    s.centre_y = 75 << 16;
    ScriptSession recorded;
    recorded.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recorded);
    record_zoom_blur();
    detach_recording_session(&recorded);
    s = kept;
    const std::string text = printed(recorded);
    ScriptSession again;
    ASSERT_TRUE(parse(text.substr(std::string("zoom_blur").size(), text.size() - 10), &again)) << text;
    EXPECT_EQ(again.bytes, recorded.bytes) << text;
  }
  ScriptSession typed;
  ASSERT_TRUE(parse(" amount 0.1 in 0 cen_x 1 cen_y 1", &typed));
  typed.read_position = 0;
  ScriptRecordHeader h;
  double amount = 0;
  ASSERT_EQ(session_get_bytes(&typed, &h, sizeof h, kScriptHeader), kSessionDelivered);
  ASSERT_EQ(session_get_bytes(&typed, &amount, 8, kScriptExtended), kSessionDelivered);
  EXPECT_EQ(amount, 0.1) << "an amount written by hand is kept as written";
}

TEST(ZoomBlurScales, FollowTheAmountAndTheDirection) {
  int32_t s0 = 0, s1 = 0;
  zoom_blur_scales(0.0, true, &s0, &s1);
  EXPECT_EQ(s0, 0x10000);
  EXPECT_EQ(s1, 0x10000);
  zoom_blur_scales(1.0, true, &s0, &s1);
  EXPECT_EQ(s0, 0);  // every ray starts at the centre
  zoom_blur_scales(0.95, false, &s0, &s1);
  EXPECT_EQ(s1, 0xA0000);
  zoom_blur_scales(0.5, false, &s0, &s1);
  EXPECT_EQ(s0, 0x10000);
  EXPECT_EQ(s1, 0x20000);
}

class ZoomBlurPass : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("zoom_blur", 0, 50));
    c = create_canvas(40, 40, "/tmp/zoom.rif", 0x00000000, false);
    ASSERT_NE(c, nullptr);
    current_canvas = c;
    zoom_blur_settings() = ZoomBlurSettings{};
  }
  void TearDown() override {
    current_canvas = nullptr;
    release_cruiser(c);
    zoom_blur_settings() = ZoomBlurSettings{};
    tiles_.stop();
  }
  uint32_t at(int16_t x, int16_t y) const { return c->plane_database(plane_colour)->GetPixel(y, x); }
  void put(int16_t x, int16_t y, uint32_t v) { c->plane_database(plane_colour)->pb_put(y, x, 1, &v); }
  canvas* c = nullptr;
  riptest::TileEngineRun tiles_;
};

TEST_F(ZoomBlurPass, AmountZeroAveragesTheTwoByTwoPixelsAboveAndLeftOfEachPoint) {
  put(10, 10, 0xFF000000u | 0xFFFFFF);
  zoom_blur_settings().amount = 0.0;
  zoom_blur_settings().centre_x = 5 << 16;
  zoom_blur_settings().centre_y = 30 << 16;
  const ShortRect whole{0, 0, 40, 40};
  ASSERT_TRUE(render_zoom_blur(c, whole, whole, false, false));
  // The sample point (x, y) lies on the corner of pixels x - 1, x and y - 1, y.
  for (int16_t y : {10, 11})
    for (int16_t x : {10, 11}) EXPECT_EQ(at(x, y) & 0xFF, 0x40u) << x << "," << y;
  EXPECT_EQ(at(9, 10) & 0xFF, 0u);
  EXPECT_EQ(at(12, 12) & 0xFF, 0u);
  EXPECT_EQ(at(10, 10) >> 24, 0xFFu);  // the top byte is kept in colour mode
}

TEST_F(ZoomBlurPass, ZoomingOutSmearsAPixelAwayFromTheCentreAlongItsRay) {
  put(20, 10, 0xFF000000u | 0xFFFFFF);
  zoom_blur_settings().amount = 0.5;
  zoom_blur_settings().centre_x = 20 << 16;
  zoom_blur_settings().centre_y = 20 << 16;
  const ShortRect whole{0, 0, 40, 40};
  ASSERT_TRUE(render_zoom_blur(c, whole, whole, false, false));
  // Rays of pixels nearer the centre pass over the bright pixel; those beyond it do not.
  EXPECT_GT(at(20, 14) & 0xFF, 0u);
  EXPECT_EQ(at(20, 5) & 0xFF, 0u);
  EXPECT_EQ(at(30, 20) & 0xFF, 0u);
}

TEST_F(ZoomBlurPass, ATransparentLayerLendsNoColourAndStaysEmptyWhereItWasEmpty) {
  // A new empty layer, as the New Layer command makes it: it shows its transparency.
  layer* layer_like = create_layer_at_rect(nullptr, 0, 0, 20, 20, false, false, kEmptyLayerPixel, false, false, false);
  ASSERT_NE(layer_like, nullptr);
  EXPECT_EQ(zoom_blur_mode(layer_like), ZoomBlurMode::transparency);
  // The canvas is no layer, whatever its masking flags say: its top byte is the selection.
  c->attributes.mask_enabled = 1;
  EXPECT_EQ(zoom_blur_mode(c), ZoomBlurMode::colour);
  const uint32_t red = 0x00FF0000;  // opaque: top byte 0
  for (int16_t y = 8; y < 12; ++y)
    for (int16_t x = 8; x < 12; ++x) layer_like->plane_database(plane_colour)->pb_put(y, x, 1, &red);
  zoom_blur_settings().amount = 0.3;
  zoom_blur_settings().centre_x = 10 << 16;
  zoom_blur_settings().centre_y = 10 << 16;
  const ShortRect whole{0, 0, 20, 20};
  ASSERT_TRUE(render_zoom_blur(layer_like, whole, whole, false, false));
  IPictureDatabase* db = layer_like->plane_database(plane_colour);
  EXPECT_EQ(db->GetPixel(1, 1), 0xFF000000u);  // far away: still empty
  const uint32_t inner = db->GetPixel(10, 10);
  EXPECT_EQ(inner & 0x00FFFFFF, 0x00FF0000u);  // no black from the empty pixels
  EXPECT_LT(inner >> 24, 0x80u);
  release_cruiser(layer_like);
}

}  // namespace
