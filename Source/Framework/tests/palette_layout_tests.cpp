// A palette layout holding one of each control, loaded by the element factory as the program
// loads its interface files and drawn on the headless desktop: every element name makes its
// control, the controls show their looks (hover, press, disabled, focus), the picture is written
// out for people to look at, and a layout full of bad values loads with the defaults.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "control_fixture.h"
#include "Framework/Controls/AttributeReading.h"
#include "Framework/DataSource.h"
#include "Framework/Win/Button.h"
#include "Framework/Win/CheckBox.h"
#include "Framework/Win/CurvedSlider.h"
#include "Framework/Win/Label.h"
#include "Framework/Win/Lists.h"
#include "Framework/Win/MaskedEdit.h"
#include "Framework/Win/Panels.h"
#include "Framework/Win/RadioButton.h"
#include "Framework/Win/Slider.h"
#include "png_image.h"
#include "tbx_file_sandbox.h"
#include "test_palette_window.h"

namespace fwtest {
namespace {

using plat::test::ms;

// The tests depend on details of this text. Element counts are checked exactly, the position 20,
// 20 and the size 360 by 540 are repeated where the picture is copied, and the iconic button is
// found by its FFCC99 background. The slider with edit="true" brings a caption label and an edit
// field of its own, which also count.
constexpr char kEveryControl[] = R"(<brisal-ui>
<test-palette x="20" y="20" width="360" height="540" flow="top-to-bottom">
  <button id="go" caption="Go" width="80" height="24"/>
  <button id="tool" image-button-type="iconic no-background" bg-color="FFCC99" width="34" height="34"/>
  <button id="off" image-button-type="iconic no-background" enabled="false" width="34" height="34"/>
  <checkbox caption="Grid" data-source="palette-tests-grid"/>
  <radio caption="Round" command-id="round" data-source="palette-tests-shape"/>
  <radio caption="Square" command-id="square" data-source="palette-tests-shape"/>
  <label caption="A label" width="120" height="16"/>
  <slider caption="Size" edit="true" format="float" data-source="palette-tests-size"/>
  <combo item_0="First" item_1="Second" data-source="palette-tests-index"/>
  <list items="Red;Green;Blue" width="120" height="50"/>
  <container indent="4"><label caption="Inside" width="60" height="14"/></container>
  <group flow="left-to-right" border="true"><checkbox caption="In a group"/></group>
  <groupbox width="120" height="30"/>
  <divider orientation="horizontal" length="120"/>
  <masked-edit data-source="palette-tests-name"/>
  <group width="120" height="120"><curved-slider caption="Angle" format="float" data-source="palette-tests-size"/></group>
</test-palette>
</brisal-ui>)";

// Loads a layout from a sandbox file and gives access to its controls. The data sources are
// members, so they exist before a layout naming them is loaded and outlive the palette, which
// TearDown deletes.
class PaletteLayout : public WinControlTest {
 protected:
  void SetUp() override {
    WinControlTest::SetUp();
    // The factory must know the test-palette element before a file using it is loaded.
    testkit::TestPaletteWindow::Register();
  }
  void TearDown() override {
    // Goes before the base teardown, while the desktop its windows live on is still there. If
    // nothing was loaded the pointer is null and the delete does nothing.
    delete palette;
    WinControlTest::TearDown();
  }
  // Returns null when the factory makes nothing or a root of another type, so callers assert on it
  // before going on. TearDown deletes just the last palette loaded: load once per test.
  testkit::TestPaletteWindow* load(const char* layout, const char* file) {
    const std::string path = tbxtest::sandbox() + "/" + file;
    tbxtest::write_file(path, layout);
    palette = dynamic_cast<testkit::TestPaletteWindow*>(ItemFactory::Instance()->LoadFile(TQZStringUTF8(path)));
    return palette;
  }
  // Walks the tree from the palette down with its own stack and needs a loaded palette. Children
  // are pushed in order and taken from the back, so later siblings are visited first: back() gives
  // the match nearest the start of the layout and [0] the one nearest its end. Objects of classes
  // derived from T match too.
  template <typename T>
  std::vector<T*> all() {
    std::vector<T*> found;
    std::vector<IFrameworkObject*> open{palette};
    while (!open.empty()) {
      IFrameworkObject* next = open.back();
      open.pop_back();
      if (auto* typed = dynamic_cast<T*>(next)) found.push_back(typed);
      for (IFrameworkObject* child : next->GetChildren()) open.push_back(child);
    }
    return found;
  }
  // Drops the top byte so that colours compare as plain 24-bit values, with red in the lowest
  // byte.
  uint32_t pixel(HWND window, POINT at) { return desktop.window_pixel(window, at) & 0xFFFFFF; }

