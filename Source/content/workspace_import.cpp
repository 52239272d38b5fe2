#include "content/workspace_import.h"

#include "app/dialogs/alerts.h"

// Importing archives comes with the workspace manager's export and import; until then the user
// is told the file cannot be opened.
bool import_workspace_file(const FileLocation&) {
  error_alert(19);
  return false;
}
