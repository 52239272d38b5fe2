// Building dabs: the hand-over, the built-dab state, last_built_variant, the refusals, and the
// dab preview.
#include <cstring>

#include "dab_models.h"
#include "host_harness.h"

namespace {

using harness::EngineHarness;

class Build : public EngineHarness {};

TEST_F(Build, TheHandOverFillsTheEngineOwnedSlotsThroughTheirAddresses) {
  EXPECT_EQ(host_->engine_word, 0u);
  EXPECT_NE(host_->colour_variation, nullptr);
  EXPECT_NE(host_->colour_query, nullptr);
  EXPECT_EQ(host_->store_level, &standard_store);
  EXPECT_EQ(host_->model_holder, &dab_model_holder());
  EXPECT_EQ(host_->model_table, static_cast<void*>(dab_model_table()));
  // The engine kept the slot values: the temporary records of SetUp are gone.
  host_->current.h_jitter = 0.2f;
  EXPECT_TRUE(host_->colour_query(2));
}

TEST_F(Build, ASuccessfulBuildCopiesTheRecordAndFillsTheBuiltDabState) {
  host_->current.radius = 12.0f;
  // The filler bytes make sure that the equality below can come only from the build's own copy of
  // the record.
  std::memset(&host_->last_built, 0x5A, sizeof host_->last_built);
  build();
  EXPECT_EQ(std::memcmp(&host_->current, &host_->last_built, sizeof(BrushVariantRecord)), 0);
  EXPECT_NE(host_->built_handle, nullptr);
  EXPECT_TRUE(test_brush_buffers_allocated());
  EXPECT_EQ(host_->built_values[4], 12);                     // radius
  EXPECT_EQ(host_->built_values[0], host_->built_rect.right - host_->built_rect.left);
  // The rectangle is measured from the dab's centre, so a radius of 12 must reach at least 12 to
  // both sides.
  EXPECT_LE(host_->built_rect.left, -12);
  EXPECT_GE(host_->built_rect.right, 12);
  dispose_brush();
  EXPECT_EQ(host_->built_handle, nullptr);
  EXPECT_FALSE(test_brush_buffers_allocated());
}

TEST_F(Build, ASwappedOutHandleComesBackIntact) {
  build();
  void* saved = host_->built_handle;
  // With the slot empty, the next build has to make a dab of its own and must leave the saved one
  // alive, though nothing in the host's slot points to it any more.
  host_->built_handle = nullptr;                 // substitution clears the slot
  host_->current.radius = 30.0f;
  build();
  EXPECT_NE(host_->built_handle, saved);
  // Disposal concerns the dab now in the slot; the saved handle must still be recognised when it
  // is put back.
  dispose_brush();
  host_->built_handle = saved;                   // and restores the user's dab
  allocate_brush_buffers();
  EXPECT_TRUE(test_brush_buffers_allocated());
  // The buffer check has to answer false for a foreign pointer, so it cannot simply test the slot
  // for null.
  host_->built_handle = reinterpret_cast<void*>(0x1234);   // nothing the engine made
  EXPECT_FALSE(test_brush_buffers_allocated());
  host_->built_handle = saved;
}

struct Refusal {
  const char* what;
  int32_t dab_type;
  int16_t method;
  int16_t stroke_type;
  uint16_t z_mask;
  uint8_t wet;
  int16_t expected;
};

// Each case spoils one thing in the record and names the code expected for it. The captured case
// fails because the test passes a null dab handle.
class Refusals : public EngineHarness, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, AnUnsupportedRecordIsRefusedAndLeavesLastBuiltAlone) {
  const Refusal& c = GetParam();
  host_->current.dab_type = c.dab_type;
  host_->current.pen_type = c.method;
  host_->current.stroke_type = c.stroke_type;
  host_->current.z_drawing_mask = c.z_mask;
  host_->current.wet = c.wet;
  // Zeroed first, so that a record copied despite the refusal would compare equal and fail the
  // test.
  std::memset(&host_->last_built, 0, sizeof host_->last_built);
  EXPECT_EQ(build_brush(nullptr, nullptr), c.expected) << c.what;
  EXPECT_NE(std::memcmp(&host_->current, &host_->last_built, sizeof(BrushVariantRecord)), 0);
  EXPECT_EQ(host_->built_handle, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(Refusal{"plug-in method", 0, 100, 0, 1, 0, kBuildUnsupportedMethod},
                      Refusal{"plug-in stroke type", 0, 2, 10, 1, 0, kBuildUnsupportedStrokeType},
                      Refusal{"captured without a dab", 3, 2, 0, 1, 0, kBuildNoCapturedDab}));

TEST_F(Build, ACapturedDabIsBuiltFromTheHandle) {
  std::vector<uint8_t> grey(20 * 10, 255);
  uint8_t* handle = grey.data();
  // The handle carries no dimensions; the host's captured width and height describe the 20 by 10
  // bytes.
  host_->captured_width = 20;
  host_->captured_height = 10;
  host_->current.dab_type = brush::kDabCaptured;
  EXPECT_EQ(build_brush(&handle, nullptr), kBuildOk);
  EXPECT_EQ(std::memcmp(&host_->current, &host_->last_built, sizeof(BrushVariantRecord)), 0);
}

TEST_F(Build, TheDabPreviewIsDarkInsideAndUntouchedAtTheCorners) {
  host_->current.radius = 10.0f;
  build();
  std::vector<uint32_t> buffer(25 * 25, 0xFFFFFFFFu);
  // The radius is 16.16 and the last argument is the row length in bytes, 100 for 25 pixels of
  // four bytes.
  display_brush_dab(nullptr, 10 << 16, 0, buffer.data(), 25, 25, 25 * 4);
  // Pixel (12, 12) is the middle of the buffer. The corners lie about 17 pixels from it, well
  // beyond the radius of 10, and must keep the white they were filled with.
  EXPECT_LT(buffer[12 * 25 + 12] & 0xFF, 128u);
  for (int i : {0, 24, 24 * 25, 24 * 25 + 24}) EXPECT_EQ(buffer[i], 0xFFFFFFFFu);
}

}  // namespace
