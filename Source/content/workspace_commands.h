// The workspace commands of the Workspace menu and what the library commands ask of the
// workspace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CommandInvocation;
struct FileLocation;

// A template file the workspace load found: its full path and its display name.
struct TemplateEntry {
  char path[260] = {};
  char display_name[256] = {};
};

void customize_workspace_command(CommandInvocation* invocation);
void new_workspace_command(CommandInvocation* invocation);
void import_workspace_command(CommandInvocation* invocation);
void export_workspace_command(CommandInvocation* invocation);
// Any workspace item of the Workspace menu: switches to the workspace the item names.
void switch_workspace_from_menu(CommandInvocation* invocation);
// Unpacks the archive (or one the user chooses, when null) as a new workspace and switches to
// it. Always 0.
int16_t import_workspace(const FileLocation* archive, bool check_version);
// The workspace's library elements follow a library change; the workspace keeps no library elements yet.
void refresh_workspace_libraries();
// The template files of the workspace, in the order the workspace load found them.
std::vector<TemplateEntry>& template_list();
// A name longer than the maximum (at least 18) keeps its first and last (maximum - 3) / 2 bytes with
// "..." between them.
void shorten_display_name(char* name, int16_t maximum);
