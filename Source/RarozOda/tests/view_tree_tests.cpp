// The brush creator's view tree: visibility and enabling passed down, event routing, hover,
// layout by the follow and stretch bytes, region-clipped drawing, and the basic controls on a
// real window of the toolbox layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RarozOda/views/BLView.h"
#include "RarozOda/views/basic_controls.h"
#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_window.h"

namespace {

// Records what the tree asks of each view.
class Probe : public BLView {
 public:
  // The log is borrowed and shared by the probes of one test, which gives a single order of calls
  // across views. Tests declare it before the tree so that it outlives the probes writing to it.
  // The last argument is what Click returns, so a probe can refuse a press and still record it.
  Probe(const ShortRect& f, std::string n, std::vector<std::string>* l, bool takes = true)
      : BLView(f), name(std::move(n)), log(l), takesClicks(takes) {}
  void DrawContent() override { log->push_back("draw " + name); }
  bool Click(const TbxEventRecord&) override {
    log->push_back("click " + name);
    return takesClicks;
  }
  void MouseEntered() override { log->push_back("enter " + name); }
  void MouseExited() override { log->push_back("exit " + name); }
  bool AdjustCursor(const TbxEventRecord&) override {
    log->push_back("cursor " + name);
    return true;
  }
  void VisibilityChanged(bool shown) override { log->push_back(name + (shown ? " shown" : " hidden")); }

  std::string name;
  std::vector<std::string>* log;
  bool takesClicks;
};

// The vertical coordinate comes first, as in ShortPoint: at(10, 60) is 10 down and 60 across. The
// event is a mouse-down even where a test hands it to MouseMoved or AdjustCursor.
TbxEventRecord at(int16_t v, int16_t h) {
  TbxEventRecord event;
  event.what = kTbxMouseDown;
  event.where = ShortPoint{v, h};
  return event;
}

class Listener : public BLListener {
 public:
  // Keeps the sender's pointer, not a copy of what it points at, so reading it later relies on the
  // sender's storage still being there.
  void ListenToMessage(int32_t message, void* data) override {
    messages.push_back(message);
    last = data;
  }
  std::vector<int32_t> messages;
  void* last = nullptr;
};

// A hidden window of the toolbox layer to host a tree.
class HostWindow {
 public:
  // The window is 300 high and 400 wide. Creation may leave the pointer null, so each test asserts
  // it before building a tree on it.
  HostWindow() {
    const ShortRect place{40, 40, 340, 440};
    window = tbx_new_window(&place, reinterpret_cast<const unsigned char*>("\x04Host"), false, kTbxPlainBoxProc,
                            kTbxInFront, false, 0);
  }
  // Tests declare the host before their BLWindow, so the root is destroyed first and its window
  // after it.
  ~HostWindow() {
    if (window) tbx_dispose_window(window);
  }
  TbxWindowRecord* window = nullptr;
};

}  // namespace

TEST(BLViewTrees, HiddenAncestorsHideChildrenUntilTheyAreShownAgain) {
  std::vector<std::string> log;
  BLWindow root(nullptr);
  auto* panel = new Probe(ShortRect{0, 0, 100, 100}, "panel", &log);
  root.AddChild(panel);
  panel->SetVisible(false);
  auto* follower = new Probe(ShortRect{10, 10, 20, 20}, "follower", &log);
  auto* hider = new Probe(ShortRect{30, 10, 40, 20}, "hider", &log);
  panel->AddChild(follower);
  panel->AddChild(hider);
  EXPECT_EQ(follower->visibility, BLView::kOffByAncestor);
  // Asking for a view to be shown cannot override a hidden ancestor; it stays off until the panel
  // itself returns.
  follower->SetVisible(true);
  EXPECT_EQ(follower->visibility, BLView::kOffByAncestor);
  // A view's own request is recorded even while an ancestor already hides it. That separate state
  // is what keeps this view hidden when the panel is shown again, while the follower comes back.
  hider->SetVisible(false);
  EXPECT_EQ(hider->visibility, BLView::kOffByRequest);
  log.clear();
  panel->SetVisible(true);
  EXPECT_EQ(follower->visibility, BLView::kOn);
  EXPECT_EQ(hider->visibility, BLView::kOffByRequest);
  EXPECT_EQ(log, (std::vector<std::string>{"panel shown", "follower shown"}));
  log.clear();
  panel->SetVisible(true);  // already shown: nothing
  EXPECT_TRUE(log.empty());
  // The parent's pointer reaches the topmost ancestor; a tree on no window has no port.
  EXPECT_EQ(follower->GetRoot(), &root);
  EXPECT_EQ(follower->GetPort(), nullptr);
  EXPECT_EQ(root.frame.bottom, 0);
}

