/*
 * Sends the file to the pad reader or, for any other type, to the colours reader, whose success
 * value is 0.
 */
#include "color/mixer_import.h"

#include "app/dialogs/alerts.h"
#include "color/mixer/mixer_files.h"

bool import_mixer_file(const FileLocation& location, uint32_t type) {
  const bool read = type == kMixerPadFileType
                        ? read_mixer_pad_file(location.name, location.volume, location.parentId)
                        : read_mixer_colors_file(location.name, location.volume, location.parentId) == 0;
  if (!read) error_alert(19);
  return read;
}
