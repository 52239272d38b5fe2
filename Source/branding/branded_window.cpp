/*
 * Shows a picture with up to four texts over it in a layered window that lets mouse clicks
 * through. Prepare reads the XML layout, whose values replace the default boxes and styles, then
 * loads the picture and sets the version text. CreateLayeredWindow needs that picture, since the
 * window takes its size from it. UpdateLayered draws the texts onto a copy of the picture and
 * hands the result to the system; SetStatusText changes the messages and runs it again.
 */
#include "branding/branded_window.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cstdlib>
#include <cstring>

#include "QZCharset.h"
#include "app/dialogs/alerts.h"
#include "app/files/resource_files.h"
#include "app/frame/host_globals.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/string_lists.h"
#include "content/xml_document.h"
#include "Framework/StringTable.h"
#include "files/file_paths.h"
#include "gdi.h"
#include "user_constants.h"
#include "win32_module.h"
#include "win32_user.h"

namespace {

constexpr ShortRect kDefaultBoxes[kBrandedTextCount] = {
    {320, 380, 340, 530}, {340, 380, 360, 530}, {320, 530, 340, 605}, {365, 30, 465, 605}};
// Same order as kDefaultBoxes, since a text's index in items_ selects from both.
constexpr const char* kLayoutElements[kBrandedTextCount] = {"major-message", "minor-message", "version",
                                                            "copyright"};
constexpr const wchar_t* kProgramVersion = L"11.0.026";
constexpr int kFullPathLimit = 1023;
constexpr size_t kWidePathLimit = 259;  // 260 units with the terminator

// Only the low 8 bits count: "255" gives 255 and "256" gives 0.
uint8_t low_byte(const std::string& text) { return static_cast<uint8_t>(read_layout_integer(text) & 0xFF); }

bool file_path_of(const FileSpec& file, std::string& out) {
  // strnlen keeps the scan within the buffer even when no terminator is found there.
  const size_t n = strnlen(file.path, kTbxFileRefSize);
  if (n == 0 || n > static_cast<size_t>(kFullPathLimit)) return false;
  out.assign(file.path, n);
  return true;
}

}  // namespace

