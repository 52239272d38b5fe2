/*
 * Turns a command line into one finished resource file: the argument count is checked, the layer
 * is initialised, and only then does write_library make its Toolbox calls. A false from
 * write_library, whether from making the file or from fill, ends as exit code 1.
 */
#include "content/resources/library_tool.h"

#include <cstdio>
#include <system_error>

#include "app/files/resource_files.h"
#include "app/files/resource_flipper.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_resource.h"
#include "TbxFileLocation.h"
#include "TbxInitRecord.h"

namespace fs = std::filesystem;

namespace {

bool write_library(const fs::path& target, uint32_t file_type, uint32_t creator, bool (*fill)()) {
  std::error_code ignored;
  fs::create_directories(target.parent_path(), ignored);
  fs::remove(target, ignored);  // nothing of an earlier build stays behind
  FileLocation location;
  if (tbx_path_to_file_location(target.string().c_str(), &location, nullptr) != kTbxNoErr ||
      create_resource_file(location.name, location.volume, location.parentId, file_type, creator, nullptr) != 0)
    return false;
  const int16_t ref = open_resource_file(location.volume, location.parentId, location.name, 3);
  if (ref == kNoResourceFile) return false;
  // fill takes no file argument and works on whichever file is selected, so the selection is
  // switched around it and put back before the new file closes, even when fill fails.
  const int16_t previous = tbx_selected_resource_file();
  tbx_select_resource_file(ref);
  const bool made = fill();
  tbx_select_resource_file(previous);
  tbx_close_resource_file(ref);
  return made;
}

}  // namespace

int run_library_tool(int argc, char** argv, const char* tool, uint32_t file_type, uint32_t creator, bool (*fill)()) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <library file>\n", tool);
    return 2;
  }
  static TbxInitRecord layer{};
  layer.resourceFlipper = flipper_callback;
  layer.flipperTypeList = kFlipperTypeList;
  tbx_init_layer(&layer);
  // A bare name such as "weaves" has an empty parent path; made absolute, it gives write_library a
  // real folder to create.
  if (!write_library(fs::absolute(argv[1]), file_type, creator, fill)) {
    std::fprintf(stderr, "%s: %s could not be made\n", tool, argv[1]);
    return 1;
  }
  return 0;
}
