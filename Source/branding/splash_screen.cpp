/*
 * Keeps the one splash window behind a function-local pointer and builds its picture from the
 * branded image and up to four shots. splash_open makes the object, prepares it and runs it, and a
 * failed Run destroys it again. ReadLayoutNode fills the source rectangle, places and fixed
 * indices that LoadImage uses, so the layout has to be read before the image is loaded. LoadImage
 * picks the shots, and ComposeGloryShots replaces the base class's image with the composed one.
 */
#include "branding/splash_screen.h"

#include <cstdlib>
#include <filesystem>

#include "QZCharset.h"
#include "app/dialogs/alerts.h"
#include "branding/welcome_window.h"
#include "content/contents_manager.h"
#include "content/xml_document.h"
#include "files/file_paths.h"
#include "kernel_time.h"

namespace {

CSplashScreen*& current() {
  static CSplashScreen* splash = nullptr;
  return splash;
}

constexpr int16_t kUserContentFolderRef = 3;
constexpr int16_t kUserResourceKind = 1;
constexpr int kRandomMax = 32767;

GloryRect read_rect(XmlNode* element) {
  return GloryRect{read_layout_number(element->GetAttribute("x")), read_layout_number(element->GetAttribute("y")),
                   read_layout_number(element->GetAttribute("width")),
                   read_layout_number(element->GetAttribute("height"))};
}

// RAND_MAX may exceed 32767 in some C libraries; the remainder keeps the result in the range that
// PickRandomGloryShots scales from.
int seeded_random() { return std::rand() % (kRandomMax + 1); }

}  // namespace

bool CSplashScreen::Run(bool show) { return CreateLayeredWindow(show); }

void CSplashScreen::GetFileName(int16_t kind, unsigned char* out) {
  switch (kind) {
    case kLayoutFile: set_branded_file_name(out, "splash.layout"); break;
    case kImageFile: set_branded_file_name(out, "splash.png"); break;
    case kImageSubfolder: set_branded_file_name(out, ""); break;
    default: alert_message_text(kUnknownFileTypeMessage); break;
  }
}

void CSplashScreen::ReadLayoutNode(XmlDocument& document, BrandedTextItem* items) {
  CBrandedWindow::ReadLayoutNode(document, items);
  XmlNode* shots = find_platform_child(document.root, "gloryshots");
  if (!shots) return;
  if (XmlNode* source = shots->FindChild("source")) source_ = read_rect(source);
  XmlNode* destination = shots->FindChild("destination");
  // The limit counts elements read, not places filled. With orders 0, 1, 2, 3, 3, 1 reading stops
  // after the first 3, so the last two change nothing.
  for (int pass = 0; pass < kGloryShotCount && destination; ++pass) {
    const int32_t order = read_layout_integer(destination->GetAttribute("order"));
    // An order outside the four places has nowhere to go.
    if (order >= 0 && order < kGloryShotCount) {
      // A negative index wraps on narrowing, -1 to 65535, and PickFixedGloryShots then refuses it
      // unless there are more candidates than that.
      fixed_indices_[order] = static_cast<uint16_t>(read_layout_integer(destination->GetAttribute("index")));
      destinations_[order] = read_rect(destination);
    }
    destination = shots->FindNextChild("destination");
  }
}

std::vector<std::string> CSplashScreen::CollectGloryShots() const {
  return files_with_extension(welcome_folder_path() + "images/GloryShots/", ".JPG");
}

bool CSplashScreen::HasUserResourceFile() const {
  FileSpec folder{};
  ContentsManager::Instance()->GetFolderRef(&folder, kUserContentFolderRef);
  std::error_code ec;
  if (!folder.path[0] || !std::filesystem::exists(folder.path, ec)) return false;
  TQZStringUTF8 name;
  ContentsManager::GetContentName(name, kUserResourceKind, 0);
  FileSpec file{};
  return make_file_ref_in_folder(folder, name, &file) == 0 && std::filesystem::exists(file.path, ec);
}

