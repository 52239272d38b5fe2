// A test export module: asks for the whole image, red, green and blue interleaved, and writes it
// as a small text-free file: height, width (16-bit each, little-endian), then the rows.
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "plugins/modules/module_interface.h"

namespace {

FILE* out = nullptr;

void start(ExportRecord* e) {
  const char* path = std::getenv("BRISAL_TEST_EXPORT_FILE");
  out = path ? std::fopen(path, "wb") : nullptr;
  if (out) {
    const uint16_t size[2] = {static_cast<uint16_t>(e->imageSize.v), static_cast<uint16_t>(e->imageSize.h)};
    std::fwrite(size, sizeof size, 1, out);
  }
  e->theRect = ModuleRect{0, 0, e->imageSize.v, e->imageSize.h};
  e->loPlane = 0;
  e->hiPlane = 2;
}

void take_rows(ExportRecord* e) {
  const int32_t height = e->theRect.bottom - e->theRect.top, width = e->theRect.right - e->theRect.left;
  for (int32_t y = 0; out && y < height; ++y)
    std::fwrite(static_cast<const uint8_t*>(e->data) + y * e->rowBytes, 1, static_cast<size_t>(width) * 3, out);
  e->theRect = ModuleRect{};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void ExportEntry(int16_t selector, void* block, intptr_t*,
                                                                   int16_t* result) {
  auto* e = static_cast<ExportRecord*>(block);
  *result = 0;
  switch (selector) {
    case exportSelectorStart:
      start(e);
      if (!out) *result = -36;  // an I/O error of the interface
      break;
    case exportSelectorContinue: take_rows(e); break;
    case exportSelectorFinish:
      if (out) std::fclose(out);
      out = nullptr;
      break;
    default: break;
  }
}
