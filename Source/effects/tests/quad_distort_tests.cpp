// Quad distortion: the mapping and its inverse, the script lines, a layer distorted by playback
// with its undo and its annotations, and the small services of the transform tool.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <cmath>
#include <cstring>
#include <string>

#include "document/tree/Annotation.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/cubic_weights.h"
#include "effects/quad_distort/quad_distort.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"

namespace {

QuadDistortRecord quad(std::initializer_list<double> corners) {
  QuadDistortRecord r;
  std::copy(corners.begin(), corners.end(), r.corners);
  return r;
}

TEST(QuadMapping, TakesTheUnitSquareToTheCornersAndBackToSourcePixels) {
  QuadDistortRecord r = quad({10, 20, 110, 5, 130, 90, 0, 70});
  compute_quad_coefficients(r, 40, 30);
  const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    double x = 0, y = 0;
    quad_forward(r, uv[i][0], uv[i][1], &x, &y);
    EXPECT_NEAR(x, r.corners[2 * i], 1e-9);
    EXPECT_NEAR(y, r.corners[2 * i + 1], 1e-9);
  }
  double x = 0, y = 0;
  quad_forward(r, 0.25, 0.75, &x, &y);
  const double* k = r.inverse;
  const double W = k[2] * x + k[5] * y + k[8];
  EXPECT_NEAR((k[0] * x + k[3] * y + k[6]) / W, 0.25 * 40, 1e-6);
  EXPECT_NEAR((k[1] * x + k[4] * y + k[7]) / W, 0.75 * 30, 1e-6);
  quad_forward(r, 0.5, 0, &x, &y);
  EXPECT_NEAR(r.midpoints[0], x, 1e-9);
  // A rectangle takes the parallelogram form.
  QuadDistortRecord square = quad({5, 5, 45, 5, 45, 35, 5, 35});
  compute_quad_coefficients(square, 40, 30);
  EXPECT_EQ(square.forward[2], 0.0);
  EXPECT_EQ(square.forward[5], 0.0);
}

TEST(QuadServices, CosineAndSineComeThroughTheFixedPointFunctions) {
  EXPECT_NEAR(fixed_cos_of(0.0), 1.0, 1.0 / 65536);
  EXPECT_NEAR(fixed_sin_of(M_PI / 2), 1.0, 2.0 / 65536);
  EXPECT_NEAR(fixed_sin_of(M_PI / 6), 0.5, 2.0 / 65536);
}

class QuadDistort : public effectstest::DocumentWindowTest {
 protected:
  QuadDistort() : DocumentWindowTest(80, 80, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    ASSERT_TRUE(build_cubic_weight_tables());  // as the program does when it starts
  }
  // An opaque red 20 by 20 layer at (10, 10), current, with the script commands registered.
  layer* red_square() {
    layer* l = add_layer(10, 10, 20, 20, 0xFF000000u);
    if (!l) return nullptr;
    const uint32_t red = 0x00FF0000u;
    for (int16_t y = 0; y < 20; ++y)
      for (int16_t x = 0; x < 20; ++x) l->plane_database(plane_colour)->pb_put(y, x, 1, &red);
    l->bounds = ShortRect{10, 10, 30, 30};
    // Shown by its transparency, as a new layer is, half opaque and in another composite method.
    l->attributes.mask_enabled = 1;
    l->attributes.opacity = 0x8000;
    l->composite_method = 5;
    make_layer_current(c, l);
    EXPECT_TRUE(register_builtin_script_commands());
    return l;
  }
  // Plays the compiled lines onto the current layer.
  bool play(const char* lines) {
    ScriptSession s;
    s.flags = kSessionOpen;
    if (!compile_script_string(lines, &s)) return false;
    s.read_position = 0;
    ScriptRecordHeader h;
    if (session_get_bytes(&s, &h, sizeof h, kScriptHeader) != kSessionDelivered) return false;
    PlaybackNode node;
    return distort_script_handler(kScriptPlay, &s, &h, &node);
  }
  static uint32_t canvas_pixel(picture* p, int16_t x, int16_t y) {
    return p->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(y - p->origin_v),
                                                     static_cast<int16_t>(x - p->origin_h));
  }
};

std::string printed(ScriptSession s) {
  s.read_position = 0;
  ScriptRecordHeader h;
  if (session_get_bytes(&s, &h, sizeof h, kScriptHeader) != kSessionDelivered) return "no header";
  EXPECT_EQ(h.length, kQuadDistortRecordLength);
  std::string text;
  set_script_print_target(&text);
  EXPECT_TRUE(distort_script_handler(kScriptPrint, &s, &h, nullptr));
  set_script_print_target(nullptr);
  return text;
}