int32_t read_layout_integer(const std::string& text) {
  // strtol stops at the first character that is not part of the number, so "12px" gives 12, and
  // text without a number gives 0.
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

float read_layout_number(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

void get_version_text(std::wstring& out) { out = kProgramVersion; }

std::wstring branded_image_path(const FileSpec& file) {
  std::string path;
  if (!file_path_of(file, path)) return {};
  std::wstring wide = utf8_to_w(path);
  // The limit applies to the converted wide text, not to the UTF-8 bytes; an empty result tells
  // the caller there is no usable path.
  if (wide.size() > kWidePathLimit) return {};
  return wide;
}

// Writes a Pascal string, a length byte followed by at most 255 bytes and no terminator, so out
// needs room for 256 bytes. Longer names are cut.
void set_branded_file_name(unsigned char* out, const char* name) {
  const size_t n = std::min<size_t>(std::strlen(name), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, name, n);
}

std::vector<std::string> files_with_extension(const std::string& folder, const char* upper_extension) {
  std::vector<std::string> files;
  std::error_code ec;
  // With error codes, a folder that cannot be opened gives an empty list, and a failure midway
  // ends the walk with the files found so far.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code status;
    if (it->is_directory(status)) continue;
    std::string extension = it->path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The extension includes its dot and has been upper-cased, so upper_extension must look like
    // ".PNG".
    if (extension == upper_extension) files.push_back(it->path().string());
  }
  return files;
}

XmlNode* find_platform_child(XmlNode* parent, const char* name) {
  if (!parent) return nullptr;
  XmlNode* element = parent->FindChild(name);
  if (element && element->GetAttribute("platform") != "win") element = parent->FindNextChild(name);
  return element;
}

CBrandedWindow::CBrandedWindow() {
  for (int i = 0; i < kBrandedTextCount; ++i) items_[i].box = kDefaultBoxes[i];
}

CBrandedWindow::~CBrandedWindow() {
  ReleaseImage();
  // DefWindowProcW answers WM_CLOSE by destroying the window. The IsWindow test covers a window
  // that has already gone, as an owned window does together with its owner.
  if (window_ && IsWindow(window_)) SendMessageW(window_, WM_CLOSE, 0, 0);
  window_ = nullptr;
}

// Neither load has to succeed: without a layout the default boxes stay, and without a picture
// CreateLayeredWindow returns false.
void CBrandedWindow::Prepare() {
  LoadLayout(nullptr, items_);
  LoadImage();
  get_version_text(items_[kVersionText].text);
}

void CBrandedWindow::SetStatusText(const std::wstring& major, const std::wstring& minor) {
  // An empty argument keeps the present text, so one message can change without the other.
  if (!major.empty()) items_[kMajorMessage].text = major;
  if (!minor.empty()) items_[kMinorMessage].text = minor;
  // Before the window exists this returns at once, and the new texts appear with the first update
  // after its creation.
  UpdateLayered(255);
}

bool CBrandedWindow::FindFolder(FileSpec* out) {
  FileSpec folder{};
  if (!find_resource_file_spec(kSplashResourceFolder, &folder)) return false;
  return make_file_ref_in_folder(folder, kSplashDefaultFolder, out) == 0;
}

bool CBrandedWindow::ImageFolder(FileSpec* out) {
  FileSpec folder{};
  if (!FindFolder(&folder)) return false;
  PStr255 sub{};
  GetFileName(kImageSubfolder, sub);
  // An empty subfolder name means that the files lie directly in the folder found above.
  if (sub[0] != 0) {
    FileSpec inner{};
    if (make_file_ref_in_folder(folder, std::string(reinterpret_cast<char*>(sub + 1), sub[0]), &inner) != 0)
      return false;
    folder = inner;
  }
  *out = folder;
  return true;
}

// The size is stored together with the picture so that the two stay in step; no picture means 0 by
// 0.
void CBrandedWindow::SetImage(std::unique_ptr<Gdiplus::Bitmap> image) {
  image_ = std::move(image);
  image_width_ = image_ ? image_->GetWidth() : 0;
  image_height_ = image_ ? image_->GetHeight() : 0;
}

// The early returns leave the present picture in place; it is released only when a path for its
// successor is known.
void CBrandedWindow::LoadImage() {
  FileSpec folder{};
  if (!ImageFolder(&folder)) return;
  PStr255 name{};
  GetFileName(kImageFile, name);
  FileSpec file{};
  if (make_file_ref_in_folder(folder, std::string(reinterpret_cast<char*>(name + 1), name[0]), &file) != 0) return;
  const std::wstring path = branded_image_path(file);
  if (path.empty()) return;
  // A file GDI+ cannot read still gives a picture, of no size.
  ReleaseImage();
  SetImage(std::make_unique<Gdiplus::Bitmap>(path.c_str()));
}

void CBrandedWindow::ReleaseImage() { SetImage(nullptr); }

// False means that items were not touched. True means that a document with a root was read, even
// if it held none of the four elements.
bool CBrandedWindow::LoadLayout(void*, BrandedTextItem* items) {
  FileSpec folder{};
  if (!ImageFolder(&folder)) return false;
  PStr255 name{};
  GetFileName(kLayoutFile, name);
  FileSpec file{};
  if (make_file_ref_in_folder(folder, std::string(reinterpret_cast<char*>(name + 1), name[0]), &file) != 0)
    return false;
  std::string path;
  if (!file_path_of(file, path)) return false;
  XmlDocument document;
  if (!document.Load(TQZStringUTF8(path)) || !document.root) return false;
  ReadLayoutNode(document, items);
  return true;
}

void CBrandedWindow::ReadLayoutNode(XmlDocument& document, BrandedTextItem* items) {
  for (int i = 0; i < kBrandedTextCount; ++i) {
    XmlNode* element = find_platform_child(document.root, kLayoutElements[i]);
    if (!element) continue;
    if (i == kCopyrightText) items[i].text = StringTable::Instance()->Lookup(L"Branding", L"Copyright");
    ReadTextStyle(items[i], element);
  }
}

// Each of the three child elements is optional, and a missing one leaves its group of values as it
// was.
void CBrandedWindow::ReadTextStyle(BrandedTextItem& item, XmlNode* element) {
  if (XmlNode* font = element->FindChild("font")) {
    item.font_size = static_cast<float>(read_layout_integer(font->GetAttribute("size")));
    item.face_name = font->GetAttribute("face");
  }
  if (XmlNode* colour = element->FindChild("color")) {
    // Packed as 0xAARRGGBB, the order Gdiplus::Color takes: alpha 255, red 16, green 32 and blue
    // 48 give 0xFF102030.
    item.colour = static_cast<uint32_t>(low_byte(colour->GetAttribute("alpha"))) << 24 |
                  static_cast<uint32_t>(low_byte(colour->GetAttribute("red"))) << 16 |
                  static_cast<uint32_t>(low_byte(colour->GetAttribute("green"))) << 8 |
                  low_byte(colour->GetAttribute("blue"));
  }
  if (XmlNode* layout = element->FindChild("layout")) {
    const int32_t x = read_layout_integer(layout->GetAttribute("x"));
    const int32_t y = read_layout_integer(layout->GetAttribute("y"));
    item.box.left = static_cast<int16_t>(x);
    item.box.top = static_cast<int16_t>(y);
    // The layout gives a size but the box stores edges: x = 380 and width = 150 give right = 530.
    item.box.right = static_cast<int16_t>(x + read_layout_integer(layout->GetAttribute("width")));
    item.box.bottom = static_cast<int16_t>(y + read_layout_integer(layout->GetAttribute("height")));
  }
}

bool CBrandedWindow::CreateLayeredWindow(bool show) {
  if (!image_) return false;
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kBrandedWindowClass;
  RegisterClassW(&wc);  // already registered by an earlier window: that class serves
  const HWND main = host_globals().mainWindow;
  window_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kBrandedWindowClass, L"", WS_POPUP, 0, 0,
                            static_cast<int>(image_width_), static_cast<int>(image_height_), main, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (!window_) return false;
  // A layered window shows nothing until it has been given its content, so this comes before the
  // window is placed and shown.
  if (!UpdateLayered(255)) return false;
  const ShortRect monitor = main_monitor_rect(get_screen_geometry());
  // Half the spare width goes to the left: 1920 and a picture 600 wide give 660. The cast makes
  // the difference signed, so a picture 80 wider than the monitor starts 40 to its left.
  const int x = monitor.left + static_cast<int16_t>(monitor.right - monitor.left - image_width_) / 2;
  const int y = monitor.top + static_cast<int16_t>(monitor.bottom - monitor.top - image_height_) / 2;
  // Directly after the main window in the owner's order, which for a window the main window owns
  // is just above it.
  SetWindowPos(window_, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | (show ? SWP_SHOWWINDOW : 0));
  return true;
}

bool CBrandedWindow::UpdateLayered(uint8_t alpha) {
  if (!image_ || !window_) return false;
  RECT r{};
  GetWindowRect(window_, &r);
  // Passing the present position back means that a redraw does not move the window.
  POINT position{r.left, r.top};
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = nullptr;
  // This makes a new bitmap on each call, so the texts go onto a copy and old ones never pile up
  // in image_.
  image_->GetHBITMAP(Gdiplus::Color(0), &bitmap);
  HGDIOBJ old = bitmap ? SelectObject(memory, bitmap) : nullptr;
  DrawTexts(memory, items_, kBrandedTextCount);
  SIZE size{static_cast<LONG>(image_width_), static_cast<LONG>(image_height_)};
  POINT source{0, 0};
  // The alpha argument scales the whole window on top of each pixel's own alpha; 255 leaves the
  // picture as it is.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  const BOOL done = UpdateLayeredWindow(window_, screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
  // The bitmap has to leave the device context first, because GDI does not delete one that is
  // still selected.
  if (old) SelectObject(memory, old);
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return done != FALSE;
}

// The array must hold kBrandedTextCount items; those with an empty text are skipped.
void CBrandedWindow::DrawTexts(HDC dc, BrandedTextItem* items, int) {
  for (int i = 0; i < kBrandedTextCount; ++i) {
    if (!items[i].text.empty()) DrawTextItem(dc, items[i]);
  }
}

void CBrandedWindow::DrawTextItem(HDC dc, BrandedTextItem& item) {
  using namespace Gdiplus;
  const int width = item.box.right - item.box.left;
  const int height = item.box.bottom - item.box.top;
  if (width <= 0 || height <= 0) return;
  // The text is drawn on a transparent canvas of its own and then blended in, so its smoothed
  // edges carry their alpha.
  Bitmap canvas(width, height, PixelFormat32bppPARGB);
  Graphics graphics(&canvas);
  // The default face is stored in the item, so later redraws do not fetch it again.
  if (item.face_name.empty()) {
    PStr255 face{};
    if (get_indexed_pstring(face, kBrandingTextList, kDefaultFaceItem))
      item.face_name.assign(reinterpret_cast<char*>(face + 1), face[0]);
  }
  // The named face is tried first, then the generic sans serif. If both fail, or there is still no
  // face name, font stays null and no text is drawn.
  std::unique_ptr<Font> font;
  if (!item.face_name.empty()) {
    const std::wstring face = mb_to_w(item.face_name);
    FontFamily family(face.c_str());
    const FontFamily* use = family.IsAvailable() ? &family : FontFamily::GenericSansSerif();
    font = std::make_unique<Font>(use, item.font_size, FontStyleRegular, UnitPoint);
    if (font->GetLastStatus() != Ok)
      font = std::make_unique<Font>(FontFamily::GenericSansSerif(), item.font_size, FontStyleRegular, UnitPoint);
    if (font->GetLastStatus() != Ok) font.reset();
  }
  StringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  SolidBrush brush(Color(item.colour));
  graphics.Clear(Color(0, 255, 255, 255));
  graphics.SetSmoothingMode(SmoothingModeHighQuality);
  graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
  graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
  if (font) {
    graphics.DrawString(item.text.c_str(), static_cast<INT>(item.text.size()), font.get(),
                        RectF(0, 0, static_cast<REAL>(width), static_cast<REAL>(height)), &format, &brush);
  }
  Graphics target(dc);
  target.DrawImage(&canvas, static_cast<INT>(item.box.left), static_cast<INT>(item.box.top), width, height);
}
