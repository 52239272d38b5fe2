// The drawer's brush list: its layout values, its rows from the variant selector, its height
// following its parent window, and a brush variant dragged out as one record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_lists.h"
#include "control_fixture.h"
#include "Framework/BrushDragRecord.h"
#include "Framework/Controls/AttributeReading.h"
#include "Framework/DataSource.h"
#include "Framework/Win/BrushList.h"
#include "Framework/Win/DrawerDragDrop.h"
#include "kernel_memory.h"
#include "palettes/NativePicture.h"
#include "win32_ole.h"

namespace fwtest {
namespace {

using plat::test::Button;
using plat::test::ms;

void set_pstring(unsigned char* out, const std::string& text) {
  out[0] = static_cast<unsigned char>(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

TEST(BrushListLayout, NumbersAreReadFromTheirStartAndBadOnesKeepTheField) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  for (const Case& c : {Case{"30", 30}, Case{" 30", 30}, Case{"30px", 30}, Case{"-5", -5}, Case{"abc", 7},
                        Case{"12345678901", 7}, Case{"", 7}}) {
    Vantyr::Brisal::Framework::BrushList list(nullptr);
    list.cellHeight = list.textOffsetY = 7;
    AttributeMap attributes{{"cell-height", c.text}, {"text-offset-y", c.text}};
    list.ReadAttributes(attributes);
    EXPECT_EQ(list.cellHeight, c.expected) << c.text;
    EXPECT_EQ(list.textOffsetY, c.expected) << c.text;
    EXPECT_EQ(list.parentHeightAtCreation, 0);
    EXPECT_EQ(list.heightAtCreation, 0);
  }
  clear_bad_attribute_reports();
}

// A variant selector with the test's variants.
class TestVariants : public CVariantSelector {
 public:
  explicit TestVariants(std::initializer_list<const char*> labels) : CVariantSelector(false) {
    DeleteCells();
    for (const char* label : labels) {
      auto* cell = new CVariantCellInfo();
      set_pstring(cell->name, label);
      cells.push_back(cell);
    }
    cell_count = static_cast<int32_t>(cells.size());
  }
};

class DrawerBrushList : public WinControlTest {
 protected:
  void SetUp() override {
    WinControlTest::SetUp();
    // Made once beforehand: making the categories refills the variants (see the test below).
    get_brush_category_selector();
    saved_ = variant_selector_slot();
    variant_selector_slot() = new TestVariants({"Fine Point", "Soft Round", "Grainy"});
  }
  void TearDown() override {
    delete variant_selector_slot();
    variant_selector_slot() = saved_;
    WinControlTest::TearDown();
  }
  Win::BrushList* Make() {
    return make<Win::BrushList>("brushlist", {{"width", "200"}, {"height", "120"}, {"cell-height", "30"}});
  }
  // A list laid out with its name offsets, filled from the category source and drawn.
  Win::BrushList* MakeShown() {
    Win::BrushList* list = make<Win::BrushList>(
        "brushlist",
        {{"width", "200"}, {"height", "120"}, {"cell-height", "30"}, {"text-offset-x", "44"}, {"text-offset-y", "7"}});
    if (!list) return nullptr;
    DataSource<short> category("category", 0, false);
    list->DataChanged(&category);
    desktop.run_until_idle();
    return list;
  }
  static std::string row(HWND list, int i) {
    char text[256] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  CVariantSelector* saved_ = nullptr;
};

TEST_F(DrawerBrushList, ASixteenBitSourceFillsTheRowsAndOtherSourcesDoNot) {
  Win::BrushList* list = Make();
  ASSERT_NE(list, nullptr);
  HWND window = list->GetControlHandle();
  ASSERT_NE(window, nullptr);
  DataSource<bool> other(true);
  list->DataChanged(&other);
  EXPECT_EQ(SendMessageA(window, LB_GETCOUNT, 0, 0), 0);
  DataSource<short> category("category", 0, false);
  list->DataChanged(&category);
  ASSERT_EQ(SendMessageA(window, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(row(window, 0), "Fine Point");
  EXPECT_EQ(row(window, 2), "Grainy");
  // Every row is as high as the layout says.
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_LISTBOX;
  measure.CtlID = Win::BrushList::kControlId;
  SendMessageA(list->GetHandle(), WM_MEASUREITEM, Win::BrushList::kControlId, reinterpret_cast<LPARAM>(&measure));
  EXPECT_EQ(measure.itemHeight, 30u);
}

// Labels are held as system text: a row shows each name as the artist typed it, accents and all.
TEST_F(DrawerBrushList, RowsShowAccentedNamesAsTyped) {
  delete variant_selector_slot();
  // "\xC9tudes" is the system text of "\u00C9tudes".
  variant_selector_slot() = new TestVariants({"\xC9tudes", "Caf\xE9 Cr\xE8me", "Plain"});
  Win::BrushList* list = Make();
  ASSERT_NE(list, nullptr);
  DataSource<short> category("category", 0, false);
  list->DataChanged(&category);
  HWND window = list->GetControlHandle();
  ASSERT_EQ(SendMessageA(window, LB_GETCOUNT, 0, 0), 3);
  struct Case {
    int row;
    const wchar_t* shown;
  };
  for (const Case& c : {Case{0, L"\u00C9tudes"}, Case{1, L"Caf\u00E9 Cr\u00E8me"}, Case{2, L"Plain"}}) {
    wchar_t text[256] = {};
    SendMessageW(window, LB_GETTEXT, static_cast<WPARAM>(c.row), reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), c.shown) << c.row;
  }
}

TEST_F(DrawerBrushList, TheListGrowsAndShrinksWithItsParentWindow) {
  Win::BrushList* list = Make();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->heightAtCreation, 120);
  RECT parent_rect{};
  GetWindowRect(parent.window, &parent_rect);
  const int parent_w = parent_rect.right - parent_rect.left, parent_h = parent_rect.bottom - parent_rect.top;
  auto list_height = [&] {
    RECT r{};
    GetWindowRect(list->GetControlHandle(), &r);
    return r.bottom - r.top;
  };
  SetWindowPos(parent.window, nullptr, 0, 0, parent_w, parent_h + 100, SWP_NOMOVE | SWP_NOZORDER);
  list->Relayout();
  EXPECT_EQ(list_height(), 220);
  SetWindowPos(parent.window, nullptr, 0, 0, parent_w, parent_h - 50, SWP_NOMOVE | SWP_NOZORDER);
  list->Relayout();
  EXPECT_EQ(list_height(), 70);
  ObjectRect r;
  list->GetBounds(r);
  EXPECT_EQ(r.height, 120);
}

// A window that takes dropped brushes and keeps the record it read.
class BrushDropTarget final : public IDropTarget {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!(iid == IID_IUnknown) && !(iid == IID_IDropTarget)) return *out = nullptr, E_NOINTERFACE;
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override { return *effect &= DROPEFFECT_COPY, S_OK; }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override { return *effect &= DROPEFFECT_COPY, S_OK; }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC format{Win::kBrushDragFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&format, &medium) == S_OK) {
      read = Win::read_brush_drag_record(received, medium.hGlobal);
      ReleaseStgMedium(&medium);
    }
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  BrushDragRecord received;
  bool read = false;
};

BrushDragRecord g_dragged;
LRESULT CALLBACK drag_source_window(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN) Win::start_brush_drag(g_dragged, true);
  return DefWindowProcW(h, message, wparam, lparam);
}

TEST_F(DrawerBrushList, ADraggedVariantArrivesWholeAndOnlyARecordOfItsSizeIsRead) {
  OleInitialize(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = drag_source_window;
  wc.lpszClassName = L"BrushDragSource";
  RegisterClassW(&wc);
  HWND source = CreateWindowExW(0, L"BrushDragSource", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  HWND target_window = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr,
                                       nullptr, nullptr);
  BrushDropTarget target;
  ASSERT_EQ(RegisterDragDrop(target_window, &target), S_OK);
  g_dragged = BrushDragRecord{};
  set_pstring(g_dragged.variantName, "Soft Round");  // the display name stays empty
  set_pstring(g_dragged.categoryName, "Airbrushes");
  g_dragged.variant.radius = 12.5f;
  desktop.run_until_idle();
  desktop.input().at(ms(10)).move_to({50, 50}).press(Button::Left).drag_by({200, 0}, 4, ms(16)).release(Button::Left);
  desktop.run_until_idle();
  EXPECT_TRUE(target.read);
  EXPECT_EQ(std::memcmp(&target.received, &g_dragged, sizeof g_dragged), 0);
  EXPECT_EQ(target.received.displayName[0], 0);
  RevokeDragDrop(target_window);
  DestroyWindow(target_window);
  DestroyWindow(source);
  OleUninitialize();

  BrushDragRecord untouched;
  untouched.variant.radius = 3.0f;
  for (SIZE_T size : {sizeof(BrushDragRecord) - 1, sizeof(BrushDragRecord) + 1}) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
    EXPECT_FALSE(Win::read_brush_drag_record(untouched, block));
    GlobalFree(block);
  }
  EXPECT_EQ(untouched.variant.radius, 3.0f);
}

// A top-level element that hears what the drawer's drags tell every element.
class DragListener : public Object {
 public:
  explicit DragListener(std::vector<std::string>* heard) : Object(nullptr), heard_(heard) {}
  void HandleNotification(const std::string& name, const NotificationData& data) override {
    auto phase = data.find("drawer-drag");
    if (name == "drawer-drag" && phase != data.end()) heard_->push_back(phase->second);
  }

