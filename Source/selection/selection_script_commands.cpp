/*
 * Registers the script commands of selections and the clipboard, and tells the caller whether
 * every registration it ran succeeded. Some groups have a registering function of their own; the
 * other commands are handlers called directly in their register mode.
 */
#include "selection/selection_script_commands.h"

#include "scripts/script_registry.h"
#include "selection/clipboard/clipboard_commands.h"
#include "selection/commands/saved_selection.h"
#include "selection/commands/selection_records.h"
#include "selection/fills/paint_bucket_records.h"
#include "selection/floating/duplicate_layers.h"
#include "selection/floating/floating_commands.h"
#include "selection/floating/lift_selection.h"
#include "selection/marquee.h"
#include "selection/selection_drag.h"
#include "selection/pixels/invert_selection.h"

bool register_selection_script_commands() {
  // Each later step puts its call to the left of "&& ok", so one failure does not stop the rest
  // from being registered, yet still makes the final result false. Swapping the operands would
  // skip every call after the first failure.
  bool ok = register_clipboard_script_commands();
  ok = register_saved_selection_script_commands() && ok;
  ok = register_selection_record_commands() && ok;
  // A handler already installed for its opcode is not registered again, so a repeated call passes
  // over it and leaves ok as it was. Register mode is called with null for the session, the header
  // and the argument.
  if (script_opcode_handler(kFloatOpcode) != float_selection_command)
    ok = float_selection_command(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  if (script_opcode_handler(kInvertSelectionOpcode) != invert_selection_command)
    ok = invert_selection_command(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  if (script_opcode_handler(32) != float_move_command)
    ok = float_move_command(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  if (script_opcode_handler(kMarqueeOpcode) != marquee_command)
    ok = marquee_command(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  if (script_opcode_handler(kDuplicateLayersOpcode) != floating_duplicate_selection_command)
    ok = floating_duplicate_selection_command(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  if (script_opcode_handler(kDropFloatingOpcode) != drop_floating_selection_command)
    ok = drop_floating_selection_command(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  if (script_opcode_handler(kDeleteFloatingOpcode) != delete_floating_selection_command)
    ok = delete_floating_selection_command(kScriptRegister, nullptr, nullptr, nullptr) && ok;
  ok = register_paint_bucket_script_commands() && ok;
  return ok;
}