TEST(BLViewTrees, PressesGoToTheShownChildUnderThePointUnlessItIsDisabled) {
  std::vector<std::string> log;
  Probe root(ShortRect{0, 0, 100, 100}, "root", &log);
  auto* left = new Probe(ShortRect{0, 0, 100, 50}, "left", &log);
  auto* right = new Probe(ShortRect{0, 50, 100, 100}, "right", &log, false);
  root.AddChild(left);
  root.AddChild(right);
  left->SetEnabled(false);
  // The point lies in the left half. That probe would accept a click, so the false result comes
  // from its being disabled.
  EXPECT_FALSE(root.MouseDown(at(10, 10)));
  EXPECT_TRUE(log.empty());  // the disabled child swallows it; the parent's Click is not reached
  // The right probe refuses the press, and the refusal is final: the root's Click is not tried
  // afterwards, as the single log entry shows.
  EXPECT_FALSE(root.MouseDown(at(10, 60)));
  EXPECT_EQ(log, std::vector<std::string>{"click right"});
  // Unlike a disabled child, a hidden one is passed over, so the same point now finds no child and
  // the root takes the press itself.
  right->SetVisible(false);
  log.clear();
  EXPECT_TRUE(root.MouseDown(at(10, 60)));
  EXPECT_EQ(log, std::vector<std::string>{"click root"});
  EXPECT_EQ(root.ChildAt(ShortPoint{10, 60}), nullptr);
}

TEST(BLViewTrees, HoverMovesFromViewToViewAndTheCursorIsAdjustedEachTime) {
  std::vector<std::string> log;
  Probe root(ShortRect{0, 0, 100, 100}, "root", &log);
  auto* a = new Probe(ShortRect{0, 0, 50, 100}, "a", &log);
  auto* b = new Probe(ShortRect{50, 0, 100, 100}, "b", &log);
  root.AddChild(a);
  root.AddChild(b);
  EXPECT_TRUE(root.MouseMoved(at(10, 10)));
  // Still inside the upper view, so only the cursor is adjusted; there is no second enter. The
  // next point, 60 down, crosses into the lower view, and the old view's exit must come before the
  // new one's enter.
  EXPECT_TRUE(root.MouseMoved(at(20, 10)));
  EXPECT_TRUE(root.MouseMoved(at(60, 10)));
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "cursor a", "cursor a", "exit a", "enter b", "cursor b"}));
  EXPECT_EQ(hover_view(), b);
  // The hover view is held outside the tree, so without this clearing the next mouse move would
  // reach a deleted view.
  delete b;  // detaches itself and clears the hover view
  EXPECT_EQ(hover_view(), nullptr);
  EXPECT_EQ(root.children.size(), 1u);
}

