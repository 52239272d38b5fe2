#include "color/mixer_import.h"

#include "app/dialogs/alerts.h"

// The colour mixer keeps no pads of its own yet, so a pad file cannot be taken in: the user is
// told it cannot be opened.
bool import_mixer_file(const FileLocation&) {
  error_alert(19);
  return false;
}
