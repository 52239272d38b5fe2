#include "commands/menu_commands.h"

#include "app/frame/crash_recovery.h"
#include "app/frame/startup.h"
#include "commands/menu_command_names.h"
#include "commands/menu_table.h"
#include "document/layers/composite_method_choice.h"
#include "palettes/palette_obj.h"
#include "tbx_resource.h"

namespace {

constexpr int32_t kRecoveryCommandKind = 3;
constexpr int16_t kSetFloaterCompositeMethod = 403;

void perform(int16_t number, palette_obj* object) {
  switch (number) {
    case kSetFloaterCompositeMethod:
      if (object && object->HasShortValue()) {
        set_composite_method_choice(object->GetShortValue());
        apply_composite_method_to_current_layer();
      }
      break;
    default:
      // The other numbers run their features, which come with the command table.
      break;
  }
}

}  // namespace

std::string command_log_detail(int16_t number, palette_obj* object) {
  std::string detail = std::to_string(number);
  if (!object) return detail + " Null obj parameter";
  if (object->HasLongValue()) detail += " F:" + std::to_string(object->GetLongValue());
  if (object->HasBoolValue()) detail += object->GetBoolValue() ? " B:1" : " B:0";
  if (object->HasShortValue()) detail += " S:" + std::to_string(object->GetShortValue());
  if (object->HasText()) {
    unsigned char text[256] = {};
    object->GetText(text);
    detail += " " + std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  return detail;
}

void perform_menu_command_by_text(const unsigned char* text, palette_obj* object, int32_t,
                                  int16_t) {
  if (!text) return;
  if (startup_globals().applicationResourceFile != -1)
    tbx_select_resource_file(startup_globals().applicationResourceFile);
  const std::string name(reinterpret_cast<const char*>(text + 1), text[0]);
  const int16_t number = menu_command_from_name(name.c_str());
  if (number == kNoMenuCommand) return;
  log_command(name.c_str(), kRecoveryCommandKind, command_log_detail(number, object).c_str());
  perform(number, object);
  update_menu_state();
}
