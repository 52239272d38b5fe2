// The GDI calls: device contexts over 32-bit surfaces, objects, regions, drawing, blits, DIBs,
// icons and text. MM_TEXT only, no world transforms, solid pens only.
#pragma once

#include "gdi_types.h"
#include "image_list.h"
#include "sys_colors.h"

// --- Device contexts ---
HDC CreateCompatibleDC(HDC hdc);
// The DC's current and saved states hold their objects through Selections, so objects already
// marked for deletion can leave the table when the DC itself is destroyed.
BOOL DeleteDC(HDC hdc);
// A DcState copy counts as another selection of its brush, pen, font and bitmap, so an object held
// only by a saved state still stays in the table after DeleteObject.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);
int GetDeviceCaps(HDC hdc, int index);
// Returns the object that was selected before; callers keep it to select it back when they finish.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
BOOL DeleteObject(HGDIOBJ obj);
DWORD GetObjectType(HGDIOBJ obj);
HGDIOBJ GetStockObject(int index);
// The A and W forms differ for fonts, where they fill LOGFONTA or LOGFONTW.
int GetObjectA(HGDIOBJ obj, int size, LPVOID out);
int GetObjectW(HGDIOBJ obj, int size, LPVOID out);
// Colours here are COLORREF, with red in the low byte, while surfaces keep red in bits 16 to 23:
// RGB(255, 0, 0) is 0x000000FF here and the pixel 0xFFFF0000 there.
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
// Mix modes run from 1 to 16, and a new DC starts with R2_COPYPEN.
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetDCOrgEx(HDC hdc, LPPOINT origin);
// The viewport origin of MM_TEXT: where logical (0,0) lands, in device units. Clip regions stay
// where they are on the device.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin);
// Moves the origin relative to where it is now, while SetViewportOrgEx sets it outright.
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
BOOL GdiFlush();
DWORD GdiSetBatchLimit(DWORD limit);

// --- Brushes and pens ---
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);

// --- Fonts ---
HFONT CreateFontIndirectA(const LOGFONTA* lf);
// A negative height asks for the character height and a positive one for the cell height. 8 points
// at 96 dpi is 8 * 96 / 72 = 10.67, hence the -11 of the stock interface font.
HFONT CreateFontIndirectW(const LOGFONTW* lf);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strike_out, DWORD charset,
                  DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCSTR face);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strike_out, DWORD charset,
                  DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCWSTR face);
int EnumFontFamiliesExA(HDC hdc, LOGFONTA* filter, FONTENUMPROCA proc, LPARAM param,
                        DWORD flags);

// --- Regions and clipping ---
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Right and bottom are excluded, so (0, 0, 10, 10) covers 100 pixels.
HRGN CreateRectRgnIndirect(const RECT* r);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// dst must be an existing region, whose content is replaced. The result tells an empty, a
// rectangular and a complex region apart.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* r);
int GetRgnBox(HRGN rgn, LPRECT box);
BOOL EqualRgn(HRGN a, HRGN b);
// Call it with a null buffer first to learn the size needed.
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data);
// A null region removes the application's clip. The DC keeps its clip as a Region value in its own
// coordinates, not as a handle.
int SelectClipRgn(HDC hdc, HRGN rgn);
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, LPRECT box);
// Unlike its neighbours this returns 1 when a clip is set, 0 when there is none and -1 on failure,
// not a region kind.
int GetClipRgn(HDC hdc, HRGN rgn);

// --- Drawing ---
int FillRect(HDC hdc, const RECT* r, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* r, HBRUSH brush);
BOOL InvertRect(HDC hdc, const RECT* r);
// A dotted rectangle drawn by inverting every other pixel of its outline: drawn twice, it is gone.
BOOL DrawFocusRect(HDC hdc, const RECT* r);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN rgn);
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The current position is part of DcState, so it is saved and restored with the rest of the state.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old);
// The end point itself is not drawn, so joined segments do not paint their shared pixel twice.
BOOL LineTo(HDC hdc, int x, int y);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pos);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);
// Meant for operations on pattern and destination only, as there is no source DC.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
// The caller's rectangle is never changed. Kinds it does not draw give FALSE with
// ERROR_NOT_SUPPORTED.
BOOL DrawFrameControl(HDC hdc, LPRECT r, UINT type, UINT state);
// With BF_ADJUST the rectangle comes back as the interior left inside the edge.
BOOL DrawEdge(HDC hdc, LPRECT r, UINT edge, UINT flags);

// --- Bitmaps, blits and DIBs ---
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bm);
// The caller writes to the returned bits directly, without a GDI call, which is why a converted
// section is read again before each drawing. A negative biHeight means the top row comes first.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE section, DWORD offset);
BOOL GetBitmapDimensionEx(HBITMAP bmp, LPSIZE size);
BOOL SetBitmapDimensionEx(HBITMAP bmp, int width, int height, LPSIZE old);
// Bits 16 to 23 of rop are the operation's truth table, the form apply_rop3 takes: SRCCOPY,
// 0x00CC0020, gives 0xCC.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop);
int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT start_scan,
                      UINT scan_lines, const void* bits, const BITMAPINFO* info, UINT usage);
// With null bits it fills in the header only, so the caller can size its buffer.
int GetDIBits(HDC hdc, HBITMAP bmp, UINT start_scan, UINT scan_lines, void* bits,
              BITMAPINFO* info, UINT usage);
// With per-pixel alpha the source colours must already be multiplied by their alpha.
BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);

// --- Icons ---
HICON CreateIconIndirect(const ICONINFO* info);
// The caller owns the bitmaps handed back and must delete them.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int w, int h, UINT step, HBRUSH flicker,
                UINT flags);

// --- Text ---
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* r, LPCSTR text, UINT count,
                 const INT* dx);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* r, LPCWSTR text, UINT count,
                 const INT* dx);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size);
BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm);
int GetTextFaceA(HDC hdc, int count, LPSTR face);
int GetTextFaceW(HDC hdc, int count, LPWSTR face);
// A count of -1 means the text is null-terminated. DT_CALCRECT only measures, and writes the size
// into r.
int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT r, UINT format);
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT r, UINT format);
