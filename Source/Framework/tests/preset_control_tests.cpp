// The preset control: the four elements it makes beside itself, the list from the presets file
// with stored string-table names shown as their texts, choosing a preset loads it into the group,
// a grouped change saves and selects a modified preset that a later choice removes again, the
// name check of the add flow, and where the two buttons go.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "control_fixture.h"
#include "Framework/Controls/PresetControl.h"
#include "Framework/DataSource.h"
#include "Framework/PresetsSerializer.h"
#include "Framework/StringTable.h"
#include "Framework/TextAlignment.h"
#include "Framework/Win/MaskedEdit.h"
#include "prefs_folder.h"
#include "QZStringUTF8.h"
#include "test_palette_window.h"

namespace fwtest {
namespace {

constexpr char kStrings[] = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<strings>
  <category key="PresetControlStrings"/>
  <string key="PresetsDefaultName" value="Default"/>
  <string key="PresetsModifiedString" value="{presetName} (modified)"/>
  <string key="PresetsComboCaption" value="Presets:"/>
  <string key="PresetsAddTooltip" value="Add a preset"/>
  <string key="PresetsDeleteTooltip" value="Delete the preset"/>
</strings>)xml";

constexpr char kStored[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<preset-control ID="ID">
  <preset name="PresetControlStrings|PresetsDefaultName"><datasource name="pc-size">5</datasource></preset>
  <preset name="A"><datasource name="pc-size">10</datasource><datasource name="pc-label">alpha</datasource></preset>
  <preset name="B"><datasource name="pc-size">20</datasource></preset>
</preset-control>)";

class PresetControls : public WinControlTest {
 protected:
  void SetUp() override {
    WinControlTest::SetUp();
    user.Start();
    const std::string strings = tbxtest::sandbox() + "/preset_strings.xml";
    tbxtest::write_file(strings, kStrings);
    StringTable::Instance()->LoadFile(TQZStringUTF8(strings), false);
  }
  void TearDown() override {
    user.Stop();
    WinControlTest::TearDown();
  }
  // A presets file of its own for each test: serializers live for the whole run.
  std::string install() {
    static int count = 0;
    const std::string id = "PresetControlTest" + std::to_string(++count);
    std::string bytes = kStored;
    bytes.replace(bytes.find("ID=\"ID\""), 7, "ID=\"" + id + "\"");
    const std::string folder = user.user_folder() + "Presets/";
    for (size_t p = user.folder.size() + 1; p != std::string::npos; p = folder.find('/', p + 1))
      mkdir(folder.substr(0, p).c_str(), 0700);
    tbxtest::write_file(folder + id + ".xml", bytes);
    path = folder + id + ".xml";
    return id;
  }
  // A grouped element bound to a source, loaded as the layout loader loads it.
  void member(const std::string& id, const char* source) {
    AttributeMap attributes{{"presetID", id}, {"data-source", source}};
    IFrameworkObject* made = ItemFactory::Instance()->CreateItem("label", &parent, attributes);
    made->ApplyDefaultSize();
    made->Bind();
    made->FinishLoad();
  }
  PresetControl* control(const std::string& id) {
    return make<PresetControl>("preset-control", {{"ID", id}, {"data-source", "pc-selection"}});
  }
  std::vector<std::wstring> stored_names(const std::string& id) {
    std::vector<std::wstring> names;
    get_presets_serializer(id)->GetPresetNames(names);
    return names;
  }

  UserFolder user;
  std::string path;
  DataSource<std::wstring> selection{"pc-selection", std::wstring(), false};
  DataSource<long> size{"pc-size", 1, false};
  DataSource<std::wstring> text{"pc-label", L"start", false};
};

TEST_F(PresetControls, ItMakesItsFourElementsBesideItselfAndLoadsTheDefaultPreset) {
  const std::string id = install();
  member(id, "pc-size");
  PresetControl* c = control(id);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->presetId, id);
  EXPECT_EQ(c->defaultPresetName, L"PresetControlStrings|PresetsDefaultName");
  EXPECT_EQ(c->defaultDisplayName, L"Default");
  EXPECT_EQ(c->modifiedMarker, L" (modified)");
  EXPECT_EQ(PresetControl::Current(), c);
  // The label, the combo box and the two buttons are the control's siblings.
  ASSERT_NE(c->label, nullptr);
  ASSERT_NE(c->comboBox, nullptr);
  ASSERT_NE(c->addButton, nullptr);
  ASSERT_NE(c->deleteButton, nullptr);
  for (IFrameworkObject* made : {static_cast<IFrameworkObject*>(c->label), static_cast<IFrameworkObject*>(c->comboBox),
                                 static_cast<IFrameworkObject*>(c->addButton),
                                 static_cast<IFrameworkObject*>(c->deleteButton)})
    EXPECT_EQ(made->GetParent(), &parent);
  EXPECT_FLOAT_EQ(c->label->GetWeight(), 3.0f);
  EXPECT_FLOAT_EQ(c->comboBox->GetWeight(), 5.0f);
  EXPECT_FLOAT_EQ(c->addButton->GetWeight(), 1.0f);
  std::wstring caption;
  c->label->GetCaption(caption);
  EXPECT_EQ(caption, L"Presets:");
  EXPECT_EQ(c->comboBox->DataSourceName(), "pc-selection");
  std::wstring tip;
  c->deleteButton->GetToolTip(tip);
  EXPECT_EQ(tip, L"Delete the preset");
  // The stored default shows as its text; no selection loads it.
  EXPECT_EQ(c->comboBox->entries, (std::vector<std::wstring>{L"Default", L"A", L"B"}));
  EXPECT_EQ(size.GetValue(), 5);
  // Without an "ID" the control keeps none.
  EXPECT_EQ(make<PresetControl>("preset-control", {{"data-source", "pc-selection"}})->presetId, "");
}

