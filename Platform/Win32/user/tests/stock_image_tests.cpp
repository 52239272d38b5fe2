// The system's shared cursors and icons are icons of the icon table like any other.
#include <set>

#include "gdi.h"
#include "user_fixture.h"

using namespace user_test;

namespace {

// A 40 x 40 grey DIB section to draw into.
class Target {
 public:
  Target() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kSide;
    // The negative height makes the DIB top-down: row 0 is the top row, so at(x, y) can index
    // bits_[y * 40 + x] without flipping y.
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    // 32 bits give one uint32_t per pixel and rows without padding (40 * 4 = 160 bytes), which the
    // plain indexing in at() and changed() relies on.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    for (int i = 0; i < kSide * kSide; ++i) bits_[i] = kGrey;
  }
  ~Target() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // The mask drops the top byte, which carries no colour and may be altered by drawing. There is
  // no bounds check: x and y must lie in 0 to 39.
  uint32_t at(int x, int y) const { return bits_[y * kSide + x] & 0xFFFFFF; }
  // Compares colour alone, so a pixel drawn in exactly 0x808080 is not counted; the result is a
  // lower bound for the pixels touched.
  int changed() const {
    int n = 0;
    for (int i = 0; i < kSide * kSide; ++i) n += (bits_[i] & 0xFFFFFF) != (kGrey & 0xFFFFFF);
    return n;
  }
  static constexpr int kSide = 40;
  // Mid grey differs from both black and white, so drawing in either colour shows as a change.
  static constexpr uint32_t kGrey = 0xFF808080;

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

struct StockCase {
  const char* name;
  LPCSTR id;
  bool cursor;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const StockCase& c, std::ostream* os) { *os << c.name; }

class StockImageTest : public UserTest, public ::testing::WithParamInterface<StockCase> {
 protected:
  HICON load() const { return GetParam().cursor ? LoadCursorA(nullptr, GetParam().id) : LoadIconA(nullptr, GetParam().id); }
};

TEST_P(StockImageTest, DrawsAndDescribesItselfLikeAnyIcon) {
  HICON image = load();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(load(), image);  // shared: one handle for every caller
  Target t;
  ASSERT_TRUE(DrawIcon(t.dc(), 4, 4, image));
  // A low bar, 20 of 1600 pixels, so that pictures of very different shapes pass while an empty
  // one fails.
  EXPECT_GT(t.changed(), 20);
  EXPECT_EQ(t.at(0, 0), Target::kGrey & 0xFFFFFF);  // outside the image
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(image, &info));
  EXPECT_EQ(info.fIcon != 0, !GetParam().cursor);
  BITMAP mask{};
  ASSERT_NE(info.hbmMask, nullptr);
  GetObjectA(info.hbmMask, sizeof mask, &mask);
  // The width alone is checked, because the height depends on the kind of image: without a colour
  // bitmap, the mask holds two halves and is twice as tall.
  EXPECT_EQ(mask.bmWidth, 32);
  // GetIconInfo creates both bitmaps for its caller, who has to delete them.
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  // Whoever destroys a shared image does not take it from the others.
  EXPECT_TRUE(DestroyIcon(image));
  // The handle must still draw after a destroy call that reported success.
  EXPECT_TRUE(DrawIcon(t.dc(), 0, 0, image));
}

// The lambda's result becomes the last part of the test name, as in ".../arrow", so the names must
// be unique and limited to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Stock, StockImageTest,
    ::testing::Values(StockCase{"arrow", IDC_ARROW, true}, StockCase{"ibeam", IDC_IBEAM, true},
                      StockCase{"wait", IDC_WAIT, true}, StockCase{"sizeall", IDC_SIZEALL, true},
                      StockCase{"no", IDC_NO, true}, StockCase{"hand", IDC_HAND, true},
                      StockCase{"application", IDI_APPLICATION, false}, StockCase{"error", IDI_ERROR, false},
                      StockCase{"warning", IDI_WARNING, false}, StockCase{"information", IDI_INFORMATION, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserTest, ArrowCursorPointsWithItsTipAtTheHotspot) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(arrow, &info));
  EXPECT_EQ(info.xHotspot, 1u);
  EXPECT_EQ(info.yHotspot, 1u);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  Target t;
  ASSERT_TRUE(DrawIcon(t.dc(), 0, 0, arrow));
  // The picture is drawn at the origin, so image coordinates and target coordinates are the same
  // here.
  EXPECT_EQ(t.at(3, 8), 0x000000u);   // inside the arrow
  EXPECT_EQ(t.at(20, 4), Target::kGrey & 0xFFFFFF);  // beside it, untouched
}

