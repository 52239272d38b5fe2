/*
 * Loads two pictures, picks between them by a boolean source's value, and turns a press into a
 * click. Setup has to run before there is a picture to pick. After that the carrying button sizes
 * the badge and copies the current picture into it, while Contains hit-tests against that same
 * picture's size.
 */
#include "Framework/Controls/Badge.h"

#include "Framework/ItemFactory.h"
#include "QZStringUTF8.h"

namespace Vantyr::Brisal::Framework {

Badge::~Badge() {
  // The badge only reads its source and never joined its listeners: there is nothing to leave,
  // and the source may be gone already.
  SetSource(nullptr);
  // Setup loaded these for the badge to own. SetImage made its own copy of the one on show, so
  // freeing them leaves that copy valid for the base destructor.
  delete truePicture;
  delete falsePicture;
}

void Badge::DispatchInput(int32_t kind) {
  if (kind == kInputPress) Click();
}

void Badge::SelectImageSize(int32_t size, bool) { imageResolution = size; }

void Badge::Setup(const std::wstring& true_file, const std::wstring& false_file, int32_t corner, float size_percent,
                  int32_t inset, const std::string& click_responder, const ItemRecord* row_item) {
  Configure(ObjectRect{0, 0, 1, 1}, 1, row_item);
  // A percentage outside the range leaves the field as it was: 100 or -1 keeps the default 20.
  if (size_percent >= 0.0f && size_percent < 100.0f) sizePercent = size_percent;
  cornerInset = inset;
  if (click_responder.find(kEventResponderPrefix) != std::string::npos &&
      click_responder.size() > kEventResponderPrefixLength)
    if (IEventResponder* responder =
            EventResponderRegistry::Instance()->Find(click_responder.substr(kEventResponderPrefixLength)))
      clickEvent.AddResponder(responder);
  isToggle = true;
  isSticky = true;
  imageAlign = corner;
  SetInLayout(false);
  Hide();
  auto load = [this](const std::wstring& file) -> NativePicture* {
    const std::wstring path = ui_image_path(file);
    return path.empty() ? nullptr : NativePicture::CreateFromPath(TQZStringUTF8(path).StrGet(), imageResolution, 1);
  };
  truePicture = load(true_file);
  if (!false_file.empty()) falsePicture = load(false_file);
}

NativePicture* Badge::GetCurrentPicture() {
  auto* flag = dynamic_cast<DataSource<bool>*>(GetSource());
  if (!flag) return nullptr;
  return flag->GetValue() ? truePicture : falsePicture;
}

// With a button 100 wide, a 16 by 16 picture and an inset of 2, the right edge takes px above 82
// at any height, and the top left corner takes px and py below 18.
bool Badge::Contains(int32_t px, int32_t py, int32_t button_width) {
  const NativePicture* picture = GetCurrentPicture();
  if (!picture || !picture->GetBitmap()) return false;
  const int32_t w = picture->GetWidth();
  const int32_t h = picture->GetHeight();
  switch (imageAlign) {
    case kRightEdge:
      return px > button_width - w - cornerInset;
    case kTopRight:
      return px > button_width - w - cornerInset && py < h + cornerInset;
    case kTopLeft:
      return px < w + cornerInset && py < h + cornerInset;
    default:
      return false;
  }
}

namespace {

ObjectCreator<Badge> badge_creator;

// Runs during static initialization, after badge_creator above it, so that AttachBadge can ask the
// factory for "badge" by name.
[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("badge", &badge_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework
