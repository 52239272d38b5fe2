/*
 * Checks how events call their responders and how responders are found by name. The responders
 * append a line to one shared log, so a firing test clears that log, fires or hands over events,
 * and then compares the whole log: order, number of calls and data are checked together. The
 * registry test compares lookups and responder sets instead and leaves the log alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Framework/Events.h"
#include "Framework/SharedNames.h"

using namespace Vantyr::Brisal::Framework;

namespace {

// Shared by the responders here and emptied by none of them, so a test that compares it must clear
// it first.
std::vector<std::string> g_heard;

class Sender : public IEventSender {};

// Records which reaction ran, with which sender and data; may run a scripted action once.
class Recording : public EventResponder {
 public:
  // The id only labels log lines; the name goes to the base class, and an empty one leaves the
  // responder out of the registry's lookups.
  explicit Recording(std::string id = "", std::string name = "")
      : EventResponder(name), id_(std::move(id)) {}
  void OnClick(IEventSender* s, int32_t d) override { note("click", s, d); }
  void OnDoubleClick(IEventSender* s, int32_t d) override { note("double", s, d); }
  void OnClickAndHold(IEventSender* s, int32_t d) override { note("hold", s, d); }
  void OnDrag(IEventSender* s, int32_t d) override { note("drag", s, d); }
  void OnRightClick(IEventSender* s, int32_t d) override { note("right", s, d); }
  std::function<void()> action;
  IEventSender* last_sender = nullptr;

 private:
  // The action moves to a local before it runs, so the callable stays alive there even if the run
  // replaces the member.
  void note(const char* what, IEventSender* s, int32_t d) {
    last_sender = s;
    g_heard.push_back(id_ + " " + what + " " + std::to_string(d));
    if (action) {
      auto run = std::move(action);
      run();
    }
  }
  std::string id_;
};

class OnlyDoubleClicks : public EventResponder {
 public:
  void OnDoubleClick(IEventSender*, int32_t) override { g_heard.push_back("double only"); }
};

}  // namespace

TEST(Events, FireReachesEachResponderOnceInAddressOrder) {
  g_heard.clear();
  // Array elements lie at rising addresses, so the expected order is a before c although c was
  // added first.
  Recording r[3] = {Recording("a"), Recording("b"), Recording("c")};
  EventClick click;
  Sender sender;
  click.Fire(&sender);  // nobody to call
  click.AddResponder(&r[2]);
  click.AddResponder(&r[0]);
  click.AddResponder(&r[0]);
  click.AddResponder(nullptr);
  click.Fire(&sender, 9);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a click 9", "c click 9"}));
  EXPECT_EQ(r[0].last_sender, &sender);
  click.RemoveResponder(&r[0]);
  click.RemoveResponder(&r[1]);  // never added
  EXPECT_EQ(click.Responders().size(), 1u);
  click.RemoveResponder(&r[2]);
  EXPECT_TRUE(click.Responders().empty());
}

TEST(Events, ResponderChangesDuringFiringFollowTheAddressWalk) {
  g_heard.clear();
  Recording r[4] = {Recording("a"), Recording("b"), Recording("c"), Recording("d")};
  EventDrag drag;
  drag.AddResponder(&r[1]);
  drag.AddResponder(&r[3]);
  // The walk stands at b here. Address a is already behind it, while c lies between b and d,
  // giving b, c, d.
  r[1].action = [&] {
    drag.AddResponder(&r[0]);  // lower: waits for the next firing
    drag.AddResponder(&r[2]);  // higher: in this firing
  };
  drag.Fire(nullptr);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"b drag 0", "c drag 0", "d drag 0"}));
  g_heard.clear();
  // All four are registered by now; a drops itself and c, so the walk goes on to b and then d.
  r[0].action = [&] {
    drag.RemoveResponder(&r[0]);  // itself, while being called
    drag.RemoveResponder(&r[2]);  // not reached yet
  };
  drag.Fire(nullptr, 1);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a drag 1", "b drag 1", "d drag 1"}));
}

TEST(Events, DispatchRunsTheFirstMatchingReactionOnly) {
  g_heard.clear();
  Recording r("r");
  EventClick click;
  EventDoubleClick double_click;
  EventClickAndHold hold;
  EventDrag drag;
  EventRightClick right;
  // Matches no reaction, so six events leave five log lines.
  Event plain;
  for (Event* e : std::vector<Event*>{&click, &double_click, &hold, &drag, &right, &plain})
    r.HandleEvent(e, nullptr, 2);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"r click 2", "r double 2", "r hold 2", "r drag 2",
                                               "r right 2"}));
  g_heard.clear();
  OnlyDoubleClicks only;
  only.HandleEvent(&click, nullptr, 0);
  only.HandleEvent(&double_click, nullptr, 0);
  EXPECT_EQ(g_heard, std::vector<std::string>{"double only"});
}

TEST(EventResponderRegistry, NamedRespondersAreFoundAndBoundWithOrWithoutThePrefix) {
  EventResponderRegistry* registry = EventResponderRegistry::Instance();
  EXPECT_EQ(registry->Find(""), nullptr);
  {
    Recording color("c", kCurrentColorClick);
    EXPECT_EQ(registry->Find("current-color-click"), &color);
    EventClick a, b, c, d;
    EXPECT_TRUE(registry->BindToEvent(std::string(kEventResponderPrefix) + kCurrentColorClick, &a));
    EXPECT_TRUE(registry->BindToEvent(kCurrentColorClick, &b));
    EXPECT_EQ(a.Responders().count(&color), 1u);
    EXPECT_EQ(b.Responders().count(&color), 1u);
    // The prefix alone leaves an empty name, which finds nobody, so the event stays without
    // responders.
    EXPECT_FALSE(registry->BindToEvent(kEventResponderPrefix, &c));
    EXPECT_FALSE(registry->BindToEvent("event-responder:nobody-registered-this", &d));
    EXPECT_TRUE(c.Responders().empty());
    EXPECT_TRUE(d.Responders().empty());
  }
  EXPECT_EQ(registry->Find("current-color-click"), nullptr);
  // The later of two responders of one name is found; the earlier one's end leaves it there,
  // its own end removes the name.
  auto* first = new Recording("1", "twin");
  {
    Recording second("2", "twin");
    EXPECT_EQ(registry->Find("twin"), &second);
    // Made on the heap so that it can end while the later twin still lives.
    delete first;
    EXPECT_EQ(registry->Find("twin"), &second);
  }
  EXPECT_EQ(registry->Find("twin"), nullptr);
  Recording unnamed("u");
  EXPECT_EQ(registry->Find(""), nullptr);
}
