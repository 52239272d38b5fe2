#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "tbx_dialog_answers.h"
#include "commands/menu_table.h"
#include "desktop.h"
#include "document/layers/layer_commit.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/shape.h"
#include "document/undo/undo_redo.h"
#include "program_alerts.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_event.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "undo_fixture.h"
#include "win32_user.h"

namespace {

using undotest::UndoFixture;
using undotest::recorded_opcodes;
using undotest::ulog;

// What the commit confirmation showed: the items the user clicks, in order, the states its check
// box showed, and its window.
struct CommitLog {
  std::vector<int16_t> items;
  bool scheduled = false;
  std::vector<int16_t> check_box;
  HWND dialog_window = nullptr;
  plat::test::Desktop* desktop = nullptr;
};
CommitLog g_log;

// A timer of the test, which the dialog's event loop dispatches while it waits: it looks at the
// dialog in front and, the first time, has the user click the items one after another.
void CALLBACK watch_commit_dialog(HWND, UINT, UINT_PTR, DWORD) {
  TbxWindowRecord* dialog = tbx_front_window();
  if (!dialog || tbx_count_dialog_items(dialog) != kCommitDialogDontAsk) return;
  g_log.dialog_window = dialog->nativeWindow;
  const int16_t shown = tbx_get_dialog_item_value(dialog, kCommitDialogDontAsk);
  if (g_log.check_box.empty() || g_log.check_box.back() != shown) g_log.check_box.push_back(shown);
  if (g_log.scheduled) return;
  g_log.scheduled = true;
  plat::test::InputScript& input = g_log.desktop->input();
  input.at(plat::test::ms(0));
  for (int16_t item : g_log.items) {
    ShortRect r{};
    tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
    const POINT where{(r.left + r.right) / 2 + dialog->port.globalOriginH,
                      (r.top + r.bottom) / 2 + dialog->port.globalOriginV};
    input.after(plat::test::ms(30)).move_to(where).click();
  }
}

class LayerCommit : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    g_log = CommitLog{};
    commit_dont_ask = 0;
    g_log.desktop = &desktop_;
    watch_timer_ = SetTimer(nullptr, 0, 5, watch_commit_dialog);
    commit_file_ = open_resource_file_path(BRISAL_LAYER_COMMIT_FIXTURE, 1);
    ASSERT_NE(commit_file_, kNoResourceFile);
    c = make_canvas(300, 240);
    a = add_layer(c, 10, 10, 0, 0);
    a->name = "A";
    d = new cruiser_plugin;
    init_layer(d, 40, 40, kEmptyLayerPixel);
    d->bounds = ShortRect{0, 0, 40, 40};
    const uint32_t px = 0x00FF8000;
    d->plane_database(plane_colour)->pb_put(3, 4, 1, &px);
    d->kind = kind_dynamic_layer;
    d->name = "D";
    c->append_child(d);
    c->current_layer = d;
  }
  void TearDown() override {
    KillTimer(nullptr, watch_timer_);
    tbx_flush_events(kTbxEveryEvent, 0);  // the release of the click that closed the dialog
    if (commit_file_ != kNoResourceFile) tbx_close_resource_file(commit_file_);
    commit_dont_ask = 0;
    UndoFixture::TearDown();
  }
  // A and D for the fixture's layers, N for any layer made since.
  std::string names(const ListHead& h) const {
    std::string out;
    for (const ListNode* n = h.next; n != &h; n = n->next) {
      const cruiser* item = cruiser::from_link(n);
      out += item == a ? 'A' : item == d ? 'D' : 'N';
    }
    return out;
  }
  // The layer that took the dynamic layer's place, a copy of its pixels.
  layer* replacement() const { return static_cast<layer*>(cruiser::from_link(c->children.prev)); }
  canvas* c = nullptr;
  layer* a = nullptr;
  cruiser_plugin* d = nullptr;
  int16_t commit_file_ = kNoResourceFile;
  UINT_PTR watch_timer_ = 0;
  plat::test::Desktop desktop_;
};

