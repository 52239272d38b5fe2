// Paths of the native-format files' side in the user's content folder.
#pragma once

#include "QZStringUTF8.h"

// The contents manager's base folder (the user's content folder) followed by the name.
void path_in_contents_folder(TQZStringUTF8& path, const TQZStringUTF8& name);
