// What one run of the resource compiler produced.
#pragma once

#include <string>
#include <vector>

#include "resource_file.h"

namespace rescomp {

struct CompileResult {
  plat::ResourceFile file;
  std::vector<std::string> errors;        // "source:line: message"; the file is unusable if any
  std::vector<std::string> dependencies;  // every file read: sources, includes, images, blobs
};

}  // namespace rescomp
