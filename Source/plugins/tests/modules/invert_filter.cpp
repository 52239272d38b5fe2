// Test filter modules built against the published interface alone. Every entry inverts the red,
// green and blue of the area it is given; the others also fail at start, stop at the user's
// request, ask the host a question it does not answer, or report a write outside the selection.
#include <cstring>

#include "plugins/modules/module_interface.h"

namespace {

constexpr int32_t kKeptValue = 0x51;

// The parameters selector stands for the module's dialog: the first run makes its block.
void parameters(FilterRecord* f) {
  if (f->parameters) return;
  f->parameters = f->handleProcs->newProc(4);
  auto* bytes = static_cast<int32_t*>(f->handleProcs->lockProc(f->parameters, 0));
  *bytes = kKeptValue;
  f->handleProcs->unlockProc(f->parameters);
}

void ask_for_area(FilterRecord* f) {
  f->inRect = f->filterRect;
  f->outRect = f->filterRect;
  f->inLoPlane = f->outLoPlane = 0;
  f->inHiPlane = f->outHiPlane = 2;
  f->maskRect = f->haveMask ? f->filterRect : ModuleRect{};
}

void invert(FilterRecord* f) {
  const int32_t width = f->outRect.right - f->outRect.left, height = f->outRect.bottom - f->outRect.top;
  for (int32_t y = 0; y < height; ++y) {
    const auto* in = static_cast<const uint8_t*>(f->inData) + y * f->inRowBytes;
    auto* out = static_cast<uint8_t*>(f->outData) + y * f->outRowBytes;
    for (int32_t x = 0; x < width * f->outColumnBytes; ++x) out[x] = static_cast<uint8_t>(255 - in[x]);
  }
  f->progressProc(1, 1);
  f->inRect = f->outRect = f->maskRect = ModuleRect{};
}

void run(int16_t selector, FilterRecord* f, int16_t* result) {
  switch (selector) {
    case filterSelectorParameters: parameters(f); break;
    case filterSelectorPrepare: f->bufferSpace = 0; break;
    case filterSelectorStart: ask_for_area(f); break;
    case filterSelectorContinue: invert(f); break;
    default: break;
  }
  *result = 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void InvertEntry(int16_t selector, void* block, intptr_t* data, int16_t* result) {
  run(selector, static_cast<FilterRecord*>(block), result);
  ++*data;
}

__attribute__((visibility("default"))) void FailingEntry(int16_t selector, void* block, intptr_t*, int16_t* result) {
  *result = 0;
  if (selector == filterSelectorStart) *result = kModuleMemFull;
  else run(selector, static_cast<FilterRecord*>(block), result);
}

__attribute__((visibility("default"))) void StoppingEntry(int16_t selector, void* block, intptr_t*, int16_t* result) {
  auto* f = static_cast<FilterRecord*>(block);
  if (selector == filterSelectorContinue && f->abortProc()) {
    *result = kModuleUserCanceled;
    return;
  }
  run(selector, f, result);
}

__attribute__((visibility("default"))) void AskingEntry(int16_t selector, void* block, intptr_t*, int16_t* result) {
  auto* f = static_cast<FilterRecord*>(block);
  if (selector == filterSelectorPrepare) {
    int32_t question = 0x12345678;
    f->hostProc(1, &question);
  }
  run(selector, f, result);
}

}  // extern "C"
