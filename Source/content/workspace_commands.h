// The workspace commands of the Workspace menu and what the library commands ask of the
// workspace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/template_documents.h"

struct CommandInvocation;
struct FileLocation;

void customize_workspace_command(CommandInvocation* invocation);
void new_workspace_command(CommandInvocation* invocation);
void import_workspace_command(CommandInvocation* invocation);
void export_workspace_command(CommandInvocation* invocation);
// Any workspace item of the Workspace menu: switches to the workspace the item names.
void switch_workspace_from_menu(CommandInvocation* invocation);
// Unpacks the archive (or one the user chooses, when null) as a new workspace and switches to
// it. Always 0.
int16_t import_workspace(const FileLocation* archive, bool check_version);
