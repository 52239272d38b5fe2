#include "app/frame/page_web_engine.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "QZCharset.h"
#include "content/xml_document.h"
#include "gdi.h"
#include "gdiplus.h"
#include "win32_user.h"

namespace {

constexpr int kMargin = 12;
constexpr int kLineGap = 6;
constexpr int kBodyHeight = 15;
constexpr int kHeadingHeight = 24;
constexpr int kControlHeight = 22;
constexpr COLORREF kLinkColour = RGB(40, 90, 200);
constexpr COLORREF kTextColour = RGB(30, 30, 30);
constexpr char kScriptScheme[] = "script:";
constexpr wchar_t kPageFace[] = L"DejaVu Sans";

HFONT make_page_font(int height, int weight, bool underlined) {
  return CreateFontW(height, 0, 0, 0, weight, 0, underlined ? 1 : 0, 0, 0, 0, 0, 0, 0, kPageFace);
}
HFONT make_link_font() { return make_page_font(-kBodyHeight + 2, FW_NORMAL, true); }

// The rows a line of body text takes as drawn: the font's whole cell, so that descenders are not
// clipped off at the box, and a link's underline lies inside the box where a click follows it.
// Paragraphs, labels and links share the face and size; the link font is measured for all of them.
int text_line_height(HWND window) {
  HDC dc = GetDC(window);
  HFONT font = make_link_font();
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  const bool measured = GetTextMetricsW(dc, &tm) != 0;
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(window, dc);
  return measured ? std::max<int>(kBodyHeight, tm.tmHeight) : kBodyHeight;
}

bool is_local_page(const std::string& url) {
  std::error_code ec;
  return url.find("://") == std::string::npos && std::filesystem::is_regular_file(url, ec);
}

COLORREF parse_colour(const std::string& text, COLORREF fallback) {
  if (text.size() != 7 || text[0] != '#') return fallback;
  const unsigned long v = std::strtoul(text.c_str() + 1, nullptr, 16);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// One laid-out element of a page: what it is, where it went and what it shows.
struct PageItem {
  std::string kind;  // h1, p, a, img, select, checkbox, frame
  std::string id;
  std::string href;
  std::string source;  // the picture's file, or the global a text or frame follows
  std::wstring text;
  RECT box{};
};

class PageWebEngine : public PlainWebEngine {
 public:
  explicit PageWebEngine(HWND window) : window_(window) {
    engines()[window] = this;
    previous_proc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(page_window_proc));
  }
  ~PageWebEngine() override {
    engines().erase(window_);
    if (IsWindow(window_)) SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_proc_));
  }

  bool navigate(const std::string& url) override {
    bool cancel = false;
    if (events_) events_->before_navigate(url, &cancel);
    if (cancel) return true;
    current_ = url;
    Load(url);
    if (events_) events_->document_complete(url);
    // A page that hands on at once (to a command or another page) does so once it is complete.
    if (!load_href_.empty()) {
      const std::string next = Address(std::exchange(load_href_, std::string()));
      navigate(next);
    }
    return true;
  }
  void refresh() override {
    if (current_.empty()) return;
    Load(current_);
    if (events_) events_->document_complete(current_);
  }
  bool call_script(const std::string& function) override {
    auto ext = externals_.find(function);
    if (ext != externals_.end()) return CallExternal(ext->second);
    auto it = functions_.find(function);
    if (it == functions_.end()) return false;
    // A function bound to a global shows the page that global names in the inner frame; the
    // others redraw what follows the globals.
    if (!it->second.empty()) frame_page_ = w_to_utf8(variables_[it->second]);
    Layout();
    return true;
  }
  void set_script_variable(const std::string& name, const std::wstring& value) override {
    PlainWebEngine::set_script_variable(name, value);
    Layout();
  }
  bool set_checked(const std::string& element, bool checked) override {
    PlainWebEngine::set_checked(element, checked);
    Layout();
    return true;
  }
  bool select_option(const std::string& element, int index) override {
    const bool done = PlainWebEngine::select_option(element, index);
    if (done) Layout();
    return done;
  }
  bool insert_option(const std::string& element, const std::string& text, int index) override {
    const bool done = PlainWebEngine::insert_option(element, text, index);
    if (done) Layout();
    return done;
  }
  void set_bounds(const RECT& content, const RECT&) override {
    width_ = content.right - content.left;
    Layout();
  }
  std::wstring document_title() const override {
    if (!page_) return {};
    XmlNode* title = page_->root->FindChild("title");
    return title ? utf8_to_w(title->GetAttribute("text")) : std::wstring();
  }
  bool element_attribute(const std::string& id, const std::string& name, std::string* value) const override {
    XmlNode* element = page_ ? FindById(page_->root, id) : nullptr;
    if (!element) return false;
    auto& values = element->attributes.Values();
    auto it = values.find(name);
    if (it == values.end()) return false;
    *value = it->second;
    return true;
  }
  void set_element_texts(const std::string& tag, const std::string& attribute, const ElementTextSource& source) override {
    if (!page_) return;
    SetTexts(page_->root, tag, attribute, source);
    Layout();
  }

 private:
  static std::map<HWND, PageWebEngine*>& engines() {
    static std::map<HWND, PageWebEngine*> map;
    return map;
  }

  static LRESULT CALLBACK page_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto it = engines().find(hwnd);
    if (it == engines().end()) return DefWindowProcW(hwnd, msg, wparam, lparam);
    PageWebEngine* engine = it->second;
    switch (msg) {
      case WM_PAINT: engine->Paint(); return 0;
      case WM_ERASEBKGND: return 1;
      case WM_LBUTTONUP:
        engine->Click(static_cast<int16_t>(lparam & 0xFFFF), static_cast<int16_t>((lparam >> 16) & 0xFFFF));
        return 0;
      default: return CallWindowProcW(engine->previous_proc_, hwnd, msg, wparam, lparam);
    }
  }

  static XmlNode* FindById(XmlNode* node, const std::string& id) {
    if (node->GetAttribute("id") == id) return node;
    for (XmlNode* child = node->children.First(); child; child = node->children.Next())
      if (XmlNode* found = FindById(child, id)) return found;
    return nullptr;
  }

  // An element's text is its "text" attribute: the tree keeps no character data.
  static void SetTexts(XmlNode* node, const std::string& tag, const std::string& attribute,
                       const ElementTextSource& source) {
    if (node->name == tag) {
      auto& values = node->attributes.Values();
      auto it = values.find(attribute);
      std::wstring text;
      if (it != values.end() && source(it->second, &text)) values["text"] = w_to_utf8(text);
    }
    for (XmlNode* child = node->children.First(); child; child = node->children.Next())
      SetTexts(child, tag, attribute, source);
  }

  // A script function that calls a method of the host's external object, its arguments given
  // as "arg1", "arg2"; a result goes to the script global named by "result".
  struct ExternalCall {
    std::string method;
    std::vector<std::wstring> arguments;
    std::string result;
  };

  bool CallExternal(const ExternalCall& call) {
    if (!events_) return false;
    std::wstring result;
    if (!events_->call_external(call.method, call.arguments, &result)) return false;
    if (!call.result.empty()) set_script_variable(call.result, result);
    return true;
  }

  void Load(const std::string& url) {
    page_.reset();
    functions_.clear();
    externals_.clear();
    frame_page_.clear();
    load_href_.clear();
    background_ = RGB(255, 255, 255);
    if (is_local_page(url)) {
      page_ = std::make_unique<XmlDocument>();
      if (!page_->Load(TQZStringUTF8(url)) || !page_->root) page_.reset();
    }
    folder_ = std::filesystem::path(url).parent_path().string();
    if (page_) {
      if (XmlNode* body = page_->root->FindChild("body"))
        background_ = parse_colour(body->GetAttribute("bgcolor"), background_);
      for (XmlNode* s = page_->root->FindChild("script"); s; s = page_->root->FindNextChild("script")) {
        if (!s->GetAttribute("external").empty()) {
          ExternalCall call{s->GetAttribute("external"), {}, s->GetAttribute("result")};
          for (const char* name : {"arg1", "arg2"}) {
            auto& values = s->attributes.Values();
            if (values.count(name)) call.arguments.push_back(utf8_to_w(values[name]));
          }
          externals_[s->GetAttribute("function")] = call;
          continue;
        }
        functions_[s->GetAttribute("function")] = s->GetAttribute("global");
      }
      if (XmlNode* load = page_->root->FindChild("load")) load_href_ = load->GetAttribute("href");
    }
    Layout();
  }

  // The page's elements in the order of their "order" attribute (the tree keeps children by
  // name), each under the one before.
  void Layout() {
    items_.clear();
    text_height_ = text_line_height(window_);
    if (page_) {
      if (XmlNode* body = page_->root->FindChild("body")) LayoutBody(body, kMargin, 0);
    }
    if (IsWindow(window_)) InvalidateRect(window_, nullptr, FALSE);
  }

  void LayoutBody(XmlNode* body, int y, int depth) {
    std::multimap<int, XmlNode*> ordered;
    for (XmlNode* child = body->children.First(); child; child = body->children.Next())
      ordered.emplace(std::atoi(child->GetAttribute("order").c_str()), child);
    for (const auto& [order, node] : ordered) {
      PageItem item;
      item.kind = node->name;
      item.id = node->GetAttribute("id");
      item.href = node->GetAttribute("href");
      item.text = utf8_to_w(node->GetAttribute("text"));
      item.source = node->GetAttribute(node->name == "img" ? "src" : "global");
      if (!item.source.empty() && node->name != "img" && node->name != "frame") {
        auto v = variables_.find(item.source);
        if (v != variables_.end()) item.text = std::wstring(item.text) + v->second;
      }
      int height = node->name == "h1" ? kHeadingHeight : text_height_;
      if (node->name == "select" || node->name == "checkbox" || node->name == "button") height = kControlHeight;
      if (node->name == "img" || node->name == "frame" || node->name == "p")
        height = std::max(height, std::atoi(node->GetAttribute("height").c_str()));
      item.box = RECT{kMargin, y, width_ - kMargin, y + height};
      items_.push_back(item);
      if (node->name == "frame" && depth == 0) LayoutFrame(item.box);
      y += height + kLineGap;
    }
  }

  // The inner frame shows the page its script function named, under the frame's own box.
  void LayoutFrame(const RECT& box) {
    if (!is_local_page(frame_page_)) return;
    XmlDocument inner;
    if (!inner.Load(TQZStringUTF8(frame_page_)) || !inner.root) return;
    XmlNode* body = inner.root->FindChild("body");
    if (!body) return;
    const size_t first = items_.size();
    LayoutBody(body, box.top + kLineGap, 1);
    for (size_t i = first; i < items_.size(); ++i) {
      items_[i].box.left += kMargin;
      items_[i].box.right -= kMargin;
    }
  }

  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window_, &ps);
    RECT client{};
    GetClientRect(window_, &client);
    HBRUSH back = CreateSolidBrush(background_);
    FillRect(dc, &client, back);
    DeleteObject(back);
    SetBkMode(dc, TRANSPARENT);
    HFONT body = make_page_font(-kBodyHeight + 2, FW_NORMAL, false);
    HFONT heading = make_page_font(-kHeadingHeight + 4, FW_BOLD, false);
    HFONT link = make_link_font();
    for (PageItem& item : items_) {
      RECT r = item.box;
      SetTextColor(dc, item.kind == "a" ? kLinkColour : kTextColour);
      SelectObject(dc, item.kind == "h1" ? heading : item.kind == "a" ? link : body);
      if (item.kind == "img") {
        std::wstring path = utf8_to_w((std::filesystem::path(folder_) / item.source).string());
        Gdiplus::Bitmap picture(path.c_str());
        Gdiplus::Graphics g(dc);
        if (picture.GetWidth() > 0)
          g.DrawImage(&picture, static_cast<INT>(r.left), static_cast<INT>(r.top), static_cast<INT>(r.right - r.left),
                      static_cast<INT>(r.bottom - r.top));
      } else if (item.kind == "button") {
        HBRUSH face = CreateSolidBrush(RGB(232, 232, 232));
        FillRect(dc, &r, face);
        DeleteObject(face);
        HBRUSH edge = CreateSolidBrush(RGB(120, 120, 120));
        FrameRect(dc, &r, edge);
        DeleteObject(edge);
        DrawTextW(dc, item.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      } else if (item.kind == "frame") {
        HBRUSH edge = CreateSolidBrush(RGB(200, 200, 200));
        FrameRect(dc, &r, edge);
        DeleteObject(edge);
      } else if (item.kind == "select") {
        const auto& list = options_[item.id];
        const int index = selected(item.id);
        std::wstring shown = index < static_cast<int>(list.size()) ? utf8_to_w(list[static_cast<size_t>(index)]) : L"";
        HBRUSH edge = CreateSolidBrush(RGB(150, 150, 150));
        FrameRect(dc, &r, edge);
        DeleteObject(edge);
        RECT t{r.left + 4, r.top + 3, r.right - 20, r.bottom};
        DrawTextW(dc, (shown + L"").c_str(), -1, &t, DT_LEFT | DT_SINGLELINE);
        RECT arrow{r.right - 18, r.top + 3, r.right, r.bottom};
        DrawTextW(dc, L"\x25BE", -1, &arrow, DT_LEFT | DT_SINGLELINE);
      } else if (item.kind == "checkbox") {
        RECT tick{r.left, r.top + 4, r.left + 14, r.top + 18};
        HBRUSH edge = CreateSolidBrush(RGB(90, 90, 90));
        FrameRect(dc, &tick, edge);
        DeleteObject(edge);
        if (checked_[item.id]) DrawTextW(dc, L"\x2713", -1, &tick, DT_CENTER | DT_SINGLELINE);
        RECT t{r.left + 20, r.top + 3, r.right, r.bottom};
        DrawTextW(dc, item.text.c_str(), -1, &t, DT_LEFT | DT_WORDBREAK);
      } else {
        DrawTextW(dc, item.text.c_str(), -1, &r, DT_LEFT | DT_WORDBREAK);
      }
    }
    DeleteObject(body);
    DeleteObject(heading);
    DeleteObject(link);
    EndPaint(window_, &ps);
  }

  // A link's address, with "{name}" standing for the chosen index of that selection and
  // "{folder}" for the page's own folder; one that is not an address of its own is a page beside
  // this one.
  std::string Address(const std::string& href) const {
    std::string url = href;
    for (size_t at = url.find('{'); at != std::string::npos; at = url.find('{', at)) {
      const size_t end = url.find('}', at);
      if (end == std::string::npos) break;
      const std::string name = url.substr(at + 1, end - at - 1);
      const std::string value = name == "folder" ? folder_ : std::to_string(selected(name));
      url.replace(at, end - at + 1, value);
      at += value.size();
    }
    if (url.find("://") == std::string::npos && !url.empty() && url[0] != '/')
      url = (std::filesystem::path(folder_) / url).string();
    return url;
  }

  void Click(int x, int y) {
    for (const PageItem& item : items_) {
      if (x < item.box.left || x >= item.box.right || y < item.box.top || y >= item.box.bottom) continue;
      if (item.kind == "select") {
        const int count = static_cast<int>(options_[item.id].size());
        if (count > 0) select_option(item.id, (selected(item.id) + 1) % count);
        return;
      }
      if (item.kind == "checkbox") {
        const bool now = !checked_[item.id];
        checked_[item.id] = now;
        Layout();
        if (!item.href.empty()) navigate(Address(item.href) + (now ? "true" : "false"));
        return;
      }
      if ((item.kind == "a" || item.kind == "button") && !item.href.empty()) {
        // "script:name" runs a script function of the page instead of navigating.
        if (item.href.rfind(kScriptScheme, 0) == 0) call_script(item.href.substr(sizeof kScriptScheme - 1));
        else navigate(Address(item.href));
        return;
      }
    }
  }

  HWND window_;
  WNDPROC previous_proc_ = nullptr;
  std::string folder_;
  std::unique_ptr<XmlDocument> page_;
  std::map<std::string, std::string> functions_;  // script function -> the global it reads
  std::map<std::string, ExternalCall> externals_;
  std::string frame_page_;
  std::string load_href_;
  COLORREF background_ = RGB(255, 255, 255);
  int width_ = 0;
  int text_height_ = kBodyHeight;
  std::vector<PageItem> items_;
};

}  // namespace

std::unique_ptr<WebBrowserEngine> make_page_web_engine(HWND web_window) {
  return std::make_unique<PageWebEngine>(web_window);
}