bool CSplashScreen::PickFixedGloryShots(const std::vector<std::string>& candidates,
                                        std::vector<std::string>& chosen) const {
  chosen.clear();
  for (int order = 0; order < kGloryShotCount; ++order) {
    // With no candidates even index 0 fails, and chosen may be left partly filled. Repeats are
    // allowed: 4, 0, 0, 2 over c0 to c4 gives c4, c0, c0, c2.
    if (fixed_indices_[order] >= candidates.size()) return false;
    chosen.push_back(candidates[fixed_indices_[order]]);
  }
  return true;
}

void CSplashScreen::PickRandomGloryShots(std::vector<std::string> candidates, std::vector<std::string>& chosen,
                                         int (*random)()) {
  chosen.clear();
  if (candidates.size() < static_cast<size_t>(kGloryShotCount)) return;
  for (int i = 0; i < kGloryShotCount; ++i) {
    const int64_t n = static_cast<int64_t>(candidates.size());
    // Scales the random value to a position: with five candidates, 16384 gives 81920 / 32767 = 2.
    // The top value 32767 gives 5, one past the end, hence the clamp to 4.
    int64_t index = static_cast<int64_t>(random()) * n / kRandomMax;
    if (index >= n) index = n - 1;
    chosen.push_back(candidates[static_cast<size_t>(index)]);
    // Taking the pick out of this method's own copy keeps the four different; n falls by one each
    // pass.
    candidates.erase(candidates.begin() + index);
  }
}

void CSplashScreen::LoadImage() {
  CBrandedWindow::LoadImage();
  if (!image_) return;
  const std::vector<std::string> candidates = CollectGloryShots();
  // The user's file skips the fixed choice altogether. A fixed index out of range also leads to
  // the random pick, which first clears what was partly chosen.
  if (HasUserResourceFile() || !PickFixedGloryShots(candidates, chosen_)) {
    std::srand(GetTickCount());
    PickRandomGloryShots(candidates, chosen_, seeded_random);
  }
  ComposeGloryShots();
}

void CSplashScreen::ComposeGloryShots() {
  using namespace Gdiplus;
  auto composite = std::make_unique<Bitmap>(static_cast<INT>(image_width_), static_cast<INT>(image_height_),
                                            PixelFormat32bppPARGB);
  {
    Graphics graphics(composite.get());
    Pen pen(Color(255, 255, 255, 255), 1.0f);
    for (size_t i = 0; i < chosen_.size() && i < static_cast<size_t>(kGloryShotCount); ++i) {
      const GloryRect& d = destinations_[i];
      // Drawn before the path and load checks, so a shot that cannot be loaded still leaves its
      // outline.
      graphics.DrawRectangle(&pen, d.x, d.y, d.width, d.height);
      const std::wstring path = utf8_to_w(chosen_[i]);
      // 259 characters and the terminator make up MAX_PATH.
      if (path.size() > 259) continue;
      Bitmap picture(path.c_str());
      if (picture.GetLastStatus() != Ok || picture.GetWidth() == 0) continue;
      graphics.DrawImage(&picture, RectF(d.x, d.y, d.width, d.height), source_.x, source_.y, source_.width,
                         source_.height, UnitPixel);
    }
    // Drawn last, over the shots and outlines, so that they show through its transparent parts.
    graphics.DrawImage(image_.get(), 0, 0);
  }
  // image_ is a source of the drawing above, so it is replaced only after the block has ended,
  // which also ends the Graphics on the new bitmap.
  SetImage(std::move(composite));
}

bool splash_open() {
  if (!current()) {
    current() = new CSplashScreen();
    current()->Prepare();
  }
  // An object whose window is gone falls through to Run again without a second Prepare.
  if (current()->Window() && IsWindow(current()->Window())) return true;
  if (!current()->Run(true)) {
    delete current();
    current() = nullptr;
    return false;
  }
  return true;
}

void splash_set_status_text(const std::wstring& major, const std::wstring& minor) {
  if (current()) current()->SetStatusText(major, minor);
}

void splash_close() {
  delete current();
  current() = nullptr;
}

CSplashScreen* splash_screen() { return current(); }
