/*
 * Builds small element trees in code and checks how they join parents, take sizes, bind to named
 * data sources, react to notifications and come apart. Most binding tests follow one path:
 * construct a DataSource under a name, pass an AttributeMap to ReadAttributes, call Bind and, for
 * preset groups, FinishLoad, then change the source and look at the element. The order matters,
 * because attributes mostly just record names that Bind later looks up. TestObject writes its
 * calls into one log shared by the whole program, which the fixture empties before each test and
 * some tests empty again midway to isolate a step.
 */
#include <gtest/gtest.h>

#include <memory>

#include "commands/control_binding.h"
#include "Framework/DataSourceCollection.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/PaletteObjectProxy.h"
#include "Framework/Controls/PresetControl.h"
#include "object_fixture.h"

namespace {

using namespace fwtest;
using namespace Vantyr::Brisal::Framework;

// Adds nothing of its own: the sandbox, the 1920 by 1080 work area and the emptied call log come
// from ScreenFixture.
class ObjectModel : public ScreenFixture {};

// A parent whose AddChild scribbles on the new child's paddings.
class MeddlingParent : public TestObject {
 public:
  // Passes no parent on, so it is a root that deletes whatever children are still in its list when
  // it goes.
  MeddlingParent() : TestObject(nullptr) {}
  void AddChild(IFrameworkObject* child) override {
    // The cast holds as long as the children given to this parent derive from Object, as those in
    // these tests do.
    auto* object = static_cast<Object*>(child);
    // Runs while the child is still being constructed, since the child's constructor is what joins
    // it to the parent. The 99 therefore has to be overwritten later in that construction for the
    // test's zeros to come out.
    object->padLeft = object->padTop = 99;
    TestObject::AddChild(child);
  }
};

TEST_F(ObjectModel, AChildJoinsTheEndOfItsParentsListAndItsPaddingsAreZeroWhateverTheParentDid) {
  Object alone(nullptr);
  EXPECT_EQ(alone.GetParent(), nullptr);
  MeddlingParent parent;
  TestObject first(&parent);
  // Made with new and left in the list, so the parent's destructor frees it.
  auto* second = new TestObject(&parent);
  ASSERT_EQ(parent.GetChildren().size(), 2u);
  EXPECT_EQ(parent.GetChildren().back(), second);
  EXPECT_EQ(second->padLeft, 0);
  EXPECT_EQ(second->padTop, 0);
  EXPECT_EQ(second->textAlignment, 0x11u);
  EXPECT_EQ(second->style, kStyleNormal);
  EXPECT_EQ(second->flowRetry, 20);
  EXPECT_FLOAT_EQ(second->weight, 1.0f);
  EXPECT_EQ(second->ring.divisions, 1);
  EXPECT_DOUBLE_EQ(second->ring.radiusFactor, 0.3);
  EXPECT_EQ(second->x, unset);
  // first lives on the stack: it must leave the list before the parent deletes its children.
  parent.RemoveChild(&first);
}

TEST_F(ObjectModel, RemoveChildTakesOutTheFirstOccurrenceOnlyAndIgnoresStrangers) {
  Object parent(nullptr);
  Object child(nullptr);
  parent.AddChild(&child);
  // The list accepts duplicates: the same child now fills two entries, which is what lets the test
  // see that one call removes one entry.
  parent.AddChild(&child);
  parent.RemoveChild(nullptr);
  Object stranger(nullptr);
  parent.RemoveChild(&stranger);
  EXPECT_EQ(parent.GetChildren().size(), 2u);
  parent.RemoveChild(&child);
  EXPECT_EQ(parent.GetChildren().size(), 1u);
  // Takes out the second entry too. The child is a local, so the parent must not find it in its
  // list when it deletes its children.
  parent.RemoveChild(&child);
}

TEST_F(ObjectModel, SetBoundsAlwaysTakesThePositionAndTheSizesOnlyWhenGiven) {
  Object o(nullptr);
  o.SetBounds(1, 2, 30, 40);
  // An unset size means "keep what you have", so 30 by 40 survives while the position moves to 10,
  // 20.
  o.SetBounds(10, 20, unset, unset);
  EXPECT_EQ((std::vector<int32_t>{o.x, o.y, o.width, o.height}), (std::vector<int32_t>{10, 20, 30, 40}));
  // An unset position is stored as it is, unlike an unset size: x and y go from 10, 20 back to
  // unset.
  o.SetBounds(unset, unset, 50, 60);
  EXPECT_EQ((std::vector<int32_t>{o.x, o.y, o.width, o.height}), (std::vector<int32_t>{unset, unset, 50, 60}));
}

TEST_F(ObjectModel, DefaultSizeFillsOnlyWhatIsUnsetAndSizeToFitLeavesBothUnset) {
  TestObject o(nullptr);
  o.natural_width = 70;
  o.natural_height = 80;
  // The width is already given, so it stays 5 and the natural 70 is passed over. The height is
  // unset and takes the natural 80, and the unset position becomes 0, 0.
  o.width = 5;
  o.ApplyDefaultSize();
  EXPECT_EQ((std::vector<int32_t>{o.x, o.y, o.width, o.height}), (std::vector<int32_t>{0, 0, 5, 80}));
  TestObject small(nullptr);
  // The mini style asks GetSmallWidth, which TestObject answers with 11, and not the natural
  // width.
  small.style = kStyleMini;
  small.ApplyDefaultSize();
  EXPECT_EQ(small.width, 11);
  TestObject fit(nullptr);
  fit.natural_width = 70;
  // With size to fit even an available natural width of 70 is left unused, so both sizes are still
  // unset afterwards.
  fit.style = kStyleSizeToFit;
  fit.ApplyDefaultSize();
  EXPECT_EQ(fit.width, unset);
  EXPECT_EQ(fit.height, unset);
}

TEST_F(ObjectModel, AnUpdateCategoryWithAFunctionBindsThroughTheProxyAndIgnoresTheDataSource) {
  // Control bindings are shared by the whole program, so those of earlier tests are dropped first.
  clear_control_bindings();
  DataSource<long> ignored("object-tests-ignored", 3, false);
  TestObject o(nullptr);
  // Both kinds of binding are given at once. The category with its function wins, and the source
  // named here gets no listener.
  AttributeMap a{{"update-category", "Zoom Factor"}, {"function", "Zoom In"}, {"data-source", "object-tests-ignored"}};
  o.ReadAttributes(a);
  o.Bind();
  ASSERT_NE(o.Proxy(), nullptr);
  EXPECT_EQ(o.Proxy()->ControlId(), 348);
  EXPECT_EQ(ignored.Listeners().count(&o), 0u);
  // No value kind: the proxy has nothing to attach the element to.
  EXPECT_EQ(o.GetSource(), nullptr);
  // An unknown control name still makes the proxy, bound to nothing.
  TestObject unknown(nullptr);
  // A name that finds no control gives the id -1, so code using the proxy must be ready for that
  // value.
  AttributeMap b{{"update-category", "No Such Control"}, {"function", "Zoom In"}};
  unknown.ReadAttributes(b);
  unknown.Bind();
  ASSERT_NE(unknown.Proxy(), nullptr);
  EXPECT_EQ(unknown.Proxy()->ControlId(), -1);
}

TEST_F(ObjectModel, ABoundDataSourceIsHeardAtOnceAndAMissingOneLeavesTheElementUnbound) {
  // Declared before the element, so it is destroyed after it: the element can still take itself
  // off the source's listeners.
  DataSource<long> value("object-tests-value", 3, false);
  TestObject o(nullptr);
  AttributeMap a{{"data-source", "object-tests-value"}};
  o.ReadAttributes(a);
  // Bind itself delivers one DataChanged, so the element learns the present value without waiting
  // for a SetValue.
  o.Bind();
  EXPECT_EQ(o.GetSource(), &value);
  EXPECT_EQ(call_log(), std::vector<std::string>{"DataChanged"});
  TestObject missing(nullptr);
  AttributeMap b{{"data-source", "object-tests-nothing"}};
  missing.ReadAttributes(b);
  // A name that no source carries is no error: Bind returns and the element simply has no source.
  missing.Bind();
  EXPECT_EQ(missing.GetSource(), nullptr);
}

TEST_F(ObjectModel, AVisibleReferenceToAFalseSourceHidesTheElementAndLaysItsParentOutAgain) {
  DataSource<bool> visible("object-tests-visible", false, false);
  TestObject parent(nullptr, "parent");
  auto* child = new TestObject(&parent, "child");
  AttributeMap a{{"visible", "data-source:object-tests-visible"}};
  child->ReadAttributes(a);
  EXPECT_FALSE(child->GetShowOnLoad());
  // Binding applies the source's present value at once: false hides the child, and the parent is
  // laid out after that so the layout sees the new state.
  child->Bind();
  EXPECT_FALSE(child->IsShown());
  EXPECT_EQ(call_log(), (std::vector<std::string>{"child:Hide", "parent:LayoutChildren"}));
  call_log().clear();
  // The same two steps run the other way: the child is shown first, then the parent is laid out.
  visible.SetValue(true);
  EXPECT_TRUE(child->IsShown());
  EXPECT_EQ(call_log(), (std::vector<std::string>{"child:Show", "parent:LayoutChildren"}));
  // Clearing writes false straight into the source and tells its listeners.
  call_log().clear();
  child->ClearVisibleSource();
  EXPECT_FALSE(visible.GetValue());
  EXPECT_EQ(call_log(), (std::vector<std::string>{"child:Hide", "parent:LayoutChildren"}));
}

TEST_F(ObjectModel, EnabledAndPaddingBindingsFollowTheirSourcesAndTheCaptionBindsWhileAttributesAreRead) {
  DataSource<bool> enabled("object-tests-enabled", false, false);
  DataSource<long> pad("object-tests-pad", 7, false);
  DataSource<std::wstring> title("object-tests-title", L"Title", false);
  TestObject o(nullptr);
  AttributeMap a{{"enabled", "data-source:object-tests-enabled"},
                 {"pad-top", "data-source:object-tests-pad"},
                 {"caption", "data-source:object-tests-title"}};
  // The caption is bound here already, which is why SetCaption is in the log before Bind is
  // called. Padding and enabled state wait for Bind.
  o.ReadAttributes(a);
  EXPECT_EQ(o.caption, L"Title");
  EXPECT_EQ(call_log(), std::vector<std::string>{"SetCaption"});
  EXPECT_EQ(o.padTop, 0);  // only recorded until Bind
  // Now the recorded names are looked up and their values copied in: false for enabled, 7 for the
  // top padding.
  o.Bind();
  EXPECT_FALSE(o.IsEnabled());
  EXPECT_EQ(o.padTop, 7);
  // From here on the element follows its sources without another Bind.
  pad.SetValue(9);
  enabled.SetValue(true);
  title.SetValue(L"Other");
  EXPECT_EQ(o.padTop, 9);
  EXPECT_TRUE(o.IsEnabled());
  EXPECT_EQ(o.caption, L"Other");
}

TEST_F(ObjectModel, ABindingBindsOnlyAValueThatBeginsWithThePrefix) {
  DataSource<bool> flag("object-tests-flag", true, false);
  Object o(nullptr);
  bool target = false;
  AttributeBinding<bool, Object> binding;
  binding.sourceName = "kept";
  // The prefix stands in the text but not at its start, so Bind returns false and leaves the
  // binding as it was, with its earlier source name.
  EXPECT_FALSE(binding.Bind("x data-source:object-tests-flag", &target, &o, &Object::OnEnabledSourceChanged));
  EXPECT_EQ(binding.sourceName, "kept");
  // On success the prefix is cut off, the rest is kept as the source name, and the source's
  // present value is written to the target straight away.
  EXPECT_TRUE(binding.Bind("data-source:object-tests-flag", &target, &o, &Object::OnEnabledSourceChanged));
  EXPECT_TRUE(target);
  EXPECT_EQ(binding.sourceName, "object-tests-flag");
  EXPECT_EQ(binding.GetSource(), &flag);
  // The source is looked up by name each time: of another type, it is none.
  DataSource<long> other("object-tests-flag", 1, false);
  // The name now leads to a source of long, while the binding asks for bool, so it gets null and
  // not the bool source it found before.
  EXPECT_EQ(binding.GetSource(), nullptr);
}

TEST_F(ObjectModel, ApplicationLoadedRelaysOutBeforeItShowsAndReachesEveryChildObject) {
  TestObject top(nullptr, "top");
  auto* child = new TestObject(&top, "child");
  AttributeMap a{{"visible", "true"}};
  top.ReadAttributes(a);
  // The parent had visible set to true, so it is shown after its relayout. The child had no such
  // attribute and is just laid out.
  top.Notify(kApplicationLoaded);
  EXPECT_EQ(call_log(), (std::vector<std::string>{"top:Relayout", "top:Show", "child:Relayout"}));
  call_log().clear();
  // A different notification must cause none of the recorded calls.
  top.Notify(kShowModal);
  EXPECT_TRUE(call_log().empty());
  (void)child;
}

TEST_F(ObjectModel, DestructionGoesDepthFirstAndLeavesThePresetGroupBeforeTheBindingsLetGo) {
  DataSource<long> value("object-tests-preset-value", 1, false);
  auto* top = new TestObject(nullptr, "top");
  auto* a = new TestObject(top, "a");
  new TestObject(a, "a1");
  new TestObject(top, "b");
  AttributeMap attrs{{"presetID", "object-tests-group"}, {"data-source", "object-tests-preset-value"}};
  a->ReadAttributes(attrs);
  a->Bind();
  a->FinishLoad();
  // The element is now known from outside in two places, its preset group and its source's
  // listeners. Both must forget it when it dies.
  EXPECT_EQ(PresetGroups::Get("object-tests-group").count(a), 1u);
  EXPECT_EQ(value.Listeners().count(a), 1u);
  call_log().clear();
  delete top;
  // Each destructor begins before it deletes its children in list order.
  EXPECT_EQ(call_log(), (std::vector<std::string>{"top:~", "a:~", "a1:~", "b:~"}));
  // A pointer left in the group or among the listeners would lead to a deleted element the next
  // time either was used.
  EXPECT_TRUE(PresetGroups::Get("object-tests-group").empty());
  EXPECT_TRUE(value.Listeners().empty());
}

TEST_F(ObjectModel, JoiningAGroupLetsTheCurrentPresetControlWatchTheNewMember) {
  DataSource<std::wstring> selection("object-tests-selection", L"", false);
  DataSource<long> member_value("object-tests-member", 1, false);
  // The control's combo, label and buttons go to its parent, which frees them with the control.
  Object parent(nullptr);
  auto& control = *new PresetControl(&parent);
  AttributeMap c{{"data-source", "object-tests-selection"}, {"ID", "object-tests-watched"}};
  control.ReadAttributes(c);
  control.Bind();
  // The control has to be the current one before the member loads, as it is the current control
  // that takes up a new member.
  ASSERT_EQ(PresetControl::Current(), &control);
  Object member(nullptr);
  // The presetID equals the control's ID, which is how the member ends up with this control.
  AttributeMap m{{"presetID", "object-tests-watched"}, {"data-source", "object-tests-member"}};
  member.ReadAttributes(m);
  member.Bind();
  member.FinishLoad();
  ASSERT_EQ(control.objectListeners.size(), 1u);
  EXPECT_EQ(control.objectListeners[0]->GetSource(), &member_value);
}

TEST_F(ObjectModel, TextAlignmentMergesGroupByGroup) {
  Object o(nullptr);
  // Each hexadecimal digit is a group of its own. Bottom touches the third digit alone: 0x011
  // becomes 0x111.
  o.SetTextAlignment(static_cast<TextAlignment>(kAlignBottom));
  EXPECT_EQ(o.textAlignment, 0x111u);
  // Right and wrap replace the two lower digits, 0x11 by 0x22, and the third digit keeps its 1,
  // giving 0x122.
  o.SetTextAlignment(static_cast<TextAlignment>(kAlignRight | kAlignWrap));
  EXPECT_EQ(o.textAlignment, 0x122u);
  // None names no group, so nothing is replaced. It does not reset the alignment.
  o.SetTextAlignment(kAlignNone);
  EXPECT_EQ(o.textAlignment, 0x122u);
}

// The order in which a tree hands its sources to a collection.
class RecordingCollection : public IDataSourceCollection {
 public:
  // Null is recorded as well, because an element without a source is still offered to the
  // collection.
  void Visit(IDataSource* source) override { seen.push_back(source); }
  std::vector<IDataSource*> seen;
};

TEST_F(ObjectModel, ATreeOffersItsSourcesChildrenFirstAndTheRootLast) {
  DataSource<long> s1("object-tests-s1", 0, false), s2("object-tests-s2", 0, false), s3("object-tests-s3", 0, false);
  Object root(nullptr);
  auto* first = new Object(&root);
  auto* grandchild = new Object(first);
  auto* second = new Object(&root);
  first->SetSource(&s1);
  grandchild->SetSource(&s2);
  second->SetSource(&s3);
  RecordingCollection collection;
  collect_data_sources(&collection, &root);
  // The grandchild's s2 comes before its parent's s1, then s3 of the second child. The root has no
  // source and closes the list with null.
  EXPECT_EQ(collection.seen, (std::vector<IDataSource*>{&s2, &s1, &s3, nullptr}));
  // A null root is allowed and visits nothing, so the count stays at four.
  collect_data_sources(&collection, nullptr);
  EXPECT_EQ(collection.seen.size(), 4u);
  for (Object* o : {first, grandchild, second}) o->SetSource(nullptr);
}

TEST_F(ObjectModel, TheHolderInstallsTheEnteringOperationBeforeItWalks) {
  DataSource<long> s("object-tests-holder", 5, false);
  Object root(nullptr);
  root.SetSource(&s);
  DataSourceCollectionHolder holder;
  holder.root = &root;
  holder.Collect();  // no collection: nothing
  auto* collection = new DataSourceCollection;
  holder.collection = collection;
  holder.Collect();
  // One text was saved for the root's source, so the saving operation was already in place when
  // the walk reached it.
  EXPECT_EQ(collection->savedTexts.size(), 1u);
  holder.Reset();
  EXPECT_EQ(holder.collection, nullptr);
  // Resetting again with nothing held must be harmless.
  holder.Reset();
  root.SetSource(nullptr);
}

TEST_F(ObjectModel, PicturesOfTheInterfaceComeFromItsImagesFolderOrNowhere) {
  // The test's contents manager has no interface folder set up.
  EXPECT_EQ(ui_image_path(L"Presets/add.png"), L"");
  // The narrow form keeps the same rule: an empty string, not a path that leads nowhere.
  EXPECT_EQ(ui_image_path_narrow("add.png"), L"");
}

}  // namespace
