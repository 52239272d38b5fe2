// The clipboard, its viewer chain, the drop list layout and file drops.
#include <cstring>

#include "user_fixture.h"
#include "win32_kernel.h"

using namespace user_test;
using ::testing::ElementsAre;

namespace {

// These tests drive the clipboard and drop calls against the headless desktop and read the results
// back through the same calls, through the recorder of window messages and through what the
// desktop saw published. Data goes in as global memory blocks between an open and a close, so the
// order open, empty, set, close matters in each test. Changes and drops from outside are scheduled
// on the desktop's clock and reach the windows when the queue is pumped. The recorder is cleared
// before a step whose messages are counted.
class ClipboardTest : public UserTest {
 protected:
  // The block counts the terminating zero, since CF_TEXT is read up to it. It is not freed here: a
  // successful SetClipboardData passes it to the system.
  static HGLOBAL text_block(const char* s) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
    std::memcpy(GlobalLock(h), s, std::strlen(s) + 1);
    GlobalUnlock(h);
    return h;
  }
};

TEST_F(ClipboardTest, DataBelongsToTheClipboardAndTextIsOfferedInBothForms) {
  HWND h = top(0, 0, 10, 10);
  ASSERT_TRUE(OpenClipboard(h));
  EXPECT_TRUE(EmptyClipboard());
  HGLOBAL block = text_block("Caf\xE9");
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), h);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // only while open
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE wide = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(wide, nullptr);
  auto* units = static_cast<const uint8_t*>(GlobalLock(wide));
  // The fourth character starts at byte 6, after three two-byte units for "Caf"; its low byte
  // comes first.
  EXPECT_EQ(units[6] | (units[7] << 8), 0xE9);  // UTF-16 little-endian
  GlobalUnlock(wide);
  EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), CF_UNICODETEXT);
  EXPECT_EQ(CountClipboardFormats(), 2);
  CloseClipboard();
  // What was put is published to the desktop.
  auto published = hb->clipboard();
  ASSERT_TRUE(published.count(CF_TEXT));
  // Four characters and the terminating zero make five bytes.
  EXPECT_EQ(published[CF_TEXT].size(), 5u);
  EXPECT_EQ(RegisterClipboardFormatA("Brisal Private"), RegisterClipboardFormatA("brisal private"));
  EXPECT_GE(RegisterClipboardFormatA("Brisal Private"), 0xC000u);
}

TEST_F(ClipboardTest, ViewerChainHearsChangesAndRemovals) {
  HWND first = top(0, 0, 10, 10);
  HWND second = top(0, 0, 10, 10);
  EXPECT_EQ(SetClipboardViewer(first), nullptr);
  HWND next_of_second = SetClipboardViewer(second);
  EXPECT_EQ(next_of_second, first);
  // Joining the chain may itself send messages, so the counts below start from here.
  recorder().calls.clear();
  OpenClipboard(second);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, text_block("x"));
  CloseClipboard();
  // The head of the chain hears it; passing it on is the viewer's own work.
  EXPECT_EQ(recorder().count(WM_DRAWCLIPBOARD, second), 1);
  EXPECT_EQ(recorder().count(WM_DRAWCLIPBOARD, first), 0);
  // Since first is not the head, the head is sent the change with the leaving window in wparam.
  ChangeClipboardChain(first, nullptr);
  const Call* change = recorder().last(WM_CHANGECBCHAIN, second);
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->wparam, reinterpret_cast<WPARAM>(first));
  // When the head leaves, the window named as next takes its place, so first hears the copy
  // scheduled below.
  ChangeClipboardChain(second, next_of_second);
  // Another program's copy reaches the viewer too.
  recorder().calls.clear();
  hb->schedule(plat::Clock::instance().now_ms(), plat::headless::ClipboardChange{{{CF_TEXT, {'h', 'i', 0}}}});
  pump();
  EXPECT_EQ(recorder().count(WM_DRAWCLIPBOARD, first), 1);
  OpenClipboard(nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "hi");
  CloseClipboard();
}

