/*
 * Writes the pad and the swatches to their two files and reads them back, under the C locale. The
 * functions that take a path do the work; the others find that path from a folder and name, a
 * dialog or the content folders. Reading goes straight into the shared pad record and swatches.
 * load_mixer_files raises mixer_loaded only at its end, so its own reads neither count as changes
 * nor redraw the pad at once, whereas later reads set mixer_changed, which save_mixer_on_quit
 * looks at.
 */
#include "color/mixer/mixer_files.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "app/dialogs/alerts.h"
#include "app/dialogs/file_dialogs.h"
#include "app/text/string_lists.h"
#include "color/mixer/mixer_pad.h"
#include "color/mixer/mixer_swatches.h"
#include "commands/control_binding.h"
#include "content/contents_manager.h"
#include "content/mixer_file_locations.h"
#include "files/file_paths.h"
#include "files/safe_file_write.h"
#include "QZStringUTF8.h"

namespace {

constexpr int32_t kLineBytes = 256;
constexpr int32_t kOpenFailed = -43;
constexpr int16_t kUserFolder = 3;
constexpr int16_t kProgramFolder = 1;

// Numbers in these files always use a full stop: the "C" locale holds while a file is read or
// written, and the locale in force before comes back afterwards.
class CLocaleScope {
 public:
  CLocaleScope() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied before the next call, because setlocale may overwrite the string it returned.
    saved_ = current ? current : "C";
    std::setlocale(LC_ALL, "C");
  }
  ~CLocaleScope() { std::setlocale(LC_ALL, saved_.c_str()); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  std::string saved_;
};

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The new content goes to a file beside the old one, which it replaces only once complete: a full
// or locked disk leaves the pad or the colours saved before as they were. The writer returns
// whether it wrote everything.
bool write_mixer_file(const std::string& path, const char* mode, const std::function<bool(std::FILE*)>& write) {
  // A path that could not be built arrives here empty and counts as a failed write.
  if (path.empty()) return false;
  return write_stdio_file_safely(path, mode, write) == SafeWriteResult::kWritten;
}

// One line without its ending, cut at 255 characters (the rest of a longer line is passed over).
// Exactly the line's bytes and its line feed are consumed, so binary data may follow.
bool read_line(std::FILE* f, char (&line)[kLineBytes]) {
  int32_t length = 0;
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (length < kLineBytes - 1) line[length++] = static_cast<char>(c);
  }
  // Files with a carriage return before each line feed read the same, since the return is dropped.
  if (length > 0 && line[length - 1] == '\r') --length;
  line[length] = 0;
  // False only at the end of the file with no byte read: an empty line, or a last line without a
  // line feed, still counts.
  return any;
}

std::string list_string(int16_t list, int16_t index, const char* fallback) {
  TQZStringUTF8 text;
  if (get_indexed_qzstring(text, list, index) && !text.Empty()) return text.StrGet();
  return fallback;
}

// Empty without a contents manager. Callers append the file name directly, so the folder path has
// to end with its separator.
std::string folder_path(int16_t folder) {
  ContentsManager* contents = ContentsManager::Instance();
  return contents ? std::string(contents->GetFolderPath(folder).StrGet()) : std::string();
}

std::string path_in(int16_t volume, uint32_t folder_id, const unsigned char* name) {
  TQZStringUTF8 path;
  return path_from_folder_and_name(path, volume, folder_id, name) ? std::string(path.StrGet()) : std::string();
}

// A length byte and at most 255 bytes of text, with no closing zero.
void pascal(const std::string& text, unsigned char (&out)[256]) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

bool kLittleEndianHost() {
  const uint16_t probe = 1;
  return *reinterpret_cast<const uint8_t*>(&probe) == 1;
}

// 0x11223344 becomes 0x44332211; a second swap restores the value.
uint32_t swap_bytes(uint32_t v) { return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24; }

// Turns the live pad itself between the host's byte order and the file's big-endian order. The
// same call does both, so a swap for writing needs a second one before anything draws the pad.
void swap_pad(MixerPadState& pad) {
  if (!kLittleEndianHost()) return;
  for (uint32_t& p : pad.pixels) p = swap_bytes(p);
}

