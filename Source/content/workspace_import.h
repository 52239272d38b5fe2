// Workspace archives opened from outside the program go to the workspace manager.
#pragma once

#include "TbxFileLocation.h"

// Imports the archive as a new workspace and switches to it; before the menus exist it waits
// for the end of start-up. True: the file was taken (a failed unpacking switches nowhere).
bool import_workspace_file(const FileLocation& location);
