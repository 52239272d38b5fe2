// AVI files: a RIFF 'AVI ' container read and written by this layer itself, with the one video
// codec it carries (uncompressed DIB frames of 8, 16, 24 or 32 bits) and the compression-options
// dialog that offers it. Streams hold their file open: a file is written out when the last of
// its references (the file's own and each stream's) is released.
#pragma once

#include <cstdint>

#include "gdi_types.h"
#include "kernel_files.h"
#include "win32_types.h"

struct AviFile;
struct AviStream;
struct AviGetFrame;
using PAVIFILE = AviFile*;
using PAVISTREAM = AviStream*;
using PGETFRAME = AviGetFrame*;

constexpr DWORD avi_fourcc(char a, char b, char c, char d) {
  return static_cast<DWORD>(static_cast<uint8_t>(a)) | static_cast<DWORD>(static_cast<uint8_t>(b)) << 8 |
         static_cast<DWORD>(static_cast<uint8_t>(c)) << 16 | static_cast<DWORD>(static_cast<uint8_t>(d)) << 24;
}
constexpr DWORD streamtypeVIDEO = avi_fourcc('v', 'i', 'd', 's');
constexpr DWORD kAviHandlerDib = avi_fourcc('D', 'I', 'B', ' ');

constexpr DWORD AVIIF_KEYFRAME = 0x10;

constexpr DWORD AVICOMPRESSF_DATARATE = 0x2;
constexpr DWORD AVICOMPRESSF_KEYFRAMES = 0x4;
constexpr UINT ICMF_CHOOSE_KEYFRAME = 0x1;
constexpr UINT ICMF_CHOOSE_DATARATE = 0x2;

constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = static_cast<HRESULT>(0x80044065);
constexpr HRESULT AVIERR_BADFORMAT = static_cast<HRESULT>(0x80044066);
constexpr HRESULT AVIERR_MEMORY = static_cast<HRESULT>(0x80044067);
constexpr HRESULT AVIERR_BADPARAM = static_cast<HRESULT>(0x8004406A);
constexpr HRESULT AVIERR_FILEREAD = static_cast<HRESULT>(0x8004406C);
constexpr HRESULT AVIERR_FILEWRITE = static_cast<HRESULT>(0x8004406D);
constexpr HRESULT AVIERR_FILEOPEN = static_cast<HRESULT>(0x8004406E);
constexpr HRESULT AVIERR_NOCOMPRESSOR = static_cast<HRESULT>(0x80044071);
constexpr HRESULT AVIERR_NODATA = static_cast<HRESULT>(0x80044077);
constexpr HRESULT AVIERR_BUFFERTOOSMALL = static_cast<HRESULT>(0x80044078);

struct AVIFILEINFOW {
  DWORD dwMaxBytesPerSec;
  DWORD dwFlags;
  DWORD dwCaps;
  DWORD dwStreams;
  DWORD dwSuggestedBufferSize;
  DWORD dwWidth;
  DWORD dwHeight;
  DWORD dwScale;
  DWORD dwRate;
  DWORD dwLength;
  DWORD dwEditCount;
  WCHAR szFileType[64];
};

struct AVISTREAMINFOW {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwFlags;
  DWORD dwCaps;
  WORD wPriority;
  WORD wLanguage;
  DWORD dwScale;
  DWORD dwRate;
  DWORD dwStart;
  DWORD dwLength;
  DWORD dwInitialFrames;
  DWORD dwSuggestedBufferSize;
  DWORD dwQuality;
  DWORD dwSampleSize;
  RECT rcFrame;
  DWORD dwEditCount;
  DWORD dwFormatChangeCount;
  WCHAR szName[64];
};

struct AVICOMPRESSOPTIONS {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwKeyFrameEvery;
  DWORD dwQuality;
  DWORD dwBytesPerSecond;
  DWORD dwFlags;
  LPVOID lpFormat;
  DWORD cbFormat;
  LPVOID lpParms;
  DWORD cbParms;
  DWORD dwInterleaveEvery;
};
using LPAVICOMPRESSOPTIONS = AVICOMPRESSOPTIONS*;

void AVIFileInit();
void AVIFileExit();
// mode OF_READ opens an existing file; OF_CREATE | OF_WRITE makes a new one (an existing file of
// the name is replaced once the new one is written).
HRESULT AVIFileOpenW(PAVIFILE* file, LPCWSTR path, UINT mode, void* handler);
HRESULT AVIFileInfoW(PAVIFILE file, AVIFILEINFOW* info, LONG size);
HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD type, LONG index);
HRESULT AVIFileCreateStreamW(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFOW* info);
ULONG AVIFileRelease(PAVIFILE file);

HRESULT AVIStreamInfoW(PAVISTREAM stream, AVISTREAMINFOW* info, LONG size);
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG size);
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG size, DWORD flags,
                       LONG* samples_written, LONG* bytes_written);
LONG AVIStreamLength(PAVISTREAM stream);
ULONG AVIStreamRelease(PAVISTREAM stream);

// The compression-options dialog's controls.
constexpr int kCompressorList = 1001;
constexpr int kKeyFrameCheck = 1002;
constexpr int kKeyFrameEdit = 1003;
constexpr int kDataRateCheck = 1004;
constexpr int kDataRateEdit = 1005;
constexpr wchar_t kFullFramesCompressor[] = L"Full Frames (Uncompressed)";

// The compression-options dialog for the streams; TRUE when the person pressed OK. The options
// then name the compressor chosen (kAviHandlerDib: full frames, uncompressed).
BOOL AVISaveOptions(HWND owner, UINT flags, int streams, PAVISTREAM* stream_list, LPAVICOMPRESSOPTIONS* options);
HRESULT AVISaveOptionsFree(int streams, LPAVICOMPRESSOPTIONS* options);
// A stream that compresses what is written to it into the source stream. No compressor but
// full frames is carried, and those need no compressed stream: anything else is refused.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options, void* handler);

// Frame decompression. wanted null asks for the display format: bottom-up DIBs of 24 bits for
// 24- and 32-bit streams, of the stream's own depth for 8 and 16 bits. None for a stream whose
// frames are compressed.
PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, BITMAPINFOHEADER* wanted);
// Frame `position` as a packed DIB (header, colour table, rows bottom-up), owned by the
// decompressor until its next call; null past the end or for a frame that cannot be read.
LPVOID AVIStreamGetFrame(PGETFRAME frames, LONG position);
HRESULT AVIStreamGetFrameClose(PGETFRAME frames);
