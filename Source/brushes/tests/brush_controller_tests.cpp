// The brush creator's messages and the preview sections of its brush controller.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "brush_parameters.h"
#include "brushes/BLBroadcaster.h"
#include "brushes/BLBrushController.h"
#include "brushes/brush_library_faults.h"
#include "paint/brush_host.h"
#include "scoped_override.h"

namespace {

// Keeps every message in order of arrival, repeats included, so a test can check both the count
// and the sequence.
struct Recorder : BLListener {
  std::vector<int32_t> heard;
  void ListenToMessage(int32_t message, void*) override { heard.push_back(message); }
};

TEST(BrushCreatorMessages, ListenersHearInOrderAndLeaveCleanly) {
  BLBroadcaster b;
  Recorder once, twice;
  b.AddListener(&once);
  b.AddListener(&twice);
  // A second registration is not merged with the first: the listener hears each broadcast twice
  // until one of them is removed.
  b.AddListener(&twice);
  b.BroadcastValue(nullptr);  // message 0: nothing
  b.BroadcastMessage(4, nullptr);
  EXPECT_EQ(once.heard, std::vector<int32_t>{4});
  EXPECT_EQ(twice.heard, (std::vector<int32_t>{4, 4}));
  b.RemoveListener(&twice);  // one registration goes
  // BroadcastValue sends the stored message, so the same call that was silent at 0 now delivers 9.
  b.SetMessage(9);
  b.BroadcastValue(nullptr);
  EXPECT_EQ(twice.heard, (std::vector<int32_t>{4, 4, 9}));
  // On the heap, so that it can be destroyed while both broadcasters still exist.
  auto* gone = new Recorder;
  BLBroadcaster other;
  b.AddListener(gone);
  other.AddListener(gone);
  delete gone;  // takes itself out of both
  // What remains is once and the single registration left of twice.
  EXPECT_EQ(b.listeners.size(), 2u);
  EXPECT_TRUE(other.listeners.empty());
  {
    BLBroadcaster short_lived;
    short_lived.AddListener(&once);
  }
  // The link is undone from the other side as well: the destroyed broadcaster has left the
  // listener's list, and only b remains.
  EXPECT_EQ(once.broadcasters.size(), 1u);
}

TEST(BrushController, APreviewSectionSavesOnceRestoresOnceAndAnnouncesNothing) {
  // Replaces the brush build with a stub that returns 0, so the test needs no real dab.
  testkit::ScopedOverride no_build(brush_library_faults().build_brush,
                                   [](uint8_t**, const TQZStringUTF8*) -> int16_t { return 0; });
  BLBrushController* c = BLBrushController::Instance();
  Recorder creator;
  c->AddListener(&creator);
  const BrushVariantRecord user = current_brush_variant;
  BrushVariantRecord other = default_brush_record();
  other.radius = 80.0f;
  {
    BrushPreviewGuard outer;
    c->SetCurrentBrush(other, false, 50.0f);
    EXPECT_EQ(current_brush_variant.radius, 50.0f);  // the limit
    {
      BrushPreviewGuard inner;
      other.radius = 20.0f;
      c->SetCurrentBrush(other, false, 50.0f);
      // Below the limit of 50 the radius is taken as it is, whereas 80 was cut to 50 above.
      EXPECT_EQ(current_brush_variant.radius, 20.0f);
    }
    EXPECT_EQ(current_brush_variant.radius, 20.0f);  // the inner section restores nothing
    c->BroadcastBrushChange();
  }
  // Compares the whole record byte by byte, so a restore that missed any field would fail here.
  EXPECT_EQ(std::memcmp(&current_brush_variant, &user, sizeof user), 0);
  EXPECT_TRUE(creator.heard.empty());
  c->BroadcastBrushChange();
  EXPECT_EQ(creator.heard, std::vector<int32_t>{kBrushChangedMessage});
  // Outside a section a change is announced, and keep-size keeps the size.
  const float size = current_brush_variant.radius;
  c->SetCurrentBrush(other, true, 0.0f);
  EXPECT_EQ(current_brush_variant.radius, size);
  // One message from the explicit broadcast and one that SetCurrentBrush sent by itself, since no
  // preview section is open.
  EXPECT_EQ(creator.heard.size(), 2u);
  // The controller is a shared instance, so the listener and the changed brush must not outlast
  // the test.
  c->RemoveListener(&creator);
  current_brush_variant = user;
}

}  // namespace