 private:
  std::vector<std::string>* heard_;
};

TEST_F(DrawerBrushList, APressStartsADragOnlyPastFivePixels) {
  Win::BrushList* list = Make();
  ASSERT_NE(list, nullptr);
  std::vector<std::string> heard;
  ItemFactory::Instance()->AddCollected(new DragListener(&heard));
  HWND window = list->GetControlHandle();
  // No current row: the drag tells every element it starts and ends, and drags nothing.
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 15));
  EXPECT_TRUE(heard.empty());
  SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(16, 10));
  EXPECT_EQ(heard, (std::vector<std::string>{"start", "end"}));
  // The press is used up: further moves start nothing until the next press.
  SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
  EXPECT_EQ(heard.size(), 2u);
  ItemFactory::DestroyAll();
  // A variant the selector does not have is never dragged.
  BrushDragRecord record;
  EXPECT_FALSE(record.LoadVariant(7));
  EXPECT_EQ(record.variantName[0], 0);
}

// A row shows its variant's icon at (15, 3) and the name after it, where the layout's text
// offsets put it, never over the icon.
TEST_F(DrawerBrushList, ARowShowsTheIconAndTheNameAfterIt) {
  constexpr uint32_t kRed = 0x00FF0000u;  // raw words: blue, green, red, unused
  const std::vector<uint32_t> solid(30 * 30, kRed);
  CVariantSelector* variants = variant_selector_slot();
  variants->cells[0]->native_picture =
      NativePicture::CreateFromBytes(solid.data(), static_cast<uint32_t>(solid.size() * 4), 30, 30);
  Win::BrushList* list = MakeShown();
  ASSERT_NE(list, nullptr);
  HWND window = list->GetControlHandle();
  auto pixel = [&](int px, int py) { return desktop.window_pixel(window, {px, py}) & 0xFFFFFF; };
  EXPECT_EQ(pixel(20, 10), 0xFF0000u);
  EXPECT_EQ(pixel(10, 10), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
  // The name's ink in each row: only right of the offset, also in the row without an icon.
  auto inked = [&](int row, int from, int to) {
    for (int py = row * 30 + 5; py < row * 30 + 25; ++py)
      for (int px = from; px < to; ++px)
        if ((pixel(px, py) & 0xFF) < 0xC0) return true;
    return false;
  };
  for (int row = 0; row < 3; ++row) {
    EXPECT_TRUE(inked(row, 44, 150)) << row;
    EXPECT_FALSE(inked(row, 0, 15)) << row;
  }
  EXPECT_FALSE(inked(1, 15, 43));
}

// The first row drawn may be what makes the brush categories, which choose the remembered
// category and so refill the variants: the row reads the cells only after that.
TEST_F(DrawerBrushList, ARowDrawnBeforeTheCategoriesExistReadsOnlyTheCellsLeftAfterTheirRefill) {
  const std::vector<uint32_t> solid(30 * 30, 0x00FF0000u);
  variant_selector_slot()->cells[0]->native_picture =
      NativePicture::CreateFromBytes(solid.data(), static_cast<uint32_t>(solid.size() * 4), 30, 30);
  CBrushCategorySelector* categories = brush_category_selector_slot();
  brush_category_selector_slot() = nullptr;
  Win::BrushList* list = MakeShown();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(brush_category_selector_slot(), nullptr);
  EXPECT_EQ(SendMessageA(list->GetControlHandle(), LB_GETCOUNT, 0, 0), 3);
  delete brush_category_selector_slot();
  brush_category_selector_slot() = categories;
}

}  // namespace
}  // namespace fwtest