// The colour-management settings dialog's presets as the program ships them: the list offers the
// default from the start, choosing it gives the dialog's grouped settings their first-run values,
// and every value it stores is one that an element of the dialog's group binds.
TEST_F(PresetControls, TheShippedColourManagementPresetsOfferTheDefaultFromTheStart) {
  const std::string shipped = tbxtest::read_file(std::string(BRISAL_SHIPPED_RESOURCES) + "/Presets/CMSettings.xml");
  ASSERT_FALSE(shipped.empty());
  const std::string folder = user.user_folder() + "Presets/";
  for (size_t p = user.folder.size() + 1; p != std::string::npos; p = folder.find('/', p + 1))
    mkdir(folder.substr(0, p).c_str(), 0700);
  tbxtest::write_file(folder + "CMSettings.xml", shipped);
  DataSource<short> intent{"Dialog-CMSettings-Intent", 3, false};
  DataSource<bool> ask{"Dialog-CMSettings-MismatchProfile", true, false};
  member("CMSettings", "Dialog-CMSettings-Intent");
  member("CMSettings", "Dialog-CMSettings-MismatchProfile");
  PresetControl* c = make<PresetControl>("preset-control", {{"ID", "CMSettings"}, {"data-source", "pc-selection"}});
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->comboBox, nullptr);
  EXPECT_EQ(c->comboBox->entries, (std::vector<std::wstring>{L"Default"}));
  EXPECT_EQ(intent.GetValue(), 0);
  EXPECT_FALSE(ask.GetValue());

  const std::string layout =
      tbxtest::read_file(std::string(BRISAL_SHIPPED_RESOURCES) + "/EN/Framework/Dialogs/CM Settings Dialog.xml");
  ASSERT_FALSE(layout.empty());
  const std::string tag = "<datasource name=\"";
  int stored = 0;
  for (size_t at = shipped.find(tag); at != std::string::npos; at = shipped.find(tag, at + 1)) {
    const size_t from = at + tag.size();
    const std::string name = shipped.substr(from, shipped.find('"', from) - from);
    const size_t bound = layout.find("data-source=\"" + name + "\"");
    ASSERT_NE(bound, std::string::npos) << name;
    const size_t element = layout.rfind('<', bound);
    EXPECT_NE(layout.substr(element, bound - element).find("presetID=\"CMSettings\""), std::string::npos) << name;
    ++stored;
  }
  EXPECT_GT(stored, 0);
}

TEST_F(PresetControls, AChoiceLoadsItsPresetAndAGroupedChangeMakesAModifiedOneThatTheNextChoiceRemoves) {
  const std::string id = install();
  member(id, "pc-size");
  member(id, "pc-label");
  PresetControl* c = control(id);
  ASSERT_EQ(c->objectListeners.size(), 0u);  // the members loaded before the control
  member(id, "pc-unbound");                  // a later member makes the control watch the group
  EXPECT_EQ(c->objectListeners.size(), 2u);
  c->RebuildObjectListeners();
  EXPECT_EQ(c->objectListeners.size(), 2u);

  selection.SetValue(L"A");
  EXPECT_EQ(size.GetValue(), 10);
  EXPECT_EQ(text.GetValue(), L"alpha");
  EXPECT_EQ(c->comboBox->GetSelectedText(), L"A");
  EXPECT_FALSE(c->showingModified);

  size.SetValue(11);
  EXPECT_EQ(selection.GetValue(), L"A (modified)");
  EXPECT_TRUE(c->showingModified);
  EXPECT_EQ(stored_names(id).size(), 4u);
  text.SetValue(L"changed");  // the same modified preset again: the list does not grow
  EXPECT_EQ(stored_names(id).size(), 4u);
  EXPECT_EQ(c->comboBox->GetSelectedText(), L"A (modified)");
  EXPECT_NE(tbxtest::read_file(path).find("changed"), std::string::npos);

  // Choosing B leaves the modified preset: it goes from the file and the list.
  selection.SetValue(L"B");
  EXPECT_EQ(size.GetValue(), 20);
  EXPECT_EQ(stored_names(id), (std::vector<std::wstring>{L"PresetControlStrings|PresetsDefaultName", L"A", L"B"}));
  EXPECT_EQ(c->comboBox->entries, (std::vector<std::wstring>{L"Default", L"A", L"B"}));
  // The default's text loads the preset stored under its path; an unknown name loads it too.
  selection.SetValue(L"Default");
  EXPECT_EQ(size.GetValue(), 5);
  size.SetValue(7);
  selection.SetValue(L"Nowhere");
  EXPECT_EQ(size.GetValue(), 5);
}