TEST_F(LayerCommit, ADynamicLayerBecomesAnImageLayerInItsPlaceAndUndoes) {
  EXPECT_TRUE(commit_layer(d));
  EXPECT_EQ(names(c->children), "AN");
  EXPECT_EQ(c->current_layer, replacement());
  EXPECT_EQ(replacement()->kind, kind_image_layer);
  EXPECT_EQ(replacement()->name, "D");
  EXPECT_EQ(replacement()->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(3 - replacement()->origin_v),
                                                                   static_cast<int16_t>(4 - replacement()->origin_h)),
            0x00FF8000u);
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kCommitToFloaterOpcode});
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "AD");
  EXPECT_EQ(c->current_layer, d);
  redo_last_operation();
  EXPECT_EQ(names(c->children), "AN");
}

TEST_F(LayerCommit, ShapesThatCannotBecomePixelsAreRefused) {
  struct Case {
    int16_t points;
    uint32_t flags;
    bool convertible;
  };
  for (const Case& k : {Case{1, kItemStroked, false}, Case{4, 0, false},
                        Case{4, kItemFilled, false}, Case{4, kItemStroked, true}}) {
    shape s;
    s.point_count = k.points;
    s.flags = k.flags;
    EXPECT_EQ(shape_can_be_converted(&s), k.convertible);
  }
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  shape s;
  s.point_count = 1;
  EXPECT_FALSE(commit_layer(&s));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kAlertCannotConvertShape});
  EXPECT_TRUE(recorded_opcodes().empty());
}

// The question would be pointless, but the caller's effect or press must not vanish unexplained:
// the user is told why, as the commit itself tells, and the question is never shown.
TEST_F(LayerCommit, TheQuestionAboutAShapeThatCannotBecomePixelsSaysWhyInstead) {
  testkit::ProgramAlerts alerts({1, 1});
  ASSERT_TRUE(alerts.open());
  shape s;
  s.point_count = 4;
  s.flags = 0;
  g_log.items = {kCommitDialogOk};  // what the question would get, were it shown
  for (uint8_t dont_ask : {0, 1}) {
    commit_dont_ask = dont_ask;
    EXPECT_FALSE(confirm_commit_layer(&s));
  }
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{kAlertCannotConvertShape, kAlertCannotConvertShape}));
  EXPECT_EQ(g_log.dialog_window, nullptr);
  EXPECT_TRUE(recorded_opcodes().empty());
}

TEST_F(LayerCommit, TheDialogTogglesItsCheckBoxAndCommitsOnOk) {
  g_log.items = {kCommitDialogDontAsk, 3, kCommitDialogOk};
  EXPECT_TRUE(confirm_commit_layer(d));
  EXPECT_EQ(commit_dont_ask, 1);
  EXPECT_EQ(g_log.check_box, (std::vector<int16_t>{0, 1}));
  // The dialog is gone and the menus are back.
  ASSERT_NE(g_log.dialog_window, nullptr);
  EXPECT_FALSE(IsWindow(g_log.dialog_window));
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_EQ(names(c->children), "AN");
}

TEST_F(LayerCommit, CancelLeavesTheLayer) {
  g_log.items = {kCommitDialogCancel};
  EXPECT_FALSE(confirm_commit_layer(d));
  EXPECT_EQ(names(c->children), "AD");
  ASSERT_NE(g_log.dialog_window, nullptr);
  EXPECT_FALSE(IsWindow(g_log.dialog_window));
}

// Without a display, an answer queued for the program's modal dialogs answers the question, as
// it answers those; the dialog is recorded as shown.
TEST_F(LayerCommit, AQueuedAnswerAnswersTheQuestionWithoutADisplay) {
  tbxtest_clear_shown_dialogs();
  tbxtest_push_answer(kCommitDialogCancel);
  g_log.items = {kCommitDialogOk};  // what the dialog would get were the answer not taken
  EXPECT_FALSE(confirm_commit_layer(d));
  ASSERT_EQ(names(c->children), "AD");
  tbxtest_push_answer(kCommitDialogOk);
  EXPECT_TRUE(confirm_commit_layer(d));
  EXPECT_EQ(names(c->children), "AN");
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].id, kCommitDialog);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_TRUE(g_log.check_box.empty()) << "answered before the loop ran";
}

