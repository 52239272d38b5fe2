/*
 * Checks the mailing of a document as an attachment, from the choice of JPEG quality to the launch
 * of the mail program. The quality test needs no document, while the others create canvases and so
 * run with the tile engine started. No mail has to be sent: the hand-over is read back from the
 * recorded shell launches.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PicDB/picture_database.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/document_changes.h"
#include "files/doc_file_types.h"
#include "files/web/jpeg_export.h"
#include "tile_engine_run.h"
#include "win32_shell.h"
#include "windows/email/SendEmailDialogData.h"
#include "windows/email/send_email.h"
#include "windows/tests/windows_fixture.h"

namespace {

namespace fs = std::filesystem;
using windowstest::WindowsTest;

TEST(EmailQuality, OnlyTheFiveStepsChangeTheJpegQuality) {
  struct Case {
    double q;
    float before, after;
  };
  for (const Case& c : {Case{0.0, 0.9f, 0.3f}, Case{0.25, 0.9f, 0.5f}, Case{0.5, 0.9f, 0.65f}, Case{0.75, 0.9f, 0.8f},
                        Case{1.0, 0.9f, 1.0f}, Case{0.3, 0.9f, 0.9f}, Case{0.6, 0.42f, 0.42f}}) {
    jpeg_export_options().quality = c.before;
    // The step is passed in 16.16 fixed point: 0.25 becomes 16384 and gives 0.5, while 0.3 is cut
    // to 19660, matches no step and leaves 0.9 standing.
    apply_email_jpeg_quality(static_cast<int32_t>(c.q * 65536));
    EXPECT_FLOAT_EQ(jpeg_export_options().quality, c.after) << c.q;
  }
  // The options outlive the test, so the last case's 0.42 must not stay behind.
  jpeg_export_options().quality = 0.65f;
}

class SendEmail : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    ASSERT_TRUE(tiles_.start("email_test"));
    // The list is shared between tests; the attachment test counts on finding its own launch
    // alone, at index 0.
    plat::shell_launches().clear();
  }
  void TearDown() override {
    WindowsTest::TearDown();
    tiles_.stop();
  }
  riptest::TileEngineRun tiles_;
};

TEST_F(SendEmail, TheDialogsDataFollowTheDocumentAndTheChosenType) {
  canvas* c = create_document_canvas(20, 20, "/tmp/Harbour.rif", 72.0, 0, 0, 0, 0x00FFFFFF, false);
  ASSERT_TRUE(open_document_window(c, false, ""));
  SendEmailDialogData data;
  EXPECT_EQ(data.imageName.GetValue().Bytes(), "Harbour.rif");
  EXPECT_EQ(data.fileType.GetValue(), L"PNG");
  EXPECT_FALSE(data.jpegSelected.GetValue());
  data.fileType.SetValue(L"JPEG");
  EXPECT_TRUE(data.jpegSelected.GetValue());
  data.fileType.SetValue(L"jpeg");  // compared exactly
  EXPECT_FALSE(data.jpegSelected.GetValue());
}

TEST_F(SendEmail, TheAttachmentIsWrittenAndHandedOverAndTheDocumentKeepsItsName) {
  canvas* c = create_document_canvas(24, 16, "/tmp/mail-docs/Pier.rif", 72.0, 0, 0, 0, 0x00336699, false);
  ASSERT_TRUE(open_document_window(c, false, ""));
  // Marked as changed beforehand, so that the last check can tell mailing from an ordinary save
  // that clears the mark.
  set_document_changed(c->document_changed, true);
  const std::string folder = c->folder_path();
  ASSERT_TRUE(save_and_mail_document(c, "Pier at dusk.png", kDocFilePng));
  ASSERT_EQ(plat::shell_launches().size(), 1u);
  const plat::ShellLaunch& mail = plat::shell_launches()[0];
  EXPECT_EQ(mail.program, "xdg-email");
  ASSERT_EQ(mail.arguments.size(), 2u);
  EXPECT_EQ(mail.arguments[0], "--attach");
  EXPECT_EQ(fs::path(mail.arguments[1]).filename(), "Pier at dusk.png");
  EXPECT_GT(fs::file_size(mail.arguments[1]), 0u);
  EXPECT_EQ(c->file_name, "Pier.rif");
  EXPECT_EQ(c->folder_path(), folder);
  // A canvas without file info passes too.
  EXPECT_EQ(c->file_info ? c->file_info->file_type : 1, 1);
  EXPECT_TRUE(c->document_changed.changed);
  fs::remove(mail.arguments[1]);
}

}  // namespace
