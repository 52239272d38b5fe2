// A document's colour profile through the files that keep one: saved, opened and reverted in
// each of those types, as an artist meets it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "color/CMDocument.h"
#include "color/ICMProfile.h"
#include "color/cm_settings.h"
#include "colour_profiles.h"
#include "desktop.h"
#include "document/tree/document_changes.h"
#include "files/doc_file_types.h"
#include "files/file_commands.h"
#include "files/save_flow.h"
#include "files_fixture.h"
#include "scripts/session_script.h"
#include "win32_user.h"

namespace {

class ProfileFiles : public filestest::DocumentFilesTest {
 protected:
  // A document of the given file type saved in a profile other than the default one, as a person
  // saves it (a native file keeps its profile among the document's information).
  canvas* saved_in_linear_profile(const std::string& path, int16_t code) {
    canvas* c = make_canvas(9, 11, path, 3);
    if (!c) return nullptr;
    c->file_info->SetType(code);
    c->has_file = 1;
    c->colour_document->AssignProfileFile(cmtest::linear_path());
    EXPECT_EQ(save_document(c, 0, true, false, false), 0) << path;
    return c;
  }
};

// Revert reads the file back into the document it was saved from: the profile the file holds is
// the document's again, whatever was assigned since, also after "No profile".
TEST_F(ProfileFiles, RevertGivesBackTheProfileTheFileHolds) {
  for (const auto& [code, extension] : std::vector<std::pair<int16_t, std::string>>{
           {kDocFileNative, ".rif"}, {kDocFileTiff, ".tif"}, {kDocFilePng, ".png"}, {kDocFilePsd, ".psd"}}) {
    canvas* c = saved_in_linear_profile(folder + "/profiled" + extension, code);
    ASSERT_NE(c, nullptr);
    for (const bool no_profile : {true, false}) {
      if (no_profile) {
        c->colour_document->SetNoProfile(true);
      } else {
        c->colour_document->AssignProfileFile(cmtest::srgb_path());
      }
      current_canvas = c;
      revert_document(true);
      EXPECT_FALSE(c->colour_document->HasNoProfile()) << extension << " no profile " << no_profile;
      EXPECT_EQ(c->colour_document->GetProfile()->description, cmtest::kLinearDescription)
          << extension << " no profile " << no_profile;
      EXPECT_NE(c->colour_document->embedded_profile(), nullptr) << extension;
    }
    current_canvas = nullptr;
    release_cruiser(c);
  }
  EXPECT_TRUE(alerts->messages().empty()) << (alerts->messages().empty() ? 0 : alerts->messages().front());
}

// Cancelling the profile question that the file read back asks leaves the document as the
// artist had it, edits, layers, profile and change mark, not an emptied canvas.
TEST_F(ProfileFiles, CancellingTheProfileQuestionOfRevertKeepsTheDocument) {
  const std::string main_file = BRISAL_MAIN_RESOURCE_FILE;
  set_program_folder(TQZStringUTF8(main_file.substr(0, main_file.rfind("Resources/"))));
  plat::test::Desktop desktop;
  CMSettingsDialogData settings;
  settings.mismatchProfile.SetValue(true);
  for (const auto& [code, extension] : std::vector<std::pair<int16_t, std::string>>{
           {kDocFileNative, ".rif"}, {kDocFileTiff, ".tif"}, {kDocFilePsd, ".psd"}}) {
    // Saved in a profile other than the default one, so that reading it back asks.
    canvas* c = saved_in_linear_profile(folder + "/asked" + extension, code);
    ASSERT_NE(c, nullptr);
    // Edited since: painted over, a layer added, another profile, marked changed.
    layer* edit = add_layer(c, ShortRect{2, 3, 6, 8}, 7, "edit");
    ASSERT_NE(edit, nullptr);
    c->append_child(edit);
    const uint32_t paint = 0x00123456;
    c->plane_database(plane_colour)->pb_put(0, 0, 1, &paint);
    c->colour_document->AssignProfileFile(cmtest::srgb_path());
    set_document_changed(c->document_changed, true);
    const std::vector<uint32_t> canvas_pixels = pixels_of(c);
    ASSERT_FALSE(list_head_empty(c->children));
    const std::vector<uint32_t> layer_pixels = pixels_of(static_cast<picture*>(cruiser::from_link(c->children.next)));
    current_canvas = c;
    desktop.input().at(plat::test::ms(50)).key(VK_ESCAPE, 27);
    ScriptSession recorded;
    recorded.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recorded);
    revert_document(true);
    detach_recording_session(&recorded);
    EXPECT_TRUE(recorded.bytes.empty()) << extension;  // nothing reverted, so nothing to replay
    EXPECT_EQ(pixels_of(c), canvas_pixels) << extension;
    ASSERT_FALSE(list_head_empty(c->children)) << extension;
    EXPECT_EQ(c->children.next->next, &c->children) << extension;  // the one layer, no more
    EXPECT_EQ(pixels_of(static_cast<picture*>(cruiser::from_link(c->children.next))), layer_pixels) << extension;
    EXPECT_EQ(cruiser::from_link(c->children.next)->name, "edit") << extension;
    EXPECT_EQ(c->colour_document->GetProfile()->description, cmtest::kSrgbDescription) << extension;
    EXPECT_FALSE(c->colour_document->HasNoProfile()) << extension;
    EXPECT_TRUE(c->document_changed.changed) << extension;
    EXPECT_EQ(c->file_info->file_type, code) << extension;
    current_canvas = nullptr;
    release_cruiser(c);
  }
  set_program_folder(TQZStringUTF8(""));
}

}  // namespace