bool open_file_with_dialog(std::string& path, int16_t prompt, int16_t count, const uint32_t* types,
                           IFileDialogLocations& locations) {
  TQZStringUTF8 chosen;
  uint32_t type = 0;
  if (!run_file_open_dialog(chosen, &type, TQZStringUTF8(list_string(400, prompt, "Open")), count, types, locations))
    return false;
  path = chosen.StrGet();
  return true;
}

// A damaged view line must not leave a pad that cannot be drawn: a scale of nought or below has
// no picture, a tiny one makes each screen pixel average the whole pad, and a pan off the pad
// shows only grey. Such values fall back to the view's start; others come within the zoom steps.
void keep_view_drawable(float& scale, float& pan_x, float& pan_y) {
  // Not-a-number values compare false with everything, so a clamp would not catch them and they
  // are tested first. A scale of 100 comes back as 8, a pan of 1.5 as 1.
  if (!std::isfinite(scale) || scale <= 0.0f) scale = 1.0f;
  scale = std::clamp(scale, 0.25f, 8.0f);
  for (float* pan : {&pan_x, &pan_y}) *pan = std::isfinite(*pan) ? std::clamp(*pan, 0.0f, 1.0f) : 0.5f;
}

}  // namespace

std::string mixer_pad_file_name() { return list_string(3, 71, "Mixer Pad.mxs"); }
std::string mixer_colors_file_name() { return list_string(3, 69, "Mixer Colors.msw"); }

// ---- the pad file ---------------------------------------------------------------------------

bool write_mixer_pad_to_path(const std::string& path) {
  CLocaleScope locale;
  MixerPadState& pad = mixer_pad_state();
  if (!mixer_pad_valid()) return false;
  // Binary mode keeps pixel bytes of value 10 as they are on Windows, where text mode would add
  // carriage returns.
  return write_mixer_file(path, "wb", [&](std::FILE* f) {
    const uint32_t b = pad.background;
    // These text lines must match the reader's scan formats to the letter, including the comma
    // after B, or their values no longer scan.
    if (std::fprintf(f, "Mixer File Version: %d\n", 1) < 1) return false;
    if (std::fprintf(f, "Scale: %f,  PanX: %f, PanY: %f\n", static_cast<double>(pad.scale),
                     static_cast<double>(pad.pan_x), static_cast<double>(pad.pan_y)) < 1)
      return false;
    if (std::fprintf(f, "Mixer Background -  R: %ld, G: %ld, B, %ld\n", static_cast<long>(b >> 16 & 0xFF),
                     static_cast<long>(b >> 8 & 0xFF), static_cast<long>(b & 0xFF)) < 1)
      return false;
    if (std::fprintf(f, "Mixer Width: %ld,  Mixer Height: %ld\n", static_cast<long>(pad.image->width),
                     static_cast<long>(pad.image->height)) < 1)
      return false;
    if (std::fprintf(f, "Mixer Image Binary data (AARRGGBB):\n") < 1) return false;
    swap_pad(pad);
    // The block is one item, so the count is 1 only when all of it went out; the pad is swapped
    // back before the result is looked at.
    const size_t written = std::fwrite(pad.pixels.data(), static_cast<size_t>(pad.image->row_bytes) * pad.image->height, 1, f);
    swap_pad(pad);
    return written != 0;
  });
}

