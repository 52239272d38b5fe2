#include "content/workspace_import.h"

#include "content/workspace_commands.h"
#include "content/workspace_manager.h"

// Before the menus exist the manager keeps the archive for the end of start-up.
bool import_workspace_file(const FileLocation& location) {
  import_workspace(&location, true);
  return true;
}
