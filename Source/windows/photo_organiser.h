// Sending the current document to the photo organiser, a separate program of ours that may or
// may not be installed: a JPEG copy goes into the user's pictures folder under a name the user
// confirms, then the organiser starts with the copy's path. The document keeps its own name,
// folder and file type.
#pragma once

#include <cstdint>
#include <string>

struct CommandInvocation;
struct MenuItemUpdateRecord;

// Where the organiser registers itself.
constexpr const char* kPhotoOrganiserKey = "SOFTWARE\\Vantyr\\Installed\\Products\\Snapfolio";
constexpr int16_t kOrganiserNameDialog = 233;
constexpr int16_t kOrganiserReplaceAlert = 146;
constexpr int16_t kOrganiserTextList = 400;
constexpr int16_t kOrganiserReplaceText = 228;
// A name with its extension stays within this many characters.
constexpr int16_t kOrganiserNameLimit = 31;

// Enabled while a document is open and the organiser is registered.
void update_send_to_organiser_item(const MenuItemUpdateRecord* record);
void send_to_photo_organiser(CommandInvocation* invocation);

// The organiser's program ("Directory" followed by "Executable"), empty when it is not registered.
std::string find_photo_organiser_executable();
// Asks for the copy's name (again while the user declines to replace a file of that name); the
// path then names the chosen file in the given path's folder.
bool choose_organiser_copy_name(std::string& path);
// The name (length-prefixed, ending with the extension) edited without its extension; true on
// OK, the name then the edited text followed by the extension.
bool prompt_for_file_name(unsigned char* name, const unsigned char* extension);
// The current document written as a JPEG file at the path.
bool save_jpeg_copy_at_path(const std::string& path);
