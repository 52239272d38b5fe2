// The intro's only window: a page of the resource folder shown by the program's page engine.
// The dialog takes its title, size, frame, colour key and shadow from the configuration and from
// the page's "OKBDlg" element, fills labels from properties, moves when dragged by the page,
// keeps the browser's keys to itself, and gives page script an external object through which it
// reads and writes properties, shows message boxes, closes the dialog and calls the script
// library's functions by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/web_control.h"
#include "utl_x.h"
#include "win32_user.h"

constexpr wchar_t kDialogWindowClass[] = L"StartdeckDialog";
// The built-in page, shown first: its completion starts the script library's interface.
constexpr char kBuiltInPage[] = "res://Startdeck/104";
constexpr wchar_t kBuiltInPageTitle[] = L"Vantyr Corporation";
// The dialog template's size (171 by 63 dialog units of the 8-point dialog font).
constexpr int kTemplateWidth = 256;
constexpr int kTemplateHeight = 102;
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU;
// The script library, in the program's folder.
constexpr char kScriptLibrary[] = "libAuto.so";

// The integer a wide text starts with, read as the C run time reads it: blanks, a sign, digits
// up to the first other character; 0 without digits.
int read_wide_integer(const std::wstring& text);
// "height,width": false without a comma or when either is 0.
bool parse_dialog_size(const std::wstring& value, int* height, int* width);
// The window of that size around the centre of the current one, kept 10 pixels from the
// screen's top and left edges when the centre is too close to them.
RECT dialog_rect_around(const RECT& current, int width, int height);
// "red,green,blue" (empty pieces skipped, the low 8 bits of each): false with fewer than three.
bool parse_transparency_colour(const std::wstring& value, COLORREF* colour);
// Whether the dialog keeps a message from the page: the browser's own keys unless debugging
// is "1".
bool swallow_browser_keys(const MSG& msg, const std::wstring& debug_value, bool ctrl, bool alt);

class CDlg : public WebBrowserEvents {
 public:
  CDlg();
  ~CDlg() override;
  CDlg(const CDlg&) = delete;
  CDlg& operator=(const CDlg&) = delete;

  // Creates the window, runs it until EndModalLoop or a close, and destroys it; the result code.
  int DoModal();
  HWND Window() const { return hwnd_; }
  WebBrowserEngine* Engine() const { return engine_.get(); }

  virtual bool PreTranslateMessage(MSG* msg);
  virtual bool OnInitDialog();
  virtual void OnDocumentComplete(const std::string& url);
  virtual bool IsExternalDispatchSafe() const { return true; }
  // True: the request was handled and the browser shows no menu of its own.
  virtual bool ShowContextMenu();
  // A selection starting on an element: 0 lets it happen (text fields), else the dialog is
  // dragged instead.
  virtual int OnHtmlSelectStart(bool is_text_edit);

  // The external object's methods.
  void EndModalLoop(int code);
  std::wstring GetProperty(const std::wstring& name);
  void SetProperty(const std::wstring& name, const std::wstring& value);
  int MessageBox(const std::wstring& text, UINT style);

  void Navigate(const std::string& url);

  void before_navigate(const std::string&, bool*) override {}
  void document_complete(const std::string& url) override { OnDocumentComplete(url); }
  bool call_external(const std::string& method, const std::vector<std::wstring>& arguments,
                     std::wstring* result) override;

 protected:
  void apply_dialog_title(bool from_element);
  void apply_dialog_size();
  void apply_dialog_frame();
  void apply_transparency_color();
  void apply_dialog_shadow();
  void resolve_label_strings();
  // The "OKBDlg" element's attribute, when it has it.
  bool dialog_attribute(const char* name, std::wstring* value) const;

  CUtlXProperty store_;
  bool layered_ = false;

 private:
  static LRESULT CALLBACK dialog_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam);
  void FitEngine();

  HWND hwnd_ = nullptr;
  std::unique_ptr<WebBrowserEngine> engine_;
  bool ended_ = false;
  int result_ = 0;
  bool pressed_ = false;
  POINT press_{};
};

class CDlgStartdeck : public CDlg {
 public:
  CDlgStartdeck();
  bool OnInitDialog() override;
  void OnDocumentComplete(const std::string& url) override;
  bool call_external(const std::string& method, const std::vector<std::wstring>& arguments,
                     std::wstring* result) override;
  // Calls an export of the script library by name with the engine object; -1 when the library
  // or the export is missing.
  int32_t ExecuteFN(const std::wstring& name);

 private:
  HICON icon_ = nullptr;
};
