// Fundamental Win32 types and macros, declared for this platform layer.
//
// Widths follow the 64-bit Windows model the program was written for: LONG and DWORD are 32
// bits, WPARAM/LPARAM/LRESULT are pointer-sized, WCHAR is wchar_t (one wide type everywhere).
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using UINT16 = uint16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using DWORD64 = uint64_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;
using SSIZE_T = ptrdiff_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;
using ATOM = WORD;
using COLORREF = DWORD;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = wchar_t;
using TCHAR = char;
using FLOAT = float;

using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using LPBOOL = BOOL*;
using PLONG = LONG*;
using LPWORD = WORD*;
using LPINT = int*;

#ifndef TRUE
// BOOL is a plain int, so a true answer can be any nonzero value; test it against zero rather than
// comparing it with TRUE.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef WINAPI
#define WINAPI
#endif
#ifndef APIENTRY
#define APIENTRY
#endif

// Handles are distinct opaque pointer types so that overloads and mistakes are caught by the
// compiler. Their values come from the handle tables (see handles.h) and are never <= 31.
#define BRISAL_DECLARE_HANDLE(name) \
  struct name##__ {                 \
    int unused;                     \
  };                                \
  using name = name##__*

using HANDLE = void*;
// Each handle converts implicitly to the void* types HANDLE and HGDIOBJ, but the way back needs a
// cast, and one handle type does not convert to another.
BRISAL_DECLARE_HANDLE(HWND);
BRISAL_DECLARE_HANDLE(HINSTANCE);
BRISAL_DECLARE_HANDLE(HMENU);
BRISAL_DECLARE_HANDLE(HACCEL);
BRISAL_DECLARE_HANDLE(HDC);
BRISAL_DECLARE_HANDLE(HBRUSH);
BRISAL_DECLARE_HANDLE(HPEN);
BRISAL_DECLARE_HANDLE(HFONT);
BRISAL_DECLARE_HANDLE(HBITMAP);
BRISAL_DECLARE_HANDLE(HRGN);
BRISAL_DECLARE_HANDLE(HPALETTE);
BRISAL_DECLARE_HANDLE(HICON);
BRISAL_DECLARE_HANDLE(HKEY);
BRISAL_DECLARE_HANDLE(HMONITOR);
BRISAL_DECLARE_HANDLE(HHOOK);
BRISAL_DECLARE_HANDLE(HDWP);
BRISAL_DECLARE_HANDLE(HRSRC);
using HGDIOBJ = void*;
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HDROP = HANDLE;
using HTASK = HANDLE;

using PHKEY = HKEY*;

// This is a non-null pointer with all bits set, so a null check does not catch it; compare against
// it explicitly.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

struct POINT {
  LONG x;
  LONG y;
};
using LPPOINT = POINT*;
using PPOINT = POINT*;

struct POINTS {
  SHORT x;
  SHORT y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};
using LPSIZE = SIZE*;

// By Win32 convention right and bottom lie just outside the rectangle, so the width is right -
// left and two rectangles sharing an edge value do not overlap.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using PRECT = RECT*;

// The two halves need only 4-byte alignment. Copy them into a ULARGE_INTEGER for arithmetic
// instead of casting the pointer, since that union holds a 64-bit member.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};

// On a little-endian machine LowPart overlays the lower half of QuadPart: a QuadPart of
// 0x100000002 reads as LowPart 2 and HighPart 1. Only HighPart is signed, as it carries the sign
// of the whole value.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};
union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// Compares field by field, with the eight trailing bytes reached only when the three leading
// numbers agree.
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

#define MAKEWORD(a, b) \
  (static_cast<WORD>((static_cast<BYTE>((a) & 0xff)) | (static_cast<WORD>(static_cast<BYTE>((b) & 0xff))) << 8))
// Both halves are cut to 16 bits before they are joined, so a negative low part cannot spill into
// the high one: MAKELONG(-1, 0) is 0x0000FFFF. The shift is done on an unsigned value, which keeps
// a high half of 0x8000 or more well defined.
#define MAKELONG(a, b)                                                  \
  (static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>((a) & 0xffff)) | \
                     (static_cast<DWORD>(static_cast<WORD>((b) & 0xffff)) << 16)))
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
// Takes bits 16 to 31 only; the upper 32 bits of a 64-bit WPARAM or LPARAM are ignored.
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
// The step through DWORD makes the widening fill with zeros. MAKELONG(0, 0x8000) is a negative
// LONG, and converting it directly would set the upper 32 bits of the pointer-sized result.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// Points in lParam are signed 16-bit halves: coordinates under capture may be negative.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
// A high half of 0xFFFB gives -5 here, where HIWORD alone would give 65531.
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))
// The pointer only carries a 16-bit number and must not be dereferenced.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// Tells a packed number from a real string pointer by the bits above the low 16. A null pointer
// passes as well, as number 0.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#define MAKEINTATOM(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))

// Red sits in the lowest byte: RGB(255, 128, 0) is 0x000080FF, the reverse of the usual web
// notation.
#define RGB(r, g, b)                                                                 \
  (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>((c) & 0xff))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xff))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xff))

// HRESULT helpers.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
// Zero and values that are already failing HRESULTs pass through unchanged; a positive error code
// gets the failure bit and facility 7, so 5 becomes 0x80070005, the same as E_ACCESSDENIED. The
// argument is evaluated twice.
#define HRESULT_FROM_WIN32(x) \
  (static_cast<HRESULT>(x) <= 0 ? static_cast<HRESULT>(x) \
                                : static_cast<HRESULT>(((x) & 0x0000FFFF) | (7 << 16) | 0x80000000))
constexpr HRESULT S_OK = 0;
// A success code despite its name: SUCCEEDED accepts it, so only a comparison with S_OK tells the
// two apart.
constexpr HRESULT S_FALSE = 1;
// The cast turns a value with the top bit set into a negative number, which is what FAILED tests
// for.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
// The low word is the Win32 error number: 0x57 is 87, so HRESULT_FROM_WIN32(87) yields this same
// value.
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);

// Rectangle and point helpers of user32 that are pure arithmetic live here, below every layer.
BOOL SetRect(LPRECT r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT r);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL IsRectEmpty(const RECT* r);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL OffsetRect(LPRECT r, int dx, int dy);
BOOL InflateRect(LPRECT r, int dx, int dy);
BOOL PtInRect(const RECT* r, POINT p);
int MulDiv(int number, int numerator, int denominator);