bool read_mixer_pad_from_path(const std::string& path) {
  CLocaleScope locale;
  File f(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  // These values stand in for lines the file lacks; without a size line the image counts as 0 by 0
  // and the pad ends up empty.
  float scale = 1.0f, pan_x = 0.5f, pan_y = 0.5f;
  long width = 0, height = 0;
  uint32_t background = 0x00FFFFF0;
  bool recognised = false;
  char line[kLineBytes];
  while (read_line(f.get(), line)) {
    if (std::strstr(line, "File Version")) {
      long version = 0;
      std::sscanf(line, "Mixer File Version: %ld", &version);
      recognised = true;
    } else if (std::strstr(line, "Scale")) {
      std::sscanf(line, "Scale: %f,  PanX: %f, PanY: %f", &scale, &pan_x, &pan_y);
      recognised = true;
    } else if (std::strstr(line, "Background")) {
      // Channels that do not scan count as 0.
      long r = 0, g = 0, b = 0;
      std::sscanf(line, "Mixer Background -  R: %ld, G: %ld, B, %ld", &r, &g, &b);
      // The file stores three channels, so alpha is set to full: 255, 255, 240 becomes 0xFFFFFFF0.
      background = 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
      recognised = true;
    } else if (std::strstr(line, "Mixer Width")) {
      std::sscanf(line, "Mixer Width: %ld,  Mixer Height: %ld", &width, &height);
      recognised = true;
    } else if (std::strstr(line, "Mixer Image Binary data")) {
      recognised = true;
      MixerPadState& pad = mixer_pad_state();
      // Clearing creates a pad that does not exist yet, so that the pixels have somewhere to go.
      if (!mixer_pad_valid()) clear_mixer_pad(mixer_loaded());
      // An image larger than the pad, or of negative size, leaves the pixels alone, though the
      // view and background are still taken over.
      if (mixer_pad_valid() && width >= 0 && height >= 0 && width <= pad.image->width && height <= pad.image->height) {
        const bool same = width == pad.image->width && height == pad.image->height;
        // A smaller image goes to the top left corner of a cleared pad. Clearing also sets the
        // scale to 1, which set_mixer_view below replaces with the file's.
        if (!same) clear_mixer_pad(false);
        if (same) {
          const size_t total = pad.pixels.size();
          const size_t got = std::fread(pad.pixels.data(), sizeof(uint32_t), total, f.get());
          // A short block leaves the rest of the pad empty rather than half old.
          std::fill(pad.pixels.begin() + static_cast<std::ptrdiff_t>(got), pad.pixels.end(), 0u);
        } else {
          for (long y = 0; y < height; ++y)
            if (std::fread(pad.image->pixel_row(static_cast<int32_t>(y)), sizeof(uint32_t), static_cast<size_t>(width), f.get()) !=
                static_cast<size_t>(width))
              break;
        }
        // Empty pixels are 0 in either byte order, so swapping the whole pad is right for a
        // partial image too.
        swap_pad(pad);
      }
      // What follows is raw pixels, so no more lines are looked for; the text lines have to
      // precede the image.
      break;
    }
  }
  f.reset();
  if (recognised) {
    if (mixer_loaded()) mixer_changed() = true;
    keep_view_drawable(scale, pan_x, pan_y);
    set_mixer_view(scale, pan_x, pan_y, background, mixer_loaded());
  }
  return true;
}

bool write_mixer_pad_file(const unsigned char* name, int16_t volume, uint32_t folder_id) {
  return write_mixer_pad_to_path(path_in(volume, folder_id, name));
}

bool read_mixer_pad_file(const unsigned char* name, int16_t volume, uint32_t folder_id) {
  std::string path;
  if (!name) {
    const uint32_t types[] = {kMixerPadFileType};
    if (!open_file_with_dialog(path, 201, 1, types, mixer_pad_dialog_location())) return false;
    return read_mixer_pad_from_path(path);
  }
  if (read_mixer_pad_from_path(path_in(volume, folder_id, name))) return true;
  unsigned char fallback[256];
  pascal(mixer_pad_file_name(), fallback);
  return read_mixer_pad_from_path(path_in(volume, folder_id, fallback));
}

// The artist chose where the file goes and must hear when it did not get there.
bool told_if_not_written(bool written) {
  if (!written) error_alert(kWriteFailedMessage);
  return written;
}

bool save_mixer_pad_as() {
  // Only a pad that does not exist is cleared, which creates an empty one to save; if that fails,
  // no dialog appears.
  if (!mixer_pad_valid()) clear_mixer_pad(true);
  if (!mixer_pad_valid()) return false;
  TQZStringUTF8 chosen;
  if (!run_file_save_dialog(chosen, TQZStringUTF8(list_string(400, 200, "Save Mixer Pad")),
                            TQZStringUTF8(mixer_pad_file_name()), kMixerPadFileType, mixer_pad_dialog_location()))
    return false;
  return told_if_not_written(write_mixer_pad_to_path(chosen.StrGet()));
}

// ---- the colours file -----------------------------------------------------------------------

bool write_mixer_colors_to_path(const std::string& path) {
  CLocaleScope locale;
  return write_mixer_file(path, "w", [](std::FILE* f) {
    // A short file would read back as fewer swatches, so it counts as not written.
    bool written = std::fprintf(f, "Swatches: %d\n", kMixerSwatchCount) > 0;
    for (uint16_t i = 0; written && i < kMixerSwatchCount; ++i) {
      const uint32_t c = mixer_swatch_color(i);
      written = std::fprintf(f, "R: %d, G: %d, B: %d\n", static_cast<int>(c >> 16 & 255),
                             static_cast<int>(c >> 8 & 255), static_cast<int>(c & 255)) > 0;
    }
    return written;
  });
}

int32_t read_mixer_colors_from_path(const std::string& path) {
  CLocaleScope locale;
  File f(path.empty() ? nullptr : std::fopen(path.c_str(), "r"));
  if (!f) return kOpenFailed;
  char line[kLineBytes];
  uint16_t i = 0;
  while (i < kMixerSwatchCount && read_line(f.get(), line)) {
    long r = 0, g = 0, b = 0;
    // The heading and other lines are passed over without using up a swatch, and swatches beyond
    // the file's last line keep their colours. A line "R: 255, G: 128, B: 0" stores 0xFF8000.
    if (line[0] != 'R' || std::sscanf(line, "R: %ld, G: %ld, B: %ld", &r, &g, &b) != 3) continue;
    store_mixer_swatch(i++, static_cast<uint32_t>(r << 16 | g << 8 | b));
  }
  f.reset();
  if (mixer_loaded()) mixer_changed() = true;
  redraw_bound_controls(kMixerSwatchesControl, false);
  return 0;
}

int32_t read_mixer_colors_file(const unsigned char* name, int16_t volume, uint32_t folder_id) {
  if (!name) {
    std::string path;
    const uint32_t types[] = {0x54455854 /* 'TEXT' */, kMixerColorsFileType};
    if (!open_file_with_dialog(path, 199, 2, types, mixer_colors_dialog_location())) return kOpenFailed;
    return read_mixer_colors_from_path(path);
  }
  if (read_mixer_colors_from_path(path_in(volume, folder_id, name)) == 0) return 0;
  unsigned char fallback[256];
  // The default name is tried in the same folder, also when the first path could not be built.
  pascal(mixer_colors_file_name(), fallback);
  return read_mixer_colors_from_path(path_in(volume, folder_id, fallback));
}

bool save_mixer_colors_as() {
  TQZStringUTF8 chosen;
  if (!run_file_save_dialog(chosen, TQZStringUTF8(list_string(400, 198, "Save Mixer Colors")),
                            TQZStringUTF8(mixer_colors_file_name()), kMixerColorsFileType, mixer_colors_dialog_location()))
    return false;
  return told_if_not_written(write_mixer_colors_to_path(chosen.StrGet()));
}

// ---- quit and first draw --------------------------------------------------------------------

bool save_mixer_on_quit() {
  if (!mixer_changed()) return true;
  const std::string folder = folder_path(kUserFolder);
  if (!folder.empty()) {
    // The results are not looked at: the flag drops either way, and the quit goes on.
    write_mixer_colors_to_path(folder + mixer_colors_file_name());
    write_mixer_pad_to_path(folder + mixer_pad_file_name());
  }
  mixer_changed() = false;
  return true;
}

void load_mixer_files() {
  const std::string user = folder_path(kUserFolder);
  if (!user.empty()) read_mixer_colors_from_path(user + mixer_colors_file_name());
  // Only the pad has a copy in the program folder to fall back on; without a user file the
  // swatches stay as they are.
  if (user.empty() || !read_mixer_pad_from_path(user + mixer_pad_file_name())) {
    const std::string program = folder_path(kProgramFolder);
    if (!program.empty()) read_mixer_pad_from_path(program + mixer_pad_file_name());
  }
  // Set even when nothing could be read, so later draws do not try the files again.
  mixer_loaded() = true;
}
