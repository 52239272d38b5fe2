// Check boxes, radio buttons and labels on the headless desktop: the value both ways between the
// native control and the bound source, the default sizes, the owner-drawn label.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "Framework/DataSource.h"
#include "Framework/Win/CheckBox.h"
#include "Framework/Win/Label.h"
#include "Framework/Win/RadioButton.h"

namespace fwtest {
namespace {

using plat::test::ms;

// A test declares its source before the controls that name it, because make binds each control
// before returning it.
class ChoiceControls : public WinControlTest {};

// Asks the native window rather than the element, so a true answer means the value has reached the
// control itself. The indeterminate state counts as not checked.
bool checked(HWND window) { return SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED; }

TEST_F(ChoiceControls, AClickedCheckBoxFlipsItsSourceAndEveryBoxOnItFollows) {
  DataSource<bool> source("choice-tests-flag", false, false);
  auto* first = make<Win::CheckBox>("checkbox", {{"caption", "Grid"}, {"data-source", "choice-tests-flag"}});
  // With y at 30 this box lies below the first, which is 20 high by default, so the click can only
  // land on the first.
  auto* second = make<Win::CheckBox>("checkbox", {{"y", "30"}, {"data-source", "choice-tests-flag"}});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(GetDlgCtrlID(first->GetControlHandle()), Win::CheckBox::kControlId);
  // This only scripts the click; nothing has happened to the box until run_until_idle delivers it.
  desktop.input().at(ms(0)).move_to(first->GetControlHandle(), {5, 10}).click();
  desktop.run_until_idle();
  EXPECT_TRUE(source.GetValue());
  EXPECT_TRUE(checked(first->GetControlHandle()));
  EXPECT_TRUE(checked(second->GetControlHandle()));
  // No run_until_idle follows: a change of the source must reach both native boxes before SetValue
  // returns.
  source.SetValue(false);
  EXPECT_FALSE(checked(first->GetControlHandle()));
  EXPECT_FALSE(checked(second->GetControlHandle()));
}

TEST_F(ChoiceControls, CheckBoxAndRadioDefaultSizesDependOnlyOnWhetherThereIsACaption) {
  struct Case {
    const char* element;
    const char* caption;
    const char* style;
    int32_t width;
  };
  // An empty caption gives 20 in any style listed. With a caption, "normal" and "toolbox" give
  // 150, "small" and "mini" 80; the one-letter "G" already counts as a caption.
  const Case cases[] = {{"checkbox", "", "normal", 20},   {"checkbox", "G", "normal", 150},
                        {"checkbox", "Grid", "small", 80}, {"radio", "", "mini", 20},
                        {"radio", "A", "toolbox", 150},   {"radio", "A", "mini", 80}};
  for (const Case& c : cases) {
    // Made as plain Object because the table mixes two element types. make applies the default
    // size, which is what the widths below measure.
    auto* made = make<Object>(c.element, {{"caption", c.caption}, {"style", c.style}});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, c.width) << c.element << " " << c.caption << " " << c.style;
    EXPECT_EQ(made->height, 20);
  }
  // This style gets no default width: the field keeps the unset marker even though there is a
  // caption.
  auto* fitted = make<Object>("checkbox", {{"caption", "Grid"}, {"style", "size-to-fit"}});
  EXPECT_EQ(fitted->width, unset);
}

TEST_F(ChoiceControls, AnEnabledSourceDisablesTheNativeCheckBox) {
  DataSource<bool> enabled("choice-tests-enabled", true, false);
  // The "data-source:" prefix makes the attribute follow a source instead of being read as a fixed
  // value.
  auto* box = make<Win::CheckBox>("checkbox", {{"caption", "On"}, {"enabled", "data-source:choice-tests-enabled"}});
  EXPECT_TRUE(IsWindowEnabled(box->GetControlHandle()));
  enabled.SetValue(false);
  EXPECT_FALSE(box->IsEnabled());
  EXPECT_FALSE(IsWindowEnabled(box->GetControlHandle()));
}

TEST_F(ChoiceControls, RadioButtonsOnOneTextSourceAreOneGroup) {
  DataSource<std::wstring> choice("choice-tests-choice", L"b", false);
  auto* a = make<Win::RadioButton>("radio", {{"caption", "A"}, {"command-id", "a"}, {"data-source", "choice-tests-choice"}});
  auto* b = make<Win::RadioButton>("radio",
                                   {{"y", "30"}, {"caption", "B"}, {"command-id", "b"}, {"data-source", "choice-tests-choice"}});
  // It has the same command-id as the first button. A button is checked when the source's text
  // equals its command-id, so these two go on and off together.
  auto* twin = make<Win::RadioButton>(
      "radio", {{"y", "60"}, {"caption", "A too"}, {"command-id", "a"}, {"data-source", "choice-tests-choice"}});
  EXPECT_FALSE(a->IsChecked());
  EXPECT_TRUE(b->IsChecked());
  // The native style carries neither the tab stop nor the group bit, so it is the shared source
  // that makes the buttons exclusive.
  EXPECT_EQ(GetWindowLongW(a->GetControlHandle(), GWL_STYLE) & (WS_TABSTOP | WS_GROUP), 0);
  desktop.input().at(ms(0)).move_to(a->GetControlHandle(), {5, 10}).click();
  desktop.run_until_idle();
  EXPECT_EQ(choice.GetValue(), L"a");
  EXPECT_TRUE(a->IsChecked());
  EXPECT_TRUE(twin->IsChecked());
  EXPECT_FALSE(b->IsChecked());
  // A text that is no button's command-id leaves the whole group unchecked.
  choice.SetValue(L"none");
  EXPECT_FALSE(a->IsChecked() || b->IsChecked() || twin->IsChecked());
  // The checked one again: nothing stored, nobody told.
  choice.SetValue(L"a");
  int told = 0;
  struct Counter : IDataListener {
    int* count;
    void DataChanged(IDataSource*) override { ++*count; }
  } counter;
  counter.count = &told;
  // Added after the source was set to "a", so the count covers only what Select does.
  choice.AddListener(&counter, false);
  EXPECT_FALSE(a->Select());
  EXPECT_EQ(told, 0);
  // The counter is a local declared after the source and so is destroyed first; the source must
  // not be left with a pointer to it.
  choice.RemoveListener(&counter);
}

TEST_F(ChoiceControls, ALabelShowsItsSourcesTextAndOutsideADialogIsOwnerDrawn) {
  DataSource<std::wstring> text("choice-tests-text", L"Hello", false);
  auto* label = make<Win::Label>("label", {{"data-source", "choice-tests-text"}, {"width", "80"}, {"height", "20"}});
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label->GetHandle(), label->GetControlHandle());  // in a host
  // The static control's type is a number in the low bits, not a set of flags, so it is masked out
  // and compared whole.
  EXPECT_EQ(GetWindowLongW(label->GetControlHandle(), GWL_STYLE) & SS_TYPEMASK, static_cast<LONG>(SS_OWNERDRAW));
  EXPECT_EQ(label->caption, L"Hello");
  text.SetValue(L"World");
  wchar_t shown[32] = {};
  GetWindowTextW(label->GetControlHandle(), shown, 32);
  EXPECT_STREQ(shown, L"World");
  // Painting waits for the message loop, so the pixels can be read only after this.
  desktop.run_until_idle();
  // The background is the button face; the text lies centred at the top.
  EXPECT_EQ(desktop.window_pixel(label->GetControlHandle(), {1, 18}) & 0xFFFFFF, 0xF0F0F0u);
  bool dark = false;
  // Glyph positions depend on the font, so one dark pixel anywhere in the middle of the 80 wide
  // label, in its upper 14 rows, is enough. The 0xF0 background can't pass for dark.
  for (int px = 20; px < 60 && !dark; ++px)
    for (int py = 0; py < 14 && !dark; ++py)
      dark = (desktop.window_pixel(label->GetControlHandle(), {px, py}) & 0xFF) < 0x80;
  EXPECT_TRUE(dark);
}

