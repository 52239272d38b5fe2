// Classes, creation and destruction, window slots, the tree and properties.
#include <cstring>

#include "user_fixture.h"
#include "win32_error.h"

using namespace user_test;
using ::testing::ElementsAre;

namespace {

class WindowTest : public UserTest {};

// For tests that register classes of their own and do not need the recorder.
LRESULT plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

TEST_F(WindowTest, ClassNamesCompareWithoutCaseAndRegisterOnce) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = plain_proc;
  wc.lpszClassName = "Brisal_TestClass";
  ATOM a = RegisterClassA(&wc);
  ASSERT_NE(a, 0);
  wc.lpszClassName = "BRISAL_TESTCLASS";
  // The upper-case spelling names the same class, so the second registration yields no atom.
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  HWND h = CreateWindowExA(0, "brisal_testclass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  char name[64];
  GetClassNameA(h, name, sizeof(name));
  // The window was created with a lower-case name, but the class reports the spelling it was
  // registered with.
  EXPECT_STREQ(name, "Brisal_TestClass");
  EXPECT_EQ(GetClassWord(h, GCW_ATOM), a);
  // Unregistering fails while a window of the class exists, and works after it is gone.
  EXPECT_FALSE(UnregisterClassA("Brisal_TestClass", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassA("Brisal_TestClass", nullptr));
  EXPECT_FALSE(UnregisterClassA("Brisal_TestClass", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(WindowTest, SystemClassesArePreRegistered) {
  WNDCLASSA wc{};
  EXPECT_TRUE(GetClassInfoA(nullptr, "MDICLIENT", &wc));
  EXPECT_NE(wc.lpfnWndProc, nullptr);
}

TEST_F(WindowTest, CreationAndDestructionMessagesComeInOrder) {
  HWND parent = top(0, 0, 200, 200, WS_OVERLAPPEDWINDOW);
  // Drops the parent's own creation messages, so that what follows stems from the child.
  recorder().calls.clear();
  HWND c = child(parent, 10, 10, 50, 50);
  // only() filters the log to these three messages; others may come in between without breaking
  // the check.
  EXPECT_THAT(recorder().only({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}, c), ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE));
  const Call* notify = recorder().last(WM_PARENTNOTIFY, parent);
  ASSERT_NE(notify, nullptr);
  EXPECT_EQ(LOWORD(notify->wparam), WM_CREATE);
  HWND grandchild = child(c, 0, 0, 5, 5);
  // For a pop-up the parent argument names the owner. The window is therefore no child of parent,
  // yet it must be destroyed with it.
  HWND owned = CreateWindowExA(0, recording_class(), "", WS_POPUP, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
  ASSERT_EQ(GetWindow(owned, GW_OWNER), parent);
  recorder().calls.clear();
  DestroyWindow(parent);
  // Owned pop-ups go first; WM_DESTROY goes down the tree, WM_NCDESTROY comes back up.
  std::vector<std::pair<HWND, UINT>> seq;
  for (auto& call : recorder().calls)
    if (call.msg == WM_DESTROY || call.msg == WM_NCDESTROY) seq.push_back({call.hwnd, call.msg});
  // The owned window is finished completely before the parent gets WM_DESTROY. The nesting parent,
  // c, grandchild then unwinds in reverse, so a parent's WM_NCDESTROY comes after those of its
  // children.
  std::vector<std::pair<HWND, UINT>> expected = {
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {parent, WM_DESTROY}, {c, WM_DESTROY},
      {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY}, {c, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
  EXPECT_EQ(seq, expected) << "parent " << parent << " child " << c << " grandchild " << grandchild << " owned " << owned;
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(c));
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowTest, HandlesOfDestroyedWindowsStayInvalidWhenSlotsAreReused) {
  HWND a = top(0, 0, 10, 10);
  DestroyWindow(a);
  HWND b = top(0, 0, 10, 10);
  // The new window may take over the slot of the old one, but its handle must differ; otherwise a
  // stale handle would address a stranger's window.
  EXPECT_NE(a, b);
  EXPECT_FALSE(IsWindow(a));
  EXPECT_TRUE(IsWindow(b));
  EXPECT_GT(reinterpret_cast<uintptr_t>(b), 31u);
}

TEST_F(WindowTest, CreateFailsWhenCreateAnswersMinusOne) {
  // An answer of -1 to WM_CREATE makes the creation fail. TearDown clears the handler, so it does
  // not reach into the next test.
  recorder().handlers[WM_CREATE] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return -1; };
  EXPECT_EQ(top(0, 0, 10, 10), nullptr);
}

// A type of its own, so that EXPECT_THROW accepts this exception and no other.
struct CreateAborted {};

TEST_F(WindowTest, AnExceptionDuringCreationTakesTheWindowWithIt) {
  WNDCLASSA wc{};
  // A lambda without captures converts to a plain function pointer, as WNDPROC requires.
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CREATE) throw CreateAborted{};
    return DefWindowProcA(h, m, w, l);
  };
  wc.lpszClassName = "Brisal_Throwing";
  RegisterClassA(&wc);
  EXPECT_THROW(CreateWindowExA(0, "Brisal_Throwing", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
               CreateAborted);
  EXPECT_EQ(FindWindowA("Brisal_Throwing", nullptr), nullptr);
  // Succeeds only if no window of the class is left, which confirms the cleanup independently of
  // the search by name.
  EXPECT_TRUE(UnregisterClassA("Brisal_Throwing", nullptr));
}

TEST_F(WindowTest, ExtraBytesHoldFullPointersAtEveryOffset) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = plain_proc;
  wc.cbWndExtra = 40;
  wc.lpszClassName = "Brisal_Extra";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "Brisal_Extra", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // Values above 4 GiB at 4, 32 and 36 do not overlap or truncate each other.
  const LONG_PTR values[] = {0x123456789ABCLL, 0x7FFF00001111LL, 0x5555AAAA0000LL};
  // Offsets 32 and 36 lie 4 bytes apart, as in a layout of 32-bit longs, yet each has to keep 64
  // bits. In flat storage the write at 36 would destroy the upper half of the value at 32.
  const int offsets[] = {4, 32, 36};
  // All values are written before the first is read, so a write that spills into a neighbour shows
  // up.
  for (int i = 0; i < 3; ++i) SetWindowLongPtrA(h, offsets[i], values[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetWindowLongPtrA(h, offsets[i]), values[i]);
  int object = 0;
  // The calls without "Ptr" in their name must carry full pointers too, here the address of a
  // local.
  SetWindowLongA(h, 36, &object);
  EXPECT_EQ(reinterpret_cast<int*>(GetWindowLongA(h, 36)), &object);
  // With 40 extra bytes, 40 is the first offset outside. The returned 0 could also be a stored
  // value, so the error code has to tell the difference.
  EXPECT_EQ(GetWindowLongPtrA(h, 40), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  SetWindowLongA(h, GWL_USERDATA, values[0]);
  EXPECT_EQ(GetWindowLongA(h, -21), values[0]);
  DestroyWindow(h);
  UnregisterClassA("Brisal_Extra", nullptr);
}

// A window procedure has no context argument, so the procedure to chain to and the counter are
// globals.
WNDPROC g_previous = nullptr;
int g_subclass_calls = 0;
LRESULT subclass_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 7) {
    ++g_subclass_calls;
    // The added 100 shows in the result that both procedures ran: 5 from the recorder's handler
    // becomes 105.
    return CallWindowProcA(g_previous, h, m, w, l) + 100;
  }
  return CallWindowProcA(g_previous, h, m, w, l);
}

TEST_F(WindowTest, SubclassingReturnsThePreviousProcedureAndChains) {
  g_subclass_calls = 0;  // counted from this run, when the test is repeated
  HWND h = top(0, 0, 10, 10);
  recorder().handlers[WM_USER + 7] = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 5; };
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc)));
  EXPECT_EQ(g_previous, recording_proc);
  EXPECT_EQ(SendMessageA(h, WM_USER + 7, 0, 0), 105);
  EXPECT_EQ(g_subclass_calls, 1);
  // The message reached the original procedure exactly once, through the chain.
  EXPECT_EQ(recorder().count(WM_USER + 7, h), 1);
  EXPECT_FALSE(IsWindowUnicode(h));
  // Installing a procedure through the W call marks the window as Unicode, even though it is the
  // same procedure as before.
  SetWindowLongPtrW(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
  EXPECT_TRUE(IsWindowUnicode(h));
  // With the subclass gone, the handler's 5 comes back without the extra 100.
  EXPECT_EQ(SendMessageA(h, WM_USER + 7, 0, 0), 5);
}

