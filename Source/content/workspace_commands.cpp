#include "content/workspace_commands.h"

#include "app/dialogs/feature_availability.h"
#include "cstring"

void customize_workspace_command(CommandInvocation*) {
  report_feature_unavailable("Customize Workspace");
}

void new_workspace_command(CommandInvocation*) {
  report_feature_unavailable("New Workspace");
}

void import_workspace_command(CommandInvocation*) {
  report_feature_unavailable("Import Workspace");
}

void export_workspace_command(CommandInvocation*) {
  report_feature_unavailable("Export Workspace");
}

void default_workspace_command(CommandInvocation*) {
  report_feature_unavailable("Default Workspace");
}

void refresh_workspace_libraries() {}

std::vector<TemplateEntry>& template_list() {
  static std::vector<TemplateEntry> templates;
  return templates;
}

void shorten_display_name(char* name, int16_t maximum) {
  if (!name || maximum < 18) return;
  const size_t length = std::strlen(name);
  if (length <= static_cast<size_t>(maximum)) return;
  const size_t keep = static_cast<size_t>(maximum - 3) / 2;
  std::memmove(name + keep + 3, name + length - keep, keep + 1);
  std::memcpy(name + keep, "...", 3);
}
