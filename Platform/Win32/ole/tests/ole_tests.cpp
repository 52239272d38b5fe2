// OLE on the headless desktop: task memory, the format enumerator and storage media, one drop
// target per window, the modal drag loop driven by the input script (drop, Escape, no target,
// feedback cursors, timers meanwhile) and drags of files from other programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "user_answers.h"
#include "user_dragdrop.h"
#include "win32_kernel.h"
#include "win32_ole.h"

using namespace plat::test;
using ::testing::ElementsAre;

namespace {

// Runs real drags on a headless desktop: a script of input is queued, the desktop runs until idle,
// and source_proc starts DoDragDrop from inside the button-down message. Target writes the calls
// it gets to a shared log, while Source and DragRun keep the feedback, result and effect for the
// test to check afterwards. A test that drags from a program window must point g_run at its
// DragRun before it runs the desktop. The COM objects here live on the stack or in the fixture;
// their counts start at 1 and Release never deletes, so a test can check that each borrowed
// reference came back.
struct Log {
  std::vector<std::string> lines;
};
// The log outlives a single test, which is why SetUp replaces it with an empty one.
Log& log() {
  static Log l;
  return l;
}

// A drop target that records its calls and answers with a fixed effect rule.
class Target final : public IDropTarget {
 public:
  DWORD answer = DROPEFFECT_MOVE;  // what it takes when offered
  bool wants_hdrop = false;
  std::vector<std::wstring> dropped_files;
  LONG refs = 1;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG Release() override { return static_cast<ULONG>(--refs); }
  HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL, DWORD* effect) override {
    log().lines.push_back("enter " + std::to_string(keys));
    if (wants_hdrop) {
      // Asked once on entry, and the answer holds for the whole drag: if the data has no file
      // list, pick gives no effect in DragOver and Drop as well. The index -1 stands for all of
      // the content.
      FORMATETC f{static_cast<CLIPFORMAT>(CF_HDROP), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
      accepting_ = data->QueryGetData(&f) == S_OK;
    }
    *effect = pick(*effect);
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    log().lines.push_back("over");
    *effect = pick(*effect);
    return S_OK;
  }
  HRESULT DragLeave() override {
    log().lines.push_back("leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD keys, POINTL, DWORD* effect) override {
    log().lines.push_back("drop " + std::to_string(keys));
    if (wants_hdrop) {
      FORMATETC f{static_cast<CLIPFORMAT>(CF_HDROP), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
      STGMEDIUM m{};
      if (data->GetData(&f, &m) == S_OK) {
        auto drop = static_cast<HDROP>(m.hGlobal);
        // Index 0xFFFFFFFF asks for the number of files instead of a name.
        UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
          // Room for 259 characters and the terminator; a longer path would arrive cut off.
          wchar_t buf[260]{};
          DragQueryFileW(drop, i, buf, 260);
          dropped_files.push_back(buf);
        }
        // Must come after the loop, since the names are read out of the medium's memory. The
        // receiver of GetData is the one who releases the medium.
        ReleaseStgMedium(&m);
      }
    }
    *effect = pick(*effect);
    return S_OK;
  }

 private:
  // The effect is both question and answer: it arrives as what the source allows and leaves as
  // what the target takes. With copy and move offered (1 | 2 = 3) and answer at move (2), the
  // result is 2; with only copy offered it is 0, which is DROPEFFECT_NONE.
  DWORD pick(DWORD offered) const {
    if (wants_hdrop && !accepting_) return DROPEFFECT_NONE;
    return offered & answer;
  }
  bool accepting_ = true;
};

// A drop source: Escape cancels, the left button going up drops.
class Source final : public IDropSource {
 public:
  bool default_cursors = true;
  std::vector<DWORD> feedback;
  LONG refs = 1;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG Release() override { return static_cast<ULONG>(--refs); }
  // Escape is looked at first, so it cancels whether or not the button is still down. Otherwise
  // the drag goes on exactly as long as MK_LBUTTON is set in the keys.
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  // Records each effect in order, so a test can compare the first and last feedback. The return
  // value decides who shows the cursor: the drag loop's defaults or the source itself.
  HRESULT GiveFeedback(DWORD effect) override {
    feedback.push_back(effect);
    return default_cursors ? DRAGDROP_S_USEDEFAULTCURSORS : S_OK;
  }
};

// A data object with one format in global memory: a private one, or files.
class Data final : public IDataObject {
 public:
  LONG refs = 1;
  bool files = false;
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG Release() override { return static_cast<ULONG>(--refs); }
  HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
    // With files false this refuses even the private format that QueryGetData accepts, so such
    // data can be offered and queried but never fetched.
    if (!files || QueryGetData(f) != S_OK) return DV_E_FORMATETC;
    m->tymed = TYMED_HGLOBAL;
    // Each call makes a new block. With no pUnkForRelease set, it belongs to the receiver, who
    // frees it through ReleaseStgMedium.
    m->hGlobal = plat::make_file_drop_block({L"/tmp/out one.png", L"/tmp/two.png"}, POINT{0, 0}, false);
    m->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC* f) override {
    // Only the clipboard format is compared; the medium and aspect asked for play no part.
    return f->cfFormat == (files ? CF_HDROP : CF_PRIVATEFIRST) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
};

struct DragRun {
  Data data;
  Source source;
  DWORD allowed = DROPEFFECT_MOVE | DROPEFFECT_COPY;
  HRESULT result = E_FAIL;
  // Like E_FAIL above, a value no test expects, so a check on it passes only if DoDragDrop wrote
  // the effect.
  DWORD effect = 12345;
  bool with_timer = false;
  int timer_ticks_during = 0;
  bool in_drag = false;
};
// A window procedure takes no test object, so the current run is reached through this global.
// While it is null, a button-down goes to DefWindowProcW and no drag starts.
DragRun* g_run = nullptr;

// Starts the drag from its button-down, as the program's controls do.
LRESULT CALLBACK source_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN && g_run) {
    // Has to be set before DoDragDrop, which does not return until the drag has ended.
    if (g_run->with_timer) SetTimer(h, 7, 10, nullptr);
    g_run->in_drag = true;
    // While this call runs, its modal loop sends messages back into this same procedure. That is
    // how the WM_TIMER branch below can count ticks with in_drag set.
    g_run->result = DoDragDrop(&g_run->data, &g_run->source, g_run->allowed, &g_run->effect);
    g_run->in_drag = false;
    KillTimer(h, 7);
    return 0;
  }
  // Ticks count only between the start and the end of DoDragDrop, so a count above zero proves
  // that the modal loop dispatched timers.
  if (msg == WM_TIMER && g_run && g_run->in_drag) {
    ++g_run->timer_ticks_during;
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

class OleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log() = Log{};
    WNDCLASSW wc{};
    wc.lpfnWndProc = source_proc;
    wc.lpszClassName = L"OleTestWindow";
    RegisterClassW(&wc);
    // On screen, left covers x from 0 to 100 and right from 200 to 300, with a gap between them
    // that belongs to neither. The child inner sits at 10, 10 in right, so it covers x 210 to 260
    // and y 10 to 60. The scripted points in the tests depend on these numbers.
    left = CreateWindowExW(0, L"OleTestWindow", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                           nullptr);
    right = CreateWindowExW(0, L"OleTestWindow", L"", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr, nullptr,
                            nullptr);
    inner = CreateWindowExW(0, L"OleTestWindow", L"", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, right, nullptr, nullptr,
                            nullptr);
    desktop.run_until_idle();
    // S_OK, not S_FALSE, means that the thread's count was at zero, so a test that leaves an
    // unbalanced OleInitialize behind makes the next one fail here.
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // Gives back the registration's reference to t while OLE is still started. The result is not
    // checked, because several tests register nothing or have already revoked.
    RevokeDragDrop(right);
    OleUninitialize();
    // The DragRun was a local of the test body and is gone by now, so the pointer must not stay
    // for the next test's messages.
    g_run = nullptr;
  }

  Desktop desktop;
  HWND left = nullptr, right = nullptr, inner = nullptr;
  Target t;  // outlives TearDown's revoking
};

TEST_F(OleTest, TaskMemoryKnowsItsBlocks) {
  void* p = CoTaskMemAlloc(10);
  ASSERT_NE(p, nullptr);
  IMalloc* m = nullptr;
  ASSERT_EQ(CoGetMalloc(1, &m), S_OK);
  // The block came from CoTaskMemAlloc, yet IMalloc can size it, because both read the same
  // header.
  EXPECT_EQ(m->GetSize(p), 10u);
  EXPECT_EQ(m->DidAlloc(p), 1);
  p = CoTaskMemRealloc(p, 100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(m->GetSize(p), 100u);
  CoTaskMemFree(p);
  CoTaskMemFree(nullptr);
  EXPECT_EQ(CoGetMalloc(1, nullptr), E_POINTER);
}

TEST_F(OleTest, StandardEnumeratorWalksACopyOfTheFormats) {
  FORMATETC f[3] = {{1, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                    {2, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM},
                    {CF_PRIVATEFIRST, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}};
  IEnumFORMATETC* e = nullptr;
  ASSERT_EQ(SHCreateStdEnumFmtEtc(3, f, &e), S_OK);
  f[0].cfFormat = 99;  // the enumerator keeps its own copy
  FORMATETC out[4]{};
  ULONG got = 0;
  EXPECT_EQ(e->Next(2, out, &got), S_OK);
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(out[0].cfFormat, 1);
  EXPECT_EQ(out[1].tymed, TYMED_ISTREAM);
  // Three formats less the two already taken leave one: asking for four yields S_FALSE with a
  // count of 1, and that one entry is still filled in.
  EXPECT_EQ(e->Next(4, out, &got), S_FALSE);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(out[0].cfFormat, CF_PRIVATEFIRST);
  EXPECT_EQ(e->Reset(), S_OK);
  // Skipping past the end is reported as S_FALSE, and Reset is then needed to start from the first
  // format again.
  EXPECT_EQ(e->Skip(5), S_FALSE);
  IEnumFORMATETC* c = nullptr;
  EXPECT_EQ(e->Reset(), S_OK);
  EXPECT_EQ(e->Skip(1), S_OK);
  // The clone takes over the position too: after skipping one, its first format is the second in
  // the list, number 2.
  ASSERT_EQ(e->Clone(&c), S_OK);
  EXPECT_EQ(c->Next(1, out, nullptr), S_OK);
  EXPECT_EQ(out[0].cfFormat, 2);
  EXPECT_EQ(e->Next(2, out, nullptr), E_INVALIDARG);  // more than one needs the count back
  c->Release();
  e->Release();
  EXPECT_EQ(SHCreateStdEnumFmtEtc(1, nullptr, &e), E_INVALIDARG);
}

TEST_F(OleTest, ReleasingAMediumFreesItOrLeavesItToItsGiver) {
  class Giver final : public IUnknown {
   public:
    int released = 0;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return static_cast<ULONG>(++released); }
  } giver;
  STGMEDIUM m{};
  m.tymed = TYMED_HGLOBAL;
  m.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 16);
  // A medium with a pUnkForRelease belongs to that object, so releasing it must call Release there
  // and leave the memory alone. The handle is kept aside because the medium itself is cleared.
  m.pUnkForRelease = &giver;
  HGLOBAL kept = m.hGlobal;
  ReleaseStgMedium(&m);
  EXPECT_EQ(giver.released, 1);
  EXPECT_EQ(GlobalSize(kept), 16u);  // still the giver's
  EXPECT_EQ(m.tymed, TYMED_NULL);
  GlobalFree(kept);
  // The same medium without a giver: now the release has to free the memory itself and null the
  // handle.
  m.tymed = TYMED_HGLOBAL;
  m.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 16);
  m.pUnkForRelease = nullptr;
  ReleaseStgMedium(&m);
  EXPECT_EQ(m.hGlobal, nullptr);
  ReleaseStgMedium(nullptr);
}