  testkit::TestPaletteWindow* palette = nullptr;
  DataSource<bool> grid{"palette-tests-grid", true, false};
  DataSource<std::wstring> shape{"palette-tests-shape", L"square", false};
  DataSource<long> size{"palette-tests-size", 65536L, false};
  // Entries count from 0, so the value 1 selects item_1, whose text is "Second".
  DataSource<short> index{"palette-tests-index", 1, false};
  DataSource<std::wstring> name{"palette-tests-name", L"Brush", false};
};

TEST_F(PaletteLayout, EveryElementNameMakesItsControlAndThePaletteIsDrawn) {
  ASSERT_NE(load(kEveryControl, "every_control.xml"), nullptr);
  EXPECT_EQ(all<Win::Button>().size(), 3u);
  EXPECT_EQ(all<Win::CheckBox>().size(), 2u);
  EXPECT_EQ(all<Win::RadioButton>().size(), 2u);
  EXPECT_GE(all<Win::Label>().size(), 3u);  // and the slider's caption
  EXPECT_EQ(all<Win::Slider>().size(), 1u);
  EXPECT_EQ(all<Win::ComboBox>().size(), 1u);
  EXPECT_EQ(all<Win::ListBox>().size(), 1u);
  EXPECT_EQ(all<Win::Container>().size(), 1u);
  // One group holds the nested check box, the other the curved slider. The container and the group
  // box are types of their own and do not count here.
  EXPECT_EQ(all<Win::Group>().size(), 2u);
  EXPECT_EQ(all<Win::CurvedSlider>().size(), 1u);
  EXPECT_EQ(all<Win::GroupBox>().size(), 1u);
  EXPECT_EQ(all<Win::Divider>().size(), 1u);
  EXPECT_EQ(all<Win::MaskedEdit>().size(), 2u);  // and the slider's edit
  // The values reached the controls.
  Win::CheckBox* check = all<Win::CheckBox>().back();
  // Because all() runs backwards, back() is the "Grid" box at the top of the layout and not the
  // one inside the group. Its source holds true.
  EXPECT_EQ(SendMessageW(check->GetControlHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(all<Win::ComboBox>()[0]->GetSelectedText(), L"Second");
  EXPECT_EQ(SendMessageW(all<Win::Slider>()[0]->GetControlHandle(), TBM_GETPOS, 0, 0), 1000);
  // The flow put them one under the other inside the palette.
  int32_t previous_bottom = -1;
  // Looks at direct children only: what sits inside a group or container is placed by that element
  // and not by the palette's flow.
  for (IFrameworkObject* child : palette->children) {
    ObjectRect r;
    child->GetBounds(r);
    EXPECT_GE(r.y, previous_bottom);
    previous_bottom = r.y + r.height;
  }
  // Painting is done through messages, so the waiting ones must be handled before the screen is
  // read.
  desktop.run_until_idle();
  const plat::headless::Image screen = desktop.screen_image();
  plat::test::RgbImage picture;
  picture.width = 360;
  picture.height = 540;
  std::set<uint32_t> colours;
  // Screen coordinates: the palette starts at 20, 20, so rows 20 to 559 and columns 20 to 379 give
  // exactly 540 by 360 pixels, row by row as the picture expects them.
  for (int y = 20; y < 560; ++y)
    for (int x = 20; x < 380; ++x) {
      // Here red is in the high byte, the reverse of what pixel() returns, so the shifts by 16, 8
      // and 0 give red, green and blue.
      const uint32_t p = screen.at(x, y);
      colours.insert(p & 0xFFFFFF);
      picture.rgb.push_back(static_cast<uint8_t>(p >> 16));
      picture.rgb.push_back(static_cast<uint8_t>(p >> 8));
      picture.rgb.push_back(static_cast<uint8_t>(p));
    }
  EXPECT_TRUE(plat::test::write_png(::testing::TempDir() + "every_control_palette.png", picture));
  // A rough check that the controls were really painted: an empty palette would show just a few
  // colours.
  EXPECT_GT(colours.size(), 12u);
  EXPECT_TRUE(colours.count(0xF2F2F2));  // the group box panel
  EXPECT_TRUE(colours.count(0xCCCCCC));  // the divider
}

TEST_F(PaletteLayout, AnIconicButtonShowsHoverPressAndDisabledLooks) {
  ASSERT_NE(load(kEveryControl, "looks.xml"), nullptr);
  std::vector<Win::Button*> buttons = all<Win::Button>();
  Win::Button* tool = nullptr;
  Win::Button* off = nullptr;
  // The buttons are told apart by their attributes and not by position. "Go" has neither the
  // background colour nor the disabled state, so it matches neither test.
  for (Win::Button* b : buttons) {
    if (b->bgColor == 0xFFCC99) tool = b;
    if (!b->IsEnabled()) off = b;
  }
  ASSERT_TRUE(tool && off);
  desktop.run_until_idle();
  // The attribute FFCC99 is red, green, blue. Read back with red lowest, the same colour is
  // 0x99CCFF.
  EXPECT_EQ(pixel(tool->GetControlHandle(), {17, 17}), 0x99CCFFu);  // 0x00BBGGRR
  // The disabled button was given no background colour, so the plain button face shows at its
  // centre.
  EXPECT_EQ(pixel(off->GetControlHandle(), {17, 17}), GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
  desktop.input().at(ms(0)).move_to(tool->GetControlHandle(), {17, 17});
  // Scripted input takes effect when it is run, so each look is checked after its own run.
  desktop.run_input();
  EXPECT_EQ(tool->visualState, Button::kStateHover);
  desktop.input().after(ms(10)).press(plat::test::Button::Left);
  desktop.run_input();
  EXPECT_EQ(tool->visualState, Button::kStatePressed);
  desktop.input().after(ms(10)).release(plat::test::Button::Left);
  desktop.run_input();
  // The pointer is still over the button after the release, so it goes back to hover and not to
  // normal.
  EXPECT_EQ(tool->visualState, Button::kStateHover);
  // The disabled button takes no press.
  desktop.input().after(ms(600)).move_to(off->GetControlHandle(), {17, 17}).click();
  desktop.run_input();
  // Neither the pointer above it nor the click changes its look.
  EXPECT_EQ(off->visualState, Button::kStateNormal);
  // The focus: a click in a text field keeps it there.
  Win::MaskedEdit* field = all<Win::MaskedEdit>().back();
  desktop.input().after(ms(600)).move_to(field->GetControlHandle(), {5, 5}).click();
  desktop.run_input();
  // The keyboard may be in the control's own window or in a child window of it. Either counts as
  // the field having the focus.
  EXPECT_TRUE(GetFocus() == field->GetControlHandle() || IsChild(field->GetControlHandle(), GetFocus()));
}

TEST_F(PaletteLayout, BadValuesGiveTheDefaultsAndNothingBreaks) {
  // Mixes wrong words, numbers out of range, missing sources and empty values, on the palette
  // itself as well as on its controls. One element of each type is enough, so the checks below can
  // take [0].
  constexpr char kBad[] = R"(<brisal-ui>
<test-palette x="0" y="0" width="zzz" height="300" flow="sideways">
  <button caption="B" hold-time="soon" command-id="99999" bg-color="#12" disabled-opacity="x" image-file="none.png" image-align="middle"/>
  <checkbox caption="C" data-source="palette-tests-no-such-source" style="huge"/>
  <slider min="low" max="" step="-" thumb="round" mode="Discrete" data-source="palette-tests-grid"/>
  <combo item_1="gap first" items="data-source:" string-table=""/>
  <list selected="99999999999" items=";;;"/>
  <divider orientation="diagonal" length="long"/>
  <group border="maybe" flow="left-to-right"/>
  <container indent="" spacing="wide"/>
  <masked-edit format="no-such-format" read-only="yes"/>
</test-palette>
</brisal-ui>)";
  // Reports pile up across loads, so those of earlier layouts are cleared first.
  clear_bad_attribute_reports();
  ASSERT_NE(load(kBad, "bad.xml"), nullptr);
  // Every value given and unusable is reported by name; values not given are not.
  std::map<std::string, std::string> reported;
  for (const BadAttributeReport& report : bad_attribute_reports()) {
    // A report must also say what kind of value was wanted, or its reader could not correct the
    // layout.
    EXPECT_FALSE(report.wanted.empty()) << report.attribute;
    // Keyed by attribute name, so two reports about the same name would leave one entry, the
    // later.
    reported[report.attribute] = report.value;
  }
  // Compared as a whole, so an extra report fails the test just like a missing one. The empty max
  // and indent are not in it: an empty value counts as not given.
  const std::map<std::string, std::string> expected = {
      {"hold-time", "soon"}, {"command-id", "99999"}, {"bg-color", "#12"}, {"disabled-opacity", "x"},
      {"min", "low"},        {"step", "-"},           {"selected", "99999999999"}, {"length", "long"},
      {"border", "maybe"},   {"read-only", "yes"},    {"image-align", "middle"},   {"thumb", "round"},
      {"orientation", "diagonal"}, {"width", "zzz"},   {"flow", "sideways"}};
  EXPECT_EQ(reported, expected);
  Win::Button* button = all<Win::Button>()[0];
  EXPECT_EQ(button->holdTime, -1);
  EXPECT_EQ(button->commandId, -1);
  // A colour of six hexadecimal digits is at most 0xFFFFFF, so the default cannot be mistaken for
  // a given colour.
  EXPECT_EQ(button->bgColor, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(button->disabledOpacity, 1.0f);
  EXPECT_EQ(button->imageAlign, 0);
  Win::Slider* slider = all<Win::Slider>()[0];
  EXPECT_DOUBLE_EQ(slider->minimum, 0.0);
  // The empty max falls back to 2 without a report, while the unreadable min and step fall back to
  // 0 and 1 with one.
  EXPECT_DOUBLE_EQ(slider->maximum, 2.0);
  EXPECT_DOUBLE_EQ(slider->step, 1.0);
  EXPECT_EQ(slider->thumbStyle, Slider::kThumbBottom);
  EXPECT_FALSE(slider->discrete);
  // An item_1 without an item_0 adds no entry, and an items reference that names no source adds
  // none either.
  EXPECT_TRUE(all<Win::ComboBox>()[0]->entries.empty());
  Win::ListBox* list = all<Win::ListBox>()[0];
  // Splitting ";;;" leaves nothing but empty pieces, and these do not become items.
  EXPECT_TRUE(list->items.empty());
  // 99999999999 does not fit in 32 bits. It is refused as a whole and not cut down to some other
  // index.
  EXPECT_EQ(list->selected, 0);
  Win::Divider* divider = all<Win::Divider>()[0];
  EXPECT_EQ(divider->orientation, Divider::kVertical);
  // With the length unreadable, the vertical divider takes its default of 42 as its height.
  EXPECT_EQ(divider->height, 42);
  EXPECT_FALSE(all<Win::Group>()[0]->border);
  EXPECT_EQ(all<Win::Container>()[0]->GetHorizontalInset(), 0);
  EXPECT_FALSE(all<Win::MaskedEdit>()[0]->readOnly);
  // Painting with all these defaults in place has to get through as well, not just the loading.
  desktop.run_until_idle();
}

}  // namespace
}  // namespace fwtest
