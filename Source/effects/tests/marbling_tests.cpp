// Marbling: one pass's mapping at the edges of the along range, the resampling of a recipe
// without passes and of a pulled pass under one undo step, and the "apply_marbling" line.
#include <gtest/gtest.h>

#include "dialog_answer.h"
#include "document_window_test.h"

#include <string>
#include <vector>

#include "command_rows.h"
#include "app/files/resource_file_scopes.h"
#include "content/contents_manager.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/marbling/marbling.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

MarblingPass straight_pass(float pull) {
  MarblingPass p;
  p.waviness = 0.0f;
  p.pull = pull;
  p.spacing = 0.25f;
  return p;
}

TEST(MarblingPoint, WithoutPullOnlyTheLastTwoHundredthsAreRemapped) {
  PreparedMarblingPass p;
  ASSERT_TRUE(prepare_marbling_pass(straight_pass(0.0f), &p));
  double b = 0.0, a = 0.0;
  map_marbling_point(p, 0.3, 0.5, &b, &a);
  EXPECT_DOUBLE_EQ(b, 0.5);
  EXPECT_DOUBLE_EQ(a, 0.3);
  map_marbling_point(p, 0.3, 0.99, &b, &a);
  EXPECT_NEAR(b, 1.0 - 0.02 / 1.5, 1e-12);
}

TEST(MarblingPoint, APositivePullNeverLeavesTheNearEdge) {
  PreparedMarblingPass p;
  ASSERT_TRUE(prepare_marbling_pass(straight_pass(1.0f), &p));
  EXPECT_NEAR(p.pull_profile[0], 0.25 * -6.47989, 1e-4);
  EXPECT_NEAR(p.pull_profile[511], 0.25 * -1.17655e-6, 1e-9);
  std::fill(p.pull_profile.begin(), p.pull_profile.end(), -1.0);
  double b = 0.0, a = 0.0;
  map_marbling_point(p, 0.3, 0.0, &b, &a);
  EXPECT_NEAR(b, 0.02 / 52.0, 1e-12) << "b' = -1 joins the edge smoothly";
  // Next to a tine (a = its position) the paint comes from far upstream; midway it barely moves.
  ASSERT_TRUE(prepare_marbling_pass(straight_pass(1.0f), &p));
  map_marbling_point(p, 0.125 + 0.0001, 0.5, &b, &a);
  EXPECT_NEAR(b, 0.5, 1e-3) << "midway between tines";
}

class Marbling : public effectstest::DocumentWindowTest {
 protected:
  Marbling() : DocumentWindowTest(40, 80, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    kept_ = current_marbling_recipe();
    // A black band across the top rows.
    paint(c, ShortRect{0, 0, 10, 80}, 0x00000000);
  }
  void TearDown() override {
    current_marbling_recipe() = kept_;
    DocumentWindowTest::TearDown();
  }
  std::vector<uint32_t> plane() {
    std::vector<uint32_t> v;
    for (int16_t y = 0; y < 40; ++y)
      for (int16_t x = 0; x < 80; ++x) v.push_back(at(c, x, y) & 0x00FFFFFF);
    return v;
  }
  MarblingRecipe kept_;
};

TEST_F(Marbling, ARecipeWithoutPassesCopiesTheAreaUnchanged) {
  const std::vector<uint32_t> before = plane();
  render_marbling(c, c, ShortRect{0, 0, 40, 80}, {}, 1, false);
  EXPECT_EQ(plane(), before);
}

TEST_F(Marbling, AVerticalPullDragsTheBandDownBetweenTheTinesUnderOneUndoStep) {
  ASSERT_TRUE(register_builtin_script_commands());
  attach_recording_session(&recording_);
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(
      "apply_marbling spacing 0.25 offset 0 pull 2 waviness 0 wavelength 0.25 phase 0 quality 1 vertical\n", &s));
  s.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
  const std::vector<uint32_t> before = plane();
  EXPECT_TRUE(apply_marbling_script_handler(kScriptPlay, &s, &h, nullptr));
  // Midway between two tines (x = 10 of each 20) the paint moves least; beside a tine most.
  int dark_mid = 0, dark_tine = 0;
  for (int16_t y = 0; y < 40; ++y) {
    dark_mid += (at(c, 10, y) & 0xFF) < 128;
    dark_tine += (at(c, 1, y) & 0xFF) < 128;
  }
  EXPECT_GT(dark_tine, dark_mid) << "the paint is pulled furthest beside the tines";
  EXPECT_GT(dark_mid, 9);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kMarblingOpcode);
  EXPECT_EQ(recorded_words(kMarblingOpcode).size(), 1u);
  undo_last_operation(false);
  EXPECT_EQ(plane(), before);
}