TEST_F(WindowTest, TreeNavigationFollowsZOrder) {
  HWND p = top(0, 0, 100, 100);
  // Children stack in creation order, the first on top (the order dialogs tab through).
  HWND b = child(p, 0, 0, 10, 10);
  HWND a = child(p, 0, 0, 10, 10);
  EXPECT_EQ(GetWindow(p, GW_CHILD), b);
  EXPECT_EQ(GetTopWindow(p), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);
  EXPECT_EQ(GetParent(a), p);
  EXPECT_TRUE(IsChild(p, a));
  EXPECT_EQ(GetAncestor(a, GA_ROOT), p);
  // With moving and sizing switched off, the zeros are ignored and only the stacking order
  // changes.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(p, GW_CHILD), a);
  // Turning a child into a pop-up and back.
  EXPECT_EQ(SetParent(a, nullptr), p);
  // Without a parent the window is top-level, and GA_PARENT answers with the desktop window rather
  // than null.
  EXPECT_EQ(GetAncestor(a, GA_PARENT), GetDesktopWindow());
  EXPECT_FALSE(IsChild(p, a));
  SetParent(a, p);
  EXPECT_TRUE(IsChild(p, a));
}

TEST_F(WindowTest, TextGoesThroughBothCharacterSets) {
  HWND h = top(0, 0, 10, 10);
  SetWindowTextW(h, L"Caf\u00e9");
  char a[16];
  // The returned length leaves out the terminating null: four characters in a buffer of 16.
  EXPECT_EQ(GetWindowTextA(h, a, sizeof(a)), 4);
  EXPECT_EQ(static_cast<unsigned char>(a[3]), 0xE9);  // the system code page
  EXPECT_EQ(GetWindowTextLengthW(h), 4);
  char small[3];
  // A buffer of 3 holds two characters and the null; the text is cut, not overrun.
  EXPECT_EQ(GetWindowTextA(h, small, sizeof(small)), 2);
  EXPECT_STREQ(small, "Ca");
}

