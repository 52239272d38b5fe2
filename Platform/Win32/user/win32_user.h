// The window layer: classes, the window tree, messages and queues, timers, painting, geometry,
// input, focus, MDI, native menus and accelerators, message boxes, the clipboard and file drops,
// system metrics. Declared in the shapes the program calls them; values in user_constants.h.
#pragma once

#include "clipboard_formats.h"
#include "control_constants.h"
#include "dialog_template.h"
#include "gdi.h"
#include "user_constants.h"
#include "win32_types.h"

#include <type_traits>

using PBYTE = BYTE*;
using PDWORD_PTR = DWORD_PTR*;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using HOOKPROC = LRESULT (*)(int, WPARAM, LPARAM);
using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, LPRECT, LPARAM);
using SENDASYNCPROC = void (*)(HWND, UINT, ULONG_PTR, LRESULT);
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The A and W records differ only in the character type of the two name pointers. Either pointer
// may carry a small integer (a resource id or a class atom) in place of an address, so test for
// that before reading it as text.
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // May hold a system colour index plus one instead of a real brush: COLOR_WINDOW is 5 and arrives
  // as 6. The added one keeps colour index 0 apart from a null brush, which means no background is
  // painted.
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};
// cbSize is accepted as given and never checked (callers fill in the 32-bit size).
struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};
struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};

// What lParam points to in WM_NCCREATE and WM_CREATE. Size and position run cy, cx, y, x, the
// reverse of the CreateWindowEx arguments, so a positional initializer in argument order would
// swap them.
struct CREATESTRUCTA {
  // The last argument of CreateWindowEx, untouched. For an MDI child it points to an
  // MDICREATESTRUCT instead, and the program's own value is one step further, in that record's
  // lParam.
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

// A null hwnd marks a message posted to the thread itself. Dispatching finds no window procedure
// for it, so a message loop has to handle it before DispatchMessage.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Milliseconds in 32 bits, wrapping after about 49.7 days. Compare two times by their unsigned
  // difference, not by which is larger.
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

// Filled by BeginPaint and handed back unchanged to EndPaint. A nonzero fErase means the
// background was not erased and the painter still has to do it; rcPaint is in client coordinates.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// WM_WINDOWPOSCHANGING hands this over before the change, and the receiver may edit it to alter
// the outcome. The position and size fields count only when flags does not carry SWP_NOMOVE or
// SWP_NOSIZE.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

// In WM_STYLECHANGING the receiver may rewrite styleNew before it takes effect; in WM_STYLECHANGED
// it only reports.
struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};

struct NCCALCSIZE_PARAMS {
  // On entry: the proposed window rectangle, the old window rectangle and the old client
  // rectangle. On return the first entry must hold the new client rectangle, so the same slot
  // changes its meaning during the call.
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

struct MINMAXINFO {
  POINT ptReserved;
  // A width and height carried in a POINT, as are the two track sizes; only ptMaxPosition is a
  // place.
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// length is accepted as given (44 from callers) and never checked.
struct WINDOWPLACEMENT {
  // The 44 that callers give is this record's own size: three 4-byte fields, two 8-byte points and
  // a 16-byte rectangle.
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

// A request is used up once its leave or hover message has been delivered, so a window that wants
// the next one has to ask again, usually at the next mouse move.
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};

// One entry of the pointer's path (GetMouseMovePoints): screen coordinates and the time of the
// input event that brought it.
struct MOUSEMOVEPOINT {
  int x;
  int y;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};
constexpr DWORD GMMP_USE_DISPLAY_POINTS = 1;

struct MOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd;
  UINT wHitTestCode;
  ULONG_PTR dwExtraInfo;
};

// The MDI client numbers its children upward from idFirstChild: 5000 gives 5000, 5001, 5002. These
// arrive at the frame as command ids, so the range must stay clear of the program's own commands.
struct CLIENTCREATESTRUCT {
  HANDLE hWindowMenu;
  UINT idFirstChild;
};
// WM_MDICREATE carries a pointer to this in its lParam. The lParam field here is the program's own
// value, which the child finds through lpCreateParams of its CREATESTRUCT.
struct MDICREATESTRUCTA {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
};
struct MDICREATESTRUCTW {
  LPCWSTR szClass;
  LPCWSTR szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
};

// With FVIRTKEY in fVirt, key is a virtual key code and the shift, control and alt flags apply;
// without it, key is a character code. Ctrl+S is FVIRTKEY | FCONTROL with key 'S'.
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

// The receiver of WM_MEASUREITEM fills in itemWidth and itemHeight; the other fields tell it which
// item is meant.
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  // For an owner-drawn menu item this holds the menu handle rather than a window, so look at
  // CtlType before using it in a window call.
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};

