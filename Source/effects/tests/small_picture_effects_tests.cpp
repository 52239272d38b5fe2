// The Focus and Esoterica effects on the smallest pictures: a run on a picture of one pixel or a
// few finishes, and one undo puts every pixel back.
#include <gtest/gtest.h>

#include "document_window_test.h"
#include "focus_esoterica_effects.h"
#include "program_alerts.h"

#include <functional>
#include <string>
#include <vector>

#include "color/adjust/tonal_tables.h"
#include "document/layers/layer_creation.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/selection_commands.h"
#include "document/undo/undo_redo.h"
#include "effects/cubic_weights.h"
#include "effects/marbling/marbling.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"

namespace {

using effectstest::Effect;
using effectstest::focus_and_esoterica_effects;

// Runs each effect of a shared list on documents it builds itself and compares whole colour planes
// before and after a run, an undo, a redo and a script playback. open() replaces the fixture's
// document with a patterned one of the wanted size, and pixels() reads it back. The tables and the
// marbling recipe that effects draw on are global, so SetUp prepares them before a run and
// TearDown puts the recipe back. Reopening for each effect keeps the result of one effect out of
// the next one's input.
class SmallPictureEffects : public effectstest::DocumentWindowTest {
 protected:
  SmallPictureEffects() : DocumentWindowTest(1, 1, 0x00808080) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // The tables must exist before set_tonal_tables_identity() can fill them, and a failed
    // allocation ends the test here.
    ASSERT_TRUE(allocate_tonal_tables());
    ASSERT_TRUE(build_cubic_weight_tables());
    set_tonal_tables_identity();
    kept_recipe_ = current_marbling_recipe();
    // Swaps in the shared one-pull recipe, so the marbling run does not depend on whatever recipe
    // was current.
    current_marbling_recipe() = effectstest::one_pull_marbling_recipe();
  }
  void TearDown() override {
    current_marbling_recipe() = kept_recipe_;
    DocumentWindowTest::TearDown();
  }
  MarblingRecipe kept_recipe_;
  // Replaces the open document and repoints c, so pointers into the former canvas must not be used
  // after a call. The assertions in here return only from this method, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void open(int16_t height, int16_t width) {
    close_all_documents(false);
    // Discards events still queued from the windows just closed, before the new window opens.
    tbx_flush_events(kTbxEveryEvent, 0);
    c = create_canvas(height, width, "/tmp/small-effects-document.rif", 0x00808080, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(open_document_window(c, false, ""));
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int16_t y = 0; y < height; ++y) {
      // The third channel steps with the column and the second with the row, so neighbours differ
      // both ways. Column 3 of row 1 gives 270 % 256 = 14 and 70, which makes 0x000E4640.
      for (int16_t x = 0; x < width; ++x)
        row[static_cast<size_t>(x)] = static_cast<uint32_t>(x * 90 % 256) << 16 | static_cast<uint32_t>(y * 70 % 256) << 8 | 0x40;
      c->plane_database(plane_colour)->pb_put(y, 0, width, row.data());
    }
  }
  // Returns the plane row after row as one vector with top bytes included, so comparing two
  // results covers alpha as well as colour.
  std::vector<uint32_t> pixels() const {
    std::vector<uint32_t> all(static_cast<size_t>(c->width) * static_cast<size_t>(c->height));
    for (int16_t y = 0; y < c->height; ++y)
      c->plane_database(plane_colour)->pb_get(y, 0, c->width, all.data() + static_cast<size_t>(y) * c->width);
    return all;
  }
};

TEST_F(SmallPictureEffects, EachEffectFinishesOnAPictureOfOneOrAFewPixelsAndUndoes) {
  // Each pair is height, then width, while the trace text prints width first: {1, 5} is one row of
  // five pixels and shows as 5x1.
  for (const auto& [height, width] : std::vector<std::pair<int16_t, int16_t>>{{1, 1}, {2, 2}, {1, 5}, {3, 1}}) {
    for (const Effect& e : focus_and_esoterica_effects()) {
      SCOPED_TRACE(std::string(e.name) + " on " + std::to_string(width) + "x" + std::to_string(height));
      ASSERT_NO_FATAL_FAILURE(open(height, width));
      const std::vector<uint32_t> before = pixels();
      // The head of the undo list before the run. If it is unchanged afterwards, the effect made
      // no step, and an undo would have nothing of its own to take back.
      const ListNode* newest = c->undo_records.next;
      // An effect that cannot work so small says so; one answer is queued for it.
      testkit::ProgramAlerts alerts({1});
      ASSERT_TRUE(alerts.open());
      e.run();
      if (c->undo_records.next != newest) {
        undo_last_operation(false);
        EXPECT_EQ(pixels(), before) << "undo left pixels changed";
      }
    }
  }
}