TEST_F(ChoiceControls, LabelDefaultsAndCreateAtPlaceItExactly) {
  auto* small = make<Win::Label>("label", {{"style", "small"}});
  EXPECT_EQ(small->width, 60);
  EXPECT_EQ(small->height, 14);
  auto* normal = make<Win::Label>("label", {{"caption", "x"}});
  EXPECT_EQ(normal->width, 150);
  // Straight from the factory, without make: neither the default size nor Bind has been applied,
  // and CreateAt supplies the place and caption.
  auto* made = dynamic_cast<Win::Label*>(ItemFactory::Instance()->CreateObject("label", &parent));
  ASSERT_NE(made, nullptr);
  // Set before CreateAt to show that the rectangle is taken literally: x stays 5 despite the right
  // anchor.
  made->anchor = kAnchorRight;
  made->CreateAt(L"Made", ObjectRect{5, 6, 70, 16});
  EXPECT_EQ(made->x, 5);
  EXPECT_EQ(made->width, 70);
  EXPECT_EQ(made->caption, L"Made");
  RECT r{};
  // GetWindowRect answers in screen coordinates, so only the difference of the edges is compared.
  GetWindowRect(made->GetHandle(), &r);
  EXPECT_EQ(r.right - r.left, 70);
  made->SetFontHeightAndStyle(12, SS_RIGHT);
  LOGFONTA font{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageW(made->GetControlHandle(), WM_GETFONT, 0, 0)), sizeof font, &font);
  // A negative lfHeight asks for a character height rather than a cell height, so 12 is stored as
  // -12.
  EXPECT_EQ(font.lfHeight, -12);
  // SS_RIGHT is 2 and SS_OWNERDRAW is 13, which lacks that bit, so a label that is merely
  // owner-drawn would not pass.
  EXPECT_TRUE(GetWindowLongW(made->GetControlHandle(), GWL_STYLE) & SS_RIGHT);
}

}  // namespace
}  // namespace fwtest
