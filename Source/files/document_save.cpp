#include "files/document_save.h"

#include <string>

#include "app/dialogs/alerts.h"
#include "document/tree/canvas.h"

// The native writer is not part of this build yet: the user is told, and nothing is lost.
bool save_or_save_as(canvas* c, bool, int16_t, int16_t) {
  if (!c) return false;
  const std::string text = "\"" + c->file_name + "\" cannot be saved yet: this version has no document writer.";
  alert_message_text(text.c_str());
  return false;
}
