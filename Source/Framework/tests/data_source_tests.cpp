#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/DataSource.h"

using namespace Vantyr::Brisal::Framework;

namespace {

std::vector<std::string> g_events;

class Recorder : public IDataListener {
 public:
  explicit Recorder(std::string name) : name_(std::move(name)) {}
  void DataChanged(IDataSource* source) override {
    g_events.push_back(name_ + " " + source->Name());
    if (leave_on_change) ListenTo(nullptr);
  }
  bool leave_on_change = false;

 private:
  std::string name_;
};

class LoadedSource : public DataSource<long> {
 public:
  using DataSource<long>::DataSource;
  void Load() override { g_events.push_back("load " + Name()); }
  void Shutdown() override { g_events.push_back("shutdown " + Name()); }
};

}  // namespace

TEST(DataSource, ListenersHearOnlyChangesAndLeaveWhenTheyEnd) {
  g_events.clear();
  DataSource<long> width("docked-palettes-width", 200);
  Recorder a("a");
  {
    Recorder b("b");
    a.ListenTo(&width);
    b.ListenTo(&width);
    width.Set(200);  // no change
    width.Set(240);
    EXPECT_EQ(width.ListenerCount(), 2u);
  }
  EXPECT_EQ(width.ListenerCount(), 1u);  // b left as it ended
  a.leave_on_change = true;
  width.Set(260);
  width.Set(280);  // a left while it heard the last change
  EXPECT_EQ(g_events, (std::vector<std::string>{"a docked-palettes-width", "b docked-palettes-width",
                                               "a docked-palettes-width"}));
  EXPECT_EQ(a.Source(), nullptr);
  EXPECT_EQ(width.Get(), 280);
}

TEST(DataSourceRegistry, FindsByNameAndTypeLoadsInOrderAndShutsDownNewestFirst) {
  g_events.clear();
  LoadedSource first("first", 1);
  DataSource<std::string> label("label", "x");
  LoadedSource second("second", 2);
  DataSourceRegistry::Register(&first);
  DataSourceRegistry::Register(&label);
  DataSourceRegistry::Register(&second);
  EXPECT_EQ(DataSourceRegistry::Find("label"), &label);
  EXPECT_EQ(DataSourceRegistry::FindTyped<long>("label"), nullptr);
  EXPECT_EQ(DataSourceRegistry::FindTyped<long>("second"), &second);
  EXPECT_EQ(DataSourceRegistry::Find("missing"), nullptr);
  DataSourceRegistry::LoadAll();
  EXPECT_TRUE(DataSourceRegistry::Loaded());
  DataSourceRegistry::ShutdownAll();
  EXPECT_EQ(g_events, (std::vector<std::string>{"load first", "load second", "shutdown second", "shutdown first"}));
  {
    Recorder listener("r");
    DataSource<long> gone("gone", 0);
    DataSourceRegistry::Register(&gone);
    listener.ListenTo(&gone);
  }
  EXPECT_EQ(DataSourceRegistry::Find("gone"), nullptr);  // a source leaves the registry as it ends
}
