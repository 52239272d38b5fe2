// The colour-management interface: ICC profiles opened from files or memory, the choice of the
// colour-matching engine, transforms through two or more profiles applied to bitmaps, the
// machine's colour directory and the profile of a display.
//
// Profiles keep their own copy of the ICC bytes, so the caller's buffer may go once an open
// returns, and a transform keeps what it needs of its profiles, so it stays usable after they
// close. Header fields are handed out in the machine's byte order.
#pragma once

#include "kernel_files.h"
#include "win32_types.h"

using HPROFILE = void*;
using HTRANSFORM = void*;
using PHPROFILE = HPROFILE*;
using PBOOL = BOOL*;
using PDWORD = DWORD*;
using PBYTE = BYTE*;
using TAGTYPE = DWORD;

// The engine every machine has; other identifiers are engines a module registers.
constexpr DWORD CMM_WINDOWS_DEFAULT = 0x57696E20;  // "Win "

constexpr DWORD PROFILE_FILENAME = 1;
constexpr DWORD PROFILE_MEMBUFFER = 2;
constexpr DWORD PROFILE_READ = 1;
constexpr DWORD PROFILE_READWRITE = 2;

// Rendering intents; the same numbers as the matching library's own macros, so either header
// may come first.
#ifndef INTENT_PERCEPTUAL
#define INTENT_PERCEPTUAL 0
#define INTENT_RELATIVE_COLORIMETRIC 1
#define INTENT_SATURATION 2
#define INTENT_ABSOLUTE_COLORIMETRIC 3
#endif

constexpr DWORD INDEX_DONT_CARE = 0;

// The layer's own failures, as the last error.
constexpr DWORD ERROR_INVALID_CMM = 2010;
constexpr DWORD ERROR_INVALID_PROFILE = 2011;
constexpr DWORD ERROR_INVALID_TRANSFORM = 2020;
constexpr DWORD ERROR_TAG_NOT_FOUND = 2302;
constexpr DWORD ERROR_CANCELLED = 1223;  // a bitmap callback asked to stop

// ICC signatures as header fields carry them.
constexpr DWORD SPACE_RGB = 0x52474220;   // "RGB "
constexpr DWORD SPACE_CMYK = 0x434D594B;  // "CMYK"
constexpr DWORD SPACE_GRAY = 0x47524159;  // "GRAY"
constexpr DWORD SPACE_Lab = 0x4C616220;   // "Lab "
constexpr DWORD SPACE_XYZ = 0x58595A20;   // "XYZ "
constexpr DWORD CLASS_MONITOR = 0x6D6E7472;  // "mntr"
constexpr DWORD CLASS_PRINTER = 0x70727472;  // "prtr"
constexpr DWORD CLASS_SCANNER = 0x73636E72;  // "scnr"
constexpr DWORD CLASS_COLORSPACE = 0x73706163;  // "spac"

// Bitmap layouts: 32-bit words read as numbers, so xRGB is blue, green, red, unused in memory,
// and CMYK is black, yellow, magenta, cyan in memory (cyan in the top byte).
enum BMFORMAT : DWORD {
  BM_xRGBQUADS = 0x0008,
  BM_CMYKQUADS = 0x0020,
};

using PBMCALLBACKFN = BOOL (*)(ULONG, ULONG, LPARAM);

struct PROFILE {
  DWORD dwType = 0;
  void* pProfileData = nullptr;
  DWORD cbDataSize = 0;
};

struct CIEXYZ {
  LONG ciexyzX = 0;
  LONG ciexyzY = 0;
  LONG ciexyzZ = 0;
};

// The 128-byte ICC header, fields in the machine's byte order.
struct PROFILEHEADER {
  DWORD phSize = 0;
  DWORD phCMMType = 0;
  DWORD phVersion = 0;
  DWORD phClass = 0;
  DWORD phDataColorSpace = 0;
  DWORD phConnectionSpace = 0;
  DWORD phDateTime[3] = {0, 0, 0};
  DWORD phSignature = 0;
  DWORD phPlatform = 0;
  DWORD phProfileFlags = 0;
  DWORD phManufacturer = 0;
  DWORD phModel = 0;
  DWORD phAttributes[2] = {0, 0};
  DWORD phRenderingIntent = 0;
  CIEXYZ phIlluminant;
  DWORD phCreator = 0;
  BYTE phReserved[44] = {};
};
static_assert(sizeof(PROFILEHEADER) == 128, "the ICC header is 128 bytes");

// Profiles. The open fails (null) for a file that cannot be read and for bytes too short for a
// header or without the ICC signature; whether the engine can use the profile is what
// IsColorProfileValid tells.
HPROFILE OpenColorProfileW(const PROFILE* profile, DWORD desired_access, DWORD share_mode, DWORD creation_mode);
BOOL CloseColorProfile(HPROFILE profile);
BOOL IsColorProfileValid(HPROFILE profile, PBOOL valid);
BOOL GetColorProfileHeader(HPROFILE profile, PROFILEHEADER* header);
// With a null buffer *size receives the element's size in bytes (the call fails when the tag is
// absent); otherwise up to *size bytes from offset are copied and *size says how many.
BOOL GetColorProfileElement(HPROFILE profile, TAGTYPE tag, DWORD offset, PDWORD size, void* buffer,
                            PBOOL reference);
// The whole profile: fails with the size needed in *size when the buffer is null or too small.
BOOL GetColorProfileFromHandle(HPROFILE profile, PBYTE buffer, PDWORD size);

// The machine's colour directory (no separator at the end); size in bytes.
BOOL GetColorDirectoryW(LPCWSTR machine_name, LPWSTR buffer, PDWORD size);
// The engine later transforms are built with, for the whole process; 0 chooses the default
// engine. An engine that is not installed is refused and the selection stays.
BOOL SelectCMM(DWORD cmm_id);

// A transform through the profiles in order: a device profile between the first and the last
// is left through and entered again (a proof), each with its own intent. flags and the engine
// index are accepted for their form; the selected engine builds the transform.
HTRANSFORM CreateMultiProfileTransform(PHPROFILE profiles, DWORD profile_count, PDWORD intents, DWORD intent_count,
                                       DWORD flags, DWORD cmm_index);
BOOL DeleteColorTransform(HTRANSFORM transform);
// Strides of 0 mean rows packed without padding. Source and destination may be one buffer. The
// callback, when given, hears after each row (rows in all, rows done) and stops the call by
// answering FALSE.
BOOL TranslateBitmapBits(HTRANSFORM transform, void* source, BMFORMAT source_format, DWORD width, DWORD height,
                         DWORD source_stride, void* destination, BMFORMAT destination_format,
                         DWORD destination_stride, PBMCALLBACKFN callback, LPARAM callback_data);

// The colour profile of the display a device context draws on: its file path in *size units
// (with the terminating zero). Fails for a null context, or with the size needed when the
// buffer is short.
BOOL GetICMProfileW(HDC dc, LPDWORD size, LPWSTR buffer);
