// The Surface Lighting dialog over a shown document, answered by clicks: Cancel puts the map and
// the lighting switch back and records nothing; OK keeps a light added on the sphere and records
// the lighting, then the switch when it changed; without a document window nothing runs.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include "CEmap.h"
#include "dialog_answer.h"
#include "effects/emap_impasto.h"
#include "effects/impasto_scripts.h"
#include "effects/impasto_surface.h"
#include "effects/lighting/surface_lighting_dialog.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/controls/BrslDocButton.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kLightingItems = 14;
constexpr int16_t kOk = 1, kCancel = 2, kSphere = 7, kLightingShown = 14;

class SurfaceLightingDialog : public effectstest::DocumentWindowTest {
 protected:
  SurfaceLightingDialog() : DocumentWindowTest(30, 40, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    ASSERT_TRUE(ensure_impasto_map(c));
    map = static_cast<emap_impasto*>(c->impasto_map);
    // One light from the upper right; a click at the sphere's centre misses its marker.
    map->light_count = 1;
    map->lights[0] = emap_light{0, 5, 1.0f, 0.5f, 0.5f, 0.7071f, 1, 1, 1};
    map->exposure = 0.8f;
    map->compute_map();
    c->impasto_lit = 0;
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    DocumentWindowTest::TearDown();
  }
  // The opcodes of the records made, in order.
  std::vector<int16_t> recorded() const {
    std::vector<int16_t> out;
    ScriptSession in;
    in.bytes = recording_.bytes;
    ScriptRecordHeader h;
    while (session_get_bytes(&in, &h, sizeof h, kScriptHeader) == kSessionDelivered) {
      out.push_back(h.opcode);
      in.read_position += static_cast<size_t>(h.length) - sizeof h;
    }
    return out;
  }
  emap_impasto* map = nullptr;
  ScriptSession recording_;
};

TEST_F(SurfaceLightingDialog, CancelPutsBackTheLightsTheExposureAndTheSwitchAndRecordsNothing) {
  testkit::DialogAnswer answer(desktop_, kLightingItems);
  answer.clicks({kSphere, kLightingShown, kCancel});
  EXPECT_EQ(map->run_lighting_dialog(), 0);
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(map->light_count, 1);
  EXPECT_FLOAT_EQ(map->lights[0].direction_x, 0.5f);
  EXPECT_FLOAT_EQ(map->exposure, 0.8f);
  EXPECT_EQ(c->impasto_lit, 0);
  EXPECT_NE(map->table, nullptr) << "the saved copy left the map's table alone";
  EXPECT_TRUE(recording_.bytes.empty());
}

TEST_F(SurfaceLightingDialog, OkKeepsTheAddedLightAndRecordsTheLightingThenTheSwitch) {
  testkit::DialogAnswer answer(desktop_, kLightingItems);
  answer.clicks({kSphere, kLightingShown, kOk});
  EXPECT_EQ(map->run_lighting_dialog(), 1);
  ASSERT_EQ(map->light_count, 2);
  const emap_light& added = map->lights[1];
  EXPECT_FLOAT_EQ(added.brightness, 1.2f);
  EXPECT_EQ(added.concentration, 4);
  EXPECT_NEAR(added.direction_z, 1.0f, 0.05f) << "the centre of the sphere faces the viewer";
  EXPECT_EQ(c->impasto_lit, 1);
  EXPECT_EQ(recorded(), (std::vector<int16_t>{kImpastoLightingOpcode, kImpastoToggleOpcode}));
  EXPECT_NE(map->dialog_h, 15555) << "the dialog's place is remembered";
}

TEST_F(SurfaceLightingDialog, OkWithoutSwitchingRecordsOnlyTheLighting) {
  testkit::DialogAnswer answer(desktop_, kLightingItems);
  answer.clicks({kOk});
  EXPECT_EQ(map->run_lighting_dialog(), 1);
  EXPECT_EQ(map->light_count, 1);
  EXPECT_EQ(recorded(), (std::vector<int16_t>{kImpastoLightingOpcode}));
}

// The document window's impasto button tells whether the relief is lit: switching the lighting
// in the dialog, a Cancel that puts it back and a played "impasto_toggle" all show on it.
TEST_F(SurfaceLightingDialog, TheWindowsImpastoButtonFollowsTheLightingSwitch) {
  ASSERT_TRUE(ensure_depth_database(c));
  BrslImpastoButton* button = c->window->impastoButton;
  ASSERT_NE(button, nullptr);
  button->UpdateState();
  ASSERT_EQ(button->currentPicture, 1) << "hidden";
  {
    testkit::DialogAnswer answer(desktop_, kLightingItems);
    answer.clicks({kLightingShown, kOk});
    EXPECT_EQ(map->run_lighting_dialog(), 1);
  }
  EXPECT_EQ(c->impasto_lit, 1);
  EXPECT_EQ(button->currentPicture, 0) << "shown after OK";
  {
    testkit::DialogAnswer answer(desktop_, kLightingItems);
    answer.clicks({kLightingShown, kCancel});
    EXPECT_EQ(map->run_lighting_dialog(), 0);
  }
  EXPECT_EQ(c->impasto_lit, 1);
  EXPECT_EQ(button->currentPicture, 0) << "Cancel puts the switch and its button back";
  const ScriptRecordHeader header{kImpastoToggleOpcode, 0, 10};
  ScriptSession hide;
  const int16_t hidden = 0;
  ASSERT_TRUE(session_put_bytes(&hide, &header, sizeof header, kScriptHeader));
  ASSERT_TRUE(session_put_bytes(&hide, &hidden, sizeof hidden, kScriptWords));
  ScriptSession in;
  in.bytes = hide.bytes;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&in, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_TRUE(impasto_toggle_script_handler(kScriptPlay, &in, &h, nullptr));
  EXPECT_EQ(c->impasto_lit, 0);
  EXPECT_EQ(button->currentPicture, 1) << "hidden by the playback";
}

// The dialog redraws the document after each change; that paint comes while the dialog's loop
// pumps messages. Left on the document's port, the dialog's next drawing (the lighting switch's
// check mark) stayed in its own pixels and never reached the screen.
TEST_F(SurfaceLightingDialog, APaintOfTheDocumentHandsTheCurrentPortBack) {
  const ShortRect bounds{40, 40, 140, 240};
  TbxWindowRecord* dialog =
      tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x06" "Dialog"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(dialog, nullptr);
  tbx_set_current_port(&dialog->port);
  HWND area = c->window->GetEditArea()->NativeWindow();
  ASSERT_NE(area, nullptr);
  InvalidateRect(area, nullptr, FALSE);
  UpdateWindow(area);
  EXPECT_EQ(tbx_current_port(), &dialog->port);
  tbx_dispose_window(dialog);
}

TEST(SurfaceLightingWithoutDocument, ReportsNoDocumentAndChangesNothing) {
  if (current_edit_area()) GTEST_SKIP() << "a document window is in front";
  emap_impasto map;
  map.light_count = 0;
  EXPECT_EQ(map.run_lighting_dialog(), kNoDocumentResult);
  EXPECT_EQ(map.light_count, 0);
}

}  // namespace
