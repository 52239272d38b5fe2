/*
 * Hands every caller the same settings object, created on first use.
 */
#include "files/new_image_settings.h"

NewImageSettings& new_image_settings() {
  static NewImageSettings settings;
  return settings;
}
