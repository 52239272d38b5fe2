/*
 * Checks which folder a file dialog starts in for each kind of file: the one stored in the
 * preferences under the kind's key, or the Documents folder when nothing is stored. The fixture
 * redirects the configuration and Documents folders through environment variables, then drops the
 * serializers and the contents manager so that the preferences are loaded anew. The tests compare
 * what a location returns with what the preferences hold, and call the Documents folder lookup
 * directly as well.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "content/contents_manager.h"
#include "content/file_dialog_locations.h"
#include "Framework/DataSource.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/DataSourceSerializer.h"
#include "tbx_file_sandbox.h"

using namespace Vantyr::Brisal::Framework;

namespace {

// A user folder and a Documents folder of the test's own, with the preferences loaded as at
// the end of the start-up.
class FileDialogLocations : public ::testing::Test {
 protected:
  void SetUp() override {
    tbxtest::sandbox();
    delete_data_source_serializers();
    const std::string folder = tbxtest::test_folder("locations-");
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    documents_ = folder + "/Documents";
    // Both variables must be set before the preferences load below, or the load could use folders
    // from outside the test. The Documents folder is only named here, not created.
    setenv("XDG_DOCUMENTS_DIR", documents_.c_str(), 1);
    delete_contents_manager();
    DataSourceRegistry::Instance()->LoadAll();
  }
  void TearDown() override {
    unsetenv("XDG_DOCUMENTS_DIR");
    delete_data_source_serializers();
    delete_contents_manager();
  }
  // What the preferences hold under the key, read without a source that would write it back.
  static std::wstring stored(const std::string& key) {
    std::wstring value;
    // The found flag, not the text, decides the result, so a stored empty string stays distinct
    // from a missing key.
    const bool found = get_data_source_serializer(std::wstring())->ReadValue(TQZStringUTF8(key).GetWide().c_str(), value);
    return found ? value : L"nothing stored";
  }
  std::string documents_;
};

TEST_F(FileDialogLocations, AKindWithNothingStoredStartsInTheDocumentsFolderAndStoresIt) {
  const std::string key = std::string(kFileDialogLocationsKey) + "Patterns";
  EXPECT_EQ(stored(key), L"nothing stored");
  const std::wstring documents = TQZStringUTF8(documents_ + "/").GetWide();
  // Asking for the location is what writes the default: the key is empty before this call and
  // holds the folder after it.
  EXPECT_EQ(patterns_location()->GetLocation(), documents);
  EXPECT_EQ(stored(key), documents);
}

TEST_F(FileDialogLocations, ASetFolderIsWhereTheKindStartsAndNoOtherKind) {
  nozzles_location()->SetLocation(L"/somewhere/nozzles/");
  EXPECT_EQ(nozzles_location()->GetLocation(), L"/somewhere/nozzles/");
  // Type 10 reaches the same setting as the nozzles accessor, while patterns still fall back to
  // Documents.
  EXPECT_EQ(library_location(10)->GetLocation(), L"/somewhere/nozzles/");
  EXPECT_EQ(patterns_location()->GetLocation(), TQZStringUTF8(documents_ + "/").GetWide());
  EXPECT_EQ(stored(std::string(kFileDialogLocationsKey) + "Nozzles"), L"/somewhere/nozzles/");
}

TEST_F(FileDialogLocations, EachLibraryTypeHasItsWordAndEveryOtherTypeThePapers) {
  const struct {
    int16_t type;
    const char* word;
  } kTypes[] = {{0, "Papers"},     {1, "Papers"},          {2, "Friskets"},   {3, "BrushLooks"},
                {4, "Sessions"},   {5, "ImagePortfolio"},  {6, "Gradations"}, {7, "Weavings"},
                {8, "Lightings"},  {9, "Patterns"},        {10, "Nozzles"},   {11, "Papers"}};
  for (const auto& t : kTypes) {
    SCOPED_TRACE(t.type);
    auto* location = dynamic_cast<FileDialogLocation_DefaultsToDocumentFolder*>(library_location(t.type));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->Key().Bytes(), std::string(kFileDialogLocationsKey) + t.word);
  }
  EXPECT_EQ(library_location(7), weavings_location());
  EXPECT_EQ(library_location(8), lightings_location());
  // These compare pointers: types 0 and 11 share one object, so a folder set through either is
  // seen by both.
  EXPECT_EQ(library_location(0), library_location(11));
  EXPECT_NE(movies_location(), color_mixer_colors_location());
}

TEST_F(FileDialogLocations, TheDocumentsFolderIsMadeWhenMissingAndItsPathEndsWithTheSeparator) {
  ASSERT_FALSE(std::filesystem::exists(documents_));
  TQZStringUTF8 path("untouched");
  EXPECT_EQ(documents_folder_path(path), kDocumentsFolderFound);
  EXPECT_EQ(path.Bytes(), documents_ + "/");
  EXPECT_TRUE(std::filesystem::is_directory(documents_));
}

TEST_F(FileDialogLocations, WithoutADocumentsFolderAndNothingStoredTheStartIsEmpty) {
  // Directories cannot be created under /proc, so making the missing folder fails here.
  setenv("XDG_DOCUMENTS_DIR", "/proc/no-documents-here", 1);
  TQZStringUTF8 path("untouched");
  EXPECT_NE(documents_folder_path(path), kTbxNoErr);
  // On failure the caller's string keeps its earlier value.
  EXPECT_EQ(path.Bytes(), std::string("untouched"));
  EXPECT_EQ(weavings_location()->GetLocation(), L"");
}

}  // namespace
