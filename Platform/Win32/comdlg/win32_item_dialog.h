// The common item dialogs (the COM file open and save dialogs) and the shell items they speak
// in, shown on the layer's own open and save dialogs: the dialog classes are made through
// CoCreateInstance, shell items from paths through "SHCreateItemFromParsingName" of the
// built-in "shell32.dll". Answers queued for the open and save dialogs answer these too.
#pragma once

#include "win32_comdlg.h"
#include "win32_ole.h"

struct COMDLG_FILTERSPEC {
  LPCWSTR pszName;
  LPCWSTR pszSpec;
};

enum SIGDN : DWORD {
  SIGDN_NORMALDISPLAY = 0,
  SIGDN_PARENTRELATIVEPARSING = 0x80018001,
  SIGDN_FILESYSPATH = 0x80058000,
};

constexpr DWORD FOS_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD FOS_NOCHANGEDIR = 0x00000008;
constexpr DWORD FOS_FORCEFILESYSTEM = 0x00000040;
constexpr DWORD FOS_PATHMUSTEXIST = 0x00000800;
constexpr DWORD FOS_FILEMUSTEXIST = 0x00001000;
constexpr DWORD FOS_NOTESTFILECREATE = 0x00010000;
constexpr DWORD FOS_DEFAULTNOMINIMODE = 0x20000000;
constexpr DWORD FOS_FORCEPREVIEWPANEON = 0x40000000;

// Show's answer for a dialog the user cancelled.
constexpr HRESULT HRESULT_CANCELLED = static_cast<HRESULT>(0x800704C7);

struct IShellItem : IUnknown {
  // The text in CoTaskMemAlloc'd memory the caller frees with CoTaskMemFree.
  virtual HRESULT GetDisplayName(SIGDN kind, LPWSTR* name) = 0;

 protected:
  ~IShellItem() = default;
};

struct IModalWindow : IUnknown {
  // S_OK when the user confirmed, HRESULT_CANCELLED when cancelled.
  virtual HRESULT Show(HWND owner) = 0;

 protected:
  ~IModalWindow() = default;
};

struct IFileDialog : IModalWindow {
  // The filter entries are copied.
  virtual HRESULT SetFileTypes(UINT count, const COMDLG_FILTERSPEC* specs) = 0;
  virtual HRESULT SetFileTypeIndex(UINT index) = 0;  // from 1
  virtual HRESULT GetFileTypeIndex(UINT* index) = 0;
  virtual HRESULT SetOptions(DWORD options) = 0;
  virtual HRESULT GetOptions(DWORD* options) = 0;
  virtual HRESULT SetFolder(IShellItem* folder) = 0;
  virtual HRESULT SetFileName(LPCWSTR name) = 0;
  virtual HRESULT SetTitle(LPCWSTR title) = 0;
  // E_UNEXPECTED before a confirmed Show.
  virtual HRESULT GetResult(IShellItem** item) = 0;
  virtual HRESULT SetDefaultExtension(LPCWSTR extension) = 0;  // without the dot

 protected:
  ~IFileDialog() = default;
};

struct IFileOpenDialog : IFileDialog {
 protected:
  ~IFileOpenDialog() = default;
};

struct IFileSaveDialog : IFileDialog {
 protected:
  ~IFileSaveDialog() = default;
};

struct IFileDialogCustomize : IUnknown {
  // Makes the open button a split button with a drop-down of the given identifier.
  virtual HRESULT EnableOpenDropDown(DWORD id) = 0;

 protected:
  ~IFileDialogCustomize() = default;
};

extern const CLSID CLSID_FileOpenDialog;
extern const CLSID CLSID_FileSaveDialog;
extern const IID IID_IFileDialog;
extern const IID IID_IFileOpenDialog;
extern const IID IID_IFileSaveDialog;
extern const IID IID_IFileDialogCustomize;
extern const IID IID_IShellItem;

// A shell item for an existing file or folder; E_INVALIDARG for a path that names nothing.
HRESULT SHCreateItemFromParsingName(LPCWSTR path, void* bind_context, REFIID iid, void** out);
