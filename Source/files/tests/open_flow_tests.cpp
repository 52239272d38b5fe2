// Document file types and the open flow: the dialog with its prompt and remembered folder, and
// files that no reader of this program can read yet.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/dialogs/alerts.h"
#include "branding/welcome_window.h"
#include "document/tree/canvas.h"
#include "files/doc_file_types.h"
#include "files/open_flow.h"
#include "tbx_basics.h"
#include "tbx_dialog_answers.h"
#include "tbx_file.h"
#include "tbx_file_sandbox.h"
#include "tbx_stdfile.h"
#include "TbxFileReply.h"
#include "TbxFileInfo.h"

namespace {

TEST(DocFileTypes, FourCharacterTypesGiveTheirCodesAndExtensions) {
  struct Case {
    const char type[5];
    int16_t code;
  } const cases[] = {{"RIFF", 1}, {"TPIC", 7}, {"PICT", 11}, {"XKD ", 12}, {"ART5", 13}, {"TGA ", -1}, {"PSD ", -1}};
  for (const Case& k : cases) EXPECT_EQ(doc_file_type_of_ostype(fourcc(k.type)), k.code) << k.type;
  EXPECT_EQ(doc_file_type_of_ostype(0), -1);
  EXPECT_STREQ(doc_file_type_extension(3), ".png");
  EXPECT_STREQ(doc_file_type_extension(0), "");
  EXPECT_STREQ(doc_file_type_extension(13), ".ai");
  EXPECT_STREQ(doc_file_type_extension(14), "");
}

class OpenFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder("open-flow-");
    alert_log_path = TQZStringUTF8(folder_ + "/alerts.txt");
    set_alerts_logged(1);
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
  }
  void TearDown() override {
    set_alerts_logged(0);
    tbxtest_clear_answers();
  }
  std::string alerts() const {
    std::ifstream in(folder_ + "/alerts.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string folder_;
};

TEST_F(OpenFlow, ACancelledDialogOpensNothingAndShowsTheCallersPrompt) {
  tbxtest_push_file_answer(2, "");
  OpenRequest request;
  request.prompt = reinterpret_cast<const unsigned char*>("\x0cPick a file!");
  EXPECT_EQ(open_document(nullptr, request), nullptr);
  const auto shown = tbxtest_shown_dialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, "open");
  EXPECT_NE(shown[0].text.find("Pick a file!"), std::string::npos);
  EXPECT_TRUE(alerts().empty());
}

// The open dialog's list of every known type is its own: a save dialog that follows, for a
// workspace archive say, still saves as the one type it was asked for.
TEST_F(OpenFlow, AFollowingSaveDialogKeepsTheTypeItWasAskedFor) {
  tbxtest_push_file_answer(2, "");
  OpenRequest request;
  EXPECT_EQ(open_document(nullptr, request), nullptr);
  const uint32_t archive = fourcc("BWS ");
  tbx_set_save_file_types(1, &archive);
  tbxtest_push_file_answer(1, (folder_ + "/Studio").c_str());
  TbxFileReply reply;
  tbx_choose_save_file(0, 0, reinterpret_cast<const unsigned char*>("\x05Save:"), nullptr, nullptr, &reply);
  EXPECT_TRUE(reply.good);
  // The reply record is packed: its type is copied out before it is compared.
  const uint32_t type = reply.type;
  EXPECT_EQ(type, archive);
}

// A file of the given four-character type in the test folder.
FileLocation typed_file(const std::string& path, uint32_t type) {
  tbxtest::write_file(path, "not a picture");
  FileLocation location;
  EXPECT_EQ(tbx_path_to_file_location(path.c_str(), &location, nullptr), 0);
  TbxFileInfo info;
  info.type = type;
  EXPECT_EQ(tbx_set_file_info(&location, &info), 0);
  return location;
}

TEST_F(OpenFlow, AFileNoReaderTakesIsReportedAndOpensNothing) {
  // A file that is not the picture its type claims, and a type no format has.
  for (uint32_t type : {fourcc("PNGf"), fourcc("TEXT")}) {
    FileLocation location = typed_file(folder_ + "/file" + std::to_string(type), type);
    EXPECT_EQ(open_document(&location, OpenRequest{}), nullptr) << type;
    EXPECT_NE(alerts().find("~1_19~"), std::string::npos) << alerts();
    std::remove((folder_ + "/alerts.txt").c_str());
  }
  // Without report_errors nothing is shown.
  FileLocation location = typed_file(folder_ + "/quiet", fourcc("TEXT"));
  OpenRequest quiet;
  quiet.report_errors = false;
  EXPECT_EQ(open_document(&location, quiet), nullptr);
  EXPECT_TRUE(alerts().empty());
}

// Start-up shows the welcome pages only when no document was opened; a movie given on the command
// line is such a document as much as a picture, whichever reader it goes to.
TEST_F(OpenFlow, OpeningAnyDocumentByItsPathKeepsTheWelcomePagesAway) {
  OpenRequest quiet;
  quiet.report_errors = false;
  for (uint32_t type : {fourcc("KWFS"), fourcc("AVI "), fourcc("PNGf")}) {
    no_document_opened() = 1;
    FileLocation location = typed_file(folder_ + "/doc" + std::to_string(type), type);
    open_document(&location, quiet);
    EXPECT_EQ(no_document_opened(), 0) << type;
  }
  no_document_opened() = 1;
  tbxtest_push_file_answer(2, "");  // a cancelled dialog opens nothing
  open_document(nullptr, quiet);
  EXPECT_EQ(no_document_opened(), 1);
}

}  // namespace
