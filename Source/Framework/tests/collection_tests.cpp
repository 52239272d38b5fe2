/*
 * Checks that the values of sources bound in an element tree can be saved and given back, first
 * with DataSourceSnapshot directly and then through Dialog::DoModal. The fixture holds three
 * sources, each with a counting listener, and build hangs elements on them in nested levels. A
 * snapshot covers what is bound when Take runs, so the tree has to be built first. The dialog
 * tests replace the modal loop with a function that changes a source and returns a button, and
 * that answer decides whether the new values stay.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Framework/DataSourceCollection.h"
#include "Framework/Dialog.h"
#include "Framework/Object.h"
#include "modal_state_watch.h"
#include "tbx_file_sandbox.h"

namespace {

using namespace Vantyr::Brisal::Framework;

// Ignores which source called, so each source gets a counter of its own.
class Heard : public IDataListener {
 public:
  void DataChanged(IDataSource*) override { ++count; }
  int count = 0;
};

// An element bound to a source, as a control of a dialog is.
Object* bound(IFrameworkObject* parent, IDataSource* source) {
  auto* o = new Object(parent);
  // The element itself is the listener, which is what binds it to the source. A null source leaves
  // a plain, unbound element in the tree.
  if (source) source->AddListener(o, false);
  return o;
}

// A dialog whose modal loop is a scripted step: the step changes values and picks the answer.
class ScriptedDialog : public Dialog {
 public:
  ScriptedDialog() : Dialog(nullptr) {}
  // DoModal gets its answer from here. Without a step, or when the step returns null, the run ends
  // with no button.
  Button* RunModalLoop() override { return step ? step(this) : nullptr; }
  int32_t GetButtonFlow() override { return kFlowRightToLeft; }
  std::function<Button*(ScriptedDialog*)> step;
};

class Snapshots : public ::testing::Test {
 protected:
  void SetUp() override {
    tbxtest::sandbox();
    size.AddListener(&size_heard, false);
    name.AddListener(&name_heard, false);
    untouched.AddListener(&untouched_heard, false);
  }
  // The counters are declared after the sources and so are destroyed before them; they must be
  // taken off while both still exist.
  void TearDown() override {
    size.RemoveListener(&size_heard);
    name.RemoveListener(&name_heard);
    untouched.RemoveListener(&untouched_heard);
  }
  // Three levels: two controls share the size source.
  void build(Object& root) {
    // The group is bound and is also the parent of two bound elements, so a walk that stopped at
    // the first level would miss the size source.
    Object* group = bound(&root, &name);
    bound(group, &size);
    bound(group, &size);
    bound(&root, &untouched);
    // An unbound element among the bound ones must add no entry.
    bound(&root, nullptr);
  }

  DataSource<long> size{"snapshot-size", 10, false};
  DataSource<std::wstring> name{"snapshot-name", L"before", false};
  DataSource<bool> untouched{"snapshot-untouched", true, false};
  Heard size_heard, name_heard, untouched_heard;
};

TEST_F(Snapshots, ACancelledDialogGetsEverySourceBackWithOneNotificationEachThatChanged) {
  Object root(nullptr);
  build(root);
  DataSourceSnapshot snapshot(&root);
  snapshot.Take();
  ASSERT_NE(snapshot.collection, nullptr);
  EXPECT_EQ(snapshot.collection->savedTexts.size(), 3u);  // one entry for the shared source
  size.SetValue(99);
  name.SetValue(L"after");
  // Clears the notifications caused by the two changes above, so that only those from Restore are
  // counted.
  size_heard.count = name_heard.count = 0;
  snapshot.Restore();
  EXPECT_EQ(size.GetValue(), 10);
  EXPECT_EQ(name.GetValue(), L"before");
  EXPECT_EQ(size_heard.count, 1);  // given its text twice, changed once
  EXPECT_EQ(name_heard.count, 1);
  EXPECT_EQ(untouched_heard.count, 0);
  snapshot.Discard();
  // A second Discard must be harmless, as must a Restore with no collection.
  snapshot.Discard();
  EXPECT_EQ(snapshot.collection, nullptr);
  snapshot.Restore();  // nothing to give back
}

TEST_F(Snapshots, OnlySourcesBoundAtTheSnapshotAndStillBoundAtTheRestoreGoBack) {
  Object root(nullptr);
  Object* control = bound(&root, &size);
  DataSourceSnapshot snapshot(&root);
  snapshot.Take();
  // Bound only after Take, so its source has no saved text and keeps "late".
  Object* late = bound(&root, &name);
  size.SetValue(5);
  name.SetValue(L"late");
  // Taken out of the tree before it is deleted, so the root keeps no pointer to it. The size
  // source then has no element left in the tree and stays at 5, although its 10 was saved.
  root.RemoveChild(control);
  delete control;
  snapshot.Restore();
  EXPECT_EQ(size.GetValue(), 5);
  EXPECT_EQ(name.GetValue(), L"late");
  // A second Take forgets the first.
  snapshot.Take();
  // The second Take saved "late", so that is what comes back, not "before".
  name.SetValue(L"changed");
  snapshot.Restore();
  EXPECT_EQ(name.GetValue(), L"late");
  (void)late;
}

TEST_F(Snapshots, ATreeWithoutBoundSourcesMakesAnEmptyCollection) {
  Object root(nullptr);
  new Object(&root);
  DataSourceSnapshot snapshot(&root);
  snapshot.Take();
  ASSERT_NE(snapshot.collection, nullptr);
  EXPECT_TRUE(snapshot.collection->savedTexts.empty());
}

TEST_F(Snapshots, TheModalRunKeepsValuesOnlyForOkAndRestoresForCancelOrNoButton) {
  testkit::ModalStateWatch modal;
  // Ending 0 answers with OK, 1 with Cancel and 2 with no button.
  for (int ending = 0; ending < 3; ++ending) {
    ScriptedDialog dialog;
    AttributeMap a{{"ok-button", "true default"}, {"cancel-button", "true"}};
    dialog.ReadAttributes(a);
    dialog.Bind();
    ASSERT_NE(dialog.okButton, nullptr);
    ASSERT_NE(dialog.cancelButton, nullptr);
    EXPECT_EQ(dialog.GetDefaultButton(), dialog.okButton);
    build(dialog);
    // The OK round leaves 77 behind, so each round starts from 10 again, before DoModal saves it.
    size.SetValue(10);
    dialog.step = [this, ending](ScriptedDialog* d) -> Button* {
      EXPECT_TRUE(d->running);
      size.SetValue(77);
      return ending == 0 ? d->okButton : ending == 1 ? d->cancelButton : nullptr;
    };
    Button* answer = dialog.DoModal();
    EXPECT_FALSE(dialog.running);
    EXPECT_EQ(size.GetValue(), ending == 0 ? 77 : 10) << ending;
    EXPECT_EQ(answer == dialog.okButton, ending == 0);
  }
  // Each run reports true on entry and false on exit, so three runs give six changes.
  EXPECT_EQ(modal.changes(), (std::vector<bool>{true, false, true, false, true, false}));
}

// No button restores the values only when the dialog has an OK button; without one, the changed
// value stands.
TEST_F(Snapshots, ADialogWithoutAnOkButtonKeepsTheValuesWhenNoButtonEndsIt) {
  ScriptedDialog dialog;
  AttributeMap a{{"cancel-button", "true"}};
  dialog.ReadAttributes(a);
  dialog.Bind();
  bound(&dialog, &size);
  dialog.step = [this](ScriptedDialog*) -> Button* {
    size.SetValue(3);
    return nullptr;
  };
  dialog.DoModal();
  EXPECT_EQ(size.GetValue(), 3);
  // Ending it with Cancel restores.
  dialog.step = [this](ScriptedDialog* d) -> Button* {
    size.SetValue(4);
    return d->cancelButton;
  };
  // This run saved the 3 left by the first, so Cancel turns 4 back into 3 and not into the
  // original 10.
  dialog.DoModal();
  EXPECT_EQ(size.GetValue(), 3);
}

TEST_F(Snapshots, AButtonClickEndsTheRunWithThatButton) {
  ScriptedDialog dialog;
  AttributeMap a{{"ok-button", "true"}, {"cancel-button", "default"}};
  dialog.ReadAttributes(a);
  dialog.Bind();
  EXPECT_EQ(dialog.cancelButton, nullptr);  // "default" without "true" makes no button
  EXPECT_EQ(dialog.GetDefaultButton(), nullptr);
  dialog.step = [](ScriptedDialog* d) -> Button* {
    // The click alone records the button in result and clears running; the step then returns
    // result as the loop's answer.
    d->okButton->Click();
    EXPECT_FALSE(d->running);
    return d->result;
  };
  EXPECT_EQ(dialog.DoModal(), dialog.okButton);
}

}  // namespace
