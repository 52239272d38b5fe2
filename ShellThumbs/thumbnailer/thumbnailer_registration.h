// Making this program the thumbnailer of native documents on a freedesktop desktop: a thumbnailer
// entry that names the program and the document's MIME type, and the MIME type itself (the
// ".rif" glob) in the user's shared MIME database, both under XDG_DATA_HOME. Unregistering takes
// both away again and leaves the folders.
#pragma once

#include <string>

constexpr const char* kNativeMimeType = "application/x-brisal-document";
constexpr const char* kThumbnailerEntryName = "brisal.thumbnailer";
constexpr const char* kMimePackageName = "brisal-document.xml";

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty without either.
std::string xdg_data_home();
// The entry's text for the program at that path (quoted for the entry's command line).
std::string thumbnailer_entry_text(const std::string& program_path);
std::string mime_package_text();
// Empty on success, else what failed; nothing is left half written. The shared MIME database is
// rebuilt when its tool is installed.
std::string register_thumbnailer(const std::string& data_home, const std::string& program_path);
std::string unregister_thumbnailer(const std::string& data_home);
