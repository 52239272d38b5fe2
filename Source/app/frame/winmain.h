// The program's entry and the host start-up: the localisation library, the single-instance
// forwarding, the window classes, the main window and its client, and the hand-over of the
// initialisation record and the globals table to the Toolbox layer.
#pragma once

#include <cstdint>
#include <string>

#include "TbxFileTypeEntry.h"
#include "win32_user.h"

// 0 after a normal run (or a start handed to the running instance); kFailedRunExitCode, with
// the reason on standard error, when the program could not start or its run ended abnormally.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show_command);
constexpr int kFailedRunExitCode = 1;
// The arguments (UTF-8, as the system passes them) as the one command line a windowed program
// gets: in the system code page, an argument holding blanks in quotes.
std::string command_line_of_arguments(int argc, char** argv);

HMODULE load_localisation_library();
bool register_window_classes(HINSTANCE instance, UINT sub_window_style);
// The classes register_window_classes made; a class whose windows still exist stays.
void unregister_window_classes(HINSTANCE instance);
bool init_host_windows(HINSTANCE instance, int show_command);
bool create_main_windows(const char* title, int show_command);
bool check_display_and_memory();
int clipboard_bridge(int operation, int kind, HDC dc, void* handle, uint32_t type, void* data, int32_t* length);
void leave_clipboard_chain();
bool enable_native_menu_item(UINT item, bool enable);
// True when a running instance took the command line (this one should end).
bool forward_to_running_instance(const char* command_line);

constexpr const char* kMainWindowClass = "TBXMainWndClass";
constexpr const char* kSubWindowClass = "TBXSubWndClass";
constexpr const char* kSubMdiWindowClass = "TBXSubMDIWndClass";
constexpr const char* kLocalisationLibrary = "BrisalIntl.dll";

// Strings of the localisation library.
constexpr UINT kStartupCaptionString = 2048;
constexpr UINT kProgramTitleString = 2176;
constexpr UINT kHelpFileString = 2177;
constexpr UINT kMainResourceFileString = 2193;
constexpr UINT kFileTypeDescriptionBase = 4097;
constexpr int kTitleBufferSize = 82;

// Start-up statuses beyond those of the layer.
constexpr int16_t kStatusTooFewColours = 100;
constexpr int16_t kStatusNoPalette = 101;
constexpr int16_t kStatusLowMemory = 102;
constexpr int32_t kLeastFreeMemory = 0x200000;

// The file types the layer knows, closed by an entry of type 0.
constexpr int kFileTypeCount = 57;
TbxFileTypeEntry* file_type_table();

// The DROPFILES block handed to a running instance: 280 bytes unless its names need more.
constexpr size_t kForwardBlockSize = 280;
