/*
 * Drives a palette proxy through clicks, typed setters, an attached listener, the modifier keys
 * and the table that binds controls to identifiers. The proxy keeps its value in a data source
 * whose type follows the value set last. Once a listener is attached, a changed value both
 * notifies that listener and performs the proxy's command. Performed commands are read back from
 * the crash recovery state, so the fixture hooks that up before a test and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/frame/crash_recovery.h"
#include "recovery_core.h"
#include "commands/control_binding.h"
#include "Framework/PaletteObjectProxy.h"
#include "QZCharset.h"
#include "tbx_text.h"
#include "win32_module.h"
#include "win32_user.h"

using namespace Vantyr::Brisal::Framework;

namespace {

// What the recovery library kept of the commands the dispatcher performed, with their details.
std::vector<std::string> performed() { return rcv::current_state().commands; }

class Heard : public IDataListener {
 public:
  void DataChanged(IDataSource*) override { ++count; }
  int count = 0;
};

// Recovery state and keyboard state both outlive a test, so they are reset on the way in and on
// the way out; a command or a held key left behind would show up in the next test's results.
class Proxy : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_crash_recovery();
    ASSERT_TRUE(hook_up_crash_recovery());
    BYTE none[256] = {};
    SetKeyboardState(none);
  }
  void TearDown() override {
    reset_crash_recovery();
    BYTE none[256] = {};
    SetKeyboardState(none);
  }
};

}  // namespace

TEST_F(Proxy, ClicksPerformTheCommandReadingTheValueAndValueChangesOnceAttached) {
  PaletteObjectProxy proxy("Set Floater Composite Method", kProxyShortValue);
  proxy.OnClick(nullptr, 0);  // no value yet: the command logs without one
  EXPECT_EQ(performed(), std::vector<std::string>{"Set Floater Composite Method 403"});
  proxy.SetShortValue(11, true);
  proxy.DataChanged(nullptr);  // not attached: value changes perform nothing
  EXPECT_EQ(performed().size(), 1u);
  Heard element;
  IDataSource* source = proxy.AttachListener(&element);
  EXPECT_EQ(source, proxy.GetSource());
  // Attaching notifies once for the 11 set earlier and performs no command. Setting 11 again
  // leaves the count at 1, and 12 raises it to 2.
  EXPECT_EQ(element.count, 1);
  proxy.SetShortValue(11, false);  // the same value: nobody hears it
  proxy.SetShortValue(
      12, false);  // pushed by the command layer: the element hears it, the command runs
  EXPECT_EQ(element.count, 2);
  // Fatal on purpose: the next check indexes the second entry.
  ASSERT_EQ(performed().size(), 2u);
  EXPECT_EQ(performed()[1], "Set Floater Composite Method 403 S:12");
  // The element changes the value itself.
  static_cast<DataSource<short>*>(source)->SetValue(13);
  EXPECT_EQ(performed().back(), "Set Floater Composite Method 403 S:13");
  source->RemoveListener(&element);
}

TEST_F(Proxy, ValueQueriesAnswerForTheHeldTypeOnlyAndAnotherTypeReplacesTheSource) {
  PaletteObjectProxy proxy("Set Brush Size", kProxyNoValue);
  EXPECT_EQ(proxy.AttachListener(nullptr), nullptr);  // no kind and no value: nothing to attach to
  EXPECT_FALSE(proxy.Attached());
  proxy.SetLongValue(0x10000, false);
  EXPECT_TRUE(proxy.QueryA());
  EXPECT_EQ(proxy.GetFixedValue(), 0x10000);
  EXPECT_EQ(proxy.GetShortValue(), 0);
  Heard old_listener;
  // Passing false skips the notification on joining, so the count can stay 0 to the end and prove
  // that the new source never reaches this listener.
  proxy.GetSource()->AddListener(&old_listener, false);
  proxy.SetShortValue(5, false);
  EXPECT_FALSE(proxy.QueryA());
  EXPECT_TRUE(proxy.QueryB());
  EXPECT_EQ(proxy.GetFixedValue(), 0);
  EXPECT_EQ(old_listener.GetSource(), nullptr);  // detached with the old source, not moved
  proxy.SetShortValue(6, false);
  EXPECT_EQ(old_listener.count, 0);
  unsigned char text[256];
  // The buffer is filled beforehand because GetText leaves it alone while the held value is not
  // text; the old content must survive the call.
  tbx_cstr_to_pstr("untouched", text);
  proxy.GetText(text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "untouched");
  tbx_cstr_to_pstr("Zoom Tool", text);
  proxy.SetText(text, false);
  EXPECT_TRUE(proxy.QueryD());
  unsigned char back[256] = {};
  proxy.GetText(back);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), "Zoom Tool");
  proxy.SetBoolValue(true, false);
  EXPECT_TRUE(proxy.QueryC());
  EXPECT_TRUE(proxy.GetBoolValue());
}

TEST_F(Proxy, TextTravelsInTheSystemCodePageOnAJapaneseSystemToo) {
  PaletteObjectProxy proxy("Set Text Font", kProxyTextValue);
  // A Pascal string: the first byte is the length, so comparing 5 bytes covers the length 4 and
  // all four characters.
  const unsigned char cp1252[] = {4, 'C', 'a', 'f', 0xE9};
  proxy.SetText(cp1252, false);
  unsigned char back[256] = {};
  proxy.GetText(back);
  EXPECT_EQ(std::memcmp(back, cp1252, sizeof cp1252), 0);
  QZSetJapanSystem(true);
  const unsigned char shift_jis[] = {4, 0x93, 0xFA, 0x96, 0x7B};  // two kanji
  proxy.SetText(shift_jis, false);
  proxy.GetText(back);
  // The system flag is global, so it goes back before the checks; the ASSERT below can leave the
  // test early.
  QZSetJapanSystem(false);
  EXPECT_EQ(std::memcmp(back, shift_jis, sizeof shift_jis), 0);
  auto* text = dynamic_cast<DataSource<TQZStringUTF8>*>(proxy.GetSource());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetValue().GetWide(), L"\u65E5\u672C");
}

TEST_F(Proxy, AttachingMakesAZeroSourceOfTheKindAndNotifiesOnce) {
  PaletteObjectProxy proxy("Toggle Grid", kProxyBoolValue);
  Heard element;
  proxy.AttachListener(&element);
  EXPECT_TRUE(proxy.QueryC());
  EXPECT_FALSE(proxy.GetBoolValue());
  EXPECT_EQ(element.count, 1);
  EXPECT_TRUE(performed().empty());
  proxy.SetBoolValue(true, true);
  // The text with its detail, then the command-table row it runs.
  EXPECT_EQ(performed(), (std::vector<std::string>{"Toggle Grid 557 B:1", "MenuGrid|Show_Grid"}));
  // Setting true a second time is no change, so the list keeps its two entries.
  proxy.SetBoolValue(true, true);
  EXPECT_EQ(performed().size(), 2u);
  PaletteObjectProxy text_proxy("Set Text Font", kProxyTextValue);
  Heard text_element;
  text_proxy.AttachListener(&text_element);
  EXPECT_TRUE(text_proxy.QueryD());
  proxy.GetSource()->RemoveListener(&element);
  text_proxy.GetSource()->RemoveListener(&text_element);
}

TEST_F(Proxy, ModifiersComeFromTheLeftOrRightKeys) {
  BYTE keys[256] = {};
  // The high bit 0x80 means held, the low bit 0x01 only toggled. Shift with control gives 0x0300
  // and control with alt gives 0x0900, so the shared 0x0100 is control, 0x0200 shift and 0x0800
  // alt.
  keys[VK_LSHIFT] = 0x80;
  keys[VK_RCONTROL] = 0x80;
  SetKeyboardState(keys);
  EXPECT_EQ(PaletteObjectProxy::ModifierFlags(), 0x0300);
  keys[VK_RMENU] = 0x81;
  keys[VK_LSHIFT] = 0x01;  // toggled but not held
  SetKeyboardState(keys);
  EXPECT_EQ(PaletteObjectProxy::ModifierFlags(), 0x0900);
}

TEST_F(Proxy, ItTakesPartInTheBindingTableUnderOneIdentifierAtATime) {
  auto* proxy = new PaletteObjectProxy("Set Floater Composite Method", kProxyShortValue);
  proxy->SetControlId(186);
  EXPECT_EQ(next_bound_control(nullptr, 186), proxy);
  // The setter knows only the identifier, so the 4 arrives through the binding table.
  set_bound_controls_short(186, 4, false);
  EXPECT_EQ(proxy->GetShortValue(), 4);
  proxy->SetControlId(187);
  EXPECT_EQ(next_bound_control(nullptr, 186), nullptr);
  EXPECT_EQ(next_bound_control(nullptr, 187), proxy);
  Heard element;
  proxy->AttachListener(&element);
  delete proxy;  // unbinds, and lets the element's listener go with the source
  EXPECT_EQ(next_bound_control(nullptr, 187), nullptr);
  EXPECT_EQ(element.GetSource(), nullptr);
  // The responder part has no name: the registry never sees a proxy.
  PaletteObjectProxy unnamed("x", kProxyNoValue);
  EXPECT_EQ(unnamed.GetName(), "");
}
