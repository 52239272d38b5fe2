// Parameter block of tbx_make_file_ref: a classic location in, a file reference out.
#pragma once

#include <cstdint>

#include "TbxFileRef.h"

struct TbxMakeRefBlock {
  int16_t result = 0;
  int16_t volume = 0;
  uint32_t folderId = 0;
  const unsigned char* name = nullptr;  // length-prefixed, system code page
  TbxFileRef* ref = nullptr;            // receives the reference
};
