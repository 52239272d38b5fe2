/*
 * Registers the script handlers for channels, masks and saved selections by calling each handler
 * in its register mode. The opcode handlers come from a table, two settings handlers follow, and
 * the mask editing commands register last.
 */
#include "selection/channels/mask_script_commands.h"

#include "scripts/script_registry.h"
#include "selection/channels/channel_list_records.h"
#include "selection/channels/selection_channels.h"
#include "selection/friskets/frisket_clearing.h"
#include "selection/friskets/frisket_script_records.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/masks/mask_edit_commands.h"
#include "selection/draw_mode.h"
#include "selection/library/library_paths.h"
#include "selection/library/library_records.h"
#include "selection/selection_settings.h"
#include "selection/selection_to_path.h"

bool register_mask_script_commands() {
  struct Command {
    int16_t opcode;
    ScriptCommandHandler handler;
  };
  static constexpr Command kCommands[] = {
      {kLoadSelectionOpcode, load_selection_command},
      {kSaveSelectionOpcode, save_selection_command},
      {kLoadSelectionFromLayerOpcode, load_selection_from_layer_command},
      {kSelectMaskOpcode, select_mask_handler},
      {kMaskAttributesOpcode, mask_attributes_handler},
      {kTranslateSelectionOpcode, translate_selection_handler},
      {kFrisketSelectionOpcode, frisket_selection_handler},
      {kIncrementalFrisketSelectionOpcode, incremental_frisket_selection_handler},
      {kClearFrisketsOpcode, clear_friskets_handler},
      {kFrisketDrawModeOpcode, frisket_draw_mode_handler},
      {kSelectionToPathOpcode, transform_selection_handler},
      {kPlacePathOpcode, place_path_handler},
      {kPathBodyOpcode, path_body_handler},
      {kPathLibraryChangeOpcode, path_library_change_handler},
  };
  // A failure is remembered but does not stop the loop, so one refused command does not keep the
  // later ones from being registered.
  bool ok = true;
  for (const Command& command : kCommands) {
    // A program started again in the same process finds its commands still registered.
    if (script_opcode_handler(command.opcode) == command.handler) continue;
    if (!command.handler(kScriptRegister, nullptr, nullptr, nullptr)) ok = false;
  }
  // The settings' handlers stand in their setting rows.
  for (ScriptCommandHandler h : {mask_color_handler, transparent_mask_handler})
    if (!h(kScriptRegister, nullptr, nullptr, nullptr)) ok = false;
  // The call stands before ok on purpose: the other way round, && would skip it after an earlier
  // failure.
  return register_mask_edit_commands() && ok;
}
