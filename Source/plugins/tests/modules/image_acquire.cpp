// A test acquire module: hands the host a 6 by 4 RGB image in one interleaved block, red rising
// along the rows, green down the columns, blue fixed.
#include <cstdint>

#include "plugins/modules/module_interface.h"

namespace {

constexpr int16_t kWidth = 6, kHeight = 4;
uint8_t pixels[kHeight * kWidth * 3];

void start(AcquireRecord* a) {
  a->imageMode = kModuleModeRGB;
  a->imageSize = ModulePoint{kHeight, kWidth};
  a->depth = 8;
  a->planes = 3;
  a->imageHRes = a->imageVRes = 150 << 16;
}

void hand_block(AcquireRecord* a) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = pixels + (y * kWidth + x) * 3;
      p[0] = static_cast<uint8_t>(x * 40);
      p[1] = static_cast<uint8_t>(y * 60);
      p[2] = 0x22;
    }
  a->data = pixels;
  a->theRect = ModuleRect{0, 0, kHeight, kWidth};
  a->loPlane = 0;
  a->hiPlane = 2;
  a->colBytes = 3;
  a->rowBytes = kWidth * 3;
  a->planeBytes = 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void AcquireEntry(int16_t selector, void* block, intptr_t* data,
                                                                    int16_t* result) {
  auto* a = static_cast<AcquireRecord*>(block);
  *result = 0;
  switch (selector) {
    case acquireSelectorStart: start(a); break;
    case acquireSelectorContinue:
      // The first call hands the image, the second says there is no more.
      if (*data == 0) hand_block(a);
      else a->data = nullptr;
      ++*data;
      break;
    case acquireSelectorFinish: a->wantFinalize = 1; break;
    default: break;
  }
}

// The same module announcing an image the host cannot take.
extern "C" __attribute__((visibility("default"))) void CmykEntry(int16_t selector, void* block, intptr_t* data,
                                                                 int16_t* result) {
  auto* a = static_cast<AcquireRecord*>(block);
  AcquireEntry(selector, block, data, result);
  if (selector == acquireSelectorStart) {
    a->imageMode = kModuleModeCMYK;
    a->planes = 4;
  }
}
