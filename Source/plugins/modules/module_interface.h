// The records and procedure types of the published interface that third-party filter, acquire
// and export modules are written to: what a module receives with every call of its entry and the
// host procedures it may call back. A module is built against this header alone.
//
// The records keep the published field order; pointers and procedure addresses take their native
// width, so offsets differ from the 32-bit layout.
#pragma once

#include <cstdint>

extern "C" {

using ModuleResult = int16_t;           // 0, or a negative result of the interface
using ModuleHandleRef = void*;          // a handle of the host's handle procedures
using ModuleBufferID = void*;           // a buffer of the host's buffer procedures
using ModuleFixed = int32_t;            // 16.16

struct ModuleRect {
  int16_t top, left, bottom, right;
};
struct ModulePoint {
  int16_t v, h;
};
struct ModuleRGBColor {
  uint16_t red, green, blue;
};
struct ModuleVRect {
  int32_t top, left, bottom, right;
};

// What a module reads the monitor as (16.16 values).
struct ModuleMonitor {
  ModuleFixed gamma;
  ModuleFixed redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY;
  ModuleFixed ambient;
};

// The first word is the program's main window.
struct ModulePlatformData {
  void* hwnd;
};

// A block of pixels a module hands the display procedure.
struct PSPixelMap {
  int32_t version;
  ModuleVRect bounds;
  int32_t imageMode;
  int32_t rowBytes;
  int32_t colBytes;
  int32_t planeBytes;
  void* baseAddr;
};

// Colour services: the components are 0..255.
struct ColorServicesInfo {
  int32_t infoSize;
  int16_t selector;
  int16_t sourceSpace;
  int16_t resultSpace;
  uint8_t resultGamutInfoValid;
  uint8_t resultInGamut;
  int16_t colorComponents[4];
  union {
    const unsigned char* pickerPrompt;
    ModulePoint* globalSamplePoint;
    int32_t specialColorID;
  } selectorParameter;
};

using TestAbortProc = uint8_t (*)();
using ProgressProc = void (*)(int32_t done, int32_t total);
using HostProc = void (*)(int16_t selector, int32_t* data);
using ProcessEventProc = void (*)(void* event);
using DisplayPixelsProc = ModuleResult (*)(const PSPixelMap* source, const ModuleVRect* srcRect, int32_t dstRow,
                                           int32_t dstCol, void* platformContext);
using AdvanceStateProc = ModuleResult (*)();
using ColorServicesProc = ModuleResult (*)(ColorServicesInfo* info);
using SpaceProc = int32_t (*)();

struct BufferProcs {
  int16_t bufferProcsVersion;
  int16_t numBufferProcs;
  ModuleResult (*allocateProc)(int32_t size, ModuleBufferID* bufferID);
  void* (*lockProc)(ModuleBufferID bufferID, uint8_t moveHigh);
  void (*unlockProc)(ModuleBufferID bufferID);
  void (*freeProc)(ModuleBufferID bufferID);
  int32_t (*spaceProc)();
};

struct HandleProcs {
  int16_t handleProcsVersion;
  int16_t numHandleProcs;
  ModuleHandleRef (*newProc)(int32_t size);
  void (*disposeProc)(ModuleHandleRef h);
  int32_t (*getSizeProc)(ModuleHandleRef h);
  ModuleResult (*setSizeProc)(ModuleHandleRef h, int32_t size);
  void* (*lockProc)(ModuleHandleRef h, uint8_t moveHigh);
  void (*unlockProc)(ModuleHandleRef h);
  void (*recoverSpaceProc)(int32_t size);
};

struct FilterRecord {
  int32_t serialNumber;
  TestAbortProc abortProc;
  ProgressProc progressProc;
  ModuleHandleRef parameters;
  ModulePoint imageSize;
  int16_t planes;
  ModuleRect filterRect;
  ModuleRGBColor background;
  ModuleRGBColor foreground;
  int32_t maxSpace;
  int32_t bufferSpace;
  ModuleRect inRect;
  int16_t inLoPlane, inHiPlane;
  ModuleRect outRect;
  int16_t outLoPlane, outHiPlane;
  void* inData;
  int32_t inRowBytes;
  void* outData;
  int32_t outRowBytes;
  uint8_t isFloating;
  uint8_t haveMask;
  uint8_t autoMask;
  ModuleRect maskRect;
  void* maskData;
  int32_t maskRowBytes;
  uint8_t backColor[4];
  uint8_t foreColor[4];
  uint32_t hostSig;
  HostProc hostProc;
  int16_t imageMode;
  ModuleFixed imageHRes, imageVRes;
  ModulePoint floatCoord;
  ModulePoint wholeSize;
  ModuleMonitor monitor;
  ModulePlatformData* platformData;
  BufferProcs* bufferProcs;
  void* resourceProcs;
  ProcessEventProc processEvent;
  DisplayPixelsProc displayPixels;
  HandleProcs* handleProcs;
  uint8_t supportsDummyChannels;
  uint8_t supportsAlternateLayouts;
  int16_t wantLayout;
  int16_t filterCase;
  int16_t dummyPlaneValue;
  AdvanceStateProc advanceState;
  uint8_t supportsAbsolute;
  uint8_t wantsAbsolute;
  uint8_t cannotUndo;
  int32_t samplingSupport;
  ModuleFixed inputRate, maskRate;
  ColorServicesProc colorServices;
  int16_t inLayerPlanes, inTransparencyMask, inLayerMasks, inInvertedLayerMasks, inNonLayerPlanes;
  int16_t outLayerPlanes, outTransparencyMask, outLayerMasks, outInvertedLayerMasks, outNonLayerPlanes;
  int16_t absLayerPlanes, absTransparencyMask, absLayerMasks, absInvertedLayerMasks, absNonLayerPlanes;
  int16_t inPreDummyPlanes, inPostDummyPlanes;
  int16_t outPreDummyPlanes, outPostDummyPlanes;
  int32_t inColumnBytes, inPlaneBytes;
  int32_t outColumnBytes, outPlaneBytes;
};

struct AcquireRecord {
  int32_t serialNumber;
  TestAbortProc abortProc;
  ProgressProc progressProc;
  int32_t maxData;
  int16_t imageMode;
  ModulePoint imageSize;
  int16_t depth;
  int16_t planes;
  ModuleFixed imageHRes, imageVRes;
  uint8_t redLUT[256], greenLUT[256], blueLUT[256];
  void* data;
  ModuleRect theRect;
  int16_t loPlane, hiPlane;
  int16_t colBytes;
  int32_t rowBytes;
  int32_t planeBytes;
  unsigned char filename[256];
  int16_t vRefNum;
  uint8_t dirty;
  uint32_t hostSig;
  HostProc hostProc;
  int32_t hostModes;
  int16_t planeMap[16];
  uint8_t canTranspose;
  uint8_t needTranspose;
  int32_t diskSpace;
  SpaceProc spaceProc;
  ModulePlatformData* platformData;
  BufferProcs* bufferProcs;
  void* resourceProcs;
  ProcessEventProc processEvent;
  uint8_t canReadBack;
  uint8_t wantReadBack;
  uint8_t acquireAgain;
  uint8_t canFinalize;
  DisplayPixelsProc displayPixels;
  HandleProcs* handleProcs;
  uint8_t wantFinalize;
  AdvanceStateProc advanceState;
};

struct ExportRecord {
  int32_t serialNumber;
  TestAbortProc abortProc;
  ProgressProc progressProc;
  int32_t maxData;
  int16_t imageMode;
  ModulePoint imageSize;
  int16_t depth;
  int16_t planes;
  ModuleFixed imageHRes, imageVRes;
  uint8_t redLUT[256], greenLUT[256], blueLUT[256];
  ModuleRect theRect;
  int16_t loPlane, hiPlane;
  void* data;
  int32_t rowBytes;
  unsigned char filename[256];
  int16_t vRefNum;
  uint8_t dirty;
  ModuleRect selectBBox;
  uint32_t hostSig;
  HostProc hostProc;
  int16_t thePlane;
  ModulePlatformData* platformData;
  BufferProcs* bufferProcs;
  void* resourceProcs;
  ProcessEventProc processEvent;
  DisplayPixelsProc displayPixels;
  HandleProcs* handleProcs;
  AdvanceStateProc advanceState;
};

// The entry every module exports: the selector, the address of its run's record, the address of
// the module's data word (0 at the start of each run) and the address of the result.
using ModuleEntryProc = void (*)(int16_t selector, void* parameterBlock, intptr_t* data, int16_t* result);

}  // extern "C"