// cbSize is accepted as given (40 from callers) and never checked.
struct MONITORINFO {
  // The 40 that callers give is 4 + 16 + 16 + 4, the size of this record.
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};

// The published drop-list header: the file list starts pFiles bytes into the block, names
// NUL-separated, the list closed by a second NUL; ANSI unless fWide (then UTF-16LE).
struct DROPFILES {
  // Counted from the start of the block, so 20 puts the list right behind the header. The ANSI
  // names "a" and "b" are then the five bytes a, NUL, b, NUL, NUL.
  DWORD pFiles;
  POINT pt;
  // Nonzero when the drop fell outside the client area; pt is then in screen coordinates instead
  // of client ones.
  BOOL fNC;
  BOOL fWide;
};
// 4 + 8 + 4 + 4 bytes. The block is exchanged as raw memory, so a widened or padded field would
// shift fWide and every offset computed from the header size.
static_assert(sizeof(DROPFILES) == 20, "DROPFILES keeps its published layout");

// --- Classes ---
ATOM RegisterClassA(const WNDCLASSA* wc);
// Registering through the W call makes the class's windows Unicode ones: their procedure receives
// text messages in UTF-16, and IsWindowUnicode reports it.
ATOM RegisterClassW(const WNDCLASSW* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
ATOM RegisterClassExW(const WNDCLASSEXW* wc);
BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance);
BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, WNDCLASSA* out);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR name, WNDCLASSW* out);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR name, WNDCLASSEXA* out);
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR name, WNDCLASSEXW* out);
// size counts the terminating NUL, while the returned length does not.
int GetClassNameA(HWND hwnd, LPSTR buffer, int size);
int GetClassNameW(HWND hwnd, LPWSTR buffer, int size);
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index);
ULONG_PTR GetClassLongPtrW(HWND hwnd, int index);
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value);
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value);
// The result is 32 bits wide, so on a 64-bit build a procedure or handle does not fit; read those
// with GetClassLongPtr. The window calls below differ, as they return the whole slot under the
// LONG name.
DWORD GetClassLongA(HWND hwnd, int index);
WORD GetClassWord(HWND hwnd, int index);

// --- Windows ---
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
// For a WS_CHILD window the menu argument is the child's control id, not a menu. The window
// procedure already runs during this call, so it can receive messages before the caller has the
// returned handle.
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
inline HWND CreateWindowA(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(0, class_name, title, style, x, y, width, height, parent, menu,
                         instance, param);
}
inline HWND CreateWindowW(LPCWSTR class_name, LPCWSTR title, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                          LPVOID param) {
  return CreateWindowExW(0, class_name, title, style, x, y, width, height, parent, menu,
                         instance, param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowUnicode(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// True for a descendant at any depth, false for the window itself.
BOOL IsChild(HWND parent, HWND hwnd);
// 64-bit: window slots are pointer-sized, so the LONG-named calls take and give the whole slot
// and procedures and object pointers stored through them survive.
LONG_PTR GetWindowLongA(HWND hwnd, int index);
LONG_PTR GetWindowLongW(HWND hwnd, int index);
// Returns the previous value, and 0 may be a real one; a caller that must tell it from a failure
// clears the last error first.
LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value);
LONG_PTR SetWindowLongW(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
// Procedures and object pointers stored as they stand.
template <typename T>
  requires std::is_pointer_v<T>
LONG_PTR SetWindowLongA(HWND hwnd, int index, T pointer) {
  // Chosen only when the argument is a pointer, a function pointer included. A plain 0 deduces
  // int, fails the constraint and goes to the LONG_PTR overload, so both kinds of call compile
  // without a cast at the call site.
  return SetWindowLongPtrA(hwnd, index, reinterpret_cast<LONG_PTR>(pointer));
}
template <typename T>
  requires std::is_pointer_v<T>
LONG_PTR SetWindowLongW(HWND hwnd, int index, T pointer) {
  // Goes to the W call so that a procedure set here is taken as one that expects UTF-16 text;
  // sending it through the A call would change that.
  return SetWindowLongPtrW(hwnd, index, reinterpret_cast<LONG_PTR>(pointer));
}
// Runs a procedure that subclassing replaced, using the value SetWindowLong returned. The new
// procedure passes on what it does not handle this way; DefWindowProc would bypass the original.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// For a popup window this gives the owner, which is not a parent in the window tree; GetAncestor
// with GA_PARENT gives only the tree parent.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND parent);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetDesktopWindow();
// Looks among direct children only, so a control nested in a child page has to be asked for
// through that page.
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM param);
HWND FindWindowA(LPCSTR class_name, LPCSTR title);
HWND FindWindowW(LPCWSTR class_name, LPCWSTR title);
// Continues behind the after window; passing each result back in walks all matches. Null for after
// starts with the first child.
HWND FindWindowExA(HWND parent, HWND after, LPCSTR class_name, LPCSTR title);
HWND FindWindowExW(HWND parent, HWND after, LPCWSTR class_name, LPCWSTR title);
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
// size includes the NUL: the title "Layer" read with size 4 gives "Lay" and returns 3.
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size);
int GetWindowTextLengthA(HWND hwnd);
int GetWindowTextLengthW(HWND hwnd);
BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data);
BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data);
HANDLE GetPropA(HWND hwnd, LPCSTR name);
HANDLE GetPropW(HWND hwnd, LPCWSTR name);
// Returns the stored handle and drops the entry. What the handle refers to still belongs to
// whoever set it.
HANDLE RemovePropA(HWND hwnd, LPCSTR name);
HANDLE RemovePropW(HWND hwnd, LPCWSTR name);
// Counted: adding the same name twice gives one atom that needs two GlobalDeleteAtom calls.
ATOM GlobalAddAtomA(LPCSTR name);
ATOM GlobalAddAtomW(LPCWSTR name);
ATOM GlobalFindAtomA(LPCSTR name);
ATOM GlobalFindAtomW(LPCWSTR name);
ATOM GlobalDeleteAtom(ATOM atom);
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);