TEST(BLViewTrees, ResizingMovesOrStretchesChildrenByTheirLayoutBytes) {
  BLView root(ShortRect{0, 0, 100, 100});
  auto* mover = new BLView(ShortRect{10, 10, 20, 20});
  mover->followHorizontally = 1;
  auto* stretcher = new BLView(ShortRect{30, 10, 40, 20});
  // With both horizontal bytes set the left edge stays and only the right one moves: 10 to 20
  // becomes 10 to 30. Following alone shifts both edges, as the mover's 20 to 30 shows.
  stretcher->followHorizontally = 1;
  stretcher->stretchHorizontally = 1;
  stretcher->followVertically = 1;  // moves down while it widens
  auto* still = new BLView(ShortRect{50, 10, 60, 20});
  root.AddChild(mover);
  root.AddChild(stretcher);
  root.AddChild(still);
  // The horizontal change comes first here, although ShortRect lists top before left: the root
  // grows 10 wider and 5 taller. The stretcher's top therefore goes from 30 to 35.
  root.ResizeTreeBy(10, 5);
  EXPECT_EQ(root.frame.right, 110);
  EXPECT_EQ(mover->frame.left, 20);
  EXPECT_EQ(mover->frame.right, 30);
  EXPECT_EQ(stretcher->frame.left, 10);
  EXPECT_EQ(stretcher->frame.right, 30);
  EXPECT_EQ(stretcher->frame.top, 35);
  EXPECT_EQ(still->frame.left, 10);
  EXPECT_EQ(still->frame.right, 20);
}

TEST(BLViewTrees, DrawingVisitsTheViewsTheClipReachesInListOrder) {
  HostWindow host;
  ASSERT_NE(host.window, nullptr);
  std::vector<std::string> log;
  BLWindow root(host.window);
  auto* back = new Probe(ShortRect{0, 0, 100, 100}, "back", &log);
  root.AddChild(back);
  back->AddChild(new Probe(ShortRect{10, 10, 50, 50}, "first", &log));
  back->AddChild(new Probe(ShortRect{60, 60, 90, 90}, "second", &log));
  auto* hidden = new Probe(ShortRect{20, 20, 30, 30}, "hidden", &log);
  back->AddChild(hidden);
  hidden->SetVisible(false);
  // Hiding the probe was logged too; clearing leaves only what Draw adds.
  log.clear();
  EXPECT_EQ(hidden->GetPort(), host.window);
  TbxRgnHandle clip = tbx_new_region();
  // The corner reaches "first", which starts at 10, but not "second", which starts at 60. The
  // hidden probe lies wholly inside it at 20 to 30, so its absence from the log is due to its
  // visibility alone.
  const ShortRect corner{0, 0, 40, 40};
  tbx_rect_region(clip, &corner);
  root.Draw(clip);
  EXPECT_EQ(log, (std::vector<std::string>{"draw back", "draw first"}));
  log.clear();
  const ShortRect away{200, 200, 250, 250};
  tbx_rect_region(clip, &away);
  back->Draw(clip);
  EXPECT_TRUE(log.empty());
  // The opaque area of a see-through view is its shown children's.
  back->opaque = 0;
  // The region used as the clip is reused to receive the result. The bounds run from the top of
  // "first" at 10 to the bottom of "second" at 90; the view's own frame would have given 0 and
  // 100.
  back->GetOpaqueRegion(clip);
  ShortRect bounds{};
  tbx_region_bounds(clip, &bounds);
  EXPECT_EQ(bounds.top, 10);
  EXPECT_EQ(bounds.bottom, 90);
  tbx_free_region(clip);
}

TEST(BLViewTrees, HidingAShownViewInvalidatesItsFrameOnce) {
  HostWindow host;
  ASSERT_NE(host.window, nullptr);
  BLWindow root(host.window);
  auto* view = new BLView(ShortRect{10, 10, 30, 30});
  root.AddChild(view);
  // Emptied first, so that whatever is in the update region afterwards comes from the hide alone.
  // It is emptied again before the second call for the same reason.
  tbx_make_region_empty(host.window->updateRgn);
  view->SetVisible(false);
  EXPECT_FALSE(tbx_region_is_empty(host.window->updateRgn));
  tbx_make_region_empty(host.window->updateRgn);
  view->SetVisible(false);
  EXPECT_TRUE(tbx_region_is_empty(host.window->updateRgn));
}

TEST(BLControls, AControlWithoutAHandleTakesNoPress) {
  // Never added to a window, so no native control has been created for it.
  BLControl control(ShortRect{0, 0, 10, 10});
  EXPECT_FALSE(control.Click(at(5, 5)));
  BLScratchPad pad(ShortRect{0, 0, 100, 100}, 7);
  EXPECT_FALSE(pad.MouseDown(at(50, 50)));  // the press goes on to the painting tool
  EXPECT_FALSE(pad.AdjustCursor(at(50, 50)));
}

