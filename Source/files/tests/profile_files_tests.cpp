// A document's colour profile through the files that keep one: saved, opened and reverted in
// each of those types, as an artist meets it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "color/CMDocument.h"
#include "color/ICMProfile.h"
#include "colour_profiles.h"
#include "files/doc_file_types.h"
#include "files/file_commands.h"
#include "files/save_flow.h"
#include "files_fixture.h"

namespace {

class ProfileFiles : public filestest::DocumentFilesTest {};

// Revert reads the file back into the document it was saved from: the profile the file holds is
// the document's again, whatever was assigned since, also after "No profile".
TEST_F(ProfileFiles, RevertGivesBackTheProfileTheFileHolds) {
  for (const auto& [code, extension] : std::vector<std::pair<int16_t, std::string>>{
           {kDocFileNative, ".rif"}, {kDocFileTiff, ".tif"}, {kDocFilePng, ".png"}, {kDocFilePsd, ".psd"}}) {
    const std::string path = folder + "/profiled" + extension;
    canvas* c = make_canvas(9, 11, path, 3);
    ASSERT_NE(c, nullptr);
    c->file_info->SetType(code);
    c->has_file = 1;
    c->colour_document->AssignProfileFile(cmtest::linear_path());
    // Saved as a person saves: a native file keeps its profile among the document's information.
    ASSERT_EQ(save_document(c, 0, true, false, false), 0) << extension;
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

}  // namespace