// Undo and Redo of each effect on a picture of a few tiles' rows, on the canvas and on a layer
// that covers part of it: redo gives back the pixels the run made, undo the ones before it.
TEST_F(SmallPictureEffects, EachEffectRedoesToThePixelsItMade) {
  for (const bool on_layer : {false, true})
    for (const Effect& e : focus_and_esoterica_effects()) {
      SCOPED_TRACE(std::string(e.name) + (on_layer ? " on a layer" : " on the canvas"));
      ASSERT_NO_FATAL_FAILURE(open(50, 70));
      picture* target = c;
      // The layer carries a pattern like the canvas, but with 0x20 in the low byte instead of
      // 0x40, and it must be made current for the effect to work on it.
      if (on_layer) {
        layer* l = create_layer_at_rect(c, 10, 5, 50, 40, false, false, kEmptyLayerPixel, true, false, false);
        ASSERT_NE(l, nullptr);
        std::vector<uint32_t> row(50);
        for (int16_t y = 0; y < 40; ++y) {
          for (int16_t x = 0; x < 50; ++x)
            row[static_cast<size_t>(x)] = static_cast<uint32_t>(x * 90 % 256) << 16 | static_cast<uint32_t>(y * 70 % 256) << 8 | 0x20;
          l->plane_database(plane_colour)->pb_put(y, 0, 50, row.data());
        }
        update_layer_bounds(l, false);
        make_layer_current(c, l);
        target = l;
      }
      // Reads whichever picture the effect worked on. The target is captured by value, so the
      // lambda must be made after the layer has been chosen.
      const auto plane = [target] {
        std::vector<uint32_t> all(static_cast<size_t>(target->width) * static_cast<size_t>(target->height));
        for (int16_t y = 0; y < target->height; ++y)
          target->plane_database(plane_colour)->pb_get(y, 0, target->width, all.data() + static_cast<size_t>(y) * target->width);
        return all;
      };
      const std::vector<uint32_t> before = plane();
      testkit::ProgramAlerts alerts({1});
      ASSERT_TRUE(alerts.open());
      e.run();
      // Unlike the smallest pictures, 50 by 70 leaves no effect a reason to refuse, so no message
      // may appear.
      EXPECT_TRUE(alerts.messages().empty());
      const std::vector<uint32_t> made = plane();
      // An effect that did nothing would pass the undo and redo checks below.
      EXPECT_NE(made, before) << "the effect changed nothing";
      undo_last_operation(false);
      EXPECT_EQ(plane(), before) << "undo";
      redo_last_operation();
      EXPECT_EQ(plane(), made) << "redo";
    }
}

// Each effect's record, printed as its script line and played back on the picture as it was,
// makes the same pixels as the run that recorded it.
TEST_F(SmallPictureEffects, EachEffectsRecordPrintedAndPlayedBackMakesTheSamePixels) {
  ASSERT_TRUE(register_builtin_script_commands());
  for (const Effect& e : focus_and_esoterica_effects()) {
    SCOPED_TRACE(e.name);
    ASSERT_NO_FATAL_FAILURE(open(50, 70));
    const std::vector<uint32_t> before = pixels();
    ScriptSession recording;
    // The session is marked open and recording by hand, then attached so that the effect's own
    // command writes its record there.
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
    e.run();
    // Detached before the undo and the playback, so the session holds only what the run itself
    // recorded.
    detach_recording_session(&recording);
    const std::vector<uint32_t> made = pixels();
    EXPECT_NE(made, before) << "the effect changed nothing";
    recording.read_position = 0;
    std::string text;
    ASSERT_TRUE(print_session(&recording, &text));
    EXPECT_FALSE(text.empty()) << "nothing recorded";
    undo_last_operation(false);
    // Asserted, because playing back over other pixels would make the comparison below
    // meaningless.
    ASSERT_EQ(pixels(), before);
    ScriptSession compiled;
    ASSERT_TRUE(compile_script_string(text, &compiled)) << text;
    // Compiling writes the session, so it is rewound before it is played from the start.
    compiled.read_position = 0;
    PlaybackState state;
    play_session(&compiled, &state);
    int differ = 0;
    const std::vector<uint32_t> played = pixels();
    // Only the colour counts here; the top byte is masked off. Counting gives one number with the
    // script text instead of a dump of 3500 pixels.
    for (size_t i = 0; i < played.size(); ++i) differ += (played[i] & 0x00FFFFFFu) != (made[i] & 0x00FFFFFFu);
    EXPECT_EQ(differ, 0) << text;
  }
  clear_script_tables();
}

}  // namespace
