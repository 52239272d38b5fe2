// The embedded web control: pages the program authors, shown in a pop-up window over an owner
// window. Links whose address starts with a registered prefix are the program's commands: their
// handler runs instead of the navigation. The browser itself is behind WebBrowserEngine, so
// that the control's own rules (prefix commands, completion callback, element operations,
// bounds) run the same over any engine.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ShortRect.h"
#include "win32_user.h"

// True: the handler took the address and the navigation does not happen.
using WebUrlHandler = bool (*)(const char* url);
struct WebUrlHandlerEntry {
  const char* prefix;  // "" matches every address
  WebUrlHandler handler;
};
void register_web_url_handlers(const WebUrlHandlerEntry* entries, int count);
// A table entry with its prefix held in place (at most 255 characters); the table must outlive
// the controls that answer from it.
struct AppUrlHandler {
  char prefix[256];
  WebUrlHandler handler;
};
void register_app_url_handlers(const AppUrlHandler* entries, int count);
int web_url_handler_count();

// What the engine reports back.
class WebBrowserEvents {
 public:
  virtual ~WebBrowserEvents() = default;
  // Sets *cancel to stop the navigation.
  virtual void before_navigate(const std::string& url, bool* cancel) = 0;
  virtual void document_complete(const std::string& url) = 0;
  // A page script's call of a method of its host's external object: false when the host has no
  // such method. Hosts without an external object keep the default.
  virtual bool call_external(const std::string& method, const std::vector<std::wstring>& arguments,
                             std::wstring* result) {
    (void)method;
    (void)arguments;
    (void)result;
    return false;
  }
};

// Gives the new content of an element that carries the attribute (from its value), or false to
// leave the element as it is.
using ElementTextSource = std::function<bool(const std::string& attribute_value, std::wstring* text)>;

class WebBrowserEngine {
 public:
  virtual ~WebBrowserEngine() = default;
  virtual void set_events(WebBrowserEvents* events) = 0;
  virtual bool stop() = 0;
  virtual bool navigate(const std::string& url) = 0;
  virtual void refresh() = 0;
  virtual bool call_script(const std::string& function) = 0;
  virtual void set_script_variable(const std::string& name, const std::wstring& value) = 0;
  virtual bool set_checked(const std::string& element, bool checked) = 0;
  virtual bool select_option(const std::string& element, int index) = 0;
  virtual bool insert_option(const std::string& element, const std::string& text, int index) = 0;
  virtual void set_bounds(const RECT& content, const RECT& clip) = 0;
  // The page's own title; empty without one.
  virtual std::wstring document_title() const { return {}; }
  // An attribute of the element with the id; false when the page has no such element or the
  // element lacks it.
  virtual bool element_attribute(const std::string& id, const std::string& name, std::string* value) const {
    (void)id;
    (void)name;
    (void)value;
    return false;
  }
  // Replaces the text of every element of the tag that carries the attribute, as source says.
  virtual void set_element_texts(const std::string& tag, const std::string& attribute, const ElementTextSource& source) {
    (void)tag;
    (void)attribute;
    (void)source;
  }
};

// Makes the engine for a web window; the default draws the program's own pages (page_web_engine.h).
using WebEngineFactory = std::unique_ptr<WebBrowserEngine> (*)(HWND web_window);
void set_web_engine_factory(WebEngineFactory factory);
// An engine that navigates without drawing: every navigation not cancelled completes at once,
// element states are kept by name, and pages carry no scripts.
std::unique_ptr<WebBrowserEngine> make_plain_web_engine(HWND web_window);

class PlainWebEngine : public WebBrowserEngine {
 public:
  void set_events(WebBrowserEvents* events) override;
  bool stop() override { return true; }
  bool navigate(const std::string& url) override;
  void refresh() override;
  bool call_script(const std::string&) override { return false; }
  void set_script_variable(const std::string& name, const std::wstring& value) override;
  bool set_checked(const std::string& element, bool checked) override;
  bool select_option(const std::string& element, int index) override;
  bool insert_option(const std::string& element, const std::string& text, int index) override;
  void set_bounds(const RECT&, const RECT&) override {}

 protected:
  // The chosen index of a selection, 0 before any choice.
  int selected(const std::string& element) const;

  WebBrowserEvents* events_ = nullptr;
  std::string current_;
  std::map<std::string, std::wstring> variables_;
  std::map<std::string, bool> checked_;
  std::map<std::string, std::vector<std::string>> options_;
  std::map<std::string, int> selected_;
};

using DocumentCompleteProc = void (*)(const char* url);
constexpr const char* kWebWindowClass = "Brisal9_WebWindow";

class CWebControl : public WebBrowserEvents {
 public:
  CWebControl(HWND owner, const ShortRect& bounds, uint8_t scroll_bars = 0, uint8_t reactivate_owner = 0);
  ~CWebControl() override;
  CWebControl(const CWebControl&) = delete;
  CWebControl& operator=(const CWebControl&) = delete;

  bool Create();
  bool Show(bool show);
  bool Navigate(const char* url);
  void Refresh();
  bool CallScript(const char* function);
  bool SetScriptVariable(const char* name, const std::wstring& value);
  int SetCheckbox(const char* element, bool checked);
  bool SelectOption(const char* element, int index);
  int AddOption(const char* element, const char* text);
  void SetDocumentCompleteProc(DocumentCompleteProc proc) { document_complete_proc_ = proc; }
  void SetBounds(const ShortRect& bounds, const ShortRect& clip);

  HWND web_window() const { return web_window_; }

  void before_navigate(const std::string& url, bool* cancel) override;
  void document_complete(const std::string& url) override;

 private:
  HWND owner_;
  ShortRect bounds_;
  uint8_t scroll_bars_;
  uint8_t reactivate_owner_;
  HWND web_window_ = nullptr;
  std::unique_ptr<WebBrowserEngine> engine_;
  DocumentCompleteProc document_complete_proc_ = nullptr;
};

LRESULT CALLBACK web_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
