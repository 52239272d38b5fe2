#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/Object.h"
#include "Framework/PresetsSerializer.h"
#include "Framework/XmlFileStore.h"
#include "prefs_folder.h"

using namespace Vantyr::Brisal::Framework;

namespace {

// Controls of one preset ID bound to a number and a text source, as the layout loader makes them.
class Presets : public PrefsFolder {
 protected:
  void SetUp() override {
    PrefsFolder::SetUp();
    presets_folder = user_folder() + "Presets/";
  }
  void install(const std::string& id, const std::string& bytes) {
    write_prefs("");  // makes the user's folder
    mkdir(presets_folder.c_str(), 0700);
    tbxtest::write_file(presets_folder + id + ".xml", bytes);
  }
  std::unique_ptr<Object> control(const std::string& id, const std::string& source) {
    auto object = std::make_unique<Object>(nullptr);
    AttributeMap attributes{{"data-source", source}, {"presetID", id}, {"other", "ignored"}};
    object->ReadAttributes(attributes);
    object->Bind();
    object->FinishLoad();
    return object;
  }
  std::string file(const std::string& id) {
    return tbxtest::read_file(presets_folder + id + ".xml");
  }

  std::string presets_folder;
  DataSource<long> size{"preset-size", 1, false};
  DataSource<std::wstring> label{"preset-label", L"start", false};
};

}  // namespace

TEST_F(Presets, OneSerializerPerFileListsNamedPresetsAndAppliesThem) {
  install("P", fixture("presets-P.xml"));
  auto a = control("P", "preset-size");
  auto b = control("P", "preset-label");
  EXPECT_EQ(PresetGroups::Get("P").size(), 2u);
  PresetsSerializer* presets = get_presets_serializer("P");
  EXPECT_EQ(get_presets_serializer("P"), presets);
  EXPECT_EQ(presets->FileId(), "P");
  std::vector<std::wstring> names = {L"stale"};
  presets->GetPresetNames(names);
  // The nameless preset is left out and does not hide those after it; duplicates repeat.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"C", L"Dup", L"Dup"}));
  presets->ApplyPreset(L"A");
  EXPECT_EQ(size.GetValue(), 12);
  EXPECT_EQ(label.GetValue(), L"Alpha");
  EXPECT_EQ(presets->CurrentPreset(), L"A");
  // A control that loads after the preset was applied takes the preset's value.
  size.SetValue(3);
  auto late = control("P", "preset-size");
  EXPECT_EQ(size.GetValue(), 12);
}

TEST_F(Presets, AnEmptyStoredTextIsGivenToTheSourceAndAnUnreadableOneEndsThePreset) {
  install("P", fixture("presets-P.xml"));
  auto a = control("P", "preset-size");
  auto b = control("P", "preset-label");
  PresetsSerializer* presets = get_presets_serializer("P");
  presets->ApplyPreset(L"A");
  // "C" holds empty texts: the text source takes it, the number source cannot, and that ends the
  // walk at whichever member comes first by identity; the number keeps its value either way.
  presets->ApplyPreset(L"C");
  EXPECT_EQ(size.GetValue(), 12);
  EXPECT_THROW(presets->ApplyCurrentPresetTo(&size, "preset-size"), VyrPref::Detail::BadConversion);
  presets->ApplyCurrentPresetTo(&label, "preset-label");
  EXPECT_EQ(label.GetValue(), L"");
  presets->ApplyCurrentPresetTo(nullptr, "preset-size");  // no source: nothing
  presets->ApplyPreset(L"no such preset");
  EXPECT_EQ(label.GetValue(), L"");
}

