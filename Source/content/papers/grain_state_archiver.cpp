/*
 * Holds grain settings by paper name in a map and moves them between that map and the paper
 * library's resources. The first Instance call reads the library, after which StoreCurrent and
 * Lookup work on the map alone. flush_grain_settings stores the current paper, writes the map out
 * and destroys the archiver. The library has to be open at both ends: without it the map starts
 * empty and WriteAll writes nothing.
 */
#include "content/papers/grain_state_archiver.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/files/resource_files.h"
#include "content/current_paper.h"
#include "content/papers/paper_library.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

std::unique_ptr<GrainStateArchiver>& archiver() {
  static std::unique_ptr<GrainStateArchiver> instance;
  return instance;
}

GrainSettings stored_form(const PaperGrainSettings& s) {
  return GrainSettings{s.inverted ? 1 : 0, s.scale, s.contrast, s.brightness};
}

PaperGrainSettings current_form(const GrainSettings& g) {
  PaperGrainSettings s;
  s.inverted = g.inverted ? 1 : 0;
  s.scale = g.scale;
  s.contrast = g.contrast;
  s.brightness = g.brightness;
  return s;
}

}  // namespace

GrainStateArchiver& GrainStateArchiver::Instance() {
  if (!archiver()) archiver() = std::make_unique<GrainStateArchiver>();
  return *archiver();
}

GrainStateArchiver::GrainStateArchiver() {
  const int16_t library = paper_library_item().GetRefNum();
  if (library == kNoResourceFile) return;
  ResFileScope scope(library, true);
  const int16_t count = tbx_count_current_file_resources(kGrainSettingsType);
  // Relies on the numbering WriteAll uses: three stored papers have ids 0, 1 and 2. An id that is
  // not found, or a block shorter than 16 bytes, is passed over.
  for (int16_t id = 0; id < count; ++id) {
    TbxHandle stored = tbx_find_resource_in_current_file(kGrainSettingsType, id);
    if (!stored) continue;
    unsigned char name[256] = {};
    tbx_read_resource_info(stored, nullptr, nullptr, name);
    GrainSettings settings;
    if (*stored && tbx_get_handle_size(stored) >= static_cast<int32_t>(sizeof settings)) {
      std::memcpy(&settings, *stored, sizeof settings);
      entries_[std::string(reinterpret_cast<const char*>(name + 1), name[0])] = settings;
    }
    tbx_release_resource_memory(stored);
  }
}

void GrainStateArchiver::StoreCurrent(const std::string& current_name) {
  if (!current_name.empty()) entries_[current_name] = stored_form(current_grain_settings());
}

PaperGrainSettings GrainStateArchiver::Lookup(const std::string& name) { return current_form(entries_[name]); }

void GrainStateArchiver::WriteAll() const {
  const int16_t library = paper_library_item().GetRefNum();
  if (library == kNoResourceFile || entries_.empty()) return;
  int16_t id = 0;
  for (const auto& [key, settings] : entries_) {
    const int16_t this_id = id++;
    TbxHandle block = tbx_alloc_handle(sizeof settings);
    if (!block) continue;
    std::memcpy(*block, &settings, sizeof settings);
    ResFileScope scope(library);
    const bool loading = tbx_resource_loading();
    // Loading is switched off for the search, since the old block is wanted for removal and not
    // for its contents.
    tbx_set_resource_loading(0);
    if (TbxHandle old = tbx_find_resource_in_current_file(kGrainSettingsType, this_id)) {
      tbx_detach_resource(old);
      tbx_free_handle(old);
    }
    tbx_set_resource_loading(loading ? 1 : 0);
    unsigned char name[256] = {};
    name[0] = static_cast<unsigned char>(std::min<size_t>(key.size(), 255));
    std::memcpy(name + 1, key.data(), name[0]);
    tbx_add_resource_to_file(block, kGrainSettingsType, this_id, name);
    tbx_save_resource(block);
    // Once added, the block belongs to the library file, so it has to be taken back before it can
    // be freed here.
    tbx_take_over_resource(block);
    tbx_free_handle(block);
  }
  tbx_flush_resource_file(library);
}

void flush_grain_settings() {
  if (!archiver()) return;
  archiver()->StoreCurrent(current_paper_name());
  archiver()->WriteAll();
  archiver().reset();
}
