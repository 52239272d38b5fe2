// The common dialogs, drawn by the layer: the open and save dialogs (with Explorer-style hooks
// and child templates, or old-style hooks), the colour chooser and the folder chooser with the
// shell calls it is reached through. In runs without a person, answers queued by tests (or the
// input script driving the dialogs themselves) end them; an unanswered dialog ends the run's
// test instead of waiting.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "kernel_files.h"
#include "win32_ole.h"
#include "win32_user.h"

// --- Open and save ---
using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// lStructSize is accepted as given (88 from callers written for 32-bit pointers).
struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;  // the template's module, or with OFN_ENABLETEMPLATEHANDLE a DLGTEMPLATE*
  LPCWSTR lpstrFilter;
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPSTR lpstrFile;
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_NOLONGNAMES = 0x00040000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLEINCLUDENOTIFY = 0x00400000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;

// The controls of the standard dialog, by the ids callers and templates use.
constexpr int chx1 = 0x0410;   // read-only check box
constexpr int pshHelp = 0x040E;
constexpr int psh16 = 0x040F;  // up one folder
constexpr int stc2 = 0x0441;   // "Files of type"
constexpr int stc3 = 0x0442;   // "File name"
constexpr int stc4 = 0x0443;   // "Look in"
constexpr int stc32 = 0x045F;  // a child template's place for the standard controls
constexpr int lst1 = 0x0460;   // the folder's files
constexpr int cmb1 = 0x0470;   // the file types
constexpr int cmb2 = 0x0471;   // the folder and its parents
constexpr int edt1 = 0x0480;   // the file name (1152)

struct OFNOTIFYW {
  NMHDR hdr;
  OPENFILENAMEW* lpOFN;
  LPWSTR pszFile;
};
constexpr UINT CDN_FIRST = static_cast<UINT>(-601);
constexpr UINT CDN_INITDONE = CDN_FIRST - 0;
constexpr UINT CDN_SELCHANGE = CDN_FIRST - 1;
constexpr UINT CDN_FOLDERCHANGE = CDN_FIRST - 2;
constexpr UINT CDN_SHAREVIOLATION = CDN_FIRST - 3;
constexpr UINT CDN_HELP = CDN_FIRST - 4;
constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;

constexpr UINT CDM_FIRST = WM_USER + 100;
constexpr UINT CDM_GETSPEC = CDM_FIRST + 0;
constexpr UINT CDM_GETFILEPATH = CDM_FIRST + 1;
constexpr UINT CDM_GETFOLDERPATH = CDM_FIRST + 2;
constexpr UINT CDM_SETCONTROLTEXT = CDM_FIRST + 4;
constexpr UINT CDM_HIDECONTROL = CDM_FIRST + 5;
constexpr UINT CDM_SETDEFEXT = CDM_FIRST + 6;

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);

// --- Colour ---
using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 entries
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCWSTR lpTemplateName;
};
struct CHOOSECOLORA {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;
  DWORD Flags;
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
};
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_ENABLETEMPLATE = 0x00000020;
constexpr DWORD CC_ENABLETEMPLATEHANDLE = 0x00000040;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;
BOOL ChooseColorW(CHOOSECOLORW* cc);
BOOL ChooseColorA(CHOOSECOLORA* cc);

// --- Printing ---
// The print dialog (the job's printer, page range and copies) and, with PD_PRINTSETUP, the
// print-setup dialog (printer, paper, orientation and the printer's language). The caller's
// template (PD_ENABLEPRINTTEMPLATE) adds its controls below the standard ones; its hook sees the
// dialog's messages first and gets the caller's record with WM_INITDIALOG. Where a system keeps
// the printer and paper in device blocks, this layer keeps them in the record's last fields.
using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
struct PRINTDLGW {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;
  HGLOBAL hDevNames;
  HDC hDC;
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
  LPARAM lCustData;
  LPPRINTHOOKPROC lpfnPrintHook;
  LPSETUPHOOKPROC lpfnSetupHook;
  LPCWSTR lpPrintTemplateName;
  LPCWSTR lpSetupTemplateName;
  HGLOBAL hPrintTemplate;
  HGLOBAL hSetupTemplate;
  // The printers offered, each NUL-ended, the list ended by an empty name; the chosen one by
  // index (in and out), 0xFFFF for a file.
  LPCWSTR lpPrinterNames;
  WORD nPrinter;
  // The paper (an index of the layer's paper sizes), 1 portrait or 2 landscape, and the
  // printer's language (1 PostScript, 0 raster pages).
  WORD nPaper;
  WORD nOrientation;
  WORD nLanguage;
};
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
constexpr DWORD PD_ENABLESETUPTEMPLATE = 0x00008000;
// With this flag hPrintTemplate (or hSetupTemplate) is a DialogTemplate* rather than a resource.
constexpr DWORD PD_ENABLEPRINTTEMPLATEHANDLE = 0x00010000;
constexpr DWORD PD_ENABLESETUPTEMPLATEHANDLE = 0x00020000;
constexpr WORD kPrintToFile = 0xFFFF;
// The standard controls, by the ids hooks and templates know; the print dialogs also use chx1
// (print to file), stc2 and stc3 (the range's "from" and "to", 1089 and 1090), edt1 (the first
// page, 1152), and in the setup dialog cmb1 (the printer's language) and cmb2 (the paper).
constexpr int rad1 = 0x0420;  // all pages (1056); portrait in the setup dialog
constexpr int rad2 = 0x0421;  // landscape in the setup dialog
constexpr int rad3 = 0x0422;  // the page range (1058)
constexpr int edt2 = 0x0481;  // the last page (1153)
constexpr int edt3 = 0x0482;  // copies (1154)
constexpr int cmb4 = 0x0473;  // the printer (1139)
// The paper sizes the setup dialog offers, in points.
struct PrintPaper {
  const wchar_t* name;
  int16_t width;
  int16_t height;
};
inline constexpr PrintPaper kPrintPapers[] = {
    {L"Letter", 612, 792}, {L"Legal", 612, 1008}, {L"A4", 595, 842}, {L"A3", 842, 1191}, {L"A5", 420, 595}};