TEST(BLControls, TabsShowOnePageAndReportTheChosenIndex) {
  HostWindow host;
  ASSERT_NE(host.window, nullptr);
  BLWindow root(host.window);
  auto* tabs = new BLTabControl(ShortRect{10, 10, 290, 390});
  // Until it is attached there is no native control to measure and the content rectangle is empty,
  // so the pages are built only after AddChild.
  EXPECT_EQ(tabs->GetContentRect().bottom, 0);
  root.AddChild(tabs);
  ASSERT_NE(tabs->control, nullptr);
  const ShortRect content = tabs->GetContentRect();
  EXPECT_GT(content.top, 10);
  auto* first = new BLView(content);
  auto* second = new BLView(content);
  tabs->AddTab(reinterpret_cast<const unsigned char*>("\x0aRandomizer"), first);
  tabs->AddTab(reinterpret_cast<const unsigned char*>("\x0fStroke Designer"), second);
  // A tab without a page is not added, which leaves the control's maximum at 2.
  tabs->AddTab(reinterpret_cast<const unsigned char*>("\x04None"), nullptr);
  EXPECT_EQ(tbx_get_control_max(tabs->control), 2);
  EXPECT_EQ(first->visibility, BLView::kOn);
  EXPECT_EQ(second->visibility, BLView::kOffByRequest);
  Listener listener;
  tabs->SetMessage(11);
  tabs->AddListener(&listener);
  // Tab 0 is already the chosen one, and -1 and 2 lie outside the two tabs 0 and 1, so none of
  // these calls sends a message.
  tabs->SelectTab(0);
  tabs->SelectTab(-1);
  tabs->SelectTab(2);
  EXPECT_TRUE(listener.messages.empty());
  tabs->SelectTab(1);
  EXPECT_EQ(listener.messages, std::vector<int32_t>{11});
  // The message data points at the chosen index, counted from 0, and is read after SelectTab has
  // returned. The native control counts from 1, so the same tab is 2 there.
  EXPECT_EQ(*static_cast<int32_t*>(listener.last), 1);
  EXPECT_EQ(tbx_get_control_value(tabs->control), 2);
  EXPECT_EQ(first->visibility, BLView::kOffByRequest);
  EXPECT_EQ(second->visibility, BLView::kOn);
}

TEST(BLControls, StaticTextIsSeeThroughAndKeepsItsText) {
  BLStaticText text(ShortRect{0, 0, 20, 100});
  EXPECT_EQ(text.opaque, 0);
  // The literal is split because "A" is also a hexadecimal digit: written in one piece, the escape
  // would run on into the text and the length byte would be lost.
  text.SetText(reinterpret_cast<const unsigned char*>("\x06" "Amount"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.text + 1), text.text[0]), "Amount");
}

// The title is system text, as the native button takes it: an accented title shows as typed,
// and a button attached again does not change it.
TEST(BLControls, APushButtonShowsAnAccentedTitleAsTyped) {
  HostWindow host;
  ASSERT_NE(host.window, nullptr);
  BLWindow root(host.window);
  // Six single-byte characters follow the length byte; 0xC9 is the accented capital E in Windows
  // code page 1252.
  auto* button = new BLPushButton(ShortRect{10, 10, 30, 110}, reinterpret_cast<const unsigned char*>("\x06\xC9tudes"));
  root.AddChild(button);
  ASSERT_NE(button->buttonWindow, nullptr);
  // Asked of the native button itself, past the press-reporting procedure in front of it.
  wchar_t wide[32] = {};
  // The 32 counts wide characters, including the terminating zero, and matches the buffer.
  CallWindowProcW(button->previousWindowProc, button->buttonWindow, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(wide));
  EXPECT_EQ(std::wstring(wide), L"\u00C9tudes");
  // The stored title keeps its single-byte form; only the native button's answer is wide text.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(button->title + 1), button->title[0]), "\xC9tudes");
}
