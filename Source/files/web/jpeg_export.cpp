#include "files/web/jpeg_export.h"

#include <jpeglib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/message_boxes.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/synced_output_file.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/CMDocument.h"
#include "document/compositing/layer_composite.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "files/file_paths.h"
#include "files/formats/jpeg/jpeg_codec.h"
#include "files/native/riff_format.h"
#include "files/output_file.h"
#include "files/web/image_maps.h"
#include "files/web/jpeg_options_dialog.h"
#include "Framework/StringTable.h"
#include "QZFile.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr uint64_t kMemoryRoom = 0x200000;
constexpr uint32_t kJpegType = fourcc("JPEG");
constexpr uint16_t kPictureDensity = 72;
// The document export's result when the room check or the output file failed (both reported).
constexpr int16_t kJpegOutputFailed = 1;

// The writers' own failures: the step's code, caught by the writer and never shown.
struct DiskError {
  int16_t code;
};

// A copy of the profile a document's files carry; empty when it carries none.
struct EmbeddedProfileBytes {
  std::vector<uint8_t> bytes;
  explicit EmbeddedProfileBytes(const canvas* doc) {
    CMDocument* cm = doc ? doc->colour_document : nullptr;
    if (!cm || !cm->EmbedProfile() || !cm->embedded_profile()) return;
    const uint32_t size = cm->GetProfileData(nullptr, 0);
    if (size == 0) return;
    bytes.resize(size);
    if (cm->GetProfileData(bytes.data(), size) != size) bytes.clear();
  }
};

struct Encode {
  TQZFile* file = nullptr;
  std::ostream* stream = nullptr;
  int16_t width = 0, height = 0;
  float quality = 1.0f, smoothing = 0.0f;
  bool progressive = false;
  uint16_t density = kPictureDensity;
  const std::vector<uint8_t>* profile = nullptr;
  bool progress = false;
};

// The rows one at a time as 0x00RRGGBB pixels; 0 or 3 (warnings reported as an encoding error).
template <typename RowSource>
int16_t encode_rows(const Encode& e, RowSource&& row_of) {
  const bool has_profile = e.profile && !e.profile->empty();
  JpegHandle* h = jpeg_open_writer(e.file, e.stream, e.width, e.height, 3, JCS_RGB, e.progressive, e.quality,
                                   e.smoothing, e.density, has_profile ? e.profile->data() : nullptr,
                                   has_profile ? static_cast<uint32_t>(e.profile->size()) : 0);
  int16_t result = 0;
  bool progress_begun = false;
  try {
    if (!h || h->failed) throw DiskError{20};
    std::vector<uint32_t> pixels(static_cast<size_t>(e.width));
    std::vector<uint8_t> samples(static_cast<size_t>(e.width) * 3);
    if (e.progress) {
      unsigned char title[256] = {};
      get_indexed_pstring(title, 1, kJpegExportProgressItem);
      begin_progress(title);
      progress_begun = true;
    }
    for (int16_t y = 0; y < e.height; ++y) {
      if (e.progress) set_progress_fraction(static_cast<float>(y) / static_cast<float>(e.height), false);
      row_of(y, pixels.data());
      for (size_t x = 0; x < pixels.size(); ++x) {
        samples[3 * x] = static_cast<uint8_t>(pixels[x] >> 16);
        samples[3 * x + 1] = static_cast<uint8_t>(pixels[x] >> 8);
        samples[3 * x + 2] = static_cast<uint8_t>(pixels[x]);
      }
      const uint8_t* row = samples.data();
      if (jpeg_write_row(h, &row) != 0) throw DiskError{20};
    }
  } catch (const DiskError&) {
    result = 3;
  } catch (const std::bad_alloc&) {
    result = 3;
  }
  if (progress_begun) end_progress();
  if (h) {
    const int32_t flag = h->failed;
    bool finished = false;
    if (jpeg_close_writer(h, &finished) && result == 0) {
      report_jpeg_error(flag, "JPEG Encoding Error", nullptr);
      result = 3;
    }
    // A file whose last bytes did not reach the disk is a failed write like a refused row.
    if (flag || !finished) result = 3;
  }
  return result;
}

uint16_t density_of(const canvas* doc) {
  const auto dpi = static_cast<int32_t>(doc->resolution);
  return static_cast<uint16_t>(dpi);
}

int16_t encode_document(canvas* doc, TQZFile* file, std::ostream* stream, int16_t width, int16_t height, float quality,
                        float smoothing) {
  const EmbeddedProfileBytes profile(doc);
  Encode e;
  e.file = file;
  e.stream = stream;
  e.width = width;
  e.height = height;
  e.quality = quality;
  e.smoothing = smoothing;
  e.progressive = jpeg_export_options().progressive != 0;
  e.density = density_of(doc);
  e.profile = &profile.bytes;
  e.progress = true;
  reset_layer_pick_cache();
  return encode_rows(e, [&](int16_t y, uint32_t* row) { get_composited_row(doc, y, 0, width, row, 0, 0, 0); });
}

// The image maps of a save whose rows were all encoded, then the volume flushed.
int16_t jpeg_finish_save(canvas* doc, int16_t result, const std::string& map_name) {
  if (result == 0) result = write_flagged_image_maps(doc, map_name);
  return result;
}

