#include "palettes/NativePicture.h"

#include "gdiplus.h"

NativePicture::NativePicture(Gdiplus::Image* image) {
  if (!image) return;
  const UINT width = image->GetWidth();
  const UINT height = image->GetHeight();
  auto* source = dynamic_cast<Gdiplus::Bitmap*>(image);
  Gdiplus::Bitmap* clone = nullptr;
  if (source)
    clone = source->Clone(0, 0, static_cast<INT>(width), static_cast<INT>(height), 0);
  if (clone && clone->GetLastStatus() != Gdiplus::Ok) {
    delete clone;
    clone = nullptr;
  }
  bitmap_ = clone;
}

NativePicture::~NativePicture() { delete bitmap_; }

int32_t NativePicture::GetWidth() const { return bitmap_ ? static_cast<int32_t>(bitmap_->GetWidth()) : 0; }

int32_t NativePicture::GetHeight() const { return bitmap_ ? static_cast<int32_t>(bitmap_->GetHeight()) : 0; }
