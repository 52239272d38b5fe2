/*
 * Exercises OLE drag and drop at three levels: the COM objects alone, an area called directly, and
 * whole drags played by scripted pointer input. In a whole drag, the button-down in the source
 * window runs DoOleDrag, OLE calls the area under the pointer, and the area hands the offered
 * number to its target. The target writes its calls to a text log that the tests compare, so order
 * is checked along with data, while the source keeps a drop flag and a cancel count. The fixture
 * keeps OLE initialised until the window's registration is revoked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/graphics/gdiplus_bridge.h"
#include "desktop.h"
#include "control_fixture.h"
#include "Framework/DragDrop/Win/DragArea.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/Panels.h"
#include "Framework/Win/OleDataObjects.h"
#include "gdiplus.h"
#include "icons.h"
#include "kernel_memory.h"
#include "palettes/NativePicture.h"
#include "win32_user.h"

namespace {

using namespace Vantyr::Brisal::Framework;
using namespace Vantyr::Brisal::Framework::DragDrop;
using plat::test::Button;
using plat::test::ms;

// Data of a fixed size: four bytes of a number.
class Number : public IData {
 public:
  // The size is only what GetSize reports: WriteTo and ReadFrom copy four bytes whatever it says,
  // so the buffers passed to them must hold at least four.
  explicit Number(int32_t v = 0, uint32_t size = 4) : value(v), size_(size) {}
  uint32_t GetSize() override { return size_; }
  void WriteTo(void* buffer) override { std::memcpy(buffer, &value, 4); }
  void ReadFrom(const void* buffer) override { std::memcpy(&value, buffer, 4); }
  int32_t GetSourceId() override { return 1; }
  void SetDropped() override { dropped = true; }
  bool IsDropped() override { return dropped; }
  int32_t value;
  bool dropped = false;

 private:
  uint32_t size_;
};

// Turns the calls it gets into text, such as "accept:5" or "drop:20,20:5", so one vector
// comparison checks both order and arguments. The casts to Number hold because CreateData makes
// nothing else and the drags in these tests carry a Number.
class RecordingTarget : public ITarget {
 public:
  bool CanAccept(IData* data) override {
    log.push_back(data ? "accept:" + std::to_string(static_cast<Number*>(data)->value) : "accept:null");
    return accepts;
  }
  // A point with both coordinates at kNoPoint means the drag has left, and is logged as "left".
  // The hook runs before the entry is written, and the answer is true whatever the accepts flag
  // says.
  bool DragOver(LongPoint p) override {
    if (on_over) on_over();
    log.push_back(p.h == kNoPoint && p.v == kNoPoint ? "left" : "over:" + std::to_string(p.h) + "," + std::to_string(p.v));
    return true;
  }
  void Drop(LongPoint p, IData* data) override {
    log.push_back("drop:" + std::to_string(p.h) + "," + std::to_string(p.v) + ":" +
                  (data ? std::to_string(static_cast<Number*>(data)->value) : "null"));
  }
  // Makes a new object at each call and keeps no pointer to it, so freeing it is up to the caller.
  // The size it reports is what an offered block has to match.
  IData* CreateData() override { return new Number(0, size); }
  std::vector<std::string> log;
  std::function<void()> on_over;
  bool accepts = true;
  uint32_t size = 4;
};

// A window owning a drag area, as a drop-capable control does.
class DropControl : public Vantyr::Brisal::Framework::Win::IWinObject, public DragDrop::Win::DragArea {
 public:
  // IWinObject stands first among the bases, so that part of the object is already built when
  // DragArea receives the pointer. The window handle is set only after DragArea's constructor has
  // returned.
  explicit DropControl(HWND window, bool* destroyed = nullptr)
      : DragDrop::Win::DragArea(this), window_(window), destroyed_(destroyed) {}
  // Reports the destruction through a flag that belongs to the test, since the object itself can
  // no longer be asked.
  ~DropControl() override {
    if (destroyed_) *destroyed_ = true;
  }
  HWND GetHandle() override { return window_; }
  HWND GetControlHandle() override { return window_; }

 private:
  HWND window_;
  bool* destroyed_;
};

// An OLE data object holding the drag format's block of the given size.
struct OfferedData {
  // The size must be at least four, as the value fills the first four bytes and zeros the rest.
  // The storage is a global block for any tymed: TYMED_ISTREAM changes only the label that the
  // format and the medium carry.
  explicit OfferedData(int32_t value, SIZE_T size = 4, DWORD tymed = TYMED_HGLOBAL) {
    FORMATETC format = DragDrop::Win::drag_drop_format();
    format.tymed = tymed;
    STGMEDIUM medium{};
    medium.tymed = tymed;
    medium.hGlobal = GlobalAlloc(GMEM_FIXED, size);
    // For GMEM_FIXED memory the handle is itself the address, so GlobalLock hands back the same
    // pointer each time and no unlock has to follow.
    std::memset(GlobalLock(medium.hGlobal), 0, size);
    std::memcpy(GlobalLock(medium.hGlobal), &value, 4);
    block = medium.hGlobal;
    object = new Vantyr::Brisal::Framework::Win::IDataObjectImplement(&format, &medium, 1);
  }
  ~OfferedData() {
    // The object goes first, while the block handle it was given is still valid; the block itself
    // stays this struct's to free.
    object->Release();
    GlobalFree(block);
  }
  Vantyr::Brisal::Framework::Win::IDataObjectImplement* object;
  HGLOBAL block;
};

// Traced: move with copy gives move, copy with link gives copy. Link with scroll holds neither of
// the two usable effects, so the result is none.
TEST(DragDropObjects, TheEffectRulePrefersMoveThenCopyAndNeverLinks) {
  using DragDrop::Win::effect_rule;
  EXPECT_EQ(effect_rule(DROPEFFECT_MOVE | DROPEFFECT_COPY), DROPEFFECT_MOVE);
  EXPECT_EQ(effect_rule(DROPEFFECT_COPY | DROPEFFECT_LINK), DROPEFFECT_COPY);
  EXPECT_EQ(effect_rule(DROPEFFECT_LINK | DROPEFFECT_SCROLL), DROPEFFECT_NONE);
}

TEST(DragDropObjects, TheDropSourceEndsOnEscapeOrTheReleasedButton) {
  auto* source = new Vantyr::Brisal::Framework::Win::IDropSourceImplement;
  // The button is still held in this call, so the cancel comes from Escape alone. With the same
  // button state and no Escape, the next call lets the drag go on.
  EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
  EXPECT_EQ(source->GiveFeedback(DROPEFFECT_MOVE), DRAGDROP_S_USEDEFAULTCURSORS);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(source->QueryInterface(IID_IDropSource, reinterpret_cast<void**>(&unknown)), S_OK);
  // A refused interface must add no reference. The count is one from creation and one from the
  // successful query above, so the two releases below have to return 1 and then 0.
  EXPECT_EQ(source->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&unknown)), E_NOINTERFACE);
  EXPECT_EQ(source->Release(), 1u);
  EXPECT_EQ(source->Release(), 0u);
}

TEST(DragDropObjects, TheDataObjectCopiesItsBlockForACallerAndAnswersTheRestAsDocumented) {
  OfferedData offered(77);
  auto* object = offered.object;
  FORMATETC request = DragDrop::Win::drag_drop_format();
  request.lindex = 5;  // the index and device are not compared
  EXPECT_EQ(object->QueryGetData(&request), S_OK);
  STGMEDIUM medium{};
  ASSERT_EQ(object->GetData(&request, &medium), S_OK);
  // The caller gets a block of its own. ReleaseStgMedium frees that copy below, and OfferedData
  // frees the original later, so a shared handle would be freed twice.
  EXPECT_NE(medium.hGlobal, offered.block);
  EXPECT_EQ(GlobalSize(medium.hGlobal), 4u);
  int32_t read = 0;
  std::memcpy(&read, GlobalLock(medium.hGlobal), 4);
  EXPECT_EQ(read, 77);
  ReleaseStgMedium(&medium);
  FORMATETC other = request;
  // Unlike the index, the aspect does count: the same clipboard format asked for as an icon is
  // refused.
  other.dwAspect = DVASPECT_ICON;
  EXPECT_EQ(object->QueryGetData(&other), DV_E_FORMATETC);
  EXPECT_EQ(object->GetDataHere(&request, &medium), DV_E_FORMATETC);
  FORMATETC canonical{};
  // Starts as a non-null pointer, so the null check after the call proves that the method cleared
  // the field even though it returns E_NOTIMPL.
  canonical.ptd = reinterpret_cast<DVTARGETDEVICE*>(&canonical);
  EXPECT_EQ(object->GetCanonicalFormatEtc(&request, &canonical), E_NOTIMPL);
  EXPECT_EQ(canonical.ptd, nullptr);
  EXPECT_EQ(object->SetData(&request, &medium, FALSE), E_NOTIMPL);
  IEnumFORMATETC* formats = nullptr;
  EXPECT_EQ(object->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
  ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  FORMATETC listed{};
  EXPECT_EQ(formats->Next(1, &listed, nullptr), S_OK);
  EXPECT_EQ(listed.cfFormat, DragDrop::Win::kDragDropFormat);
  formats->Release();
  EXPECT_EQ(object->DAdvise(&request, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(object->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
  EXPECT_EQ(object->EnumDAdvise(nullptr), OLE_E_ADVISENOTSUPPORTED);
}

// Gives each test a borderless window whose client area starts at screen (200, 100). A screen
// point of (210, 110) is therefore (10, 10) to the target.
class DragAreas : public plat::test::DesktopTest {
 protected:
  void SetUp() override {
    window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 200, 100, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // Revoking comes while both the window and OLE still exist. For a window that was never
    // registered the call merely returns an error, which is ignored here.
    RevokeDragDrop(window);
    DestroyWindow(window);
    OleUninitialize();
  }
  HWND window = nullptr;
};

TEST_F(DragAreas, AreaForwardsToItsTargetInClientCoordinates) {
  auto* control = new DropControl(window);
  // A new control has a count of zero, so this makes the test its first owner and the Release at
  // the end destroys it.
  control->AddRef();
  RecordingTarget target;
  OfferedData offered(5);
  DWORD effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
  // Without a target nothing is accepted.
  EXPECT_EQ(control->DragEnter(offered.object, MK_LBUTTON, POINTL{210, 110}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  control->SetTarget(&target);
  effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
  control->DragEnter(offered.object, MK_LBUTTON, POINTL{210, 110}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  effect = DROPEFFECT_COPY;
  // Screen (230, 140) less the window's corner (200, 100) gives the "over:30,40" of the log. The
  // drop at (220, 120) becomes (20, 20) in the same way.
  control->DragOver(MK_LBUTTON, POINTL{230, 140}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  // Reaches the target as a DragOver with no point, hence "left". The drop that follows still
  // delivers 5, which it takes from the object passed to Drop.
  control->DragLeave();
  effect = DROPEFFECT_MOVE;
  control->Drop(offered.object, 0, POINTL{220, 120}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_EQ(target.log, (std::vector<std::string>{"accept:5", "over:30,40", "left", "drop:20,20:5"}));
  control->Release();
}

TEST_F(DragAreas, DataOfTheWrongSizeOrStorageIsRefused) {
  auto* control = new DropControl(window);
  control->AddRef();
  RecordingTarget target;
  control->SetTarget(&target);
  // Five bytes are offered where the target's data reports four, so the block is not read. The
  // target is still asked, but with null in place of the data.
  OfferedData longer(5, 5);
  DWORD effect = DROPEFFECT_MOVE;
  control->DragEnter(longer.object, MK_LBUTTON, POINTL{210, 110}, &effect);
  EXPECT_EQ(target.log, std::vector<std::string>{"accept:null"});
  // The right format in the wrong storage is turned down earlier than a wrong size: the target is
  // not asked at all and its log stays empty.
  OfferedData stream(5, 4, TYMED_ISTREAM);
  target.log.clear();
  effect = DROPEFFECT_MOVE;
  control->DragEnter(stream.object, MK_LBUTTON, POINTL{210, 110}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_TRUE(target.log.empty());
  // Refused: the drag's moves ask nothing, and a drop only says the drag left.
  effect = DROPEFFECT_MOVE;
  control->DragOver(MK_LBUTTON, POINTL{210, 110}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  control->Drop(stream.object, 0, POINTL{210, 110}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(target.log, std::vector<std::string>{"left"});
  // Now the data is fine and the refusal is the target's own. The area has to remember it, which
  // Accepting shows after DragEnter has returned.
  target.accepts = false;
  OfferedData fine(5);
  effect = DROPEFFECT_MOVE;
  control->DragEnter(fine.object, MK_LBUTTON, POINTL{210, 110}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_FALSE(control->Accepting());
  control->Release();
}

TEST_F(DragAreas, TheLastReleaseDestroysTheOwningControl) {
  bool destroyed = false;
  auto* control = new DropControl(window, &destroyed);
  IUnknown* unknown = nullptr;
  // The count goes from zero to one here and to two with AddRef. The release that brings it back
  // to zero has to delete the whole DropControl, not just its area part.
  ASSERT_EQ(control->QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&unknown)), S_OK);
  EXPECT_EQ(control->AddRef(), 2u);
  EXPECT_EQ(control->Release(), 1u);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(control->Release(), 0u);
  EXPECT_TRUE(destroyed);
}

// A source whose drag starts from a button-down in its window, as the image list's does.
class RecordingSource : public ISource {
 public:
  // Returns only when the drag is over, because DoOleDrag runs it to its end. The result is kept
  // as well as returned, since the window procedure ignores the return value.
  bool StartDrag(IData* data, NativePicture* picture) override {
    return dropped = DragDrop::Win::DoOleDrag(this, data, picture);
  }
  // Counts instead of setting a flag, so that a cancel reported twice would show.
  void DragCancelled(IData*) override { ++cancelled; }
  bool dropped = false;
  int cancelled = 0;
};

struct DragRun {
  RecordingSource source;
  Number data{42};
  NativePicture* picture = nullptr;
};
// The window procedure is a plain function with no link to the test, so it finds the current run
// here. While this is null a button-down starts no drag.
DragRun* g_run = nullptr;

LRESULT CALLBACK source_window(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_LBUTTONDOWN && g_run) {
    g_run->source.StartDrag(&g_run->data, g_run->picture);
    return 0;
  }
  return DefWindowProcW(h, m, wp, lp);
}

class OleDrags : public DragAreas {
 protected:
  // The base comes first: it initialises OLE and creates the window that the control wraps. The
  // source window covers (0, 0) to (100, 100) and the drop window starts at (200, 100), so they do
  // not overlap.
  void SetUp() override {
    DragAreas::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = source_window;
    wc.lpszClassName = L"DragSourceWindow";
    RegisterClassW(&wc);
    source_window_ = CreateWindowExW(0, L"DragSourceWindow", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
    control = new DropControl(window);
    control->AddRef();
    control->SetTarget(&target);
    desktop.run_until_idle();
  }
  void TearDown() override {
    // The run is a local of the test body and is gone by now, so the pointer is cleared before
    // destroying the window sends it more messages.
    g_run = nullptr;
    DestroyWindow(source_window_);
    DragAreas::TearDown();
    // Comes after the base has revoked the window's registration, so the control outlives OLE's
    // use of it.
    control->Release();
  }
  HWND source_window_ = nullptr;
  DropControl* control = nullptr;
  RecordingTarget target;
};

TEST_F(OleDrags, APointerDragDropsTheDataOnTheAreaOfAnotherWindow) {
  DragRun run;
  g_run = &run;
  // The pointer goes from (50, 50) by (200, 60) to (250, 110). Less the drop window's corner (200,
  // 100) that is (50, 10), the point in the expected drop entry.
  desktop.input().at(ms(10)).move_to({50, 50}).press(Button::Left).drag_by({200, 60}, 4, ms(16)).release(Button::Left);
  desktop.run_until_idle();
  EXPECT_TRUE(run.source.dropped);
  EXPECT_EQ(run.source.cancelled, 0);
  ASSERT_FALSE(target.log.empty());
  EXPECT_EQ(target.log.front(), "accept:42");
  EXPECT_EQ(target.log.back(), "drop:50,10:42");
}

TEST_F(OleDrags, EscapeCancelsTheDragAndTellsTheSourceOnce) {
  DragRun run;
  g_run = &run;
  // Escape (0x1B) is played before the button goes up, so the release over the window must no
  // longer drop anything.
  desktop.input().at(ms(10)).move_to({50, 50}).press(Button::Left).drag_by({200, 60}, 4, ms(16)).key(0x1B).release(
      Button::Left);
  desktop.run_until_idle();
  EXPECT_FALSE(run.source.dropped);
  EXPECT_EQ(run.source.cancelled, 1);
  EXPECT_EQ(std::count(target.log.begin(), target.log.end(), "drop:50,10:42"), 0);
}

TEST_F(OleDrags, ADropThatTheTargetAnswersWithNoneCountsAsCancelled) {
  DragRun run;
  g_run = &run;
  // The button is released over the window just as in a real drop, but the effect is none, and the
  // source has to treat that as a cancel.
  target.accepts = false;
  desktop.input().at(ms(10)).move_to({50, 50}).press(Button::Left).drag_by({200, 60}, 4, ms(16)).release(Button::Left);
  desktop.run_until_idle();
  EXPECT_FALSE(run.source.dropped);
  EXPECT_EQ(run.source.cancelled, 1);
}

TEST_F(OleDrags, TheCursorIsThePictureAtHalfOpacityWithTheArrowAtItsCentre) {
  gdiplus_startup();
  Gdiplus::Bitmap red(40, 30, Gdiplus::PixelFormat32bppARGB);
  {
    // The inner block ends the Graphics object, and with it the drawing, before the bitmap is used
    // for the picture.
    Gdiplus::Graphics g(&red);
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, 255, 0, 0));
    g.FillRectangle(&brush, 0, 0, 40, 30);
  }
  NativePicture picture(&red);
  ASSERT_EQ(picture.GetWidth(), 40);
  DragRun run;
  run.picture = &picture;
  g_run = &run;
  std::shared_ptr<const plat::IconImage> image;
  // The source sets its cursor after every step, so the target sees it from its second move on.
  target.on_over = [&] {
    // Keeps the first cursor seen. The shared pointer holds the image, so it can still be examined
    // after the drag has ended.
    if (image) return;
    if (HCURSOR shown = GetCursor()) image = plat::icon_image(shown);
  };
  desktop.input().at(ms(10)).move_to({50, 50}).press(Button::Left).drag_by({200, 60}, 8, ms(16)).release(Button::Left);
  desktop.run_until_idle();
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->color, nullptr);
  EXPECT_EQ(image->width, 40);
  // Away from the arrow: red at half opacity.
  const uint32_t corner = image->color->pixel(2, 2);
  // The top byte is alpha: half of 255 is about 128, and the tolerance of 2 allows for rounding.
  EXPECT_NEAR(static_cast<int>(corner >> 24), 128, 2);
  // The arrow's tip lies at (20, 15): its outline is opaque there.
  EXPECT_EQ(image->color->pixel(20, 15) >> 24, 0xFFu);
  EXPECT_NE(image->color->pixel(20, 15), corner);
}


TEST_F(OleDrags, AGroupBoxHandsDragsOverItsPanelToTheTargetItsUserSetAndLetsGoOfItsRegistration) {
  fwtest::WindowedParent parent(300, 200);
  AttributeMap attributes{{"width", "100"}, {"height", "60"}};
  auto* box = dynamic_cast<Vantyr::Brisal::Framework::Win::GroupBox*>(
      ItemFactory::Instance()->CreateItem("groupbox", &parent, attributes));
  ASSERT_NE(box, nullptr);
  box->Bind();
  box->SetBounds(20, 30, 100, 60);
  auto* area = dynamic_cast<IArea*>(box);
  ASSERT_NE(area, nullptr);
  RecordingTarget panel_target;
  OfferedData offered(7);
  DWORD effect = DROPEFFECT_MOVE;
  // Before its user sets a target the panel takes no drag.
  box->DragEnter(offered.object, MK_LBUTTON, POINTL{40, 50}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  area->SetTarget(&panel_target);
  effect = DROPEFFECT_MOVE;
  box->DragEnter(offered.object, MK_LBUTTON, POINTL{40, 50}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  effect = DROPEFFECT_MOVE;
  // The box lies at (20, 30), so screen (45, 55) becomes (25, 25) in the log.
  box->Drop(offered.object, 0, POINTL{45, 55}, &effect);
  EXPECT_EQ(panel_target.log, (std::vector<std::string>{"accept:7", "drop:25,25:7"}));
  // Destroyed by its parent with the registration still in place: nothing is freed twice.
  parent.RemoveChild(box);
  delete box;
}

}  // namespace
