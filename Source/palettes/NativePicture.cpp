/*
 * Wraps one GDI+ bitmap and builds it from a file, a folder of sizes, bytes in memory or another
 * picture. The factories make a temporary bitmap, let the constructor clone it and then drop the
 * temporary, so a picture does not depend on the bitmap object it came from. A folder picture
 * keeps only sizes and paths in variants_; SelectSize loads the fitting file and swaps the bitmap,
 * after which a pointer taken earlier from GetBitmap is stale. A failed load or clone shows as a
 * null bitmap_ and a size of 0.
 */
#include "palettes/NativePicture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/graphics/gdiplus_bridge.h"
#include "gdiplus.h"
#include "gdiplus_stream.h"
#include "kernel_memory.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "tbx_file.h"

namespace {

// The bitmap of a picture that is kept only while it holds one whose last status is Ok.
NativePicture* kept_if_valid(NativePicture* picture) {
  // Takes ownership: a picture that fails the test is deleted here, so the caller must go on with
  // the returned pointer alone.
  if (picture && picture->IsValid()) return picture;
  delete picture;
  return nullptr;
}

NativePicture* load_file(const TQZStringUTF8& path) {
  const std::wstring wide = path.GetWide();
  auto loaded = std::make_unique<Gdiplus::Bitmap>(wide.c_str());
  if (loaded->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return new NativePicture(loaded.get());
}

}  // namespace

NativePicture::NativePicture(Gdiplus::Image* image) {
  if (!image) return;
  // Other kinds of image, such as metafiles, fail the cast and leave the picture empty.
  auto* source = dynamic_cast<Gdiplus::Bitmap*>(image);
  if (!source) return;
  const UINT width = source->GetWidth();
  const UINT height = source->GetHeight();
  // The last argument, 0, asks for no particular pixel format, so the clone keeps the source's.
  Gdiplus::Bitmap* clone = source->Clone(0, 0, static_cast<INT>(width), static_cast<INT>(height), 0);
  if (clone && clone->GetLastStatus() != Gdiplus::Ok) {
    delete clone;
    clone = nullptr;
  }
  bitmap_ = clone;
}

NativePicture::NativePicture(const NativePicture* other) : NativePicture(other ? other->bitmap_ : nullptr) {}

NativePicture::~NativePicture() { DiscardBitmap(); }

// Nulling the pointers lets this run again, as when the destructor follows SelectSize. The
// variants stay, so another size can still be loaded.
void NativePicture::DiscardBitmap() {
  delete bitmap_;
  bitmap_ = nullptr;
  std::free(pixels_);
  pixels_ = nullptr;
  selected_index_ = -1;
}

int32_t NativePicture::GetWidth() const { return bitmap_ ? static_cast<int32_t>(bitmap_->GetWidth()) : 0; }

int32_t NativePicture::GetHeight() const { return bitmap_ ? static_cast<int32_t>(bitmap_->GetHeight()) : 0; }

bool NativePicture::IsValid() const { return bitmap_ && bitmap_->GetLastStatus() == Gdiplus::Ok; }

NativePicture* NativePicture::CreateFromPath(const TQZStringUTF8& path, int32_t size, bool by_width) {
  TbxFileRef ref{};
  uint8_t is_folder = 0;
  // The result is not needed: a path that cannot be resolved is taken as a file, which then
  // fails to load.
  tbx_path_to_file_ref(path.StrGet(), &ref, &is_folder);
  if (!is_folder) return kept_if_valid(load_file(path));

  auto folder = std::make_unique<NativePicture>();
  std::unique_ptr<TQZFile> entry(TQZFile::Create(path));
  TQZFileIterator* entries = TQZFileIterator::Create(path, nullptr, false);
  int32_t widest = 0;
  if (entries && entry) {
    // The iterator gives the entries in name order, which is the order variants of one width
    // keep.
    for (bool more = entries->First(entry.get()); more; more = entries->Next(entry.get())) {
      if (entry->IsFolder()) continue;
      const TQZStringUTF8 file = entry->GetFullPath();
      // The file is loaded just to learn its size and dropped at the end of the pass; only the
      // size and path are kept.
      std::unique_ptr<NativePicture> loaded(CreateFromPath(file, 0, true));
      if (!loaded) continue;
      folder->variants_.push_back(SizeVariant{loaded->GetWidth(), loaded->GetHeight(), file});
      widest = std::max(widest, loaded->GetWidth());
    }
  }
  delete entries;
  // The list's sort is stable, so files of equal width stay in the order they were added.
  // SelectSize takes the first match and relies on this order: files 64, 16 and 32 wide become 16,
  // 32, 64, and a size of 0 by width then picks 64.
  folder->variants_.sort([](const SizeVariant& a, const SizeVariant& b) { return a.width < b.width; });
  folder->SelectSize(size >= 1 ? size : widest, by_width);
  return kept_if_valid(folder.release());
}

// With variants 16, 32 and 64 wide, size 20 by width gives 32, while size 100 finds nothing and
// the current bitmap stays. A picture loaded from a single file has no variants, so the call just
// reports its present size.
int32_t NativePicture::SelectSize(int32_t size, bool by_width) {
  auto chosen = std::find_if(variants_.begin(), variants_.end(), [&](const SizeVariant& v) {
    return by_width ? v.width >= size : v.height > size;
  });
  if (chosen != variants_.end() && !(bitmap_ && GetWidth() == chosen->width)) {
    // The old bitmap goes before the new file is read, so a failed load leaves none and the result
    // is 0.
    DiscardBitmap();
    std::unique_ptr<NativePicture> loaded(CreateFromPath(chosen->path, 0, true));
    if (loaded && loaded->bitmap_) {
      // Cloned because loaded deletes its own bitmap when it goes out of scope.
      Gdiplus::Bitmap* clone = loaded->bitmap_->Clone(0, 0, loaded->GetWidth(), loaded->GetHeight(), 0);
      if (clone && clone->GetLastStatus() == Gdiplus::Ok)
        bitmap_ = clone;
      else
        delete clone;
    }
  }
  if (!bitmap_) return 0;
  return by_width ? GetWidth() : GetHeight();
}

NativePicture* NativePicture::CreateFromBytes(const void* data, uint32_t byte_count, int32_t width, int32_t height) {
  if (!data) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> made;
  if (width < 1 || height < 1) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, byte_count);
    if (!block) return nullptr;
    if (void* bytes = GlobalLock(block)) {
      std::memcpy(bytes, data, byte_count);
      GlobalUnlock(block);
    }
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last release; the block is freed
    // here only when no stream was made.
    if (CreateStreamOnHGlobal(block, TRUE, &stream) != S_OK || !stream) {
      GlobalFree(block);
      return nullptr;
    }
    made.reset(Gdiplus::Bitmap::FromStream(stream));
    stream->Release();
  } else {
    // The raw form reads width x height words; a buffer that holds fewer is refused rather
    // than read past its end.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 > byte_count) return nullptr;
    made.reset(bitmap_from_raw_pixels(width, height, static_cast<const uint32_t*>(data)));
  }
  if (!made) return nullptr;
  return new NativePicture(made.get());
}

