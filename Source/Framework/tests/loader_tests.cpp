/*
 * Loads small XML layouts through the ItemFactory singleton and checks which elements are made, in
 * which order their steps run, and who owns the result. A probe element writes each step to the
 * shared call log, and the fixture registers it anew for each test. A folder load leaves its top
 * elements with the factory until DestroyAll, while a single file load hands its top to the
 * caller, who deletes it. Later tests cover notifications, direct creation by name and the
 * elements that set global switches. Those switches, the theme setting and the main frame handle
 * outlive a test, so tests that depend on them set or restore them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <typeinfo>
#include <string>
#include <vector>

#include "desktop.h"
#include "Framework/ItemFactory.h"
#include "Framework/SwitchElements.h"
#include "object_fixture.h"
#include "QZPlatform.h"
#include "tbx_file_sandbox.h"
#include "tbx_theme.h"
#include "win32_registry.h"
#include "win32_user.h"

namespace {

using namespace fwtest;
using namespace Vantyr::Brisal::Framework;

// An element that writes every step the loader drives into the shared log, named by its "id".
class Probe : public TestObject {
 public:
  // The attributes have not been read yet, so this entry cannot carry the element's own id and
  // names the parent instead.
  explicit Probe(IFrameworkObject* parent) : TestObject(parent) { log("new", parent); }
  // `id_` is still alive in the destructor's body, so the entry can name the element.
  ~Probe() override { log("delete"); }
  // The id is taken first so that the "read" entry and all later ones carry it.
  void ReadAttributes(AttributeMap& attributes) override {
    id_ = attributes["id"];
    Object::ReadAttributes(attributes);
    log("read");
  }
  // Each step is logged before the base class runs, so entries caused by the base call come after
  // it.
  void ApplyDefaultSize() override {
    log("size");
    Object::ApplyDefaultSize();
  }
  void Bind() override {
    log("bind");
    Object::Bind();
  }
  void FinishLoad() override {
    log("finish");
    Object::FinishLoad();
  }
  // Logs the notification under its own name, for example "first:main-frame-resize".
  void HandleNotification(const std::string& name, const NotificationData& data) override {
    log(name);
    Object::HandleNotification(name, data);
  }
  // Layout steps stay out of the loader's log.
  void LayoutChildren() override { Object::LayoutChildren(); }
  void Relayout() override { Object::Relayout(); }
  const std::string& id() const { return id_; }

 private:
  // Builds entries such as "new()", "new(palette)" and "palette:read". The cast of the parent is
  // unchecked, so a Probe may only be created under another Probe.
  void log(const std::string& step, IFrameworkObject* parent = nullptr) {
    std::string entry = id_.empty() ? step : id_ + ":" + step;
    if (step == "new") entry += parent ? "(" + static_cast<Probe*>(parent)->id() + ")" : "()";
    call_log().push_back(entry);
  }
  std::string id_;
};

// It is registered by address, so it lives at namespace scope and outlasts each test.
ObjectCreator<Probe> probe_creator;

class Loader : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // Starts with nothing collected, whatever an earlier test left in the singleton.
    ItemFactory::DestroyAll();
    ItemFactory::Instance()->Register("probe", &probe_creator);
    // A known name with no creator: its start tag makes nothing, which the tests about end tags
    // rely on.
    ItemFactory::Instance()->Register("nothing", nullptr);
    folder_ = tbxtest::test_folder("layouts-");
  }
  void TearDown() override {
    // The collected elements go first, while what the base fixture set up is still there for their
    // destructors.
    ItemFactory::DestroyAll();
    ScreenFixture::TearDown();
  }
  // The body needs no XML declaration of its own. The name must include the extension, because the
  // folder load chooses files by it.
  std::string write(const std::string& name, const std::string& body) {
    const std::string path = folder_ + "/" + name;
    tbxtest::write_file(path, "<?xml version=\"1.0\"?>\n" + body);
    return path;
  }
  // Each call overwrites the same file. The caller owns the element that comes back, and null
  // means there is no top element to use.
  IFrameworkObject* load(const std::string& body) {
    return ItemFactory::Instance()->LoadFile(TQZStringUTF8(write("one.xml", body)));
  }
  // Object::HandleNotification's focus step needs no window; the log only.
  std::string folder_;
};

TEST_F(Loader, EachElementIsMadeReadSizedAndBoundAsTheCurrentParentAndFinishedAtItsEndTag) {
  const std::string body = "<brisal-ui><probe id='palette'><probe id='button'/></probe></brisal-ui>";
  ItemFactory::Instance()->LoadFolder(TQZStringUTF8(""));  // no folder: nothing
  write("ui.xml", body);
  load_ui_layouts_from(TQZStringUTF8(folder_));
  // A parent is read, sized and bound before its child is created, so the child can rely on it.
  // Finishing runs the other way round, child before parent.
  EXPECT_EQ(call_log(), (std::vector<std::string>{"new()", "palette:read", "palette:size", "palette:bind",
                                                  "new(palette)", "button:read", "button:size", "button:bind",
                                                  "button:finish", "palette:finish"}));
  // Only the top element is collected; "button" belongs to "palette".
  ASSERT_EQ(ItemFactory::Instance()->Collected().size(), 1u);
  // No parent may stay current after a load, or the next file's top would become its child.
  EXPECT_EQ(ItemFactory::Instance()->CurrentParent(), nullptr);
  call_log().clear();
  // A single file loads the same tree without collecting it and answers its top.
  IFrameworkObject* top = load(body);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(static_cast<Probe*>(top)->id(), "palette");
  // The one collected element is still the one from the folder load.
  EXPECT_EQ(ItemFactory::Instance()->Collected().size(), 1u);
  delete top;
}

TEST_F(Loader, NothingIsMadeOutsideTheRootAndAnotherRootStartTagMakesNothing) {
  EXPECT_EQ(load("<top><probe id='before'/></top>"), nullptr);
  EXPECT_EQ(load("<brisal-ui></brisal-ui>"), nullptr);
  // "before" comes ahead of the root and is skipped. The second brisal-ui start tag makes nothing,
  // and "in" is made. The root's end tag does not stop the making, so "after" is made too.
  IFrameworkObject* top = load("<top><probe id='before'/><brisal-ui><brisal-ui/><probe id='in'/></brisal-ui>"
                               "<probe id='after'/></top>");
  ASSERT_NE(top, nullptr);
  // The answer is the top element made last.
  EXPECT_EQ(static_cast<Probe*>(top)->id(), "after");
  std::vector<std::string> made;
  // The "read" entries are used because they carry the element's own id, which the "new" entries
  // do not.
  for (const std::string& e : call_log())
    if (e.find(":read") != std::string::npos) made.push_back(e);
  EXPECT_EQ(made, (std::vector<std::string>{"in:read", "after:read"}));
  delete top;
}

TEST_F(Loader, TheOsAndEnableKeyGatesDecideWhetherAnElementIsMade) {
  // The private registry of the test run: one switch on, one off.
  const std::string seed = folder_ + "/seed.reg";
  tbxtest::write_file(seed, "[HKLM\\SOFTWARE\\Vantyr\\Brisal\\11.0]\n\"loader-on\"=dword:00000001\n"
                            "\"loader-off\"=dword:00000000\n");
  ASSERT_TRUE(plat::registry_load_seed_file(seed));
  IFrameworkObject* top = load(
      "<brisal-ui><probe id='root'>"
      "<probe id='win' os='win'/><probe id='linux' os='linux'/><probe id='Win' os='Win'/><probe id='empty' os=''/>"
      "<probe id='on' enable-key='loader-on'/><probe id='off' enable-key='loader-off'/>"
      "<probe id='missing' enable-key='loader-none'/><probe id='last'/>"
      "</probe></brisal-ui>");
  ASSERT_NE(top, nullptr);
  // Gives the ids of the direct children in the order they were added.
  auto ids = [](IFrameworkObject* o) {
    std::vector<std::string> children;
    for (IFrameworkObject* c : o->GetChildren()) children.push_back(static_cast<Probe*>(c)->id());
    return children;
  };
  // The os value must be exactly "win" or empty, so "linux" and "Win" are refused. A key with
  // value 1 lets the element through, while 0 or a missing value refuses it. "last" shows that a
  // refusal does not disturb what follows.
  EXPECT_EQ(ids(top), (std::vector<std::string>{"win", "empty", "on", "last"}));
  delete top;
  // The refused element's child is made under the refused element's parent.
  top = load("<brisal-ui><probe id='root'><probe id='off' enable-key='loader-off'><probe id='orphan'/></probe>"
             "</probe></brisal-ui>");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(ids(top), std::vector<std::string>{"orphan"});
  delete top;
}

TEST_F(Loader, WithoutAStackAContainerWhoseLastChildMakesNothingIsNotFinishedAtItsOwnEndTag) {
  // In the markup c is a sibling of a, not its child. Which one it becomes depends on the loader
  // remembering only whether the latest start tag made something.
  IFrameworkObject* top = load(
      "<brisal-ui><probe id='a'><probe id='b'/><nothing/></probe><probe id='c'/></brisal-ui>");
  ASSERT_NE(top, nullptr);
  auto* a = static_cast<Probe*>(top);
  EXPECT_EQ(a->id(), "a");
  // a's end tag finds the latest start tag made nothing: a stays current and c becomes its child;
  // only the root's end tag finishes a, after c.
  ASSERT_EQ(a->GetChildren().size(), 2u);
  EXPECT_EQ(static_cast<Probe*>(a->GetChildren()[1])->id(), "c");
  // Gives the position of an entry in the log, or the log's size if the entry is absent.
  auto at = [](const char* entry) { return std::find(call_log().begin(), call_log().end(), entry) - call_log().begin(); };
  EXPECT_LT(at("c:finish"), at("a:finish"));
  delete top;
}

TEST_F(Loader, AnUnmadeElementWhoseLastChildMakesSomethingFinishesItsParentEarly) {
  // b finishes at its own end tag. The end tag of "nothing" then sees that the latest start tag,
  // b's, made something, and finishes the current parent, which is a.
  IFrameworkObject* top = load(
      "<brisal-ui><probe id='a'><nothing><probe id='b'/></nothing><probe id='c'/></probe></brisal-ui>");
  // nothing's end tag finished a; c was made as a's sibling, at the top.
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(static_cast<Probe*>(top)->id(), "c");
  // By the time a's own end tag comes, a is no longer current, so it is not finished a second
  // time.
  EXPECT_EQ(std::count(call_log().begin(), call_log().end(), "a:finish"), 1);
  delete top;
}

TEST_F(Loader, ADialogFileWhoseLastElementMakesNothingCannotOpenAndItsObjectsGo) {
  // "nothing" comes last and makes nothing, so the load answers null although the dialog was
  // complete. The loader itself then deletes what it made.
  EXPECT_EQ(load("<brisal-ui><probe id='dialog'><probe id='x'/></probe><nothing/></brisal-ui>"), nullptr);
  EXPECT_NE(std::find(call_log().begin(), call_log().end(), "dialog:delete"), call_log().end());
  // Cleared so that the search below can only find entries of the second load.
  call_log().clear();
  // The end tags do not match, so parsing fails after both probes were made, and these are deleted
  // as well.
  EXPECT_EQ(load("<brisal-ui><probe id='broken'><probe id='x'></brisal-ui>"), nullptr);
  EXPECT_NE(std::find(call_log().begin(), call_log().end(), "broken:delete"), call_log().end());
}

TEST_F(Loader, TheFolderLoadTakesXmlFilesOfAnyCaseInNameOrderAndSkipsFoldersAndOtherExtensions) {
  // The files are written out of order, so the expected order can only come from sorting by name.
  write("b.XML", "<brisal-ui><probe id='upper'/></brisal-ui>");
  write("a.xml", "<brisal-ui><probe id='first'/><probe id='second'/></brisal-ui>");
  write("c.xml.bak", "<brisal-ui><probe id='backup'/></brisal-ui>");
  // The file breaks off inside a tag. Unlike a single file load, the folder load keeps the element
  // made before the break and goes on with e.xml.
  write("d.xml", "<brisal-ui><probe id='broken-before'/><probe");
  write("e.xml", "<brisal-ui><probe id='after-broken'/></brisal-ui>");
  // A folder whose name ends in .xml must not be taken for a file.
  mkdir((folder_ + "/f.xml").c_str(), 0700);
  load_ui_layouts_from(TQZStringUTF8(folder_));
  std::vector<std::string> ids;
  for (IFrameworkObject* o : ItemFactory::Instance()->Collected()) ids.push_back(static_cast<Probe*>(o)->id());
  EXPECT_EQ(ids, (std::vector<std::string>{"first", "second", "upper", "broken-before", "after-broken"}));
  call_log().clear();
  // The notification reaches the collected elements in the order they were loaded.
  ItemFactory::NotifyAll(kMainFrameResize);
  EXPECT_EQ(call_log(), (std::vector<std::string>{"first:main-frame-resize", "second:main-frame-resize",
                                                  "upper:main-frame-resize", "broken-before:main-frame-resize",
                                                  "after-broken:main-frame-resize"}));
  call_log().clear();
  ItemFactory::DestroyAll();
  // Deletion also starts with the element collected first.
  EXPECT_EQ(call_log().front(), "first:delete");
  EXPECT_TRUE(ItemFactory::Instance()->Collected().empty());
}

TEST_F(Loader, ApplicationLoadedGivesTheMainFrameTheFocusEvenWithNothingCollected) {
  plat::test::Desktop desktop;
  // Two windows are needed so that a move of the focus can be seen.
  HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  SetFocus(other);
  // The handle is global, so it is put back before the windows are destroyed and never refers to a
  // dead one.
  HWND saved = TWIN_QZGlobals::ghMainFrame;
  TWIN_QZGlobals::ghMainFrame = frame;
  // Another notification leaves the focus alone, so the move below comes from kApplicationLoaded.
  ItemFactory::NotifyAll(kShowModal);
  EXPECT_EQ(GetFocus(), other);
  ItemFactory::NotifyAll(kApplicationLoaded);
  EXPECT_EQ(GetFocus(), frame);
  TWIN_QZGlobals::ghMainFrame = saved;
  DestroyWindow(other);
  DestroyWindow(frame);
}

TEST_F(Loader, NamesAreExactARegistrationReplacesAndCreateObjectNeitherReadsNorCollects) {
  ItemFactory* factory = ItemFactory::Instance();
  EXPECT_EQ(factory->CreateObject("Probe", nullptr), nullptr);
  EXPECT_EQ(factory->CreateObject("nothing", nullptr), nullptr);
  IFrameworkObject* made = factory->CreateObject("probe", nullptr);
  ASSERT_NE(made, nullptr);
  // A single entry means that the element was constructed but not read, sized or bound.
  EXPECT_EQ(call_log(), std::vector<std::string>{"new()"});
  EXPECT_TRUE(factory->Collected().empty());
  ObjectCreator<TestObject> other;
  // Register answers the creator that is now in force for the name.
  EXPECT_EQ(factory->Register("probe", &other), &other);
  IFrameworkObject* second = factory->CreateObject("probe", nullptr);
  EXPECT_EQ(dynamic_cast<Probe*>(second), nullptr);
  // `other` is local and was registered by address, so the probe's creator goes back before
  // `other` ends.
  factory->Register("probe", &probe_creator);
  delete made;
  delete second;
}

TEST_F(Loader, TheButtonElementFollowsTheLookAtEveryCreation) {
  const bool saved = tbx_theme_active();
  ItemFactory* factory = ItemFactory::Instance();
  tbx_set_theme_active(true);
  IFrameworkObject* themed = factory->CreateObject("button", nullptr);
  tbx_set_theme_active(false);
  IFrameworkObject* classic = factory->CreateObject("button", nullptr);
  // Restored before the assertions, because a failing ASSERT leaves the test at once and would
  // carry the setting into later tests.
  tbx_set_theme_active(saved);
  ASSERT_NE(themed, nullptr);
  ASSERT_NE(classic, nullptr);
  // The elements are dereferenced so that typeid compares their actual classes, not the common
  // interface.
  EXPECT_NE(typeid(*themed), typeid(*classic));
  delete themed;
  delete classic;
}

// One row of the table: the markup placed inside the root, the global switch to watch and the
// value it must have after the load.
struct SwitchCase {
  const char* layout;
  bool* which;
  bool expected;
};

class Switches : public Loader, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, TheElementFinishedLastSetsItsSwitch) {
  // Must exist before the load, for the rows that refer to it by name. The watched switch then
  // starts as the opposite of the expected value, so an element that does nothing fails the test.
  DataSource<bool> off("loader-switch-off", false, false);
  *GetParam().which = !GetParam().expected;
  IFrameworkObject* top = load(std::string("<brisal-ui>") + GetParam().layout + "</brisal-ui>");
  EXPECT_EQ(*GetParam().which, GetParam().expected) << GetParam().layout;
  delete top;
  // Destroying the element leaves the switch alone.
  EXPECT_EQ(*GetParam().which, GetParam().expected);
}

// Without an attribute, reopen-documents, thumbnail-debug and clipboard-alpha-transparency switch
// on, while window-debug-lines switches off. "True" does not count as true. With two elements for
// one switch, the later one decides.
INSTANTIATE_TEST_SUITE_P(
    Table, Switches,
    ::testing::Values(SwitchCase{"<reopen-documents/>", &reopenDocumentsSwitch, true},
                      SwitchCase{"<reopen-documents enabled='false'/>", &reopenDocumentsSwitch, false},
                      SwitchCase{"<reopen-documents/><reopen-documents enabled='false'/>", &reopenDocumentsSwitch,
                                 false},
                      SwitchCase{"<reopen-documents enabled='data-source:loader-switch-off'/>",
                                 &reopenDocumentsSwitch, false},
                      SwitchCase{"<window-debug-lines/>", &windowDebugLinesSwitch, false},
                      SwitchCase{"<window-debug-lines visible='True'/>", &windowDebugLinesSwitch, false},
                      SwitchCase{"<window-debug-lines visible='true'/>", &windowDebugLinesSwitch, true},
                      SwitchCase{"<ghost-debug visible='data-source:loader-switch-off'/>", &ghostDebugSwitch, false},
                      SwitchCase{"<button-debug-lines visible='true'/>", &buttonDebugLinesSwitch, true},
                      SwitchCase{"<thumbnail-debug/>", &thumbnailDebugSwitch, true},
                      SwitchCase{"<dont-save-dirty-documents enabled='false'/>", &dontSaveDirtyDocumentsSwitch, false},
                      SwitchCase{"<clipboard-alpha-transparency/>", &clipboardAlphaTransparencySwitch, true}));

TEST_F(Loader, ABoundEnabledSwitchTakesTheSourcesValueAtLoadAndNotItsLaterChanges) {
  DataSource<bool> source("loader-switch-source", true, false);
  // Starts false, so that the true below can only come from the load.
  reopenDocumentsSwitch = false;
  IFrameworkObject* top = load("<brisal-ui><reopen-documents enabled='data-source:loader-switch-source'/></brisal-ui>");
  EXPECT_TRUE(reopenDocumentsSwitch);
  // The source was read once at load, so this change does not reach the switch.
  source.SetValue(false);
  EXPECT_TRUE(reopenDocumentsSwitch);
  delete top;
  reopenDocumentsSwitch = false;
}

}  // namespace
