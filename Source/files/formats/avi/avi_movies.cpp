#include "files/formats/avi/avi_movies.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/file_dialogs.h"
#include "app/dialogs/progress_stack.h"
#include "app/frame/host_globals.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "content/file_dialog_locations.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/movie_documents.h"
#include "files/movies/movie_frames.h"
#include "files/safe_file_write.h"
#include "PicDB/picture_database.h"
#include "Tiles/tile_manager.h"
#include "tbx_event.h"
#include "win32_strings.h"
#include "windows/document_lifecycle.h"

namespace {

constexpr int16_t kFailed = -108;
constexpr uint32_t kAviType = 0x41564920;         // 'AVI '
constexpr uint32_t kFrameStackType = 0x4B574653;  // 'KWFS'
constexpr int16_t kNamePromptItem = 275;
constexpr int16_t kDefaultNameItem = 6;
constexpr int16_t kImportProgressItem = 362;
constexpr int16_t kExportProgressItem = 364;
constexpr int16_t kNoDecompressorAlert = 366;
constexpr int16_t kFormatRefusedAlert = 367;
constexpr uint32_t kKeyFrameEvery = 7;
constexpr uint32_t kImportMemoryMargin = 0x20000;

TQZStringUTF8 list_one_text(int16_t item) {
  unsigned char text[256] = {};
  get_indexed_pstring(text, 1, item);
  return TQZStringUTF8(std::string(reinterpret_cast<char*>(text + 1), text[0]));
}

bool ask_movie_file(TQZStringUTF8& chosen, uint32_t type) {
  return run_file_save_dialog(chosen, list_one_text(kNamePromptItem), list_one_text(kDefaultNameItem), type,
                              *movies_location());
}

uint32_t dib_row_bytes(int32_t width, int32_t bits) { return (static_cast<uint32_t>(width) * static_cast<uint32_t>(bits) / 8 + 3) & ~3u; }

// Owns what the stream writer makes, so that every way out gives it back.
struct StreamWriterParts {
  PAVISTREAM stream = nullptr;
  PAVISTREAM compressed = nullptr;
  AVICOMPRESSOPTIONS options{};
  LPAVICOMPRESSOPTIONS option_list[1] = {&options};
  bool options_shown = false;
  ~StreamWriterParts() {
    if (options_shown) AVISaveOptionsFree(1, option_list);
    if (compressed) AVIStreamRelease(compressed);
    if (stream) AVIStreamRelease(stream);
  }
};

// One decoded DIB row (counted from the bottom) widened to canvas pixels; false for a depth
// that cannot be read.
bool widen_dib_row(const uint8_t* dib, int32_t row, int32_t count, uint32_t* out) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  const uint8_t* colours = dib + h.biSize;
  const uint8_t* rows = colours + static_cast<size_t>(h.biClrUsed) * 4;
  const uint8_t* at = rows + static_cast<size_t>(row) * dib_row_bytes(h.biWidth, h.biBitCount);
  switch (h.biBitCount) {
    case 24:
      for (int32_t i = 0; i < count; ++i)
        out[i] = 0xFF000000u | static_cast<uint32_t>(at[3 * i + 2]) << 16 | static_cast<uint32_t>(at[3 * i + 1]) << 8 | at[3 * i];
      return true;
    case 16: {
      std::vector<uint16_t> words(static_cast<size_t>(count));
      std::memcpy(words.data(), at, words.size() * 2);
      rgb555_to_pixels(words.data(), out, count);
      return true;
    }
    case 8:
      for (int32_t i = 0; i < count; ++i) {
        // An index past the table reads as black, nothing outside the frame.
        const uint8_t index = at[i];
        if (index >= h.biClrUsed) {
          out[i] = 0;
          continue;
        }
        const uint8_t* c = colours + static_cast<size_t>(index) * 4;
        out[i] = static_cast<uint32_t>(c[3]) << 24 | static_cast<uint32_t>(c[2]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[0];
      }
      return true;
    default: return false;
  }
}

}  // namespace

