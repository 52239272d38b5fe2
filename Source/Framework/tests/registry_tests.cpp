#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Framework/DataSourceRegistry.h"
#include "prefs_folder.h"

using namespace Vantyr::Brisal::Framework;

// These tests start from a fresh registry (ShutdownAll deletes it, and the next Instance makes a
// new one), shutting the program's own static sources down, and put those back when they end.

namespace {

std::vector<std::string> g_log;

// A source that logs its loads and shutdowns and leaves the registry as every source does.
class LoggedSource : public IDataSource {
 public:
  explicit LoggedSource(std::string name) : name_(std::move(name)) {}
  // A source that ends leaves the registry, as the program's sources do through their shutdown.
  ~LoggedSource() override {
    if (DataSourceRegistry* r = DataSourceRegistry::Existing())
      if (r->Find(name_) == this) r->Unregister(this);
  }
  const std::string& GetName() const override { return name_; }
  void Load() override {
    g_log.push_back("load " + name_);
    if (on_load) on_load();
  }
  void Shutdown() override {
    g_log.push_back("shutdown " + name_);
    if (DataSourceRegistry* r = DataSourceRegistry::Existing()) r->Unregister(this);
  }
  void AddListener(IDataListener* listener, bool notify) override {
    listener->SetSource(this);
    if (notify) listener->DataChanged(this);
  }
  void RemoveListener(IDataListener* listener) override {
    if (listener->GetSource() == this) listener->SetSource(nullptr);
  }
  void NotifyListeners() override {}
  std::function<void()> on_load;

 private:
  std::string name_;
};

class Heard : public IDataListener {
 public:
  void DataChanged(IDataSource* source) override { g_log.push_back("heard " + source->GetName()); }
};

class Registry : public PrefsFolder {
 protected:
  void SetUp() override {
    PrefsFolder::SetUp();
    DataSourceRegistry::Instance()->ShutdownAll();
    g_log.clear();
  }
  void TearDown() override {
    DataSourceRegistry::Instance()->ReopenClosed();
    PrefsFolder::TearDown();
  }
  DataSourceRegistry* registry() { return DataSourceRegistry::Instance(); }
};

}  // namespace

TEST_F(Registry, AFreshRegistryFindsNothingAndTheEmptyNameNever) {
  EXPECT_EQ(registry()->Count(), 0u);
  EXPECT_FALSE(registry()->Loaded());
  EXPECT_EQ(registry()->Find("current-merge-mode"), nullptr);
  LoggedSource unnamed("");
  registry()->Register(&unnamed);
  EXPECT_EQ(registry()->Count(), 0u);
  EXPECT_EQ(registry()->Find(""), nullptr);
  registry()->LoadAll();
  registry()->Register(&unnamed);  // once loaded, even an unnamed source is loaded on register
  EXPECT_EQ(g_log, std::vector<std::string>{"load "});
}

TEST_F(Registry, LoadsAndShutsDownInByteOrderOfTheNames) {
  LoggedSource b("b"), a("a"), ab("ab"), z("z"), e_acute("\xC3\xA9");
  for (LoggedSource* s : {&b, &a, &ab, &e_acute, &z}) registry()->Register(s);
  registry()->LoadAll();
  EXPECT_TRUE(registry()->Loaded());
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"load a", "load ab", "load b", "load z", "load \xC3\xA9"}));
  g_log.clear();
  registry()->ShutdownAll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"shutdown a", "shutdown ab", "shutdown b",
                                             "shutdown z", "shutdown \xC3\xA9"}));
  EXPECT_EQ(DataSourceRegistry::Existing(), nullptr);
  EXPECT_EQ(registry()->Count(), 0u);  // a new, empty registry
}

// The source it replaced ending (a bar that goes after the one that took its name) leaves the
// later source findable; only the later one's own shutdown removes the name.
TEST_F(Registry, ALaterSourceTakesTheNameOverAndOnlyItsOwnShutdownRemovesIt) {
  LoggedSource first("shared"), second("shared");
  registry()->Register(&first);
  registry()->Register(&second);
  EXPECT_EQ(registry()->Find("shared"), &second);
  first.Shutdown();
  EXPECT_EQ(registry()->Find("shared"), &second);
  second.Shutdown();
  EXPECT_EQ(registry()->Find("shared"), nullptr);
  g_log.clear();
  registry()->ShutdownAll();
  EXPECT_TRUE(g_log.empty());
}

