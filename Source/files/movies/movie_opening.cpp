#include "files/movies/movie_opening.h"

#include "app/dialogs/alerts.h"

namespace {
constexpr int16_t kCannotOpenMessage = 19;
}

// Movies open in the frame-stack window of the movie code, which does not read movie files
// yet: the user is told the file cannot be opened.
bool open_movie_file(uint32_t, const TQZStringUTF8&, bool report_errors) {
  if (report_errors) error_alert(kCannotOpenMessage);
  return false;
}

bool open_numbered_files(const TQZStringUTF8&, const TQZStringUTF8&, const TQZStringUTF8&, uint8_t) {
  error_alert(kCannotOpenMessage);
  return false;
}
