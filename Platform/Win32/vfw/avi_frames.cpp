// Frame decompression for the one codec carried: uncompressed DIB frames. Each frame is handed
// out as a packed bottom-up DIB in the display format (24 bits for 24- and 32-bit frames, the
// frame's own depth for 8 and 16 bits), so a top-down or 32-bit stream reads like any other.
#include <algorithm>
#include <cstring>
#include <vector>

#include "avi_internal.h"

struct AviGetFrame {
  AviStream* stream = nullptr;
  BITMAPINFOHEADER in{};         // the stream's frames as stored
  std::vector<RGBQUAD> colours;  // of 8-bit frames
  BITMAPINFOHEADER out{};        // what is handed out
  std::vector<uint8_t> packed;   // header, colour table, rows
  std::vector<uint8_t> sample;
  LONG last = -1;                // the frame now in packed
};

namespace {

constexpr DWORD kBiRgb = 0;
constexpr int32_t kMostSide = 32767;

uint32_t stride_of(int32_t width, int bits) { return (static_cast<uint32_t>(width) * static_cast<uint32_t>(bits) / 8 + 3) & ~3u; }

bool open_format(AviStream& s, AviGetFrame& g) {
  if (s.format.size() < sizeof(BITMAPINFOHEADER)) return false;
  std::memcpy(&g.in, s.format.data(), sizeof g.in);
  const BITMAPINFOHEADER& h = g.in;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > s.format.size()) return false;
  if (h.biCompression != kBiRgb || h.biPlanes != 1) return false;
  if (h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32) return false;
  if (h.biWidth <= 0 || h.biWidth > kMostSide || h.biHeight == 0 || h.biHeight < -kMostSide || h.biHeight > kMostSide)
    return false;
  if (h.biBitCount == 8) {
    const uint32_t count = h.biClrUsed ? h.biClrUsed : 256;
    if (count > 256) return false;
    const size_t have = (s.format.size() - h.biSize) / sizeof(RGBQUAD);
    g.colours.assign(256, RGBQUAD{0, 0, 0, 0});
    std::memcpy(g.colours.data(), s.format.data() + h.biSize, std::min<size_t>(have, count) * sizeof(RGBQUAD));
    g.colours.resize(count);
  }
  g.out = {};
  g.out.biSize = sizeof(BITMAPINFOHEADER);
  g.out.biWidth = h.biWidth;
  g.out.biHeight = std::abs(h.biHeight);
  g.out.biPlanes = 1;
  g.out.biBitCount = h.biBitCount == 32 ? 24 : h.biBitCount;
  g.out.biCompression = kBiRgb;
  g.out.biSizeImage = stride_of(g.out.biWidth, g.out.biBitCount) * static_cast<uint32_t>(g.out.biHeight);
  g.out.biClrUsed = static_cast<DWORD>(g.colours.size());
  return true;
}

}  // namespace

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, BITMAPINFOHEADER* wanted) {
  if (!stream || stream->info.fccType != streamtypeVIDEO || stream->file->mode_write) return nullptr;
  auto* g = new AviGetFrame();
  g->stream = stream;
  if (!open_format(*stream, *g)) {
    delete g;
    return nullptr;
  }
  // A format asked for by name must be the display format: no other conversion is carried.
  if (wanted && (wanted->biBitCount != g->out.biBitCount || wanted->biWidth != g->out.biWidth ||
                 std::abs(wanted->biHeight) != g->out.biHeight || wanted->biCompression != kBiRgb)) {
    delete g;
    return nullptr;
  }
  ++stream->references;
  ++stream->file->references;
  return g;
}

LPVOID AVIStreamGetFrame(PGETFRAME g, LONG position) {
  if (!g || position < 0 || static_cast<size_t>(position) >= g->stream->samples.size()) return nullptr;
  if (position == g->last) return g->packed.data();
  // A dropped frame (an empty sample) shows the frame before it.
  LONG source = position;
  while (source > 0 && g->stream->samples[static_cast<size_t>(source)].length == 0) --source;
  if (source == g->last) return g->packed.data();
  if (!plat::vfw::read_sample(*g->stream, static_cast<size_t>(source), g->sample)) return nullptr;
  const BITMAPINFOHEADER& in = g->in;
  const int32_t width = in.biWidth, height = std::abs(in.biHeight);
  const uint32_t in_stride = stride_of(width, in.biBitCount), out_stride = stride_of(width, g->out.biBitCount);
  if (g->sample.size() < static_cast<size_t>(in_stride) * static_cast<size_t>(height)) return nullptr;
  const size_t head = sizeof(BITMAPINFOHEADER) + g->colours.size() * sizeof(RGBQUAD);
  g->packed.assign(head + static_cast<size_t>(out_stride) * static_cast<size_t>(height), 0);
  std::memcpy(g->packed.data(), &g->out, sizeof g->out);
  if (!g->colours.empty()) std::memcpy(g->packed.data() + sizeof g->out, g->colours.data(), g->colours.size() * sizeof(RGBQUAD));
  for (int32_t r = 0; r < height; ++r) {
    // Row r of the output counts from the bottom; a top-down stream stores its top row first.
    const int32_t stored = in.biHeight < 0 ? height - 1 - r : r;
    const uint8_t* from = g->sample.data() + static_cast<size_t>(stored) * in_stride;
    uint8_t* to = g->packed.data() + head + static_cast<size_t>(r) * out_stride;
    if (in.biBitCount == 32) {
      for (int32_t i = 0; i < width; ++i) std::memcpy(to + 3 * i, from + 4 * i, 3);
    } else {
      std::memcpy(to, from, in_stride);  // same depth, same stride
    }
  }
  g->last = source;
  return g->packed.data();
}

HRESULT AVIStreamGetFrameClose(PGETFRAME g) {
  if (!g) return AVIERR_BADPARAM;
  AviStream* s = g->stream;
  delete g;
  --s->references;
  plat::vfw::release_file_reference(s->file);
  return AVIERR_OK;
}