// --- Messages ---
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// The return value only says whether the message was answered in time; the answer itself goes to
// result.
LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT flags,
                            UINT timeout, PDWORD_PTR result);
LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT flags,
                            UINT timeout, PDWORD_PTR result);
BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
// Returns before the message is handled, so anything wparam or lparam points to must outlive the
// call; a local of the poster does not.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL PostThreadMessageA(DWORD thread_id, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL PostThreadMessageW(DWORD thread_id, UINT msg, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int exit_code);
// Three outcomes: positive for a message, 0 for WM_QUIT, -1 for an error. A loop that tests only
// for nonzero would spin on -1.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last);
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL WaitMessage();
// With two handles, a result of WAIT_OBJECT_0 + 2 means that input arrived rather than that a
// handle was signalled.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all,
                                DWORD milliseconds, DWORD wake_mask);
// Adds a character message for a key press and leaves msg as it is, so it has to run before the
// dispatch, and after any accelerator has had its turn.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
// Screen x in the low word and y in the high word, each signed: x = -10, on a monitor left of the
// primary one, arrives as 0xFFF6 and must be sign-extended.
DWORD GetMessagePos();
LONG GetMessageTime();
BOOL InSendMessage();
DWORD InSendMessageEx(LPVOID reserved);
BOOL ReplyMessage(LRESULT result);
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();
BOOL SetMessageQueue(int size);
// The same name gives the same number throughout the session. The number is known only at run
// time, so it cannot be a case label.
UINT RegisterWindowMessageA(LPCSTR name);
UINT RegisterWindowMessageW(LPCWSTR name);

// --- Timers ---
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// --- Painting ---
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
// Ask before BeginPaint, which validates the update region and leaves nothing to report.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags);
// Validates the update region. A WM_PAINT handler that neither calls this nor validates by other
// means gets WM_PAINT again and again.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
// Pairs with GetDC and GetWindowDC; a DC from BeginPaint is given back by EndPaint instead.
int ReleaseDC(HWND hwnd, HDC hdc);
HWND WindowFromDC(HDC hdc);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip,
                   HRGN update_rgn, LPRECT update_rect, UINT flags);
// On success the window owns rgn, and the caller may no longer use or delete it. GetWindowRgn
// copies into a region of the caller's own.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw);
int GetWindowRgn(HWND hwnd, HRGN rgn);
BOOL UpdateLayeredWindow(HWND hwnd, HDC screen_dc, POINT* pos, SIZE* size, HDC src_dc,
                         POINT* src_pos, COLORREF key, BLENDFUNCTION* blend, DWORD flags);
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

// --- Geometry ---
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
HDWP BeginDeferWindowPos(int count);
// The returned handle replaces the one passed in, as the batch may have moved. On null the batch
// is lost and EndDeferWindowPos must not be called.
HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND insert_after, int x, int y, int cx, int cy,
                    UINT flags);
