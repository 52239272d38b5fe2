// The initialisation record the program hands the layer (the layer keeps the pointers).
// Address slots are pointer-sized; `size` is sizeof(TbxInitRecord).
#pragma once

#include <cstdint>

#include "win32_types.h"

// Resource byte-order flipper: direction != 0 stored -> memory order (after a read), 0 memory
// -> stored (before a write); type_index is the type's position in the flipper's type list.
using TbxFlipperProc = int (*)(int direction, int16_t type_index, int32_t byte_count, void* data);
using TbxClipboardBridgeProc = int (*)(int operation, int kind, HDC dc, void* handle, uint32_t type,
                                       void* data, int32_t* length);
// Program callbacks whose signature is the caller's business; cast to the real type at the call.
using TbxCallbackProc = void (*)();

constexpr uint16_t kTbxInitVersion = 0x102;
constexpr uint32_t kTbxInitOptionMdi = 0x1;

struct TbxInitRecord {
  uint16_t size = sizeof(TbxInitRecord);
  uint16_t version = kTbxInitVersion;
  uint32_t reserved4 = 0;
  HINSTANCE programInstance = nullptr;
  HINSTANCE localisationInstance = nullptr;
  HWND mainWindow = nullptr;
  HWND clientWindow = nullptr;
  uint32_t optionFlags = 0;
  HACCEL accelerators = nullptr;
  TbxCallbackProc passThrough = nullptr;
  TbxCallbackProc emptyCallback = nullptr;
  TbxClipboardBridgeProc clipboardBridge = nullptr;
  TbxFlipperProc resourceFlipper = nullptr;
  const uint32_t* flipperTypeList = nullptr;  // codes, zero-terminated
  const char* commandLine = nullptr;
  TbxCallbackProc printDialogHook = nullptr;  // a TbxPrintHookProc (tbx_print.h)
  char* workingFolder = nullptr;
  const char* mainWindowClass = nullptr;
  const char* subWindowClass = nullptr;
  const char* subMdiWindowClass = nullptr;
  const char* layerResourceFile = nullptr;
  const char* bitmapFormat = nullptr;
  TbxCallbackProc printSetupHook = nullptr;   // a TbxPrintHookProc
  void* reserved88 = nullptr;
};
