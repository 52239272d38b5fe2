#include "files/movies/movie_opening.h"

#include "app/dialogs/alerts.h"
#include "files/formats/avi/avi_movies.h"
#include "files/movies/movie_documents.h"
#include "files/movies/numbered_files.h"
#include "files/movies/quicktime_movies.h"

namespace {
constexpr int16_t kCannotOpenMessage = 19;
constexpr uint32_t kFrameStackType = 0x4B574653;  // 'KWFS'
constexpr uint32_t kAviType = 0x41564920;         // 'AVI '
constexpr uint32_t kQuickTimeType = 0x4D6F6F56;   // 'MooV'
}  // namespace

// Frame stacks open as movie documents; AVI and QuickTime movies become new frame stacks (the
// QuickTime import says itself why it cannot).
bool open_movie_file(uint32_t type, const TQZStringUTF8& path, bool report_errors) {
  // A person opening the file chooses the onion-skin slots; an open that reports nothing takes two.
  if (type == kFrameStackType) return open_frame_stack_document(path.Bytes(), report_errors);
  if (type == kAviType) return import_avi_as_frame_stack(path);
  if (type == kQuickTimeType) return import_quicktime_movie(path);
  if (report_errors) error_alert(kCannotOpenMessage);
  return false;
}

bool open_numbered_files(const TQZStringUTF8& folder, const TQZStringUTF8& first, const TQZStringUTF8& last,
                         uint8_t) {
  std::string in = folder.Bytes();
  if (!in.empty() && in.back() != '/') in += '/';
  return open_numbered_files_as_movie(first.Bytes(), last.Bytes(), in);
}
