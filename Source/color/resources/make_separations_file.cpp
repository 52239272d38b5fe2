// Writes the separations file that ships with the program in its default content folder:
// make_separations_file <file>. It holds the "Standard" setup and its lattice, made here from
// their model so that the shipped content comes from the sources like everything else.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/files/resource_files.h"
#include "app/files/resource_flipper.h"
#include "color/separation_setup.h"
#include "color/separation_tables.h"
#include "color/standard_separations.h"
#include "content/contents_manager.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "TbxFileLocation.h"
#include "TbxInitRecord.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kSeparationsFileType = fourcc("KWSP");

bool add(const std::vector<uint8_t>& block, uint32_t type, const char* name) {
  TbxHandle data = tbx_alloc_handle(static_cast<int32_t>(block.size()));
  if (!data) return false;
  std::memcpy(*data, block.data(), block.size());
  unsigned char pname[256] = {};
  pname[0] = static_cast<unsigned char>(std::strlen(name));
  std::memcpy(pname + 1, name, pname[0]);
  tbx_add_resource_to_file(data, type, kStandardSeparationId, pname);
  const bool added = tbx_last_resource_result() == kTbxNoErr;
  if (added) {
    tbx_save_resource(data);
    tbx_take_over_resource(data);
  }
  tbx_free_handle(data);
  return added;
}

bool write_file(const fs::path& target) {
  std::error_code ignored;
  fs::create_directories(target.parent_path(), ignored);
  fs::remove(target, ignored);
  FileLocation location;
  if (tbx_path_to_file_location(target.string().c_str(), &location, nullptr) != kTbxNoErr ||
      create_resource_file(location.name, location.volume, location.parentId, kSeparationsFileType, kContentsCreator,
                           nullptr) != 0)
    return false;
  const int16_t ref = open_resource_file(location.volume, location.parentId, location.name, 3);
  if (ref == kNoResourceFile) return false;
  const int16_t previous = tbx_selected_resource_file();
  tbx_select_resource_file(ref);
  const bool made = add(standard_separation_setup(), kSeparationSetupType, kStandardSeparationSetup) &&
                    add(standard_separation_lattice(), kSeparationLatticeType, kStandardSeparationLattice);
  tbx_select_resource_file(previous);
  tbx_close_resource_file(ref);
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_separations_file <file>\n");
    return 2;
  }
  // The records go to the file in stored (big-endian) order, through the program's own flipper.
  static TbxInitRecord layer{};
  layer.resourceFlipper = flipper_callback;
  layer.flipperTypeList = kFlipperTypeList;
  tbx_init_layer(&layer);
  if (!write_file(fs::absolute(argv[1]))) {
    std::fprintf(stderr, "make_separations_file: %s could not be made\n", argv[1]);
    return 1;
  }
  return 0;
}