// The drop list exactly as the program builds it by hand.
HGLOBAL hand_built_drop(const char* names, size_t names_size, POINT pt) {
  // Zeroed memory matters: the fields left unwritten read as zero, which marks the names as ANSI,
  // and the list ends in the extra zero it needs.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 280);
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  // The names start right after the 20-byte header, which holds this offset, the point and two
  // flags.
  DWORD offset = 20;
  std::memcpy(p, &offset, 4);
  std::memcpy(p + 4, &pt.x, 4);
  std::memcpy(p + 8, &pt.y, 4);
  std::memcpy(p + 20, names, names_size);
  GlobalUnlock(h);
  return h;
}

TEST_F(ClipboardTest, DropListsReadAsThePublishedLayout) {
  const char names[] = "\"C:\\pics\\one.rif\"\0two.tif\0";
  HGLOBAL drop = hand_built_drop(names, sizeof(names), {1, 1});
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  // The 15 characters of the path and its two quotes make 17; the terminating zero is not counted.
  EXPECT_EQ(DragQueryFileA(drop, 0, nullptr, 0), 17u);
  char buf[256];
  EXPECT_EQ(DragQueryFileA(drop, 1, buf, sizeof(buf)), 7u);
  EXPECT_STREQ(buf, "two.tif");
  char small[4];
  // Four characters of room hold three and the terminating zero.
  EXPECT_EQ(DragQueryFileA(drop, 1, small, sizeof(small)), 3u);
  EXPECT_STREQ(small, "two");
  POINT pt{};
  EXPECT_TRUE(DragQueryPoint(drop, &pt));
  EXPECT_EQ(pt.x, 1);
  DragFinish(drop);
}

TEST_F(ClipboardTest, ExternalDropsBecomeDropFilesForWindowsThatAcceptThem) {
  HWND h = top(0, 0, 100, 100);
  HWND c = child(h, 10, 10, 20, 20);
  DragAcceptFiles(h, TRUE);
  EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  pump();
  std::vector<std::wstring> dropped;
  recorder().handlers[WM_DROPFILES] = [&dropped](HWND, UINT, WPARAM w, LPARAM) -> LRESULT {
    HDROP d = reinterpret_cast<HDROP>(w);
    UINT n = DragQueryFileW(d, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      wchar_t name[260];
      DragQueryFileW(d, i, name, 260);
      dropped.push_back(name);
    }
    DragFinish(d);
    return 0;
  };
  // The point (15, 15) lies inside the child, which spans 10 to 30 both ways, so the search for an
  // accepting window has to climb from child to parent.
  hb->schedule(plat::Clock::instance().now_ms(),
               plat::headless::FileDrop{plat::surface_of_window(h), {15, 15}, {L"/tmp/a.rif", L"/tmp/b.png"}});
  pump();
  EXPECT_EQ(recorder().count(WM_DROPFILES, h), 1);  // the child does not accept; its parent does
  EXPECT_EQ(recorder().count(WM_DROPFILES, c), 0);
  EXPECT_THAT(dropped, ElementsAre(L"/tmp/a.rif", L"/tmp/b.png"));
}

TEST_F(ClipboardTest, BitmapsAndDibsStandForEachOther) {
  // A 2x1 bottom-up 24-bit DIB: blue, then red.
  std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + 8, 0);
  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof(bih);
  bih.biWidth = 2;
  bih.biHeight = 1;
  bih.biPlanes = 1;
  bih.biBitCount = 24;
  std::memcpy(dib.data(), &bih, sizeof(bih));
  uint8_t px[6] = {255, 0, 0, 0, 0, 255};
  std::memcpy(dib.data() + sizeof(bih), px, 6);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib.size());
  std::memcpy(GlobalLock(block), dib.data(), dib.size());
  GlobalUnlock(block);
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardData(CF_DIB, block);
  HBITMAP bmp = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(bmp, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 0, 0));
  SelectObject(mem, old);
  DeleteDC(mem);
  CloseClipboard();
  // A damaged block is refused, not read past its end.
  bih.biHeight = 1000;
  std::memcpy(GlobalLock(block = GlobalAlloc(GMEM_MOVEABLE, dib.size())), &bih, sizeof(bih));
  GlobalUnlock(block);
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardData(CF_DIB, block);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  CloseClipboard();
}

}  // namespace