TEST_F(OleTest, OneTargetPerWindowAndOnlyWithOleStarted) {
  EXPECT_EQ(RegisterDragDrop(nullptr, &t), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(RegisterDragDrop(right, nullptr), E_INVALIDARG);
  ASSERT_EQ(RegisterDragDrop(right, &t), S_OK);
  EXPECT_EQ(t.refs, 2);
  Target other;
  EXPECT_EQ(RegisterDragDrop(right, &other), DRAGDROP_E_ALREADYREGISTERED);
  // A refused registration must not keep a reference, so the count is still 1, whereas the
  // accepted one took t from 1 to 2.
  EXPECT_EQ(other.refs, 1);
  EXPECT_EQ(RevokeDragDrop(right), S_OK);
  EXPECT_EQ(t.refs, 1);
  EXPECT_EQ(RevokeDragDrop(right), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(RevokeDragDrop(nullptr), DRAGDROP_E_INVALIDHWND);
  // Takes the count from SetUp's 1 to 0. The calls below bring it to 1, then 2, then back to 1,
  // which leaves exactly the one that TearDown ends.
  OleUninitialize();
  EXPECT_EQ(RegisterDragDrop(right, &t), E_OUTOFMEMORY);  // COM alone is not enough
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  OleUninitialize();
}

TEST_F(OleTest, DragToATargetEntersMovesOverAndDrops) {
  ASSERT_EQ(RegisterDragDrop(right, &t), S_OK);
  DragRun run;
  run.with_timer = true;
  g_run = &run;
  // The drag goes from (50, 50) in left to (250, 50), which is inside inner. That child has no
  // target of its own, so the one registered for its parent has to be found.
  desktop.input().at(ms(10)).move_to({50, 50}).press(Button::Left).drag_by({200, 0}, 10, ms(16)).after(ms(16)).release(
      Button::Left);
  desktop.run_until_idle();
  EXPECT_EQ(run.result, DRAGDROP_S_DROP);
  EXPECT_EQ(run.effect, DROPEFFECT_MOVE);
  // Over the target from x = 200 on: entered once, dragged over, dropped with the button up.
  ASSERT_FALSE(log().lines.empty());
  EXPECT_EQ(log().lines.front(), "enter " + std::to_string(MK_LBUTTON));
  // The keys are 0 because the left button is already up when the drop is delivered, while the
  // enter above still had MK_LBUTTON.
  EXPECT_EQ(log().lines.back(), "drop 0");
  EXPECT_EQ(std::count(log().lines.begin(), log().lines.end(), "leave"), 0);
  // Over the child of the target window too: the same target, no leave and enter again.
  EXPECT_EQ(std::count_if(log().lines.begin(), log().lines.end(), [](auto& l) { return l.rfind("enter", 0) == 0; }), 1);
  // No target first (none), then the target's move.
  EXPECT_EQ(run.source.feedback.front(), DROPEFFECT_NONE);
  EXPECT_EQ(run.source.feedback.back(), DROPEFFECT_MOVE);
  EXPECT_GT(run.timer_ticks_during, 0);  // timers go on during the drag
  // Every reference taken during the drag has been given back: data and source are at their
  // initial 1 again.
  EXPECT_EQ(run.data.refs, 1);
  EXPECT_EQ(run.source.refs, 1);
  EXPECT_EQ(t.refs, 2);  // only the registration's reference is left
  EXPECT_EQ(GetCapture(), nullptr);
  // The default cursors: no-drop, then the move cursor (one of the layer's own).
  auto& shown = desktop.backend().recorded();
  EXPECT_NE(std::find(shown.cursors.begin(), shown.cursors.end(), plat::CursorShape::No), shown.cursors.end());
  EXPECT_FALSE(shown.cursor_images.empty());
}

TEST_F(OleTest, EscapeCancelsAndTheTargetHearsItLeft) {
  ASSERT_EQ(RegisterDragDrop(right, &t), S_OK);
  DragRun run;
  g_run = &run;
  // Escape comes while the button is still held, so the cancel cannot be mistaken for a drop. The
  // later release only finishes the script, after the drag is over.
  desktop.input().at(ms(10)).move_to({50, 50}).press(Button::Left).drag_by({200, 0}, 5, ms(16)).after(ms(16)).key(
      VK_ESCAPE, 0x1B).after(ms(16)).release(Button::Left);
  desktop.run_until_idle();
  EXPECT_EQ(run.result, DRAGDROP_S_CANCEL);
  // A cancelled drag still writes the effect, replacing the 12345 it started with.
  EXPECT_EQ(run.effect, DROPEFFECT_NONE);
  EXPECT_EQ(log().lines.back(), "leave");
}

TEST_F(OleTest, DropWhereNothingTakesItEndsWithNoEffect) {
  t.answer = DROPEFFECT_NONE;  // refuses everything
  ASSERT_EQ(RegisterDragDrop(right, &t), S_OK);
  DragRun run;
  g_run = &run;
  run.source.default_cursors = false;
  desktop.input().at(ms(10)).move_to({50, 50}).press(Button::Left).drag_by({200, 0}, 5, ms(16)).release(Button::Left);
  desktop.run_until_idle();
  // The result only says that the source ended the drag by letting go. Whether anything was taken
  // is told by the effect, so a caller has to look at both.
  EXPECT_EQ(run.result, DRAGDROP_S_DROP);
  EXPECT_EQ(run.effect, DROPEFFECT_NONE);
  // A target that answered none is told the drag left instead of getting the drop.
  EXPECT_EQ(log().lines.back(), "leave");
  EXPECT_TRUE(desktop.backend().recorded().cursor_images.empty());  // the source showed its own
}

TEST_F(OleTest, DragThatNothingEndsFailsTheTest) {
  DragRun run;
  g_run = &run;
  // The button is never released and Escape never pressed, so Source keeps answering S_OK when the
  // script runs out.
  desktop.input().at(ms(10)).move_to({50, 50}).press(Button::Left).drag_by({20, 0}, 2, ms(16));
  // The exception leaves through DoDragDrop and source_proc, so the lines after the call there do
  // not run. The mouse capture must be let go on this path too, as the next check shows.
  EXPECT_THROW(desktop.run_until_idle(), plat::UnexpectedDialog);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(OleTest, BadArgumentsAreRefused) {
  Data d;
  Source s;
  DWORD e = 0;
  // Each call has a single null argument with the others valid, so each check is tested on its
  // own.
  EXPECT_EQ(DoDragDrop(nullptr, &s, DROPEFFECT_COPY, &e), E_INVALIDARG);
  EXPECT_EQ(DoDragDrop(&d, nullptr, DROPEFFECT_COPY, &e), E_INVALIDARG);
  EXPECT_EQ(DoDragDrop(&d, &s, DROPEFFECT_COPY, nullptr), E_INVALIDARG);
}

TEST_F(OleTest, FilesDraggedInFromAnotherProgramReachTheTargetAsHdrop) {
  t.wants_hdrop = true;
  t.answer = DROPEFFECT_COPY;
  ASSERT_EQ(RegisterDragDrop(right, &t), S_OK);
  // The files come in at x = 150, in the gap between left and right, so the first answer is no
  // effect. The way to (250, 50) then brings them over the target.
  desktop.input().at(ms(10)).move_to({150, 50}).drag_files_in({L"/tmp/a.png", L"/tmp/b.png"}, DROPEFFECT_COPY | DROPEFFECT_MOVE)
      .drag_files_to({250, 50}, 3).drop_files();
  desktop.run_until_idle();
  EXPECT_THAT(t.dropped_files, ElementsAre(L"/tmp/a.png", L"/tmp/b.png"));
  // No button of this program's mouse is down in a drag from outside, hence keys of 0 on entry as
  // well.
  EXPECT_EQ(log().lines.front(), "enter 0");
  EXPECT_EQ(log().lines.back(), "drop 0");
  // Nothing under the point at first, then the copy the target takes, and the drop's.
  auto answers = desktop.backend().recorded().drag_answers;
  // One answer for coming in, three for the steps of the move and one for the drop: 1 + 3 + 1 = 5.
  ASSERT_EQ(answers.size(), 5u);
  EXPECT_EQ(answers.front(), 0u);
  EXPECT_EQ(answers.back(), DROPEFFECT_COPY);
}

TEST_F(OleTest, FilesDraggedAwayAgainLeaveTheTarget) {
  ASSERT_EQ(RegisterDragDrop(right, &t), S_OK);
  desktop.input().at(ms(10)).move_to({250, 50}).drag_files_in({L"/tmp/a.png"}).drag_files_to({260, 50}).drag_files_away();
  desktop.run_until_idle();
  // One step inside the window gives one "over", and going away gives "leave" with no drop. The
  // target logs these calls whatever effect it answers.
  EXPECT_THAT(log().lines, ElementsAre("enter 0", "over", "leave"));
}

TEST_F(OleTest, WindowsWithoutTargetsTakeDroppedFilesAsWmDropfiles) {
  // No target is registered for left; accepting files the older way is enough to answer copy, once
  // on entry and once for the drop.
  DragAcceptFiles(left, TRUE);
  desktop.input().at(ms(10)).move_to({50, 50}).drag_files_in({L"/tmp/c.png"}).drop_files();
  desktop.run_until_idle();
  auto answers = desktop.backend().recorded().drag_answers;
  EXPECT_THAT(answers, ElementsAre(DROPEFFECT_COPY, DROPEFFECT_COPY));
}

TEST_F(OleTest, FilesDraggedOutOfTheProgramReachAnotherProgramsWindow) {
  // The other program's area starts at x = 400, beyond all windows of the fixture. The drag ends
  // at 50 + 400 = 450, inside it.
  desktop.backend().set_foreign_drop_targets({{RECT{400, 0, 500, 100}, DROPEFFECT_COPY}});
  DragRun run;
  run.data.files = true;
  g_run = &run;
  desktop.input().at(ms(10)).move_to({50, 50}).press(Button::Left).drag_by({400, 0}, 8, ms(16)).after(ms(16)).release(
      Button::Left);
  desktop.run_until_idle();
  EXPECT_EQ(run.result, DRAGDROP_S_DROP);
  EXPECT_EQ(run.effect, DROPEFFECT_COPY);  // the other program copies; moving was allowed too
  auto drops = desktop.backend().recorded().outgoing_drops;
  ASSERT_EQ(drops.size(), 1u);
  // The blank in the first name shows that a path arrives whole and is not split.
  EXPECT_THAT(drops[0].paths, ElementsAre(L"/tmp/out one.png", L"/tmp/two.png"));
  EXPECT_EQ(run.source.feedback.back(), DROPEFFECT_COPY);
  EXPECT_EQ(run.data.refs, 1);
}

TEST_F(OleTest, PrivateDataOutsideTheProgramFindsNoTaker) {
  // The area would take both copy and move, so only the format can be the reason for no drop: with
  // files left false, the data has no CF_HDROP to offer.
  desktop.backend().set_foreign_drop_targets({{RECT{400, 0, 500, 100}, DROPEFFECT_COPY | DROPEFFECT_MOVE}});
  DragRun run;
  g_run = &run;
  desktop.input().at(ms(10)).move_to({50, 50}).press(Button::Left).drag_by({400, 0}, 8, ms(16)).release(Button::Left);
  desktop.run_until_idle();
  EXPECT_EQ(run.result, DRAGDROP_S_DROP);
  EXPECT_EQ(run.effect, DROPEFFECT_NONE);
  EXPECT_TRUE(desktop.backend().recorded().outgoing_drops.empty());
}

}  // namespace

// Uses no fixture, since SetUp would already have started OLE on this thread and the first answer
// would be S_FALSE.
TEST(OleInitialize, AnswersOkOncePerThreadAndCountsTheCallsToBalance) {
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  EXPECT_EQ(plat::ole_initialize_count(), 2);
  std::thread other([] {
    // This thread's count stands at 2, yet the new thread gets S_OK, so the count is kept per
    // thread.
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    OleUninitialize();
  });
  other.join();
  OleUninitialize();
  OleUninitialize();
  OleUninitialize();  // one too many: stays at none
  EXPECT_EQ(plat::ole_initialize_count(), 0);
  // S_OK again shows that the extra call did not push the count below zero.
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  OleUninitialize();
}
