// The base of the program's branded windows (the start-up splash screen and the welcome window):
// a picture with per-pixel transparency in a borderless layered pop-up centred on the main
// monitor, with up to four texts drawn over it (a major and a minor status message, the version
// and the copyright). Each text's font, colour and box come from a small XML layout beside the
// picture. Clicks pass through to what lies beneath, and the window is redrawn only when its
// owner asks. Interface thread only; GDI+ must be running.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ShortRect.h"
#include "TbxFileRef.h"
#include "gdiplus.h"
#include "tbx_basics.h"
#include "win32_types.h"

class XmlDocument;
class XmlNode;

// A folder or file of the program's resources.
using FileSpec = FileRef;

struct BrandedTextItem {
  ShortRect box;          // pixels of the picture
  float font_size = 14;   // points
  uint32_t colour = 0;    // ARGB, alpha in the top byte
  std::wstring text;      // empty: not drawn
  std::string face_name;  // system code page; empty: the default face
};

enum BrandedTextIndex { kMajorMessage = 0, kMinorMessage = 1, kVersionText = 2, kCopyrightText = 3 };
constexpr int kBrandedTextCount = 4;

// What GetFileName answers for.
enum BrandedFileKind : int16_t { kLayoutFile = 0, kImageFile = 1, kImageSubfolder = 2 };

constexpr const wchar_t* kBrandedWindowClass = L"BrisalX_BrandedWindow";
constexpr const char* kSplashResourceFolder = "Splash Screen";
constexpr const char* kSplashDefaultFolder = "Default";
constexpr int16_t kBrandingTextList = 9880;
constexpr int16_t kDefaultFaceItem = 12;
constexpr const char* kUnknownFileTypeMessage = "Unknown file type.";

class CBrandedWindow {
 public:
  CBrandedWindow();
  virtual ~CBrandedWindow();
  CBrandedWindow(const CBrandedWindow&) = delete;
  CBrandedWindow& operator=(const CBrandedWindow&) = delete;

  virtual void Prepare();
  virtual bool Run(bool show) = 0;
  // An empty text leaves that message as it is; two empty texts only redraw.
  virtual void SetStatusText(const std::wstring& major, const std::wstring& minor);
  // alpha: the constant opacity over the picture's own. False without a picture or window.
  virtual bool UpdateLayered(uint8_t alpha);
  virtual bool FindFolder(FileSpec* out);
  virtual void LoadImage();
  virtual void ReleaseImage();
  virtual bool LoadLayout(void* unused, BrandedTextItem* items);
  virtual void ReadTextStyle(BrandedTextItem& item, XmlNode* element);
  virtual void DrawTexts(HDC dc, BrandedTextItem* items, int count);
  virtual void GetFileName(int16_t kind, unsigned char* out) = 0;
  virtual void ReadLayoutNode(XmlDocument& document, BrandedTextItem* items);

  bool CreateLayeredWindow(bool show);
  void DrawTextItem(HDC dc, BrandedTextItem& item);

  HWND Window() const { return window_; }
  Gdiplus::Bitmap* Image() const { return image_.get(); }
  uint32_t ImageWidth() const { return image_width_; }
  uint32_t ImageHeight() const { return image_height_; }
  BrandedTextItem* TextItems() { return items_; }

 protected:
  // The folder of the picture and layout: FindFolder, then the subfolder of GetFileName kind 2.
  bool ImageFolder(FileSpec* out);
  // Takes the picture (or none) and its size.
  void SetImage(std::unique_ptr<Gdiplus::Bitmap> image);

  BrandedTextItem items_[kBrandedTextCount];
  uint32_t image_width_ = 0;
  uint32_t image_height_ = 0;
  HWND window_ = nullptr;
  std::unique_ptr<Gdiplus::Bitmap> image_;
};

// The version the branded windows show.
void get_version_text(std::wstring& out);
// A decimal integer as the layouts write it: leading blanks and a sign allowed, digits up to the
// first other character; 0 without digits.
int32_t read_layout_integer(const std::string& text);
// A decimal number with an optional fraction and exponent; 0 without one.
float read_layout_number(const std::string& text);
// The full path of a file reference in wide text for GDI+; empty when it does not convert.
std::wstring branded_image_path(const FileSpec& file);
// The PStr255 of a NUL-terminated name.
void set_branded_file_name(unsigned char* out, const char* name);
// The files (not folders) directly inside the folder whose extension, upper-cased, is the given
// one (".JPG"), as full paths in the order the folder lists them.
std::vector<std::string> files_with_extension(const std::string& folder, const char* upper_extension);
// The element of that name that counts on this system: the first one when it is marked "win",
// else the next one of that name (or none).
XmlNode* find_platform_child(XmlNode* parent, const char* name);