TEST_F(WindowTest, PropertiesByNameAndByAtomAreOne) {
  HWND h = top(0, 0, 10, 10);
  ATOM atom = GlobalAddAtomA("MicrosoftTabletPenServiceProperty");
  ASSERT_NE(atom, 0);
  // Atom names compare without case, so the lower-case spelling finds the same atom.
  EXPECT_EQ(GlobalFindAtomA("microsofttabletpenserviceproperty"), atom);
  SetPropA(h, "MicrosoftTabletPenServiceProperty", reinterpret_cast<HANDLE>(1));
  // MAKEINTATOM passes the atom in place of the name pointer; both keys must lead to the same
  // property.
  EXPECT_EQ(GetPropA(h, MAKEINTATOM(atom)), reinterpret_cast<HANDLE>(1));
  EXPECT_EQ(RemovePropA(h, "MicrosoftTabletPenServiceProperty"), reinterpret_cast<HANDLE>(1));
  EXPECT_EQ(GetPropA(h, "MicrosoftTabletPenServiceProperty"), nullptr);
  GlobalDeleteAtom(atom);
}

TEST_F(WindowTest, FindWindowExWalksMatchingTopLevels) {
  HWND a = CreateWindowExA(0, recording_class(), "Brisal - one.rif", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, recording_class(), "Other", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  std::vector<HWND> found;
  // Each match is passed back as the window to continue after, until null ends the walk.
  // recording_class() returns the same cached name each time, and the private session of SetUp
  // keeps windows of other test processes out of the count.
  for (HWND h = nullptr; (h = FindWindowExA(nullptr, h, recording_class(), nullptr));) found.push_back(h);
  EXPECT_EQ(found.size(), 2u);
  EXPECT_EQ(FindWindowA(recording_class(), "Other"), b);
  EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
  (void)a;
}

}  // namespace
