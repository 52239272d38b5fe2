// The layer's file reference: a 1024-byte record holding the NUL-terminated full path of the
// file or folder in the system code page, so that references the program builds itself from a
// folder listing are references of ours too.
#pragma once

constexpr int kTbxFileRefSize = 1024;

struct TbxFileRef {
  char path[kTbxFileRefSize] = {};
};

using FileRef = TbxFileRef;

static_assert(sizeof(TbxFileRef) == kTbxFileRefSize);