// The question names what is committed; kinds without a line of their own still get words, not
// only the buttons and the check box.
TEST_F(LayerCommit, TheQuestionAlwaysSaysWhatCommitDoes) {
  struct Case {
    int16_t kind;
    const char* says;
  };
  layer other;
  init_layer(&other, 20, 20, kEmptyLayerPixel);
  for (const Case& k : {Case{kind_dynamic_layer, "Commit the dynamic layer"},
                        Case{kind_watercolour_layer, "Commit the layer"},
                        Case{kind_liquid_ink_layer, "Commit the layer"}, Case{kind_text, "Commit the layer"}}) {
    SCOPED_TRACE(k.kind);
    other.kind = k.kind;
    tbxtest_clear_shown_dialogs();
    tbxtest_push_answer(kCommitDialogCancel);
    EXPECT_FALSE(confirm_commit_layer(k.kind == kind_dynamic_layer ? static_cast<cruiser*>(d) : &other));
    const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(k.says), std::string::npos) << shown[0].text;
    // Asked by name, as the transform tool asks, the name comes first and the question follows.
    other.name = "Words";
    tbxtest_clear_shown_dialogs();
    tbxtest_push_answer(kCommitDialogCancel);
    cruiser* named = k.kind == kind_dynamic_layer ? static_cast<cruiser*>(d) : &other;
    EXPECT_FALSE(confirm_commit_named_layer(named));
    const std::vector<TbxShownDialog> asked = tbxtest_shown_dialogs();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].text.find("\"" + named->name + "\": "), std::string::npos) << asked[0].text;
    EXPECT_NE(asked[0].text.find(k.says), std::string::npos) << asked[0].text;
  }
  other.kind = kind_image_layer;
}

TEST_F(LayerCommit, RevertReplacesTheDynamicLayerByOneFromItsSource) {
  layer* source = create_layer(40, 40, kEmptyLayerPixel);  // held by the dynamic layer, outside the stack
  source->name = "S";
  d->source_layer = source;
  d->origin_h = 7;
  EXPECT_TRUE(revert_layer_to_original());
  EXPECT_EQ(source->origin_h, 7);
  EXPECT_EQ(names(c->children), "AN");
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kRevertToOriginalOpcode});
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "AD");
}

TEST_F(LayerCommit, SessionCommandsPrintTheirKeyword) {
  std::string printed;
  set_script_print_target(&printed);
  commit_to_floater_command(kScriptPrint, nullptr, nullptr, nullptr);
  revert_to_original_command(kScriptPrint, nullptr, nullptr, nullptr);
  undo_script_command(kScriptPrint, nullptr, nullptr, nullptr);
  redo_script_command(kScriptPrint, nullptr, nullptr, nullptr);
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, "commit_to_floater\nrevert_to_original\nundo\nredo\n");
}

TEST_F(LayerCommit, SessionCommandsRegisterUnderTheirOpcodesAndParseIntoHeaderOnlyRecords) {
  ASSERT_TRUE(commit_to_floater_command(kScriptRegister, nullptr, nullptr, nullptr));
  ASSERT_TRUE(revert_to_original_command(kScriptRegister, nullptr, nullptr, nullptr));
  EXPECT_EQ(script_command_handler("commit_to_floater"), &commit_to_floater_command);
  EXPECT_EQ(script_opcode_handler(kRevertToOriginalOpcode), &revert_to_original_command);
  EXPECT_EQ(script_opcode_flags(kCommitToFloaterOpcode), kOpcodeNeedsDocument);
  ScriptSession session;
  const std::string line = "";
  ScriptTextCursor cursor = script_cursor(line, &session);
  ASSERT_TRUE(revert_to_original_command(kScriptParse, &session, nullptr, &cursor));
  EXPECT_EQ(session.bytes, (std::vector<uint8_t>{0x01, 0x24, 0, 0, 0, 0, 0, 8}));
  // Anything after the keyword is refused.
  const std::string extra = " now";
  ScriptTextCursor trailing = script_cursor(extra, &session);
  EXPECT_FALSE(revert_to_original_command(kScriptParse, &session, nullptr, &trailing));
  EXPECT_EQ(session.bytes.size(), 8u);
}

}  // namespace