TEST_F(QuadDistort, TheThreeLinesClampTheRectangleAndKeepAnyCorner) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("distort top -40000 left 0 bottom 10 right 20\n"
                                  "quad1 p0X 1000000 p0Y 0 p1X 20 p1Y 0 p2X 20 p2Y 10 p3X 0 p3Y 10\n"
                                  "quad2 p01X 10 p01Y 0 p12X 20 p12Y 5 p23X 10 p23Y 10 p30X 0 p30Y 5\n",
                                  &s));
  EXPECT_EQ(printed(s),
            "distort top -32767 left 0 bottom 10 right 20\n"
            "quad1 p0X 1000000.000 p0Y    0.000 p1X   20.000 p1Y    0.000 p2X   20.000 p2Y   10.000 p3X    0.000 "
            "p3Y   10.000\n"
            "quad2 p01X   10.000 p01Y    0.000 p12X   20.000 p12Y    5.000 p23X   10.000 p23Y   10.000 p30X    0.000 "
            "p30Y    5.000\n");
  ScriptSession missing;
  missing.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string("distort top 0 left 0 bottom 10 right 20 oversampled\n", &missing));
}

TEST_F(QuadDistort, PlayedBackTheLayerMovesOntoTheQuadAndUndoBringsTheOldOneBack) {
  layer* l = red_square();
  ASSERT_NE(l, nullptr);
  Annotation note;  // sampled at (15, 15) on the canvas, labelled 30 pixels to its right
  note.source_h = 5, note.source_v = 5, note.label_h = 35, note.label_v = 5;
  std::memcpy(note.label, "Red", 4);
  l->annotations.push_back(note);
  attach_recording_session(&recording_);
  // The layer's square moved 30 pixels right and stretched to twice its width.
  ASSERT_TRUE(play("distort top 10 left 10 bottom 30 right 30\n"
                   "quad1 p0X 40 p0Y 10 p1X 80 p1Y 10 p2X 80 p2Y 30 p3X 40 p3Y 30\n"
                   "quad2 p01X 0 p01Y 0 p12X 0 p12Y 0 p23X 0 p23Y 0 p30X 0 p30Y 0\n"));
  auto* made = dynamic_cast<picture*>(c->current_layer);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, static_cast<picture*>(l)) << "a new layer takes the old one's place";
  EXPECT_EQ(canvas_pixel(made, 60, 20) & 0x00FFFFFFu, 0x00FF0000u);
  EXPECT_EQ(canvas_pixel(made, 60, 20) >> 24, 0u) << "covered";
  EXPECT_EQ(canvas_pixel(made, 45, 28) >> 24, 0u);
  EXPECT_EQ(canvas_pixel(made, 20, 20) >> 24, 0xFFu) << "where the layer was is empty now";
  // It shows as the old one did: by its transparency, at its opacity, in its composite method.
  auto* bent = dynamic_cast<layer*>(made);
  ASSERT_NE(bent, nullptr);
  EXPECT_EQ(bent->attributes.mask_enabled, 1);
  EXPECT_EQ(bent->attributes.opacity, 0x8000);
  EXPECT_EQ(bent->composite_method, 5);
  // Its annotation goes with the pixel it names: 5.5 of 20 across becomes 40 + 11 on the canvas.
  ASSERT_EQ(bent->annotations.size(), 1u);
  const Annotation& moved = bent->annotations.front();
  EXPECT_EQ(moved.source_h + bent->origin_h, 51);
  EXPECT_EQ(moved.source_v + bent->origin_v, 15);
  EXPECT_EQ(moved.label_h - moved.source_h, 30);
  EXPECT_EQ(moved.label_v, moved.source_v);
  EXPECT_STREQ(moved.label, "Red");
  EXPECT_EQ(recorded_words(kQuadDistortOpcode).size(), 1u) << "recorded again over the layer's own bounds";
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kQuadDistortOpcode);
  undo_last_operation(false);
  EXPECT_EQ(c->current_layer, static_cast<cruiser*>(l));
}

// A record made over a layer elsewhere (another document, or before the layer was moved) bends
// this layer as it bent that one: its quad goes with the layer.
TEST_F(QuadDistort, ARecordMadeOverALayerElsewhereBendsThisLayerWhereItIs) {
  ASSERT_NE(red_square(), nullptr);
  // Recorded over a square at (50, 40): the right edge there pulled out by 10 pixels.
  ASSERT_TRUE(play("distort top 40 left 50 bottom 60 right 70\n"
                   "quad1 p0X 50 p0Y 40 p1X 80 p1Y 40 p2X 80 p2Y 60 p3X 50 p3Y 60\n"
                   "quad2 p01X 0 p01Y 0 p12X 0 p12Y 0 p23X 0 p23Y 0 p30X 0 p30Y 0\n"));
  auto* made = dynamic_cast<picture*>(c->current_layer);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->bounds.left, 10);
  EXPECT_EQ(made->bounds.top, 10);
  EXPECT_EQ(made->bounds.right, 40) << "the square at (10, 10) stretched to 30 wide";
  EXPECT_EQ(canvas_pixel(made, 35, 20), 0x00FF0000u);
  EXPECT_EQ(canvas_pixel(made, 15, 25), 0x00FF0000u);
}

}  // namespace
