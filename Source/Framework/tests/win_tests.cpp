/*
 * Checks the window plumbing of the framework on a simulated desktop whose clock and input the
 * tests drive themselves. Small recording classes stand in for controls, work items and tracked
 * objects, and the tests compare what these recorded with what the elapsed time or the messages
 * should have produced. Timer callbacks run on worker threads, so the counters they share with a
 * test are atomic, and the dispatcher carries work from such a thread back to the interface
 * thread. Several settings are global, such as the disabled state of the timers and the swapped
 * mouse buttons, and are put back so that they do not reach later tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "commands/menu_state.h"
#include "desktop.h"
#include "Framework/Dialog.h"
#include "Framework/Win/ControlHost.h"
#include "Framework/Win/InterfaceTimers.h"
#include "Framework/Win/SubclassHelper.h"
#include "Framework/Win/TimerThreads.h"
#include "kernel_sync.h"
#include "user_metrics.h"
#include "win32_user.h"

namespace {

using namespace Vantyr::Brisal::Framework;
using plat::test::Button;
using plat::test::ms;

// ---- Subclassing and control hosts -----------------------------------------------------------

class Recorder : public Win::SubclassHelper {
 public:
  explicit Recorder(HWND window, UINT eats = 0) : window_(window), eats_(eats) {}
  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }
  bool HandleMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT* result) override {
    // Recorded before the check below, so a message is noted whether or not it is then taken.
    if (message == WM_USER + 1) seen.push_back(message);
    // An eats_ of 0 means take nothing. Without the second test, message 0 (WM_NULL) would match
    // it and be swallowed.
    if (message != eats_ || !eats_) return false;
    *result = 42;
    return true;
  }
  std::vector<UINT> seen;

 private:
  HWND window_;
  UINT eats_;
};

// The procedure that foreign_proc replaced. It must be set before a message arrives, because every
// message is passed on to it.
WNDPROC g_below = nullptr;
int g_foreign_calls = 0;
LRESULT CALLBACK foreign_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 1) ++g_foreign_calls;
  return CallWindowProcW(g_below, w, m, wp, lp);
}

class Subclassing : public plat::test::DesktopTest {
 protected:
  HWND make_static() {
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
};

// Runs through the life of one helper: subclass, take a message, get covered by a foreign
// procedure, unsubclass. The order matters, as the last part depends on the foreign procedure
// lying on top.
TEST_F(Subclassing, TheHelperHearsFirstAndAnUnsubclassLeavesALaterProcedureInPlace) {
  HWND w = make_static();
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC));
  Recorder eater(w, WM_USER + 2);
  // -1 marks a helper that has not subclassed anything yet.
  EXPECT_EQ(reinterpret_cast<intptr_t>(eater.SavedProcedure()), -1);
  EXPECT_EQ(eater.Subclass(), original);
  // The cast is needed because the window stores the address of the SubclassHelper base, which
  // need not equal that of the whole object.
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(static_cast<Win::SubclassHelper*>(&eater)));
  EXPECT_EQ(SendMessageW(w, WM_USER + 2, 0, 0), 42);
  SendMessageW(w, WM_USER + 1, 0, 0);
  EXPECT_EQ(eater.seen.size(), 1u);
  // Another procedure on top: unsubclassing clears the slot but keeps the later procedure.
  g_below = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&foreign_proc)));
  // Restoring the original procedure here would cut foreign_proc out of the chain, so just the
  // user data is cleared.
  eater.Unsubclass(w);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 0);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC)), &foreign_proc);
  // The shared procedure, still chained, finds no helper and hands the message to the default.
  g_foreign_calls = 0;
  // The answer was 42 while the helper was attached. 0 shows that the message went past it to the
  // default procedure.
  EXPECT_EQ(SendMessageW(w, WM_USER + 2, 0, 0), 0);
  SendMessageW(w, WM_USER + 1, 0, 0);
  EXPECT_EQ(g_foreign_calls, 1);
  EXPECT_EQ(eater.seen.size(), 1u);
  DestroyWindow(w);
}

// A control hosted in a ControlHost: an element with a tooltip and a window of its own.
class HostedButton : public Object, public Win::IHostedControl, public Win::IWinObject {
 public:
  HostedButton() : Object(nullptr) {}
  // Takes WM_COMMAND while eats is set, answering with 7 so that the test can recognise the
  // result. A false return tells the host that the command was not taken, which is when it
  // rebuilds the tooltip.
  bool HandleHostMessage(UINT message, WPARAM, LPARAM, LRESULT* result) override {
    if (message != WM_COMMAND || !eats) return false;
    *result = 7;
    return true;
  }
  HWND GetHandle() override { return host.GetHandle(); }
  HWND GetControlHandle() override { return control; }
  Win::ControlHost host;
  // Stays null until the test creates the button, which needs the host window as its parent.
  HWND control = nullptr;
  bool eats = false;
};

TEST_F(Subclassing, AHostRebuildsTheTooltipOfAnElementWhoseCommandItDidNotTake) {
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                                nullptr);
  HostedButton button;
  HWND host = button.host.Create(&button, parent, 10, 10, 50, 20);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(GetParent(host), parent);
  button.control = CreateWindowExW(0, L"Button", L"B", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, host, nullptr, nullptr,
                                   nullptr);
  button.SetToolTip(L"Tip");
  HWND first_tip = button.GetTooltipControl()->TooltipWindow();
  ASSERT_NE(first_tip, nullptr);
  // eats is still false, so the host replaces the tooltip window: a new handle appears and the old
  // window is destroyed.
  SendMessageA(host, WM_COMMAND, 0, 0);
  HWND second_tip = button.GetTooltipControl()->TooltipWindow();
  EXPECT_NE(second_tip, first_tip);
  EXPECT_FALSE(IsWindow(first_tip));
  button.eats = true;
  // The command is taken this time, so the tooltip window stays the same. Its text has also
  // survived the earlier rebuild.
  EXPECT_EQ(SendMessageA(host, WM_COMMAND, 0, 0), 7);
  EXPECT_EQ(button.GetTooltipControl()->TooltipWindow(), second_tip);
  EXPECT_EQ(button.GetTooltipControl()->Text(), L"Tip");
  DestroyWindow(parent);
}

// Only signs are checked, not exact sizes, since those depend on the font. Empty text must still
// give a width of 0.
TEST_F(Subclassing, TextIsMeasuredInTheWindowsFontOrTheDefaultInterfaceFont) {
  HWND w = make_static();
  EXPECT_EQ(Win::MeasureText(w, L"").cx, 0);
  const SIZE text = Win::MeasureText(w, L"Brisal");
  EXPECT_GT(text.cx, 0);
  EXPECT_GT(text.cy, 0);
  DestroyWindow(w);
}

class TestDialog : public Dialog {
 public:
  TestDialog() : Dialog(nullptr) {}
  // The type is spelled out because plain Button means plat::test::Button here.
  Vantyr::Brisal::Framework::Button* RunModalLoop() override { return nullptr; }
  int32_t GetButtonFlow() override { return kFlowRightToLeft; }
};

TEST(InDialog, IsAskedOfTheAncestorsOnceAndRemembered) {
  TestDialog dialog;
  auto* group = new Object(&dialog);
  auto* control = new Object(group);
  // The control sits two levels down, so the search has to go past its direct parent to reach the
  // dialog.
  DialogMembership inside(control);
  EXPECT_TRUE(inside.IsInsideDialog());
  // The search starts at the parent, so a dialog does not count as being inside itself.
  DialogMembership self(&dialog);
  EXPECT_FALSE(self.IsInsideDialog());
  Object loose(nullptr);
  DialogMembership outside(&loose);
  // This first call fixes the answer. Without it, the check after the move would ask for the first
  // time and find the dialog.
  EXPECT_FALSE(outside.IsInsideDialog());
  // Moved into a dialog later: the first answer stays.
  dialog.AddChild(&loose);
  loose.SetParent(&dialog);
  EXPECT_FALSE(outside.IsInsideDialog());
  // loose is a local object, so it is taken out again before the dialog could be left with a child
  // that no longer exists.
  dialog.RemoveChild(&loose);
  DialogMembership none(nullptr);
  EXPECT_FALSE(none.IsInsideDialog());
}

// ---- Timer threads and the call dispatcher -----------------------------------------------------

std::atomic<int> g_ticks{0};
// The user value carries the address of the test's counter. The function runs on the timer's
// worker thread, which is why the counter is atomic.
void count_tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  ++*reinterpret_cast<std::atomic<int>*>(user);
}

class TimerThreads : public plat::test::DesktopTest {
 protected:
  // The switch is static and shared by all timers, so a test that sets it would otherwise block
  // the timers of later ones.
  void TearDown() override { HiResTriggerThreadTimer::SetTimersDisabled(false); }
};

TEST_F(TimerThreads, TicksComeOncePerWholeMillisecondPeriodOnTheVirtualClock) {
  // The fraction is dropped from the period: 16.9 runs as 16 and gives 62 ticks in a second, where
  // rounding to 17 would give 58. 41.9 runs as 41 and gives 24.
  for (double interval : {16.9, 41.9}) {
    std::atomic<int> ticks{0};
    HiResTriggerThreadTimer timer;
    ASSERT_TRUE(timer.Start(interval, reinterpret_cast<DWORD_PTR>(&ticks), &count_tick));
    EXPECT_NE(timer.TimerId(), 0u);
    desktop.clock().advance(ms(1000));
    timer.Stop();
    EXPECT_EQ(timer.TimerId(), 0u);
    EXPECT_EQ(ticks.load(), 1000 / static_cast<int>(interval)) << interval;
    // More time passes after Stop to show that no late tick is added.
    desktop.clock().advance(ms(200));
    EXPECT_EQ(ticks.load(), 1000 / static_cast<int>(interval));
  }
}

TEST_F(TimerThreads, NewStartsAreRefusedWhileDisabledAndRunningTimersGoOn) {
  std::atomic<int> running_ticks{0}, refused_ticks{0};
  HiResTriggerThreadTimer running, refused;
  ASSERT_TRUE(running.Start(50, reinterpret_cast<DWORD_PTR>(&running_ticks), &count_tick));
  // The switch is looked at when a timer starts. The one already running goes on and makes its 500
  // / 50 = 10 ticks.
  HiResTriggerThreadTimer::SetTimersDisabled(true);
  EXPECT_FALSE(refused.Start(50, reinterpret_cast<DWORD_PTR>(&refused_ticks), &count_tick));
  EXPECT_EQ(refused.TimerId(), 0u);
  desktop.clock().advance(ms(500));
  EXPECT_EQ(refused_ticks.load(), 0);
  EXPECT_EQ(running_ticks.load(), 10);
}

TEST_F(TimerThreads, AModalStateRefusesNewTimersUntilItEnds) {
  HiResTriggerThreadTimer timer;
  std::atomic<int> ticks{0};
  // Disabling the main menus puts the program in a modal state, which makes Start fail. The same
  // timer object can be started once the state ends.
  disable_main_menus(true);
  EXPECT_FALSE(timer.Start(50, reinterpret_cast<DWORD_PTR>(&ticks), &count_tick));
  disable_main_menus(false);
  EXPECT_TRUE(timer.Start(50, reinterpret_cast<DWORD_PTR>(&ticks), &count_tick));
}

// A tick that blocks its worker until the test lets it go.
struct BlockingTicks {
  // A manual-reset event that starts unset. Once set it stays set, so the worker gets through even
  // if it comes to wait later.
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> ticks{0};
  ~BlockingTicks() { CloseHandle(release); }
};
void blocking_tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* b = reinterpret_cast<BlockingTicks*>(user);
  // Only the first tick waits. A second one would pass straight through and raise the count to 2,
  // which is what the test looks for.
  if (++b->ticks == 1) WaitForSingleObject(b->release, INFINITE);
}

TEST_F(TimerThreads, StopDropsATickThatFiredWhileTheCallbackStillRan) {
  // Declared before the timer so that it is destroyed after it, while the callback can no longer
  // use the event or the counter.
  BlockingTicks b;
  HiResTriggerThreadTimer timer;
  timer.Start(20, reinterpret_cast<DWORD_PTR>(&b), &blocking_tick);
  desktop.clock().advance(ms(70));  // the first tick blocks; later periods set the event
  EXPECT_EQ(b.ticks.load(), 1);
  // Periods ended at 20, 40 and 60 ms, so a tick is pending behind the blocked one. Stop has to
  // come before SetEvent, or the worker could run that tick first. It also has to return without
  // waiting for the callback, which is not released until the next line.
  timer.Stop();
  SetEvent(b.release);
  desktop.clock().advance(ms(100));
  EXPECT_EQ(b.ticks.load(), 1);
}

TEST_F(TimerThreads, TheThreadListKeepsCreationOrderWhenTheMiddleTimerGoes) {
  // Other timers may already be in the list, so positions are counted from this starting size.
  size_t before = 0;
  timer_thread_list(&before);
  auto first = std::make_unique<HiResTriggerThreadTimer>();
  auto middle = std::make_unique<HiResTriggerThreadTimer>();
  auto last = std::make_unique<HiResTriggerThreadTimer>();
  size_t count = 0;
  const HANDLE* list = timer_thread_list(&count);
  ASSERT_EQ(count, before + 3);
  EXPECT_EQ(list[before + 1], middle->Thread());
  middle.reset();
  // The list is fetched again because removing a timer moves the later entries: last goes from
  // before + 2 to before + 1.
  list = timer_thread_list(&count);
  ASSERT_EQ(count, before + 2);
  EXPECT_EQ(list[before], first->Thread());
  EXPECT_EQ(list[before + 1], last->Thread());
}

TEST_F(TimerThreads, SuspensionsNestAndASuspendedTimerCanStillBeDestroyed) {
  // Kept outside the block so that the counter outlives the timer whose thread writes to it.
  std::atomic<int> ticks{0};
  {
    HiResTriggerThreadTimer timer;
    timer.Start(10, reinterpret_cast<DWORD_PTR>(&ticks), &count_tick);
    HiResTriggerThreadTimer::SuspendAllThreads();
    HiResTriggerThreadTimer::SuspendAllThreads();
    desktop.clock().advance(ms(100));
    const int while_suspended = ticks.load();
    EXPECT_LE(while_suspended, 1);  // a tick already past the gate may finish
    // Two suspensions need two resumes. After this first one the threads must still stand still,
    // so the count does not change in the next 100 ms.
    HiResTriggerThreadTimer::ResumeAllThreads();
    desktop.clock().advance(ms(100));
    EXPECT_EQ(ticks.load(), while_suspended);
    HiResTriggerThreadTimer::ResumeAllThreads();
    desktop.clock().advance(ms(100));
    EXPECT_GT(ticks.load(), while_suspended);
    HiResTriggerThreadTimer::SuspendAllThreads();
  }  // destroyed while suspended: it is resumed so that it can end
}

// A work item that records the thread it ran on.
class Item : public ICallDispatcherCallback {
 public:
  // Reached when Dispatch is called with false as its second argument. The true returned here
  // comes back as the answer of Dispatch.
  bool Run() override {
    ran_on = GetCurrentThreadId();
    ++runs;
    return true;
  }
  // Reached when the second argument is true. It returns the opposite of Run, so the two paths can
  // be told apart.
  bool RunAlternate() override {
    ++alternates;
    return false;
  }
  std::atomic<DWORD> ran_on{0};
  std::atomic<int> runs{0}, alternates{0};
};

// Carries the dispatcher and the item to the worker through the timer's user value, and counts the
// answers the worker received.
struct Dispatching {
  CallDispatcher* dispatcher;
  Item* item;
  std::atomic<int> answers_true{0}, answers_false{0};
};
void dispatching_tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* d = reinterpret_cast<Dispatching*>(user);
  // The worker is held here until the interface thread has run the item, so the answer is the real
  // result of Run.
  if (d->dispatcher->Dispatch(d->item, false))
    ++d->answers_true;
  else
    ++d->answers_false;
  // This answer is not counted. The item's own alternates counter shows that the call arrived.
  d->dispatcher->Dispatch(d->item, true);
}

TEST_F(TimerThreads, AWorkersDispatchRunsOnTheInterfaceThreadAndWaitsForTheAnswer) {
  Item item;
  auto dispatcher = std::make_unique<CallDispatcher>();
  ASSERT_NE(dispatcher->GetHandle(), nullptr);
  EXPECT_EQ(dispatcher->GetControlHandle(), nullptr);
  Dispatching d{dispatcher.get(), &item};
  HiResTriggerThreadTimer timer;
  timer.Start(25, reinterpret_cast<DWORD_PTR>(&d), &dispatching_tick);
  // Ticks at 25, 50, 75 and 100; the clock goes on only once each tick's work is done.
  desktop.clock().advance(ms(110));
  timer.Stop();
  EXPECT_EQ(item.runs.load(), 4);
  EXPECT_EQ(item.alternates.load(), 4);
  EXPECT_EQ(d.answers_true.load(), 4);
  // The test's own thread created the dispatcher, so the item must have run here and not on the
  // timer's worker.
  EXPECT_EQ(item.ran_on.load(), GetCurrentThreadId());
  // Dispatching on the interface thread runs at once; a null item answers false.
  EXPECT_TRUE(dispatcher->Dispatch(&item, false));
  EXPECT_FALSE(dispatcher->Dispatch(nullptr, false));
  EXPECT_FALSE(BaseCallDispatcher().Dispatch(nullptr, false));
  // Once the window is gone nothing runs.
  DestroyWindow(dispatcher->GetHandle());
  // The dispatcher object is still alive but has lost its window. Dispatch has to answer false and
  // leave the item alone, even on the interface thread.
  const int runs = item.runs.load();
  EXPECT_FALSE(dispatcher->Dispatch(&item, false));
  EXPECT_EQ(item.runs.load(), runs);
}

// ---- Interface timers and mouse-over tracking ---------------------------------------------------

class CountingClient : public ITimerClient {
 public:
  void OnTimer() override { ++ticks; }
  int ticks = 0;
};

class InterfaceTimers : public plat::test::DesktopTest {};

TEST_F(InterfaceTimers, TicksPauseWhileAnotherProgramIsActive) {
  HWND frame = CreateWindowExW(0, L"STATIC", L"frame", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  // The timer ticks while this program is active, so one of its windows must be active before time
  // moves on.
  SetActiveWindow(frame);
  CountingClient client;
  Timer timer(&client, 100);
  // The portable timer hides its Windows implementation. The cast gives access to its window,
  // which must stay invisible.
  auto* impl = dynamic_cast<Win::Timer*>(timer.Implementation());
  ASSERT_NE(impl, nullptr);
  EXPECT_FALSE(IsWindowVisible(impl->GetHandle()));
  desktop.clock().advance(ms(1050));
  EXPECT_EQ(client.ticks, 10);
  // Away for half a second: the timer starts again on the return, ticking 100 ms after it.
  desktop.input().at(ms(0)).switch_to_other_program().at(ms(500)).switch_back(frame);
  desktop.clock().advance(ms(1050));
  // The return comes at 1550 ms and the new ticks at 1650 to 2050, which makes 5 more. Had the old
  // rhythm gone on, ticks at 1600 to 2100 would make 6.
  EXPECT_EQ(client.ticks, 15);
  DestroyWindow(frame);
}

// A tracked object that records what the tracker tells it.
class Tracked : public IMouseTrackedObject {
 public:
  // Several objects write to one log, so it shows the order of the calls between them as well.
  explicit Tracked(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  bool IsShown() override { return shown; }
  bool IsMouseInside() override { return inside; }
  void OnPressedOver() override { log_->push_back(name_ + ":pressed"); }
  void OnPressReleased() override { log_->push_back(name_ + ":released"); }
  void OnMouseEnter() override {
    // The tracker asks the object whether the mouse is inside, so the object must remember it
    // here. Otherwise every poll would enter it again.
    inside = true;
    log_->push_back(name_ + ":enter");
  }
  void OnMouseLeave() override {
    inside = false;
    log_->push_back(name_ + ":leave");
  }
  bool shown = true;
  bool inside = false;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

// Replaces the real mouse with two fields, so a test can set a position and call OnTimer to make
// one poll.
class ScriptedTracker : public MouseOverTracker {
 public:
  void GetCursorPos(LongPoint& p) override { p = cursor; }
  bool IsPrimaryButtonDown() override { return down; }
  LongPoint cursor;
  bool down = false;
};

TEST_F(InterfaceTimers, HoverEntersOneEntryPerPollAndLeavesOnlyShownOnes) {
  std::vector<std::string> log;
  ScriptedTracker tracker;
  Tracked a("a", &log), b("b", &log), hidden("hidden", &log);
  tracker.Add(&a);
  tracker.Add(&b);
  tracker.Add(&hidden);
  tracker.SetBounds(&a, 10, 20, 100, 50);
  tracker.SetBounds(&b, 10, 20, 100, 50);
  tracker.SetBounds(&hidden, 0, 0, 500, 500);
  hidden.shown = false;
  tracker.cursor = LongPoint{110, 20};  // the right edge counts
  // a and b share the same box and both contain the point, but a poll enters just one of them. The
  // hidden entry covers the point too and is passed over.
  tracker.OnTimer();
  EXPECT_EQ(log, std::vector<std::string>{"a:enter"});
  tracker.OnTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "b:enter"}));
  // One pixel past the right edge at 110. Unlike entering, leaving is not limited to one entry a
  // poll, so a and b both go.
  tracker.cursor = LongPoint{111, 20};
  // Set by hand because a hidden entry is not entered by a poll. Once it is shown and the cursor
  // is outside its box, it gets its leave.
  hidden.inside = true;
  tracker.OnTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "b:enter", "a:leave", "b:leave"}));
  hidden.shown = true;
  tracker.cursor = LongPoint{600, 600};
  tracker.OnTimer();
  EXPECT_EQ(log.back(), "hidden:leave");
}

TEST_F(InterfaceTimers, TheFirstTrackedObjectStartsThePollOfEveryTenthOfASecond) {
  std::vector<std::string> log;
  ScriptedTracker tracker;
  Tracked a("a", &log);
  tracker.cursor = LongPoint{5, 5};
  desktop.clock().advance(ms(500));
  // The period counts from this call and not from the tracker's creation: nothing has happened
  // after 99 ms, and the enter comes at 100.
  tracker.Add(&a);
  tracker.SetBounds(&a, 0, 0, 10, 10);
  desktop.clock().advance(ms(99));
  EXPECT_TRUE(log.empty());
  desktop.clock().advance(ms(1));
  EXPECT_EQ(log, std::vector<std::string>{"a:enter"});
}

TEST_F(InterfaceTimers, APressCoversShownEntriesUntilItIsReleasedOnce) {
  std::vector<std::string> log;
  ScriptedTracker tracker;
  Tracked under("under", &log), elsewhere("elsewhere", &log), hidden("hidden", &log);
  tracker.Add(&under);
  tracker.Add(&elsewhere);
  tracker.Add(&hidden);
  tracker.SetBounds(&under, 0, 0, 50, 50);
  tracker.SetBounds(&elsewhere, 100, 100, 10, 10);
  tracker.SetBounds(&hidden, 0, 0, 50, 50);
  hidden.shown = false;
  tracker.mode = MouseOverTracker::kPressedMode;
  tracker.cursor = LongPoint{5, 5};
  tracker.OnTimer();
  // A press is reported again on every poll while the cursor stays over the entry, so the log
  // holds it twice.
  tracker.OnTimer();
  EXPECT_EQ(log, (std::vector<std::string>{"under:pressed", "under:pressed"}));
  // The polls above reported a press, yet the answer also depends on the button, which is still
  // up.
  EXPECT_FALSE(tracker.IsPressedOverAny());
  tracker.down = true;
  EXPECT_TRUE(tracker.IsPressedOverAny());
  // This point lies in the box of elsewhere, which runs from 100 to 110 both ways.
  tracker.cursor = LongPoint{105, 105};
  EXPECT_TRUE(tracker.IsPressedOverAny());
  tracker.mode = MouseOverTracker::kHoverMode;
  tracker.ReleasePressed();
  // The first call has already cleared the pressed state, so this one must add nothing to the log.
  tracker.ReleasePressed();
  EXPECT_EQ(log.back(), "under:released");
  EXPECT_EQ(std::count(log.begin(), log.end(), "under:released"), 1);
}

TEST_F(InterfaceTimers, RemoveAndSetBoundsTakeTheFirstEntryOfAnObject) {
  std::vector<std::string> log;
  ScriptedTracker tracker;
  Tracked twice("twice", &log);
  tracker.Add(&twice);
  // The same object may be added twice and then has two entries. Each Remove takes one of them.
  tracker.Add(&twice);
  tracker.Remove(&twice);
  ASSERT_EQ(tracker.Entries().size(), 1u);
  tracker.SetBounds(&twice, 1, 2, 3, 4);
  EXPECT_EQ(tracker.Entries().front().width, 3);
  tracker.Remove(&twice);
  // Removing an object that has no entry left does nothing.
  tracker.Remove(&twice);
  EXPECT_TRUE(tracker.Entries().empty());
}

TEST_F(InterfaceTimers, ThePrimaryButtonFollowsTheSwappedButtonsSetting) {
  // The real tracker is used here, so the position and the button come from the simulated desktop.
  Win::MouseOverTracker tracker;
  HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                           nullptr);
  desktop.input().at(ms(0)).move_to({30, 40}).press(Button::Right);
  desktop.run_until_idle();
  LongPoint p;
  tracker.GetCursorPos(p);
  EXPECT_EQ(p.h, 30);
  EXPECT_EQ(p.v, 40);
  EXPECT_FALSE(tracker.IsPrimaryButtonDown());
  // With the buttons swapped, the right button that is already held counts as the primary one,
  // without a new press.
  plat::set_system_metric(SM_SWAPBUTTON, 1);
  EXPECT_TRUE(tracker.IsPrimaryButtonDown());
  // The setting belongs to the whole process, so it is put back before other tests run.
  plat::reset_system_metrics();
  desktop.input().release(Button::Right);
  desktop.run_until_idle();
  DestroyWindow(w);
}

}  // namespace