int16_t write_avi_video_stream(PAVIFILE file, const ShortRect& frame, int16_t frames_per_second) {
  MovieRecord* m = current_movie;
  if (!file || !m) return kFailed;
  prep_desired_memory();
  const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) return kFailed;
  const uint32_t row_bytes = dib_row_bytes(width, 24);
  BITMAPINFOHEADER dib{};
  dib.biSize = sizeof dib;
  dib.biWidth = width;
  dib.biHeight = height;
  dib.biPlanes = 1;
  dib.biBitCount = 24;
  dib.biSizeImage = static_cast<DWORD>(height) * row_bytes;
  AVISTREAMINFOW info{};
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = static_cast<DWORD>(std::max<int16_t>(frames_per_second, 1));
  info.dwSuggestedBufferSize = dib.biSizeImage;
  info.rcFrame = RECT{0, 0, width, height};
  wcsncpy(info.szName, L"Brisal Video", std::size(info.szName) - 1);
  StreamWriterParts parts;
  if (AVIFileCreateStreamW(file, &parts.stream, &info) != AVIERR_OK) return kFailed;
  std::vector<uint8_t> output;
  std::vector<uint32_t> row;
  try {
    output.assign(dib.biSizeImage + 10, 0);
    row.assign(static_cast<size_t>(width), 0);
  } catch (const std::bad_alloc&) {
    return kFailed;
  }
  parts.options.fccType = streamtypeVIDEO;
  parts.options.dwKeyFrameEvery = kKeyFrameEvery;
  parts.options.dwQuality = 0xFFFFFFFF;
  parts.options.dwFlags = AVICOMPRESSF_KEYFRAMES;
  parts.options_shown = true;
  if (!AVISaveOptions(host_globals().mainWindow, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, 1, &parts.stream,
                      parts.option_list))
    return kFailed;
  PAVISTREAM target = parts.stream;
  if (parts.options.fccHandler != kAviHandlerDib) {
    if (AVIMakeCompressedStream(&parts.compressed, parts.stream, &parts.options, nullptr) != AVIERR_OK) return kFailed;
    target = parts.compressed;
  }
  if (AVIStreamSetFormat(target, 0, &dib, sizeof dib) != AVIERR_OK) {
    error_alert(kFormatRefusedAlert);
    return kFailed;
  }
  begin_titled_progress(1, kExportProgressItem);
  const FrameStackHeader& header = m->header;
  auto* buffer = reinterpret_cast<uint8_t*>(m->frame_buffer ? *m->frame_buffer : nullptr);
  const size_t stored_row = static_cast<size_t>(header.width) * frame_stack_bytes_per_pixel(header.depth_code);
  // Rows and columns beyond the stored frame stay black: the rectangle is the movie's own frame.
  const int32_t rows = std::min<int32_t>(height, header.height), columns = std::min<int32_t>(width, header.width);
  std::vector<uint32_t> stored(static_cast<size_t>(std::max<int16_t>(header.width, 0)));
  for (uint32_t n = 0; n < header.frame_count; ++n) {
    // A frame that cannot be read leaves the buffer as it was; the export goes on.
    if (m->stream.is_open()) m->stream.clear();
    read_stored_frame(m, static_cast<int32_t>(n));
    for (int32_t r = 0; r < height; ++r) {
      const int32_t source_row = height - 1 - r;
      std::fill(row.begin(), row.end(), 0u);
      if (buffer && source_row < rows) {
        frame_row_to_pixels(header, buffer + static_cast<size_t>(source_row) * stored_row, stored.data());
        std::copy_n(stored.begin(), columns, row.begin());
      }
      uint8_t* out = output.data() + static_cast<size_t>(r) * row_bytes;
      for (int32_t i = 0; i < width; ++i) {
        out[3 * i] = static_cast<uint8_t>(row[static_cast<size_t>(i)]);
        out[3 * i + 1] = static_cast<uint8_t>(row[static_cast<size_t>(i)] >> 8);
        out[3 * i + 2] = static_cast<uint8_t>(row[static_cast<size_t>(i)] >> 16);
      }
    }
    // A frame the disk did not take (a full disk) would leave a shorter movie passed off as whole.
    if (AVIStreamWrite(target, static_cast<LONG>(n), 1, output.data(), static_cast<LONG>(dib.biSizeImage),
                       AVIIF_KEYFRAME, nullptr, nullptr) != AVIERR_OK) {
      end_progress();
      error_alert(kWriteFailedMessage);
      return kFailed;
    }
    set_progress(static_cast<uint16_t>(static_cast<uint64_t>(n) * 65536 / header.frame_count), true);
  }
  end_progress();
  return 0;
}

