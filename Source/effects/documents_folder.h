// The user's documents folder, made when it is missing.
#pragma once

#include "QZStringUTF8.h"
#include "tbx_basics.h"

// 0 and the folder's path in out; the layer's error, with out untouched, when it cannot name or
// make the folder.
TbxResult get_documents_folder(TQZStringUTF8& out);