// Selectors.
constexpr int16_t filterSelectorAbout = 0;
constexpr int16_t filterSelectorParameters = 1;
constexpr int16_t filterSelectorPrepare = 2;
constexpr int16_t filterSelectorStart = 3;
constexpr int16_t filterSelectorContinue = 4;
constexpr int16_t filterSelectorFinish = 5;
constexpr int16_t acquireSelectorStart = 1;
constexpr int16_t acquireSelectorContinue = 2;
constexpr int16_t acquireSelectorFinish = 3;
constexpr int16_t acquireSelectorPrepare = 4;
constexpr int16_t acquireSelectorFinalize = 5;
constexpr int16_t exportSelectorStart = 1;
constexpr int16_t exportSelectorContinue = 2;
constexpr int16_t exportSelectorFinish = 3;
constexpr int16_t exportSelectorPrepare = 4;

// Image modes.
constexpr int16_t kModuleModeBitmap = 0;
constexpr int16_t kModuleModeGray = 1;
constexpr int16_t kModuleModeIndexed = 2;
constexpr int16_t kModuleModeRGB = 3;
constexpr int16_t kModuleModeCMYK = 4;

// Results of the interface.
constexpr int16_t kModuleUserCanceled = -128;
constexpr int16_t kModuleMemFull = -108;
constexpr int16_t kModuleBadParameters = -30900;

// Colour services.
constexpr int16_t kChooseColor = 0;
constexpr int16_t kConvertColor = 1;
constexpr int16_t kSamplePoint = 2;
constexpr int16_t kGetSpecialColor = 3;
constexpr int16_t kColorSpaceRGB = 0, kColorSpaceHSB = 1, kColorSpaceCMYK = 2, kColorSpaceLab = 3,
                  kColorSpaceGray = 4, kColorSpaceHSL = 5;

constexpr uint32_t kHostSignature = 0x3842494D;  // '8BIM'