bool export_movie_as_avi(int16_t frames_per_second) {
  MovieRecord* m = current_movie;
  if (!m) return false;
  TQZStringUTF8 chosen;
  if (!ask_movie_file(chosen, kAviType)) return false;
  // The movie goes to a file beside the chosen one, which takes its place only when every frame
  // was written: a cancel or a failed write leaves a movie saved there before as it was.
  bool opened = false;
  int16_t result = kFailed;
  AVIFileInit();
  const SafeWriteResult written = write_file_safely(chosen.Bytes(), [&](const std::string& temporary) {
    // Only the library's finished file may stand under the temporary name, so that a movie it
    // could not finish never passes for one.
    std::remove(temporary.c_str());
    PAVIFILE file = nullptr;
    if (AVIFileOpenW(&file, plat::from_utf8(temporary).c_str(), OF_CREATE | OF_WRITE, nullptr) != AVIERR_OK || !file)
      return false;
    opened = true;
    const ShortRect frame{0, 0, m->header.height, m->header.width};
    result = write_avi_video_stream(file, frame, frames_per_second);
    AVIFileRelease(file);
    std::error_code error;
    return result == 0 && std::filesystem::is_regular_file(temporary, error);
  });
  AVIFileExit();
  // Without a word the save would look as if it had done nothing at all; a writer that failed
  // has said why already, or was cancelled.
  if (written != SafeWriteResult::kWritten && (!opened || result == 0)) report_file_not_created(chosen.Bytes());
  return written == SafeWriteResult::kWritten;
}

void get_avi_file_info(const TQZStringUTF8& path, int16_t* height, int16_t* width, int32_t* frame_count) {
  if (height) *height = 0;
  if (width) *width = 0;
  if (frame_count) *frame_count = 0;
  AVIFileInit();
  PAVIFILE file = nullptr;
  AVIFILEINFOW info{};
  if (AVIFileOpenW(&file, plat::from_utf8(path.Bytes()).c_str(), OF_READ, nullptr) == AVIERR_OK && file &&
      AVIFileInfoW(file, &info, sizeof info) == AVIERR_OK) {
    if (height) *height = static_cast<int16_t>(info.dwHeight);
    if (width) *width = static_cast<int16_t>(info.dwWidth);
    if (frame_count) *frame_count = static_cast<int32_t>(info.dwLength);
  }
  if (file) AVIFileRelease(file);
  AVIFileExit();
}

namespace {

// What the import opens, given back on every way out.
struct ImportParts {
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr;
  PGETFRAME frames = nullptr;
  ImportParts() { AVIFileInit(); }
  ~ImportParts() {
    if (frames) AVIStreamGetFrameClose(frames);
    if (stream) AVIStreamRelease(stream);
    if (file) AVIFileRelease(file);
    AVIFileExit();
  }
};

}  // namespace

