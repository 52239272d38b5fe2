/*
 * Moves the four tracking values between the live settings and one 16-byte resource. The velocity
 * pair lives in the brush host's globals and the pressure pair in the shared pressure curve, so
 * loading, reading and committing all go through those two places. A commit changes the live
 * settings before it touches the file, and keeps the old record in memory until the new one is
 * written.
 */
#include "prefs/brush_tracking.h"

#include <cstring>

#include "app/files/resource_file_scopes.h"
#include "app/files/volumes.h"
#include "content/contents_manager.h"
#include "paint/brush_host.h"
#include "prefs/tablet_packet_reader.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int32_t kRecordBytes = 16;

void set_settings(const BrushTrackingRecord& r) {
  brush_host_globals.velocity_scale = r.velocity_scale;
  brush_host_globals.velocity_power = r.velocity_power;
  pressure_curve().scale = r.pressure_scale;
  pressure_curve().power = r.pressure_power;
}

}  // namespace

void load_brush_tracking() {
  // Starts with the defaults, which stay whole when the file, the resource or its data is missing
  // or the data is shorter than 16 bytes.
  BrushTrackingRecord record;
  if (const int16_t file = preference_resource_file(); file != -1) {
    CurrentResourceFile current(file);
    if (TbxHandle stored = tbx_find_resource_in_current_file(kBrushTrackingType, kBrushTrackingId)) {
      tbx_load_resource_data(stored);
      if (*stored && tbx_get_handle_size(stored) >= kRecordBytes) {
        int32_t values[4];
        std::memcpy(values, *stored, sizeof values);
        record = BrushTrackingRecord{values[0], values[1], values[2], values[3]};
      }
      tbx_release_resource_memory(stored);
    }
  }
  set_settings(record);
}

void get_brush_tracking(BrushTrackingRecord* record) {
  if (!record) return;
  *record = BrushTrackingRecord{brush_host_globals.velocity_scale, brush_host_globals.velocity_power,
                                pressure_curve().scale, pressure_curve().power};
}

void commit_brush_tracking(const BrushTrackingRecord* record) {
  if (!record) return;
  set_settings(*record);
  TabletPacketReader::Instance()->RebuildPressureMap(true);
  const int16_t file = preference_resource_file();
  if (file == -1) return;
  TbxHandle block = tbx_alloc_handle(kRecordBytes);
  if (!block) return;  // in effect for this run, not stored
  const int32_t values[4] = {record->velocity_scale, record->velocity_power, record->pressure_scale,
                             record->pressure_power};
  std::memcpy(*block, values, sizeof values);
  CurrentResourceFile current(file);
  TbxHandle old = tbx_find_resource_in_current_file(kBrushTrackingType, kBrushTrackingId);
  if (old) {
    // The data is read in before the record leaves the file, since from then on this handle is the
    // copy that can be put back.
    tbx_load_resource_data(old);
    tbx_detach_resource(old);  // ours until the new record is in the file
  }
  static const unsigned char kNoName[] = {0};
  tbx_add_resource_to_file(block, kBrushTrackingType, kBrushTrackingId, kNoName);
  bool stored = tbx_last_resource_result() == 0;
  if (stored) {
    tbx_save_resource(block);
    stored = tbx_last_resource_result() == 0;
    // After a good write the handle is separated and the file keeps the record; after a failed one
    // the new entry is taken out again.
    if (stored) tbx_take_over_resource(block);
    else tbx_detach_resource(block);
  }
  tbx_free_handle(block);
  if (old) {
    if (!stored) tbx_add_resource_to_file(old, kBrushTrackingType, kBrushTrackingId, kNoName);
    // This result is that of re-adding the old record; only when that worked must the handle be
    // separated from the file before it is freed.
    if (!stored && tbx_last_resource_result() == 0) tbx_take_over_resource(old);
    tbx_free_handle(old);
  }
  if (!stored) return;
  tbx_flush_resource_file(file);
  int16_t volume = 0;
  uint32_t folder_id = 0;
  if (tbx_get_open_file_location(file, &volume, &folder_id) == 0) flush_volume(volume);
}