BOOL EndDeferWindowPos(HDWP dwp);
// Returns whether the window was visible before, not success.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
// A null window stands for the screen. A RECT may be passed as two points, with count 2.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
// point is in the parent's client coordinates. The parent itself is returned when the point lies
// in it but on no child, null when it lies outside.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
BOOL BringWindowToTop(HWND hwnd);

// --- Default procedures ---
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT DefFrameProcA(HWND hwnd, HWND client, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT DefFrameProcW(HWND hwnd, HWND client, UINT msg, WPARAM wparam, LPARAM lparam);
// Stands in for DefWindowProc in MDI children. Activation, sizing and menu messages must reach it
// even when the child handles them, since it keeps the MDI client in step.
LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT DefMDIChildProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

// --- Input ---
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
SHORT GetAsyncKeyState(int vk);
// The state as of the last message taken from the queue, whereas GetAsyncKeyState tells it as of
// now. Held keys make the value negative; the low bit is the toggle state.
SHORT GetKeyState(int vk);
BOOL GetKeyboardState(PBYTE state);
BOOL SetKeyboardState(PBYTE state);
BOOL GetCursorPos(LPPOINT point);
// The pointer positions the layer routed, newest first, starting at the newest one equal to
// `point` (x and y, and the time unless it is 0): up to `count` entries into `out`, the number
// returned. The path keeps every move, press and release, moves that were folded into one
// message included, for the newest kMouseMovePointHistory of them. -1 with
// ERROR_POINT_NOT_FOUND when the point is not in the path, -1 with ERROR_INVALID_PARAMETER for
// a bad size, count or resolution (only GMMP_USE_DISPLAY_POINTS is kept).
constexpr int kMouseMovePointHistory = 8192;
// With (5,5), (4,4), (3,3) in the path, newest first, asking for (4,4) with a count of 8 writes
// (4,4) and (3,3) and returns 2.
int GetMouseMovePoints(UINT size, const MOUSEMOVEPOINT* point, MOUSEMOVEPOINT* out, int count,
                       DWORD resolution);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Moves a counter, and the pointer shows while it is 0 or more. Two hides take it from 0 to -2,
// and only the second show brings the pointer back.
int ShowCursor(BOOL show);
BOOL ClipCursor(const RECT* rect);
UINT GetDoubleClickTime();
HHOOK SetWindowsHookExA(int id, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
HHOOK SetWindowsHookExW(int id, HOOKPROC proc, HINSTANCE module, DWORD thread_id);
// A hook called with a negative code must pass it on here and return the result without acting on
// it.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam);
BOOL UnhookWindowsHookEx(HHOOK hook);
BOOL MessageBeep(UINT type);

// --- Focus and activation ---
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// --- Menus and accelerators ---
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// With MF_POPUP, id holds the submenu's handle, which is why it is pointer-sized. The submenu then
// belongs to this menu and is destroyed with it.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item);
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Detaches a submenu without destroying it, so the caller has to destroy or reattach it;
// DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT id, UINT check);
HMENU GetMenu(HWND hwnd);
// The menu that was there is not destroyed and goes back to the caller's care.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
int GetMenuStringA(HMENU menu, UINT id, LPSTR buffer, int size, UINT flags);
int GetMenuStringW(HMENU menu, UINT id, LPWSTR buffer, int size, UINT flags);
BOOL DrawMenuBar(HWND hwnd);
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
// With TPM_RETURNCMD the result is the chosen command id, or 0 when nothing was chosen, and not a
// plain success flag.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND hwnd,
                    const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND hwnd, LPVOID params);
HACCEL CreateAcceleratorTableA(ACCEL* entries, int count);
HACCEL CreateAcceleratorTableW(ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL accel);
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name);
// Nonzero means the message was consumed; the loop must then skip TranslateMessage and
// DispatchMessage, or the key would act twice.
int TranslateAcceleratorA(HWND hwnd, HACCEL accel, LPMSG msg);
int TranslateAcceleratorW(HWND hwnd, HACCEL accel, LPMSG msg);

// --- Message boxes ---
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// --- Clipboard and drops ---
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Makes the window that opened the clipboard its owner, so it comes after OpenClipboard and before
// the first SetClipboardData.
BOOL EmptyClipboard();
// On success the clipboard owns data and the caller must not free it. A null data promises the
// format for later, and the owner is asked for it by WM_RENDERFORMAT.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The handle stays the clipboard's: copy the contents before CloseClipboard and do not free it.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
UINT RegisterClipboardFormatA(LPCSTR name);
UINT RegisterClipboardFormatW(LPCWSTR name);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
// Returns the next viewer in the chain, which the caller must keep: it forwards the clipboard
// messages there and names it when leaving through ChangeClipboardChain.
HWND SetClipboardViewer(HWND hwnd);
BOOL ChangeClipboardChain(HWND remove, HWND next);
DWORD GetClipboardSequenceNumber();
void DragAcceptFiles(HWND hwnd, BOOL accept);
// Index 0xFFFFFFFF returns the number of files. A null buffer returns the name's length without
// the NUL, so "a.txt" gives 5 and needs a buffer of 6.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size);
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
void DragFinish(HDROP drop);