TEST_F(Registry, AWaitingListenerIsAttachedOnceByTheFirstSourceOfItsName) {
  // The sources outlive the listeners, which leave the source they hold when they end.
  LoggedSource one("awaited"), two("awaited");
  Heard early, later;
  registry()->AddWaitingListener("awaited", &early);
  registry()->AddWaitingListener("awaited", &later);  // replaces the first
  EXPECT_EQ(registry()->WaitingListener("awaited"), &later);
  registry()->Register(&one);
  EXPECT_EQ(g_log, std::vector<std::string>{"heard awaited"});
  EXPECT_EQ(later.GetSource(), &one);
  EXPECT_EQ(early.GetSource(), nullptr);
  EXPECT_EQ(registry()->WaitingListener("awaited"), nullptr);
  registry()->Register(&two);
  EXPECT_EQ(g_log.size(), 1u);
  // With a source registered, leaving a listener waiting does nothing.
  registry()->AddWaitingListener("awaited", &early);
  EXPECT_EQ(registry()->WaitingListener("awaited"), nullptr);
  // A waiting listener that ends is withdrawn, and is never attached afterwards.
  {
    Heard gone;
    registry()->AddWaitingListener("never", &gone);
  }
  EXPECT_EQ(registry()->WaitingListener("never"), nullptr);
}

TEST_F(Registry, ASourceRegisteredDuringTheLoadWalkIsLoadedOnlyWhenItSortsLater) {
  LoggedSource m("m"), before("c"), after("x");
  m.on_load = [&] {
    registry()->Register(&before);
    registry()->Register(&after);
  };
  registry()->Register(&m);
  registry()->LoadAll();
  EXPECT_EQ(g_log, (std::vector<std::string>{"load m", "load x"}));
}

TEST_F(Registry, ShutdownAllWritesEveryValueBeforeTheFileAndShutsEachSourceDownOnce) {
  auto* one = new DataSource<long>("persisted-one", 11, true);
  auto* two = new DataSource<std::wstring>("persisted-two", L"two", true);
  registry()->LoadAll();
  one->SetValue(12);
  registry()->ShutdownAll();
  EXPECT_TRUE(one->IsShutDown());
  EXPECT_TRUE(two->IsShutDown());
  const std::string file = read_prefs();
  EXPECT_NE(file.find("<datasource name=\"persisted-one\">12</datasource>"), std::string::npos)
      << file;
  EXPECT_NE(file.find("<datasource name=\"persisted-two\">two</datasource>"), std::string::npos)
      << file;
  // Destroying them after their shutdown writes nothing more.
  delete one;
  delete two;
}

// A start after a shutdown in the same process: the sources that outlived it are found again at
// their first values, with the listeners they had, and the ones that ended in between stay gone.
TEST_F(Registry, AStartAfterTheShutdownFindsTheSurvivingSourcesAtTheirFirstValuesHeardAgain) {
  DataSource<long> kept("kept", 7, false);
  DataSource<bool> stored("stored", false, true);
  auto* ended = new DataSource<long>("ended", 1, false);
  Changes heard;
  auto* gone_listener = new Changes;
  kept.AddListener(&heard, false);
  kept.AddListener(gone_listener, false);
  registry()->LoadAll();
  kept.SetValue(9);
  stored.SetValue(true);
  registry()->ShutdownAll();
  EXPECT_EQ(heard.GetSource(), nullptr);
  delete ended;
  delete gone_listener;
  write_prefs("<preferences><datasource name=\"stored\">1</datasource></preferences>");
  delete_data_source_serializers();

  registry()->ReopenClosed();
  EXPECT_EQ(DataSourceRegistry::ClosedCount(), 0u);
  EXPECT_FALSE(registry()->Loaded());
  EXPECT_EQ(registry()->Find("kept"), &kept);
  EXPECT_EQ(registry()->Find("ended"), nullptr);
  EXPECT_FALSE(kept.IsShutDown());
  EXPECT_EQ(kept.GetValue(), 7);
  EXPECT_EQ(heard.GetSource(), &kept);
  EXPECT_EQ(heard.count, 2);  // the change to 9, then the way back to 7
  EXPECT_EQ(kept.Listeners().size(), 1u);
  // The stored value comes in with the start's load, as at the first start.
  EXPECT_FALSE(stored.GetValue());
  registry()->LoadAll();
  EXPECT_TRUE(stored.GetValue());
  kept.SetValue(8);
  EXPECT_EQ(heard.count, 3);
  // Shut down once more, they are kept aside again.
  registry()->ShutdownAll();
  EXPECT_TRUE(kept.IsShutDown());
  EXPECT_GE(DataSourceRegistry::ClosedCount(), 2u);
}

// A listener that found another source while its own was closed stays with the other one.
TEST_F(Registry, AListenerAttachedElsewhereMeanwhileIsNotTakenBack) {
  DataSource<long> first("first", 1, false);
  Changes heard;
  first.AddListener(&heard, false);
  registry()->ShutdownAll();
  DataSource<long> other("other", 2, false);
  other.AddListener(&heard, false);
  registry()->ReopenClosed();
  EXPECT_EQ(heard.GetSource(), &other);
  EXPECT_TRUE(first.Listeners().empty());
}
