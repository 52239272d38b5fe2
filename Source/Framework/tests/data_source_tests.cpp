#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Framework/ConversionPolicy.h"
#include "Framework/DataSource.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/IDataSourceCollection.h"

using namespace Vantyr::Brisal::Framework;

namespace {

std::vector<std::string> g_log;

// A listener that logs each notification by its own id, and may run a scripted action inside
// it. Tests place recorders in one array so that their order by address is known.
class Recorder : public IDataListener {
 public:
  void DataChanged(IDataSource* source) override {
    g_log.push_back(id + ":" + source->GetName());
    if (action) {
      auto run = std::move(action);  // once
      run();
    }
  }
  std::string id;
  std::function<void()> action;
};

class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    for (int i = 0; i < 4; ++i) r[i].id = std::string(1, static_cast<char>('a' + i));
  }
  Recorder r[4];  // a < b < c < d by address
};

using DataSourceListeners = Fixture;

}  // namespace

TEST_F(DataSourceListeners, AreNotifiedInAddressOrderOnlyOnARealChange) {
  DataSource<std::wstring> text("listeners-order", L"Ab", false);
  text.AddListener(&r[2], false);
  text.AddListener(&r[0], false);
  text.AddListener(&r[1], false);
  text.SetValue(L"Ab");  // the same code units: nobody hears it
  EXPECT_TRUE(g_log.empty());
  text.SetValue(L"ab");  // letter case is a change
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:listeners-order", "b:listeners-order",
                                             "c:listeners-order"}));
  g_log.clear();
  text.NotifyListeners();  // no change test of its own
  EXPECT_EQ(g_log.size(), 3u);
  EXPECT_EQ(r[1].GetSource(), &text);
}

TEST_F(DataSourceListeners, AddingAgainNotifiesAgainAndRemovingLeavesOtherSourcesAlone) {
  DataSource<long> a("add-again-a", 1, false), b("add-again-b", 2, false);
  a.AddListener(&r[0], true);
  a.AddListener(&r[0], true);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:add-again-a", "a:add-again-a"}));
  EXPECT_EQ(a.Listeners().size(), 1u);
  a.AddListener(&r[1], false);
  EXPECT_EQ(g_log.size(), 2u);
  // A listener that reports another source is erased here but keeps that source.
  b.AddListener(&r[1], false);
  a.RemoveListener(&r[1]);
  EXPECT_EQ(r[1].GetSource(), &b);
  EXPECT_EQ(a.Listeners().count(&r[1]), 0u);
  // One reporting this source but not in the set is reset, and the set stays as it was.
  r[2].SetSource(&a);
  a.RemoveListener(&r[2]);
  EXPECT_EQ(r[2].GetSource(), nullptr);
  EXPECT_EQ(a.Listeners().size(), 1u);
  b.RemoveListener(&r[1]);
  a.RemoveListener(&r[0]);
}