TEST_F(Presets, SavingAppendsOrUpdatesAndDeletingNeedsExactlyOneMatch) {
  install("P", fixture("presets-P.xml"));
  auto a = control("P", "preset-size");
  auto b = control("P", "preset-label");
  PresetsSerializer* presets = get_presets_serializer("P");
  size.SetValue(40);
  label.SetValue(L"it's \"new\" [/]");
  presets->SavePreset(L"N'ew/[1]");
  std::vector<std::wstring> names;
  presets->GetPresetNames(names);
  EXPECT_EQ(names.back(), L"N'ew/[1]");
  size.SetValue(41);
  presets->SavePreset(L"A");  // updates its sources, keeps the others
  std::string written = file("P");
  EXPECT_NE(written.find("<datasource name=\"preset-size\">41</datasource>"), std::string::npos)
      << written;
  EXPECT_NE(written.find("<datasource name=\"not-in-the-group\">kept</datasource>"),
            std::string::npos);
  size.SetValue(0);
  label.SetValue(L"");
  presets->ApplyPreset(L"N'ew/[1]");
  EXPECT_EQ(size.GetValue(), 40);
  EXPECT_EQ(label.GetValue(), L"it's \"new\" [/]");

  const std::string before = file("P");
  presets->DeletePreset(L"Dup");  // two share the name: neither goes
  presets->DeletePreset(L"nothing of that name");
  EXPECT_EQ(file("P"), before);
  presets->DeletePreset(L"N'ew/[1]");
  presets->GetPresetNames(names);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"C", L"Dup", L"Dup"}));
  EXPECT_EQ(presets->CurrentPreset(), L"N'ew/[1]");  // deleting does not change it
}

TEST_F(Presets, ARootWithoutAnIdStoresNothingAndAFileReadWithABomKeepsIt) {
  const std::string original = fixture("presets-noid-bom.xml");
  install("Q", original);
  auto a = control("Q", "preset-size");
  PresetsSerializer* presets = get_presets_serializer("Q");
  EXPECT_EQ(presets->FileId(), "");
  std::vector<std::wstring> names;
  presets->GetPresetNames(names);
  EXPECT_EQ(names, std::vector<std::wstring>{L"Only"});
  presets->SavePreset(L"Only");  // the group of the empty ID has no members
  EXPECT_EQ(file("Q"), original);
}

TEST_F(Presets, AFileMadeAnewBelongsToItsIdAndLandsInTheUsersPresetsFolder) {
  write_prefs("");
  auto a = control("Fresh", "preset-size");
  PresetsSerializer* presets = get_presets_serializer("Fresh");
  EXPECT_EQ(presets->Path(), utf8_to_w(presets_folder + "Fresh.xml"));
  size.SetValue(8);
  presets->SavePreset(L"Mine");
  EXPECT_EQ(file("Fresh"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preset-control ID=\"Fresh\">\n    "
            "<preset name=\"Mine\">\n"
            "        <datasource name=\"preset-size\">8</datasource>\n    "
            "</preset>\n</preset-control>\n");
  // An ID that would reach another folder has no file at all.
  PresetsSerializer* outside = get_presets_serializer("../escape");
  EXPECT_EQ(outside->Path(), L"");
  outside->SavePreset(L"x");
  EXPECT_FALSE(std::filesystem::exists(user_folder() + "escape.xml"));
}

TEST_F(Presets, AnUnusablePresetsFileIsSetAsideAndStartsAnew) {
  // The program keeps one serializer per file for its whole run: a repeated run takes a file of
  // its own, read for the first time.
  static int runs = 0;
  const std::string id = "Broken" + std::to_string(++runs);
  const std::string broken = "<preset-control ID=\"" + id + "\"><preset name=\"A\">";
  install(id, broken);
  const size_t reports = Vyr::unusable_files_reported().size();
  PresetsSerializer* presets = get_presets_serializer(id);
  EXPECT_EQ(Vyr::unusable_files_reported().size(), reports + 1);
  EXPECT_EQ(tbxtest::read_file(presets_folder + id + ".xml.bad"), broken);
  EXPECT_EQ(presets->FileId(), id);
  std::vector<std::wstring> names;
  presets->GetPresetNames(names);
  EXPECT_TRUE(names.empty());
}
