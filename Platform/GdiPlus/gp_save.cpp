// The image codecs as GDI+ lists them (one record per codec, each encoder and decoder), and
// saving images to files and streams through them.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gp_codecs.h"
#include "gp_internal.h"
#include "kernel_paths.h"

namespace Gdiplus {

namespace {

// One row of the codec table. The text pointers refer to string literals, so rows can be kept for
// the whole run and copied out without any question of ownership.
struct CodecDesc {
  CLSID clsid;
  GUID format;
  const wchar_t* name;
  const wchar_t* description;
  const wchar_t* extensions;
  const wchar_t* mime;
  gp::Codec codec;
  std::vector<BYTE> signature;
};

// The table is built on the first call and then stays put, so pointers into it, such as the one
// encode holds, remain valid. Records are listed in this order.
const std::vector<CodecDesc>& codecs() {
  static const std::vector<CodecDesc> list = {
      {{0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, ImageFormatBMP,
       L"Built-in BMP Codec", L"BMP", L"*.BMP;*.DIB;*.RLE", L"image/bmp", gp::Codec::Bmp, {'B', 'M'}},
      {{0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, ImageFormatJPEG,
       L"Built-in JPEG Codec", L"JPEG", L"*.JPG;*.JPEG;*.JPE;*.JFIF", L"image/jpeg", gp::Codec::Jpeg, {0xFF, 0xD8}},
      {{0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, ImageFormatPNG,
       L"Built-in PNG Codec", L"PNG", L"*.PNG", L"image/png", gp::Codec::Png,
       {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
  };
  return list;
}

// Counts the terminator, so an empty text still takes one WCHAR and L"BMP" takes four.
size_t text_bytes(const wchar_t* s) { return (std::wcslen(s) + 1) * sizeof(WCHAR); }

// Must add up exactly what describe_codecs writes for one record: the empty text is DllName, and
// the signature counts twice, once as pattern and once as mask.
size_t record_bytes(const CodecDesc& c) {
  return sizeof(ImageCodecInfo) + text_bytes(c.name) + text_bytes(L"") + text_bytes(c.description) +
         text_bytes(c.extensions) + text_bytes(c.mime) + 2 * c.signature.size();
}

void codecs_size(UINT* count, UINT* size) {
  size_t total = 0;
  for (const auto& c : codecs()) total += record_bytes(c);
  *count = static_cast<UINT>(codecs().size());
  *size = static_cast<UINT>(total);
}

// The records first, then each record's texts and signature, all inside the caller's block.
Status describe_codecs(UINT count, UINT size, ImageCodecInfo* out, DWORD direction) {
  UINT want_count = 0, want_size = 0;
  codecs_size(&want_count, &want_size);
  // Both numbers must equal what codecs_size reports, since that exact size is what bounds the
  // writes below; a larger block is refused as well.
  if (!out || count != want_count || size != want_size) return GenericError;
  auto* base = reinterpret_cast<BYTE*>(out);
  size_t at = sizeof(ImageCodecInfo) * count;
  // Copies a text with its terminator to the next free offset and returns its address there, so
  // the record's pointers live as long as the caller's block.
  auto put_text = [&](const wchar_t* s) {
    auto* p = reinterpret_cast<WCHAR*>(base + at);
    size_t n = std::wcslen(s) + 1;
    std::memcpy(p, s, n * sizeof(WCHAR));
    at += n * sizeof(WCHAR);
    return p;
  };
  for (UINT i = 0; i < count; ++i) {
    const CodecDesc& c = codecs()[i];
    ImageCodecInfo& r = out[i];
    r.Clsid = c.clsid;
    r.FormatID = c.format;
    r.CodecName = put_text(c.name);
    r.DllName = put_text(L"");
    r.FormatDescription = put_text(c.description);
    r.FilenameExtension = put_text(c.extensions);
    r.MimeType = put_text(c.mime);
    r.Flags = direction | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;
    r.Version = 1;
    r.SigCount = 1;
    r.SigSize = static_cast<DWORD>(c.signature.size());
    std::memcpy(base + at, c.signature.data(), c.signature.size());
    r.SigPattern = base + at;
    at += c.signature.size();
    // A mask of all ones makes each bit of the pattern count.
    std::memset(base + at, 0xFF, c.signature.size());
    r.SigMask = base + at;
    // Pattern and mask together add 4, 4 and 16 bytes for the three codecs, which keeps the next
    // record's texts aligned; an odd total would not.
    at += c.signature.size();
  }
  return Ok;
}

// The encoded bytes of the image for the encoder and its parameters.
Status encode(GpImage* image, const CLSID* encoder, const EncoderParameters* params, std::vector<uint8_t>* out) {
  const BitmapImpl* b = as_bitmap(image);
  if (!b || !encoder) return InvalidParameter;
  // While the bitmap is locked its pixels may be in the middle of a change, so nothing is encoded.
  if (b->lock.active) return WrongState;
  const CodecDesc* codec = nullptr;
  for (const auto& c : codecs())
    if (c.clsid == *encoder) codec = &c;
  if (!codec) return UnknownImageFormat;
  int quality = 75;
  if (params) {
    // Parameters with other GUIDs are skipped, and if quality occurs twice the last one wins. The
    // checks run whichever codec was chosen, so a bad quality also fails a PNG save.
    for (UINT i = 0; i < params->Count; ++i) {
      const EncoderParameter& p = params->Parameter[i];
      if (!(p.Guid == EncoderQuality)) continue;
      if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues != 1 || !p.Value) return InvalidParameter;
      ULONG q = *static_cast<const ULONG*>(p.Value);
      // ULONG is unsigned, so an upper bound is enough: 100 passes, 101 fails.
      if (q > 100) return InvalidParameter;
      quality = static_cast<int>(q);
    }
  }
  return gp::encode_image(*b, codec->codec, quality, out);
}

}  // namespace

namespace DllExports {

GpStatus GdipGetImageEncodersSize(UINT* count, UINT* size) {
  if (!count || !size) return InvalidParameter;
  codecs_size(count, size);
  return Ok;
}
GpStatus GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
  return describe_codecs(count, size, encoders, ImageCodecFlagsEncoder);
}
GpStatus GdipGetImageDecodersSize(UINT* count, UINT* size) { return GdipGetImageEncodersSize(count, size); }
GpStatus GdipGetImageDecoders(UINT count, UINT size, ImageCodecInfo* decoders) {
  return describe_codecs(count, size, decoders, ImageCodecFlagsDecoder);
}

GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* filename, const CLSID* encoder,
                             const EncoderParameters* params) {
  if (!image || !filename || !encoder) return InvalidParameter;
  return gp::guarded([&] {
    std::vector<uint8_t> bytes;
    // Encoding finishes before the file is opened, because mode "wb" empties an existing file; a
    // failed encode leaves the old file as it was.
    Status s = encode(image, encoder, params, &bytes);
    if (s != Ok) return s;
    std::string path = plat::resolve_path(plat::path_from_wide(filename));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return errno == EACCES ? AccessDenied : Win32Error;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Buffered data may reach the disk only here, so its result counts too.
    ok = std::fclose(f) == 0 && ok;
    return ok ? Ok : Win32Error;
  });
}

GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder,
                               const EncoderParameters* params) {
  if (!image || !stream || !encoder) return InvalidParameter;
  return gp::guarded([&] {
    std::vector<uint8_t> bytes;
    Status s = encode(image, encoder, params, &bytes);
    if (s != Ok) return s;
    size_t at = 0;
    while (at < bytes.size()) {
      // Write takes a ULONG count, so large images go in pieces of at most 1 GiB: 2.5 GiB becomes
      // 1, 1 and 0.5.
      ULONG n = static_cast<ULONG>(std::min<size_t>(bytes.size() - at, 1u << 30));
      ULONG written = 0;
      // A stream may take fewer bytes than offered, and the loop goes on from there. A write of
      // zero bytes counts as failure, or the loop might never end.
      if (FAILED(stream->Write(bytes.data() + at, n, &written)) || written == 0) return Win32Error;
      at += written;
    }
    return Ok;
  });
}

GpStatus GdipGetImageRawFormat(GpImage* image, GUID* format) {
  const BitmapImpl* b = as_bitmap(image);
  if (!b || !format) return InvalidParameter;
  *format = b->raw_format;
  return Ok;
}

}  // namespace DllExports

}  // namespace Gdiplus