TEST_F(PresetControls, ANameIsFreeUnlessAStoredPresetShowsItExactly) {
  const std::string id = install();
  PresetControl* c = control(id);
  for (const auto& [name, free] : {std::pair{L"A", false}, {L"a", true}, {L"Default", false}, {L"  ", true},
                                   {L"PresetControlStrings|PresetsDefaultName", true}})
    EXPECT_EQ(c->IsPresetNameFree(name), free) << std::string(name, name + wcslen(name)).c_str();
  // Deleting with the default or nothing selected asks nothing and deletes nothing.
  selection.SetValue(L"Default");
  c->DeleteSelectedPreset();
  selection.SetValue(L"");
  c->DeleteSelectedPreset();
  EXPECT_EQ(stored_names(id).size(), 3u);
}

TEST_F(PresetControls, TheButtonsAreSeventyPercentOfTheComboBoxHighBesideIt) {
  const std::string id = install();
  PresetControl* c = control(id);
  using Box = std::tuple<int32_t, int32_t, int32_t, int32_t>;
  auto box = [](Object* o) {
    ObjectRect r;
    o->GetBounds(r);
    return Box{r.x, r.y, r.width, r.height};
  };
  for (const auto& [height, side, below] : {std::tuple{20, 14, 3}, {17, 11, 3}, {24, 16, 4}}) {
    c->comboBox->SetBounds(10, 5, 100, height);
    ASSERT_TRUE(c->FitChildren());
    EXPECT_EQ(box(c->addButton), (Box{114, 5 + below, side, side})) << height;
    EXPECT_EQ(box(c->deleteButton), (Box{116 + side, 5 + below, side, side})) << height;
  }
}

// A name is typed from the left edge of its field, as in any text box: the shipped dialogs that
// ask for one override the masked edit's centred default.
TEST_F(PresetControls, TheShippedNameDialogsTypeTheNameFromTheLeft) {
  for (const char* name : {"Add Preset", "Send Email Dialog"}) {
    SCOPED_TRACE(name);
    const std::string file = std::string(BRISAL_SHIPPED_RESOURCES) + "/EN/Framework/Dialogs/" + name + ".xml";
    std::unique_ptr<IFrameworkObject> dialog(ItemFactory::Instance()->LoadFile(TQZStringUTF8(file)));
    ASSERT_NE(dialog, nullptr);
    std::vector<Win::MaskedEdit*> edits;
    std::vector<IFrameworkObject*> pending{dialog.get()};
    while (!pending.empty()) {
      IFrameworkObject* o = pending.back();
      pending.pop_back();
      if (auto* edit = dynamic_cast<Win::MaskedEdit*>(o)) edits.push_back(edit);
      for (IFrameworkObject* child : o->GetChildren()) pending.push_back(child);
    }
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(edits[0]->textAlignment) & kAlignHorizontalMask, static_cast<uint32_t>(kAlignLeft));
    if (HWND h = edits[0]->GetControlHandle()) {
      EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)) & (ES_CENTER | ES_RIGHT), 0u);
    }
  }
}

TEST_F(PresetControls, InARowTheFourElementsShareTheWidthByTheirWeights) {
  const std::string id = install();
  testkit::TestPaletteWindow::Register();
  const std::string layout = "<brisal-ui><test-palette x=\"0\" y=\"0\" width=\"300\" height=\"40\">"
                             "<group x=\"0\" y=\"0\" width=\"220\" height=\"20\" flow=\"auto\">"
                             "<group flow=\"equal-horizontal\"><preset-control ID=\"" + id +
                             "\" weight=\"0\" data-source=\"pc-selection\"/></group></group>"
                             "</test-palette></brisal-ui>";
  const std::string file = tbxtest::sandbox() + "/preset_row.xml";
  tbxtest::write_file(file, layout);
  std::unique_ptr<IFrameworkObject> palette(ItemFactory::Instance()->LoadFile(TQZStringUTF8(file)));
  ASSERT_NE(palette, nullptr);
  PresetControl* c = PresetControl::Current();
  ASSERT_NE(c, nullptr);
  ObjectRect label, combo, add;
  c->label->GetBounds(label);
  c->comboBox->GetBounds(combo);
  c->addButton->GetBounds(add);
  EXPECT_NEAR(label.width, 66, 2);  // 3 of 10 parts of 220
  EXPECT_NEAR(combo.width, 110, 2);
  EXPECT_LT(label.x, combo.x);
  EXPECT_EQ(add.x, combo.x + combo.width + 4);
}

}  // namespace
}  // namespace fwtest
