// The Get Info dialog with queued answers: OK stores the default address and its switch and
// marks the document changed; Cancel keeps both even after the switch was toggled.
#include <gtest/gtest.h>

#include "document/layers/get_info_dialog.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

constexpr int16_t kOk = 1, kCancel = 2, kWriteDefault = 5;

class GetInfoDialog : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    ASSERT_TRUE(alerts_.open());
    c = make_canvas(60, 40, 3);
    current_canvas = c;
    c->set_path("/pictures/harbour.rif");
    c->link_text = "https://example.org/";
  }
  testkit::ProgramAlerts alerts_;
  canvas* c = nullptr;
};

TEST_F(GetInfoDialog, OkStoresTheAddressAndTheSwitchAndShowsThePath) {
  set_document_changed(c->document_changed, false);
  tbxtest_push_answer(kWriteDefault);
  tbxtest_push_text_answer(kOk, "https://example.org/harbour");
  get_info_dialog();
  EXPECT_EQ(c->link_text, "https://example.org/harbour");
  EXPECT_TRUE(c->flags & kItemCanvasAttribute);
  EXPECT_TRUE(c->document_changed.changed);
  ASSERT_FALSE(tbxtest_shown_dialogs().empty());
  EXPECT_EQ(tbxtest_shown_dialogs().back().id, kGetInfoDialog);
  EXPECT_NE(tbxtest_shown_dialogs().back().text.find("/pictures/harbour.rif"), std::string::npos);
  // OK without an edit still marks the document changed.
  set_document_changed(c->document_changed, false);
  tbxtest_push_answer(kOk);
  get_info_dialog();
  EXPECT_TRUE(c->document_changed.changed);
}

TEST_F(GetInfoDialog, CancelKeepsTheAddressAndTheSwitch) {
  tbxtest_push_answer(kWriteDefault);
  tbxtest_push_text_answer(kCancel, "elsewhere");
  get_info_dialog();
  EXPECT_EQ(c->link_text, "https://example.org/");
  EXPECT_FALSE(c->flags & kItemCanvasAttribute);
  EXPECT_EQ(alerts_.unanswered(), 0u);
  current_canvas = nullptr;
  get_info_dialog();  // nothing without a document
}

}  // namespace
