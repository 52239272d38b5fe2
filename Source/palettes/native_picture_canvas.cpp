/*
 * Copies the middle of a document's composited picture into a new bitmap one row at a time,
 * cropping what is larger than the wanted size and never scaling.
 */
#include <memory>

#include "document/layers/composited_rows.h"
#include "document/tree/picture.h"
#include "gdiplus.h"
#include "palettes/NativePicture.h"

NativePicture* NativePicture::CreateFromCanvas(picture* source, int32_t width, int32_t height) {
  if (!source) return nullptr;
  // The document's sizes are 16-bit and so is this arithmetic.
  const int16_t h = source->height, w = source->width;
  const auto want_h = static_cast<int16_t>(height), want_w = static_cast<int16_t>(width);
  // A height of 101 with 40 wanted gives rows 30 to 69; a picture no higher than wanted keeps all
  // its rows.
  const int16_t top = h > want_h ? static_cast<int16_t>((h - want_h) / 2) : 0;
  const int16_t bottom = h > want_h ? static_cast<int16_t>(top + want_h) : h;
  const int16_t left = w > want_w ? static_cast<int16_t>((w - want_w) / 2) : 0;
  const int16_t columns = w > want_w ? want_w : w;
  if (columns < 1 || bottom <= top) return nullptr;
  auto result = std::make_unique<NativePicture>();
  result->bitmap_ = new Gdiplus::Bitmap(columns, bottom - top, Gdiplus::PixelFormat32bppARGB);
  if (result->bitmap_->GetLastStatus() != Gdiplus::Ok) return nullptr;
  for (int16_t y = top; y < bottom; ++y) {
    result->bitmap_->GetLastStatus();
    const Gdiplus::Rect row(0, y - top, columns, 1);
    Gdiplus::BitmapData locked{};
    // Only the one row is locked, so Scan0 points at its first pixel. In the RGB lock format the
    // fourth byte of a pixel is not alpha.
    const Gdiplus::Status lock =
        result->bitmap_->LockBits(&row, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppRGB, &locked);
    if (lock == Gdiplus::Ok) {
      get_composited_row(source, y, left, columns, static_cast<uint32_t*>(locked.Scan0), 0, 0, 0);
      if (result->bitmap_->UnlockBits(&locked) != Gdiplus::Ok) return nullptr;
    } else {
      return nullptr;
    }
  }
  result->bitmap_->GetLastStatus();
  return result.release();
}