BOOL PrintDlgW(PRINTDLGW* pd);

// --- Errors of the last dialog ---
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
DWORD CommDlgExtendedError();

// --- The shell's folders ---
struct SHITEMID {
  USHORT cb;
  BYTE abID[1];
};
struct ITEMIDLIST {
  SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = LPITEMIDLIST;

using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);
struct BROWSEINFOA {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPSTR pszDisplayName;  // MAX_PATH characters
  LPCSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
struct BROWSEINFOW {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPWSTR pszDisplayName;
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_VALIDATEFAILEDA = 3;  // lParam: the name typed; answering 1 keeps the dialog up
constexpr UINT BFFM_VALIDATEFAILEDW = 4;
constexpr UINT BFFM_SETSTATUSTEXTA = WM_USER + 100;
constexpr UINT BFFM_SETSTATUSTEXTW = WM_USER + 104;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;
constexpr UINT BFFM_SETSELECTIONW = WM_USER + 103;

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_DRIVES = 0x0011;

// The chosen folder, or null when cancelled; the caller frees it with CoTaskMemFree.
LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info);
LPITEMIDLIST SHBrowseForFolderW(BROWSEINFOW* info);
// The path an item list names; false for the computer's root and for lists that name no folder.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path);
BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR path);
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* pidl);
HRESULT SHGetMalloc(IMalloc** out);

struct IShellFolder : IUnknown {
  // Item lists for display names: paths (either separator, drive letters mapped).
  virtual HRESULT ParseDisplayName(HWND owner, void* bind_context, LPWSTR name, ULONG* eaten, LPITEMIDLIST* pidl,
                                   ULONG* attributes) = 0;

 protected:
  ~IShellFolder() = default;
};
HRESULT SHGetDesktopFolder(IShellFolder** out);

namespace plat {

// What a dialog that runs without a person answers, in order.
struct CommonDialogAnswer {
  enum class Kind { File, Color, Folder, Print, Compression, Cancel } kind = Kind::Cancel;
  std::wstring path;        // File: a name or path as typed in the name field; Folder: the folder
  int filter_index = 0;     // File: the type chosen first (1-based), 0 to keep the dialog's
  COLORREF color = 0;
  std::vector<int> presses;  // Print, Compression: the controls clicked in turn before OK
  bool then_cancel = false;  // Print, Compression: Cancel instead of OK after the clicks
};
struct CommonDialogRecord {
  std::wstring kind;  // "open", "save", "color", "folder"
  std::wstring title;
  std::wstring folder;  // where a file or folder dialog started
  bool answered = false;
  std::vector<std::wstring> types = {};  // a file dialog's type box, as it reads
  std::wstring opened_type = {};         // the entry the type box showed when the dialog opened
  bool read_only_box = false;            // a file dialog showed its "Open as read-only" box
};

class CommonDialogAnswers {
 public:
  void push(CommonDialogAnswer answer);
  void clear();
  size_t pending() const;
  std::vector<CommonDialogRecord> shown() const;

  bool take(CommonDialogAnswer* out);
  void record(CommonDialogRecord r);

 private:
  mutable std::mutex mutex_;
  std::vector<CommonDialogAnswer> answers_;
  std::vector<CommonDialogRecord> shown_;
};
CommonDialogAnswers& common_dialog_answers();

}  // namespace plat
