#include "palettes/NativePicture.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "files/jpeg_files.h"
#include "tbx_memory.h"

namespace {

bool load_file(const std::string& path, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels) {
  int16_t rows = 0, columns = 0;
  uint32_t* block = nullptr;
  if (read_jpeg_file_pixels32(path.c_str(), &rows, &columns, &block, 0) != 0 || !block) return false;
  pixels->assign(block, block + int32_t{rows} * columns);
  tbx_free_block(block);
  *width = columns;
  *height = rows;
  return true;
}

}  // namespace

void NativePicture::SetBitmap(int32_t width, int32_t height, std::vector<uint32_t> pixels) {
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  selected_ = HasBitmap() ? 0 : -1;
}

NativePicture* NativePicture::ConstructCopy(const NativePicture* other) {
  auto* copy = new NativePicture();
  if (other && other->HasBitmap()) copy->SetBitmap(other->width_, other->height_, other->pixels_);
  return copy;
}

NativePicture* NativePicture::CreateFromPath(const std::string& path, int32_t, int32_t) {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  if (S_ISDIR(st.st_mode)) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
      int32_t w = 0, h = 0;
      std::vector<uint32_t> p;
      if (!entry.is_regular_file() || !load_file(entry.path().string(), &w, &h, &p) || w <= width) continue;
      width = w;
      height = h;
      pixels = std::move(p);
    }
    if (width == 0) return nullptr;
  } else if (!load_file(path, &width, &height, &pixels)) {
    return nullptr;
  }
  auto* picture = new NativePicture();
  picture->SetBitmap(width, height, std::move(pixels));
  return picture;
}