TEST_F(DataSourceListeners, TheWalkReachesLaterAdditionsSkipsRemovalsAndNests) {
  DataSource<long> n("walk", 0, false);
  n.AddListener(&r[1], false);
  n.AddListener(&r[3], false);
  // b adds a (lower: not in this walk) and c (higher: in this walk).
  r[1].action = [&] {
    n.AddListener(&r[0], false);
    n.AddListener(&r[2], false);
  };
  n.SetValue(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:walk", "c:walk", "d:walk"}));
  g_log.clear();
  // b removes d before it is reached, and also removes itself while being called.
  r[1].action = [&] {
    n.RemoveListener(&r[3]);
    n.RemoveListener(&r[1]);
  };
  n.SetValue(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:walk", "b:walk", "c:walk"}));
  g_log.clear();
  // A change made inside a notification runs a whole walk before the outer one goes on.
  r[0].action = [&] { n.SetValue(4); };
  n.SetValue(3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:walk", "a:walk", "c:walk", "c:walk"}));
  EXPECT_EQ(n.GetValue(), 4);
}

TEST_F(DataSourceListeners, ARejectedTextChangesNothingAndAcceptedTextActsAsSetValue) {
  DataSource<long> n("from-text", 7, false);
  n.AddListener(&r[0], false);
  for (const wchar_t* bad : {L"2147483648", L"-2147483649", L"", L"+", L" 7", L"1.0", L"1e3",
                             L"0x10", L"+-1", L"1-", L"--1"})
    EXPECT_THROW(n.FromText(bad), VyrPref::Detail::BadConversion) << bad;
  n.FromText(L"007");  // the value it holds: nobody hears it
  EXPECT_TRUE(g_log.empty());
  n.FromText(L"+42");
  EXPECT_EQ(n.GetValue(), 42);
  EXPECT_EQ(g_log.size(), 1u);
  std::wstring out = L"old text";
  n.ToText(out);
  EXPECT_EQ(out, L"42");

  DataSource<TQZStringUTF8> s("from-text-utf8", TQZStringUTF8("Name"), false);
  s.AddListener(&r[1], false);
  s.FromText(L"name");  // bytes differ
  s.FromText(L"name");
  s.FromText(L"");
  s.FromText(L"");
  EXPECT_EQ(g_log.size(), 3u);
  s.ToText(out);
  EXPECT_EQ(out, L"");
}

TEST_F(DataSourceListeners, ChangeTestsFollowTheValueType) {
  NativePicturePromiseKeeper* keeper = &empty_native_picture_promise_keeper();
  DataSource<std::vector<NativePicturePromise>> promises("change-promises", {}, false);
  promises.AddListener(&r[0], false);
  promises.SetValue({NativePicturePromise(L"a", keeper)});
  promises.SetValue({NativePicturePromise(L"a", keeper)});  // same keeper and key
  promises.SetValue({NativePicturePromise(L"A", keeper)});
  EXPECT_EQ(g_log.size(), 2u);

  NativePicture one, two;
  DataSource<NativePicture*> picture("change-picture", &one, false);
  picture.AddListener(&r[1], false);
  picture.SetValue(&one);
  picture.SetValue(&two);
  EXPECT_EQ(g_log.size(), 3u);

  DataSource<std::vector<std::wstring>> list("change-list", {L"x"}, false);
  list.AddListener(&r[2], false);
  list.SetValue({L"x"});
  list.SetValue({L"x", L""});
  EXPECT_EQ(g_log.size(), 4u);
  promises.RemoveListener(&r[0]);
  picture.RemoveListener(&r[1]);
  list.RemoveListener(&r[2]);
}

TEST_F(DataSourceListeners, ShutdownAndDestructionLetEveryListenerGo) {
  Recorder late;
  {
    DataSource<bool> flag("shutdown-lets-go", false, false);
    flag.AddListener(&r[0], false);
    flag.AddListener(&r[1], false);
    EXPECT_EQ(DataSourceRegistry::Instance()->Find("shutdown-lets-go"), &flag);
    flag.Shutdown();
    EXPECT_TRUE(flag.IsShutDown());
    EXPECT_EQ(DataSourceRegistry::Instance()->Find("shutdown-lets-go"), nullptr);
    EXPECT_EQ(r[0].GetSource(), nullptr);
    EXPECT_TRUE(flag.Listeners().empty());
    // A listener that comes after the shutdown is let go when the source is destroyed.
    flag.AddListener(&late, false);
  }
  EXPECT_EQ(late.GetSource(), nullptr);
  {
    Recorder leaving;
    DataSource<short> s("destroyed-listener", 1, false);
    s.AddListener(&leaving, false);
  }  // the listener goes first and takes itself out
  {
    auto* s = new DataSource<short>("destroyed-source", 1, false);
    s->AddListener(&r[2], false);
    delete s;  // never shut down: unregisters and lets its listeners go
    EXPECT_EQ(r[2].GetSource(), nullptr);
    EXPECT_EQ(DataSourceRegistry::Instance()->Find("destroyed-source"), nullptr);
  }
}

TEST_F(DataSourceListeners, UnnamedSourcesNeverEnterTheRegistryAndVisitorsSeeTheSource) {
  size_t before = DataSourceRegistry::Instance()->Count();
  DataSource<long> unnamed(5L);
  DataSource<std::wstring> empty_name("", L"x", false);
  EXPECT_EQ(DataSourceRegistry::Instance()->Count(), before);
  unnamed.Shutdown();
  EXPECT_EQ(DataSourceRegistry::Instance()->Count(), before);

  struct Collect : IDataSourceCollection {
    void Visit(IDataSource* source) override { seen.push_back(source); }
    std::vector<IDataSource*> seen;
  } collect;
  DataSource<long> bound("visited", 1, false);
  bound.AddListener(&r[0], false);
  r[0].VisitSource(&collect);
  r[1].VisitSource(&collect);
  r[0].VisitSource(nullptr);
  EXPECT_EQ(collect.seen, (std::vector<IDataSource*>{&bound, nullptr}));
  bound.RemoveListener(&r[0]);
}