TEST_F(Marbling, OnALayerTheTransparencyIsPulledWithTheColour) {
  // The layer holds an opaque green band over empty pixels.
  layer* l = add_layer(0, 0, 40, 80, kEmptyLayerPixel);
  ASSERT_NE(l, nullptr);
  make_layer_current(c, l);
  struct Case {
    bool selected;  // every canvas pixel selected, or no selection
    int16_t quality;
  };
  for (const Case& k : {Case{false, 1}, Case{true, 1}, Case{false, 2}, Case{false, 4}, Case{true, 4}}) {
    paint(l, ShortRect{0, 0, 40, 80}, kEmptyLayerPixel, true);
    paint(l, ShortRect{0, 0, 10, 80}, 0x0000FF00, true);
    c->selection_active = k.selected;
    c->selection_state.mask_selection = k.selected;
    c->mask_bounds = ShortRect{0, 0, 40, 80};
    current_marbling_recipe().passes = {straight_pass(2.0f)};
    current_marbling_recipe().passes[0].horizontal = 0;
    current_marbling_recipe().quality = k.quality;
    run_marbling(1);
    int opaque = 0;
    for (int16_t y = 0; y < 40; ++y)
      for (int16_t x : {1, 10}) {  // beside a tine and midway between two
        const uint32_t v = at(l, x, y);
        if ((v >> 24) < 0x80) {
          EXPECT_GE(v >> 8 & 0xFF, 0x80u) << "no empty pixel turns opaque black: " << x << "," << y << " " << std::hex << v << " " << k.selected << k.quality;
        }
        opaque += x == 1 && (v >> 24) < 0x80;
      }
    EXPECT_GT(opaque, 10) << "beside a tine the band is pulled down " << k.selected << k.quality;
  }
}

TEST(MarblingScript, ValuesAreClampedADirectionIsRequiredAndPrinted) {
  ASSERT_TRUE(register_builtin_script_commands());
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string(
      "apply_marbling spacing 0 offset 0 pull 20 waviness 0.5 wavelength 0.25 phase 0 quality 9 horizontal\n", &s));
  s.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.length, kMarblingRecordLength);
  std::string printed;
  set_script_print_target(&printed);
  EXPECT_TRUE(apply_marbling_script_handler(kScriptPrint, &s, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed,
            "apply_marbling spacing    0.00101 offset    0.00000 pull   10.00000 waviness    0.50000 wavelength    0.25000 "
            "phase    0.00000 quality 4 horizontal\n");
  ScriptSession bad;
  bad.flags = kSessionOpen;
  EXPECT_FALSE(compile_script_string(
      "apply_marbling spacing 0.2 offset 0 pull 1 waviness 0 wavelength 0 phase 0 quality 1 diagonal\n", &bad));
}

// A recipe saved from the dialog under the name typed lands in the content library's recipe file:
// typing the name does not end the naming dialog, the Return that accepts it ends only that
// dialog, and Cancel then still leaves the picture and the current recipe alone.
class MarblingRecipes : public Marbling {
 protected:
  void SetUp() override {
    Marbling::SetUp();
    const char* before = getenv("XDG_CONFIG_HOME");
    config_home_ = before ? before : "";
    setenv("XDG_CONFIG_HOME", (tbxtest::test_folder("marbling-recipes-") + "/cfg").c_str(), 1);
    delete_contents_manager();
    ContentsManager::Instance()->PrepareUserFolders(2, true);
  }
  void TearDown() override {
    delete_contents_manager();
    setenv("XDG_CONFIG_HOME", config_home_.c_str(), 1);
    Marbling::TearDown();
  }
  std::string config_home_;
};

TEST_F(MarblingRecipes, ATypedNameSavesTheRecipeAndReturnLeavesTheMarblingDialogOpen) {
  current_marbling_recipe() = MarblingRecipe{};
  const std::vector<uint32_t> before = plane();
  testkit::DialogAnswer answer(desktop_, 23);
  // Add a pass, Save, type over the offered name and accept it with Return, then Cancel.
  answer.answer({{15, {}}, {23, L"Wavy", {-1, -1}, 0, VK_RETURN, L'\r'}, {2, {}}});
  testkit::run_command_row("MenuEsoterica|Apply_Marbling");
  EXPECT_TRUE(answer.seen());
  EXPECT_TRUE(current_marbling_recipe().passes.empty()) << "Cancel, not OK, ended the dialog";
  EXPECT_EQ(plane(), before);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  const int16_t file = ContentsManager::Instance()->Presets().GetRefNum();
  ASSERT_NE(file, -1);
  CurrentResourceFile current(file);
  TbxHandle saved = tbx_find_named_resource_in_current_file(0x4A355245, tbxtest::PStr("Wavy"));
  ASSERT_NE(saved, nullptr) << "the recipe is stored under the name typed";
  EXPECT_EQ(tbx_get_handle_size(saved), 4 + 42);
}

}  // namespace

namespace {

TEST_F(Marbling, TheDialogCancelsWithoutChangeAndOkAppliesTheSlidersAsOnePass) {
  current_marbling_recipe() = MarblingRecipe{};
  const std::vector<uint32_t> before = plane();
  testkit::DialogAnswer answer(desktop_, 23);
  answer.clicks({15, 2});  // Add, then Cancel
  testkit::run_command_row("MenuEsoterica|Apply_Marbling");
  EXPECT_TRUE(answer.seen());
  EXPECT_TRUE(current_marbling_recipe().passes.empty()) << "Cancel leaves the recipe";
  EXPECT_EQ(plane(), before);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  answer.clicks({1});  // OK on an empty working copy: one pass from the sliders
  testkit::run_command_row("MenuEsoterica|Apply_Marbling");
  EXPECT_TRUE(answer.seen());
  ASSERT_EQ(current_marbling_recipe().passes.size(), 1u);
  EXPECT_NEAR(current_marbling_recipe().passes[0].spacing, 0.16667f, 1e-4);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kMarblingOpcode);
  EXPECT_NE(plane(), before) << "the default pass pulls the band";
}

}  // namespace