TEST_F(UserTest, CreatedIconsNeverTakeAStockHandle) {
  // A set folds equal handles together, so its size reveals two identifiers that share one handle.
  std::set<HICON> stock;
  for (LPCSTR id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,
                    IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND, IDC_APPSTARTING})
    stock.insert(LoadCursorA(nullptr, id));
  for (LPCSTR id : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION})
    stock.insert(LoadIconA(nullptr, id));
  // 13 cursors and 5 icons, all distinct.
  EXPECT_EQ(stock.size(), 18u);
  // A single failed load would still count as one distinct entry, hence the separate test for
  // null.
  EXPECT_EQ(stock.count(nullptr), 0u);
  uint8_t mask_rows[2 * 2 * 4] = {};
  BITMAP bm{0, 4, 4, 2, 1, 1, mask_rows};
  HBITMAP mask = CreateBitmapIndirect(&bm);
  std::vector<HICON> made;
  for (int i = 0; i < 150; ++i) {
    // CreateIconIndirect copies the bitmap, so one mask serves all 150 icons and is deleted once
    // after the loop.
    ICONINFO ii{TRUE, 0, 0, mask, nullptr};
    HICON icon = CreateIconIndirect(&ii);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(stock.count(icon), 0u) << "icon " << i;
    made.push_back(icon);
    // Freed slots come back with a new generation, never as a stock value either.
    if (i % 3 == 0) {
      // Destroys 50 of the 150 icons (0, 3, ... 147) along the way, so later creations can land in
      // freed slots.
      EXPECT_TRUE(DestroyIcon(icon));
    }
  }
  DeleteObject(mask);
  for (size_t i = 0; i < made.size(); ++i)
    if (i % 3 != 0) DestroyIcon(made[i]);
}

TEST_F(UserTest, StockCursorsKeepTheirDesktopShape) {
  HWND h = top(0, 0, 50, 50);
  pump();
  SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
  EXPECT_EQ(hb->cursor(), plat::CursorShape::IBeam);
  SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
  EXPECT_EQ(hb->cursor(), plat::CursorShape::SizeWE);
  // A stock cursor reaches the backend as a named shape, so no picture may accompany it.
  EXPECT_FALSE(hb->cursor_image());
  DestroyWindow(h);
}

TEST_F(UserTest, CursorsOfTheProgramsOwnShowTheirPicture) {
  HWND h = top(0, 0, 50, 50);
  pump();
  // Monochrome: the mask's upper half (AND) over its lower half (XOR); all clear is black.
  uint8_t mask_rows[2 * 4 * 2] = {};
  mask_rows[0] = 0x80;  // AND set, XOR clear at (0, 0): transparent
  // At 2 bytes a row, byte 4 starts row 2, the first row of the lower half; 0x40 is the second bit
  // from the left, so x = 1.
  mask_rows[2 * 2] = 0x40;  // XOR set at (1, 0) of the lower half: white
  BITMAP bm{0, 4, 4, 2, 1, 1, mask_rows};
  HBITMAP mask = CreateBitmapIndirect(&bm);
  // FALSE makes this a cursor, for which the hotspot (1, 0) counts.
  ICONINFO ii{FALSE, 1, 0, mask, nullptr};
  HCURSOR own = CreateIconIndirect(&ii);
  SetCursor(own);
  ASSERT_TRUE(hb->cursor_image());
  const plat::CursorImage& img = *hb->cursor_image();
  EXPECT_EQ(img.width, 4);
  // The mask is 4 rows tall, but its two stacked halves describe an image of 2 rows.
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.hotspot.x, 1);
  // The three pixels cover three mask pairs: AND 1 with XOR 0 gives alpha 0, AND 0 with XOR 1
  // opaque white, and both 0 opaque black.
  EXPECT_EQ(img.pixels[0], 0u);
  EXPECT_EQ(img.pixels[1], 0xFFFFFFFFu);
  EXPECT_EQ(img.pixels[2], 0xFF000000u);
  EXPECT_EQ(hb->recorded().cursor_images.size(), 1u);
  // A shared cursor again: the desktop's shape, no picture.
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_FALSE(hb->cursor_image());
  EXPECT_EQ(hb->cursor(), plat::CursorShape::Arrow);
  DestroyIcon(own);
  DeleteObject(mask);
  DestroyWindow(h);
}

}  // namespace
