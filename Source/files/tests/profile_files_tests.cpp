// A document's colour profile through the files that keep one: saved, opened and reverted in
// each of those types, as an artist meets it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "color/CMDocument.h"
#include "color/ICMProfile.h"
#include "color/cm_settings.h"
#include "colour_profiles.h"
#include "desktop.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "files/doc_file_types.h"
#include "files/formats/foreign_formats.h"
#include "files/file_commands.h"
#include "files/save_flow.h"
#include "files_fixture.h"
#include "prefs/recent_files.h"
#include "question_keys.h"
#include "QZCharset.h"
#include "scripts/session_script.h"
#include "user_answers.h"
#include "win32_user.h"

namespace {

// The questions an opened file's profile can bring up, by a data source each one's dialog holds.
constexpr const char* kMismatchQuestion = "Dialog-ProfileMismatch-Selector";
constexpr const char* kCmykQuestion = "Dialog-CMConvertFromCMYK-Info";

class ProfileFiles : public filestest::DocumentFilesTest {
 protected:
  // While a test lasts: the program's folder set, where the profile questions' dialogs come from,
  // and the question asked of a file whose profile is not the default one.
  struct ProgramFolder {
    ProgramFolder() {
      const std::string main_file = BRISAL_MAIN_RESOURCE_FILE;
      set_program_folder(TQZStringUTF8(main_file.substr(0, main_file.rfind("Resources/"))));
    }
    ~ProgramFolder() { set_program_folder(TQZStringUTF8("")); }
  };
  struct MismatchAsked {
    MismatchAsked() { settings.mismatchProfile.SetValue(true); }
    ProgramFolder folder;
    plat::test::Desktop desktop;
    CMSettingsDialogData settings;
  };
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
// artist had it, edits, layers, profile, change mark and the steps to undo, not an emptied
// canvas, and says nothing: the artist knows why the revert did not happen.
TEST_F(ProfileFiles, CancellingTheProfileQuestionOfRevertKeepsTheDocument) {
  MismatchAsked asked;
  for (const auto& [code, extension] : std::vector<std::pair<int16_t, std::string>>{
           {kDocFileNative, ".rif"}, {kDocFileTiff, ".tif"}, {kDocFilePng, ".png"}, {kDocFilePsd, ".psd"}}) {
    alerts->clear();
    // Saved in a profile other than the default one, so that reading it back asks.
    canvas* c = saved_in_linear_profile(folder + "/asked" + extension, code);
    ASSERT_NE(c, nullptr);
    current_canvas = c;
    // Edited since: a layer added, the canvas and the layer painted over (a step each to undo),
    // another profile, marked changed.
    layer* edit = add_layer(c, ShortRect{2, 3, 6, 8}, 7, "edit");
    ASSERT_NE(edit, nullptr);
    c->append_child(edit);
    const std::vector<uint32_t> canvas_before = pixels_of(c);
    const std::vector<uint32_t> layer_before = pixels_of(edit);
    const uint32_t paint = 0x00123456;
    checkpoint_canvas_pixels(c, ShortRect{0, 0, 1, 1}, 0);
    c->plane_database(plane_colour)->pb_put(0, 0, 1, &paint);
    end_undo_checkpoint();
    const auto layer_top = static_cast<int16_t>(edit->bounds.top - edit->origin_v);
    const auto layer_left = static_cast<int16_t>(edit->bounds.left - edit->origin_h);
    const ShortRect layer_local{layer_top, layer_left, static_cast<int16_t>(layer_top + 1),
                                static_cast<int16_t>(layer_left + 1)};
    checkpoint_given_layer(c, edit, &layer_local, 0);
    edit->plane_database(plane_colour)->pb_put(layer_top, layer_left, 1, &paint);
    end_undo_checkpoint();
    c->colour_document->AssignProfileFile(cmtest::srgb_path());
    set_document_changed(c->document_changed, true);
    const std::vector<uint32_t> canvas_pixels = pixels_of(c);
    ASSERT_FALSE(list_head_empty(c->children));
    const std::vector<uint32_t> layer_pixels = pixels_of(static_cast<picture*>(cruiser::from_link(c->children.next)));
    ScriptSession recorded;
    recorded.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recorded);
    {
      testkit::QuestionKeys cancelling({kMismatchQuestion}, VK_ESCAPE);
      ASSERT_TRUE(cancelling.hooked());
      revert_document(true);
      EXPECT_EQ(cancelling.answered(), 1) << extension << ": the file read back asks once";
    }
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
    EXPECT_TRUE(alerts->messages().empty()) << extension << " " << (alerts->messages().empty() ? 0 : alerts->messages().front());
    // Both steps still undo, the layer's on the layer the document shows.
    ASSERT_NE(newest_undo_record(c), nullptr) << extension;
    undo_last_operation(false);
    ASSERT_FALSE(list_head_empty(c->children)) << extension;
    EXPECT_EQ(pixels_of(static_cast<picture*>(cruiser::from_link(c->children.next))), layer_before) << extension;
    undo_last_operation(false);
    EXPECT_EQ(pixels_of(c), canvas_before) << extension;
    current_canvas = nullptr;
    release_cruiser(c);
  }
}

// Cancelling the profile question of a file being opened opens nothing and says nothing more:
// there is nothing wrong with the file.
TEST_F(ProfileFiles, CancellingTheProfileQuestionOfAnOpenSaysNothing) {
  MismatchAsked asked;
  for (const auto& [code, extension] : std::vector<std::pair<int16_t, std::string>>{
           {kDocFileTiff, ".tif"}, {kDocFilePng, ".png"}, {kDocFilePsd, ".psd"}}) {
    const std::string path = folder + "/opened" + extension;
    canvas* saved = saved_in_linear_profile(path, code);
    ASSERT_NE(saved, nullptr);
    release_cruiser(saved);
    alerts->clear();
    testkit::QuestionKeys cancelling({kMismatchQuestion}, VK_ESCAPE);
    ASSERT_TRUE(cancelling.hooked());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(read_foreign_document(code, in, path, false, 0, 0, false, true), nullptr) << extension;
    EXPECT_EQ(cancelling.answered(), 1) << extension;
    EXPECT_TRUE(alerts->messages().empty()) << extension << " " << (alerts->messages().empty() ? 0 : alerts->messages().front());
  }
}

// A CMYK PSD of 2 x 3 pixels without ink and without a profile of its own, as another program
// writes one.
std::string cmyk_psd_without_profile() {
  std::string bytes = "8BPS";
  const auto u16 = [&bytes](uint16_t v) {
    bytes += static_cast<char>(v >> 8);
    bytes += static_cast<char>(v & 0xFF);
  };
  const auto u32 = [&u16](uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
  };
  u16(1);
  bytes.append(6, '\0');
  for (uint16_t v : {4, 0, 2, 0, 3, 8, 4}) u16(v);  // channels, rows, columns, depth, mode
  u32(0);  // no colour mode data
  u32(0);  // no resources
  u32(0);  // no layer section
  u16(0);  // raw channels
  bytes.append(4 * 2 * 3, static_cast<char>(0xFF));
  return bytes;
}

// A CMYK TIFF of the same pixels, uncompressed in one strip.
std::string cmyk_tiff_without_profile() {
  std::string bytes = "II";
  const auto u16 = [&bytes](uint16_t v) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>(v >> 8);
  };
  const auto u32 = [&u16](uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  };
  u16(42);
  u32(8);
  // Tag, type (3 short, 4 long), count and value; the four bits per sample lie after the directory.
  const uint32_t entries[][4] = {{256, 3, 1, 3}, {257, 3, 1, 2}, {258, 3, 4, 8 + 2 + 9 * 12 + 4},
                                 {259, 3, 1, 1}, {262, 3, 1, 5}, {273, 4, 1, 8 + 2 + 9 * 12 + 4 + 8},
                                 {277, 3, 1, 4}, {278, 3, 1, 2}, {279, 4, 1, 4 * 2 * 3}};
  u16(9);
  for (const auto& e : entries) {
    u16(static_cast<uint16_t>(e[0]));
    u16(static_cast<uint16_t>(e[1]));
    u32(e[2]);
    if (e[1] == 3 && e[2] == 1) {
      u16(static_cast<uint16_t>(e[3]));
      u16(0);
    } else {
      u32(e[3]);
    }
  }
  u32(0);
  for (int i = 0; i < 4; ++i) u16(8);
  bytes.append(4 * 2 * 3, '\0');
  return bytes;
}