bool import_avi_as_frame_stack(const TQZStringUTF8& path) {
  ImportParts parts;
  AVIFILEINFOW info{};
  if (AVIFileOpenW(&parts.file, plat::from_utf8(path.Bytes()).c_str(), OF_READ, nullptr) != AVIERR_OK || !parts.file ||
      AVIFileInfoW(parts.file, &info, sizeof info) != AVIERR_OK)
    return false;
  // A size that no document can have (nothing, or beyond 16 bits) is a file this cannot read.
  if (info.dwWidth == 0 || info.dwHeight == 0 || info.dwWidth > 0x7FFF || info.dwHeight > 0x7FFF) return false;
  const auto width = static_cast<int16_t>(info.dwWidth), height = static_cast<int16_t>(info.dwHeight);
  const auto count = static_cast<int32_t>(std::min<DWORD>(info.dwLength, 0x7FFF));
  ITileManager::instance().memory_prep(static_cast<uint64_t>(width) * height * 4 + kImportMemoryMargin);
  std::vector<uint32_t> row;
  try {
    row.assign(static_cast<size_t>(width), 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  TQZStringUTF8 chosen;
  if (!ask_movie_file(chosen, kFrameStackType)) return false;
  if (!create_frame_stack_file(chosen.Bytes(), height, width, 1, 0, true)) return false;
  // Until its first frame is in, the new movie holds nothing of the artist's: an import that
  // fails before then takes its empty document and its empty frame stack away again.
  canvas* document = nullptr;
  auto give_up = [&] {
    give_up_new_movie(document, chosen.Bytes());
    return false;
  };
  if (!new_document(width, height, 72.0, 1, 1, 1, 0xFFFFFFFF, 0, std::string()) || !current_canvas) return give_up();
  document = current_canvas;
  MovieRecord* movie = open_movie_record(chosen.Bytes(), true, 2, 1);
  if (!movie) {
    tbx_beep(1);
    return give_up();
  }
  name_after_frame_stack(document, chosen.Bytes());
  attach_movie(document, movie);
  open_frame_stack_window();
  if (AVIFileGetStream(parts.file, &parts.stream, streamtypeVIDEO, 0) != AVIERR_OK || !parts.stream) {
    // A file with no pictures to import: told as a movie that cannot be opened.
    tbx_beep(1);
    return give_up();
  }
  parts.frames = AVIStreamGetFrameOpen(parts.stream, nullptr);
  if (!parts.frames) {
    error_alert(kNoDecompressorAlert);
    return give_up();
  }
  begin_titled_progress(1, kImportProgressItem);
  IPictureDatabase* plane = document->plane_database(plane_colour);
  int32_t working_width = width, working_height = height;
  bool result = true;
  for (int32_t i = 0; i < count && plane; ++i) {
    const auto* dib = static_cast<const uint8_t*>(AVIStreamGetFrame(parts.frames, i));
    if (!dib) break;
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    working_width = std::min<int32_t>(working_width, h.biWidth);
    working_height = std::min<int32_t>(working_height, std::abs(h.biHeight));
    bool readable = true;
    for (int32_t j = 0; j < working_height && readable; ++j) {
      readable = widen_dib_row(dib, j, working_width, row.data());
      if (readable)
        plane->pb_put(static_cast<int16_t>(working_height - 1 - j), 0, static_cast<int16_t>(working_width), row.data());
    }
    if (!readable) {
      end_progress();
      error_alert(kNoDecompressorAlert);
      result = false;
      break;
    }
    set_document_changed(document->document_changed, true);
    if (!movie_commit_frame(movie)) {
      // The commit told why: the import stops short and says it did.
      end_progress();
      result = false;
      break;
    }
    ++movie->current_frame;
    const auto progress = std::min<int64_t>(static_cast<int64_t>(i) * 65536 / std::max(count, 1), 0xFFFF);
    if (set_progress(static_cast<uint16_t>(progress), true)) break;
  }
  if (result) end_progress();
  // Not one frame went into the movie: a frame that could not be read or stored was told above;
  // a file whose first frame is missing is told here, as a movie that cannot be opened.
  if (movie->header.frame_count == 0) {
    if (result) tbx_beep(1);
    return give_up();
  }
  if (movie->current_frame > 0) --movie->current_frame;
  movie_go_to_frame(movie, 0, false);
  update_menu_state();
  return result;
}
