/*
 * Checks how the item factory creates objects by element name, passes notifications to its
 * top-level objects and deletes them. Listeners write what they hear, and their own deletion, to
 * one shared log, which the test compares with the expected order. One listener adds another in
 * the middle of a notification, so the list grows while it is being walked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/ItemFactory.h"

using namespace Vantyr::Brisal::Framework;

namespace {

std::vector<std::string> g_heard;

class Listener : public FrameworkObject {
 public:
  explicit Listener(std::string name) : name_(std::move(name)) {}
  ~Listener() override { g_heard.push_back("deleted " + name_); }
  void HandleNotification(const std::string& n, const NotificationData& data) override {
    g_heard.push_back(name_ + " " + n + (data.empty() ? "" : " with data"));
    // The late one must not hear the notification that is under way, only the next.
    if (name_ == "grower" && n == "application-loaded") ItemFactory::Instance()->AddTopLevel(new Listener("late"));
  }

 private:
  std::string name_;
};

class Creator : public IObjectCreator {
 public:
  FrameworkObject* Create(const std::string& element) override { return new Listener(element); }
};

}  // namespace

TEST(ItemFactory, NotificationsReachEveryTopLevelObjectInOrderAndDestroyAllDeletesThemNewestFirst) {
  g_heard.clear();
  // Removes what earlier tests left behind; the log is cleared again because such deletions may
  // write to it.
  ItemFactory::DestroyAll();
  g_heard.clear();
  Creator creator;
  ItemFactory* f = ItemFactory::Instance();
  f->Register("palette", &creator);
  EXPECT_EQ(f->Create("nothing-registered"), nullptr);
  f->AddTopLevel(f->Create("palette"));
  f->AddTopLevel(new Listener("grower"));
  // A null object is ignored, so the count stays at 2.
  f->AddTopLevel(nullptr);
  EXPECT_EQ(f->TopLevelCount(), 2u);
  ItemFactory::NotifyAll("application-loaded");
  ItemFactory::NotifyAll("main-frame-resize");
  EXPECT_EQ(g_heard, (std::vector<std::string>{"palette application-loaded", "grower application-loaded",
                                              "palette main-frame-resize", "grower main-frame-resize",
                                              "late main-frame-resize"}));
  g_heard.clear();
  ItemFactory::DestroyAll();
  EXPECT_EQ(g_heard, (std::vector<std::string>{"deleted late", "deleted grower", "deleted palette"}));
  EXPECT_EQ(f->TopLevelCount(), 0u);
}