// A file picked from the Recent list whose profile question is cancelled stays listed, to be
// opened another time; once it can no longer be read, picking it takes it off. A CMYK file
// without a profile of its own is asked which CMYK profile its pixels are in.
TEST_F(ProfileFiles, CancellingTheProfileQuestionOfARecentFileKeepsItListed) {
  MismatchAsked asked;
  asked.settings.missingProfile.SetValue(true);
  for (const auto& [code, extension] : std::vector<std::pair<int16_t, std::string>>{
           {kDocFileNative, ".rif"}, {kDocFileTiff, ".tif"}, {kDocFilePng, ".png"}, {kDocFilePsd, ".psd"},
           {kDocFileJpeg, ".jpg"}, {kDocFilePsd, "-cmyk.psd"}, {kDocFileTiff, "-cmyk.tif"}}) {
    const std::string path = folder + "/recent" + extension;
    if (extension == "-cmyk.psd" || extension == "-cmyk.tif") {
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          << (code == kDocFilePsd ? cmyk_psd_without_profile() : cmyk_tiff_without_profile());
    } else {
      canvas* saved = saved_in_linear_profile(path, code);
      ASSERT_NE(saved, nullptr);
      release_cruiser(saved);
    }
    RecentFilesList& list = recent_files_list();
    list = RecentFilesList{};
    list.base_item = 0;
    list.entries[0] = RecentFileEntry{utf8_to_w(path), utf8_to_w("recent" + extension), false, ""};
    list.count = 1;
    alerts->clear();
    {
      testkit::QuestionKeys cancelling({kMismatchQuestion, kCmykQuestion}, VK_ESCAPE);
      ASSERT_TRUE(cancelling.hooked());
      open_recent_file(1, true);
      EXPECT_EQ(cancelling.answered(), 1) << extension;
    }
    EXPECT_EQ(current_canvas, nullptr) << extension;
    ASSERT_EQ(list.count, 1) << extension;
    EXPECT_EQ(w_to_utf8(list.entries[0].path), path) << extension;
    EXPECT_TRUE(alerts->messages().empty()) << extension;
    // Some readers tell what is wrong with the file in an alert, others in a message box.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "no longer an image";
    alerts->answer({1});
    plat::message_box_answers().push(IDOK);
    open_recent_file(1, true);
    EXPECT_FALSE(alerts->messages().empty() && plat::message_box_answers().shown().empty()) << extension;
    alerts->clear();
    plat::message_box_answers().clear();
    EXPECT_EQ(list.count, 0) << extension;
    EXPECT_EQ(list.opening_index, -1) << extension;
  }
  recent_files_list() = RecentFilesList{};
}

}  // namespace