// Opens path for writing (created when missing, emptied of an earlier, longer image).
std::unique_ptr<TQZFile, void (*)(TQZFile*)> open_for_writing(const std::string& path) {
  std::unique_ptr<TQZFile, void (*)(TQZFile*)> file(TQZFile::Create(TQZStringUTF8(path)),
                                                     [](TQZFile* f) { f->Close(); f->Dispose(); });
  if (!file) throw DiskError{563};
  if (!file->Exists() && file->CreateFile() != 0) throw DiskError{20};
  if (file->OpenWrite() != 0) throw DiskError{20};
  file->SetLength(0);
  return file;
}

void store_picture_options() {
  JpegExportOptions& o = jpeg_export_options();
  o.quality = 1.0f;
  o.smoothing = 0.0f;
  o.progressive = 0;
  web_image_map_flags() = ImageMapFlags{};
}

// The picture is written beside the file and takes its place only when whole, so a failed
// write leaves the earlier picture.
template <typename RowSource>
int16_t write_picture(const std::string& path, int16_t width, int16_t height, RowSource&& row_of) {
  store_picture_options();
  std::unique_ptr<SyncedOutputFile> out(SyncedOutputFile::create(path));
  if (!out) return 3;
  Encode e;
  e.stream = out.get();
  e.width = width;
  e.height = height;
  const int16_t result = encode_rows(e, row_of);
  if (result != 0) return result;
  return out->commit() ? 0 : 3;
}

}  // namespace

JpegExportOptions& jpeg_export_options() {
  static JpegExportOptions options;
  return options;
}

int16_t jpeg_save_document(canvas* doc, bool show_options, const std::string& map_name) {
  if (!doc) return 1;
  if (!ITileManager::instance().memory_prep(kMemoryRoom)) {
    error_alert(kOutOfMemoryAlert);
    return kJpegOutputFailed;
  }
  ImageMapFlags& maps = web_image_map_flags();
  if (show_options && !jpeg_options_dialog(doc, &maps.ncsa, &maps.cern, &maps.client_side)) return 3;
  // A file that cannot be made has been reported by name already.
  std::ostream* out = create_document_output_file(doc, 0, kJpegType, kProgramCreator);
  if (!out) return kJpegOutputFailed;
  const JpegExportOptions& o = jpeg_export_options();
  int16_t result = encode_document(doc, nullptr, out, doc->width, doc->height, o.quality, o.smoothing);
  // The earlier file stays unless the whole new one reached the disk. A refused row is the disk's
  // doing when the stream failed, and is told, unlike the encoder's own failures. A file the disk
  // did not take is a failed output file, not a cancel, so that Save As asks for another place.
  if ((result == 0 || out->fail()) && !commit_document_output_or_report(out)) result = kJpegOutputFailed;
  release_document_output(out);
  return jpeg_finish_save(doc, result, map_name);
}

int16_t jpeg_write_file(const std::string& path, int16_t width, int16_t height, canvas* doc, bool,
                        const std::string& map_name) {
  if (!doc) return 3;
  int16_t result = 3;
  try {
    auto file = open_for_writing(path);
    const JpegExportOptions& o = jpeg_export_options();
    result = encode_document(doc, file.get(), nullptr, width, height, o.quality, o.smoothing);
  } catch (const DiskError&) {
    return 3;
  }
  return jpeg_finish_save(doc, result, map_name);
}

int16_t jpeg_composite_to_stream(std::ostream& stream, canvas* doc, float quality, float smoothing) {
  if (!doc) return 3;
  if (!ITileManager::instance().memory_prep(kMemoryRoom)) {
    error_alert(kOutOfMemoryAlert);
    return 1;
  }
  return jpeg_write_composite_stream(stream, doc->width, doc->height, doc, quality, smoothing);
}

int16_t jpeg_write_composite_stream(std::ostream& stream, int16_t width, int16_t height, canvas* doc, float quality,
                                    float smoothing) {
  if (!doc) return 3;
  return encode_document(doc, nullptr, &stream, width, height, quality, smoothing);
}

int16_t jpeg_write_pixels(const std::string& path, int16_t width, int16_t height, const uint32_t* pixels) {
  if (!pixels) return 3;
  return write_picture(path, width, height, [&](int16_t y, uint32_t* row) {
    std::copy(pixels + static_cast<size_t>(y) * width, pixels + static_cast<size_t>(y + 1) * width, row);
  });
}

int16_t jpeg_write_grey(const std::string& path, int16_t width, int16_t height, const uint8_t* grey) {
  if (!grey) return 3;
  return write_picture(path, width, height, [&](int16_t y, uint32_t* row) {
    for (int16_t x = 0; x < width; ++x) row[x] = grey[static_cast<size_t>(y) * width + x] * 0x01010101u;
  });
}

void jpeg_set_plugin_options(float quality, float smoothing, uint8_t progressive) {
  JpegExportOptions& o = jpeg_export_options();
  o.quality = quality;
  o.smoothing = smoothing;
  o.progressive = progressive;
  web_image_map_flags() = ImageMapFlags{};
}

std::string jpeg_error_detail(int32_t code, const std::string* path) {
  if (code == 0) return std::string();
  std::string detail = std::to_string(code);
  if (path) detail += ", " + std::string(file_name_of_path(TQZStringUTF8(*path)).Bytes());
  return detail;
}

void report_jpeg_error(int32_t code, const char* key, const std::string* path) {
  const std::wstring text = StringTable::Instance()->Lookup(L"Error Messages", TQZStringUTF8(key));
  show_message_with_text(text, TQZStringUTF8(jpeg_error_detail(code, path)));
}
