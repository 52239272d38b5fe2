// Workspace archives opened from outside the program go to the workspace manager.
#pragma once

#include "TbxFileLocation.h"

// False (after alert 19) when the archive cannot be taken in.
bool import_workspace_file(const FileLocation& location);
