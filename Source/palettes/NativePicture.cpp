#include "palettes/NativePicture.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "files/jpeg_files.h"
#include "gdiplus.h"
#include "tbx_memory.h"

namespace {

struct LoadedPixels {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row after row
};

bool load_file(const std::string& path, LoadedPixels& out) {
  int16_t rows = 0, columns = 0;
  uint32_t* block = nullptr;
  if (read_jpeg_file_pixels32(path.c_str(), &rows, &columns, &block, 0) != 0 || !block) return false;
  out.pixels.assign(block, block + int32_t{rows} * columns);
  tbx_free_block(block);
  out.width = columns;
  out.height = rows;
  return out.width > 0 && out.height > 0;
}

}  // namespace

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

NativePicture* NativePicture::ConstructCopy(const NativePicture* other) {
  return new NativePicture(other ? other->GetBitmap() : nullptr);
}

NativePicture* NativePicture::CreateFromPath(const std::string& path, int32_t, int32_t) {
  LoadedPixels loaded;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  if (S_ISDIR(st.st_mode)) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
      LoadedPixels variant;
      if (!entry.is_regular_file() || !load_file(entry.path().string(), variant) || variant.width <= loaded.width)
        continue;
      loaded = std::move(variant);
    }
    if (loaded.width == 0) return nullptr;
  } else if (!load_file(path, loaded)) {
    return nullptr;
  }
  // The picture keeps a clone; the pixels here only lend it their rows.
  Gdiplus::Bitmap rows(loaded.width, loaded.height, loaded.width * 4, Gdiplus::PixelFormat32bppRGB,
                       reinterpret_cast<BYTE*>(loaded.pixels.data()));
  auto* picture = new NativePicture(&rows);
  if (picture->GetWidth() == 0) {
    delete picture;
    return nullptr;
  }
  return picture;
}
