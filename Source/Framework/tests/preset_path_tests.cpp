// Where a preset control's file is looked for: the "Presets" folder of the user's content folder,
// taken only when the file is there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "Framework/Win/PresetsPath.h"
#include "QZCharset.h"
#include "tbx_file_sandbox.h"

namespace {

using Vantyr::Brisal::Framework::preset_file_path;
using Vantyr::Brisal::Framework::user_presets_path;

// Makes every folder of the path (not its last part).
void make_folders_for(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir(path.substr(0, slash).c_str(), 0700);
}

TEST(PresetFilePath, AFileInTheUsersPresetsFolderIsNamedByItsFullPathAndAnyOtherNameStays) {
  tbxtest::sandbox();
  std::wstring empty;
  preset_file_path(empty);
  EXPECT_TRUE(empty.empty());
  const std::wstring full = user_presets_path(L"Pens.xml");
  EXPECT_NE(full.find(L"/Presets/Pens.xml"), std::wstring::npos);
  std::wstring missing = L"Pens.xml";
  preset_file_path(missing);
  EXPECT_EQ(missing, L"Pens.xml");
  make_folders_for(w_to_utf8(full));
  tbxtest::write_file(w_to_utf8(full), "<preset-control ID=\"Pens\"/>");
  std::wstring present = L"Pens.xml";
  preset_file_path(present);
  EXPECT_EQ(present, full);
  // A name with a separator names a file in a folder of the presets folder.
  const std::wstring nested = user_presets_path(L"Inks/Wet.xml");
  make_folders_for(w_to_utf8(nested));
  tbxtest::write_file(w_to_utf8(nested), "<preset-control ID=\"Wet\"/>");
  std::wstring inner = L"Inks/Wet.xml";
  preset_file_path(inner);
  EXPECT_EQ(inner, nested);
}

}  // namespace