NativePicture* NativePicture::CreateCenterCrop(const NativePicture* source, int32_t width, int32_t height) {
  if (!source || !source->bitmap_) return nullptr;
  const int32_t w = source->GetWidth(), h = source->GetHeight();
  // Half the surplus is cut on the left: 101 wide cropped to 40 starts at 61 / 2 = 30 and loses 31
  // on the right. A source narrower than the area starts at 0, and the clone then fails for
  // reaching past its edge.
  const auto x = static_cast<int16_t>(w > width ? (w - width) / 2 : 0);
  const auto y = static_cast<int16_t>(h > height ? (h - height) / 2 : 0);
  std::unique_ptr<Gdiplus::Bitmap> area(source->bitmap_->Clone(x, y, width, height, 0));
  if (!area || area->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return new NativePicture(area.get());
}

void NativePicture::DrawCentered(const NativePicture* other, float scale, float alpha) {
  if (!other) return;
  const float w = static_cast<float>(other->GetWidth()), h = static_cast<float>(other->GetHeight());
  const float big_w = static_cast<float>(GetWidth()), big_h = static_cast<float>(GetHeight());
  // The other picture's height is a divisor below, so zero is refused here.
  if (!bitmap_ || !other->bitmap_ || h <= 0) return;
  const float dw = big_w * scale;
  const float dh = dw * (w / h);
  const float x = (big_w - dw) * 0.5f, y = (big_h - dh) * 0.5f;
  // Draws into this picture's own bitmap, so the change stays. GDI+ refuses a Graphics on some
  // formats, such as indexed ones, and then nothing is drawn.
  Gdiplus::Graphics graphics(bitmap_);
  if (graphics.GetLastStatus() != Gdiplus::Ok) return;
  draw_image_with_opacity(&graphics, other->bitmap_, Gdiplus::RectF(x, y, dw, dh), 0, 0, w, h, Gdiplus::UnitPixel,
                          alpha);
}

// Takes over made: the constructor clones it and the original is deleted here. A null made gives a
// picture without a bitmap, not a null result, so test the copies below with IsValid.
NativePicture* NativePicture::CopyOfMade(Gdiplus::Bitmap* made) const {
  auto* copy = new NativePicture(made);
  delete made;
  return copy;
}

NativePicture* NativePicture::CreateTranslucentCopy(float alpha) const {
  return CopyOfMade(copy_bitmap_with_opacity(bitmap_, alpha));
}

NativePicture* NativePicture::CreateBlueGlow() const { return CopyOfMade(make_blue_glow_bitmap(bitmap_)); }

NativePicture* NativePicture::CreateOrangeGlow() const { return CopyOfMade(make_orange_glow_bitmap(bitmap_)); }