// --- System metrics, colours, monitors, cursors, icons ---
int GetSystemMetrics(int index);
DWORD GetSysColor(int index);
// The brush belongs to the system; the caller does not delete it.
HBRUSH GetSysColorBrush(int index);
BOOL SetSysColors(int count, const INT* indices, const COLORREF* colors);
BOOL SystemParametersInfoA(UINT action, UINT uparam, PVOID pvparam, UINT ini);
BOOL SystemParametersInfoW(UINT action, UINT uparam, PVOID pvparam, UINT ini);
BOOL EnumDisplayMonitors(HDC hdc, const RECT* clip, MONITORENUMPROC proc, LPARAM param);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info);
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

// --- System controls ---
struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  // Shortens the reachable range: with nMin 0, nMax 99 and nPage 10 the last position is 99 - (10
  // - 1) = 90.
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

struct BUTTON_IMAGELIST {
  HIMAGELIST himl;
  RECT margin;
  UINT uAlign;
};

struct COMPAREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  HWND hwndItem;
  UINT itemID1;
  ULONG_PTR itemData1;
  UINT itemID2;
  ULONG_PTR itemData2;
  DWORD dwLocaleId;
};
// Sent as an item goes away, the moment for the owner to free what itemData refers to.
struct DELETEITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  HWND hwndItem;
  ULONG_PTR itemData;
};

// bar: SB_CTL for a ScrollBar control, SB_HORZ/SB_VERT for a window's own bars.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
// fMask is input here too: only the fields it names are filled in, so it must be set before the
// call.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, LPINT min, LPINT max);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
// arrows names what to disable; ESB_ENABLE_BOTH, which is 0, turns both arrows on.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// --- Dialogs ---
// Templates are the layer's own record (the one resource files hold), in dialog units.
using DLGTEMPLATE = plat::DialogTemplate;
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

// Modeless: returns at once, and the caller's loop must feed IsDialogMessage for the keyboard to
// work. It is closed with DestroyWindow, not EndDialog. init arrives as the lParam of
// WM_INITDIALOG.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init);
HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init);
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc, LPARAM init);
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc, LPARAM init);
inline HWND CreateDialogA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc) {
  return CreateDialogParamA(instance, name, parent, proc, 0);
}
inline HWND CreateDialogW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc) {
  return CreateDialogParamW(instance, name, parent, proc, 0);
}
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init);
INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc, LPARAM init);
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc, LPARAM init);
inline INT_PTR DialogBoxA(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc) {
  return DialogBoxParamA(instance, name, parent, proc, 0);
}
inline INT_PTR DialogBoxW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc) {
  return DialogBoxParamW(instance, name, parent, proc, 0);
}
// Only marks the dialog as ended; the modal loop closes it after the procedure returns, and result
// becomes what DialogBox returns.
BOOL EndDialog(HWND dialog, INT_PTR result);
// For window procedures of private dialog classes. A DLGPROC returns FALSE instead, since this
// function calls the DLGPROC and would recurse.
LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam);
// Keyboard navigation for any window with controls: Tab and Shift+Tab through WS_TABSTOP
// controls (into WS_EX_CONTROLPARENT children), arrows within a WS_GROUP group, Enter, Escape
// and mnemonics. Takes, and dispatches, every message of the dialog and its descendants.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
BOOL IsDialogMessageW(HWND dialog, LPMSG msg);
HWND GetNextDlgTabItem(HWND dialog, HWND ctl, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND ctl, BOOL previous);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wparam, LPARAM lparam);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
// is_signed decides how the bits are read: 0xFFFFFFFF is shown as -1 when it is set and as
// 4294967295 when it is not.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// A result of 0 can be a real zero or unreadable text; translated tells the two apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks one button and clears the others from first to last, both included, so the ids of a group
// must be consecutive.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// Converts dialog units by the dialog's own font, a quarter of the average width across and an
// eighth of the height down. With a 6 by 16 font, 40 by 10 units become 60 by 20 pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// Width in the low word, height in the high word, for the system font; a dialog with another font
// needs MapDialogRect.
LONG GetDialogBaseUnits();
