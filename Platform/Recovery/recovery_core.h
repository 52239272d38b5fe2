// The recovery core library ("VYRRCVYCORE.DLL"), built into the process and loaded by name like
// any other library. The program hooks itself up through four entries and answers the library's
// notifications; the library decides when copies are made, keeps track of them across runs and
// offers them again at the start after a run that did not end cleanly:
//   - every round period (two minutes), on the thread that initialised it and only between its
//     messages, it asks how many documents need a copy (3) and, when some do, for the copies (4);
//   - the copies it was given are listed in its state file in the recovery folder, which a killed
//     process leaves behind; a clean end (the library freed with no failure reported) clears it;
//   - at the first idle time of the next start it asks whether to open the copies a run that did
//     not end cleanly kept, and hands them to the program's main window as dropped files; once the
//     artist has answered they are this run's, and go at its clean end like its own. Those opened
//     are listed again once the program has taken them, until the first round names the copies
//     of their documents: a run killed before then offers them again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "builtin_module.h"
#include "recovery_state.h"

namespace rcv {

constexpr const char* kCoreLibraryName = "VYRRCVYCORE.DLL";

// The notifications the library sends and the record of the copies.
constexpr int32_t kCountDocumentsNotification = 3;
constexpr int32_t kWriteCopiesNotification = 4;
constexpr size_t kCopiesRecordBytes = 102920;
constexpr size_t kCopiesRecordFirstCopy = 520;

// The library knows the recovery folder from the program's first record; where that was is kept
// per user, so that the next start finds its state file before anything was asked.
constexpr const char* kSettingsKey = "Software\\VYRR\\Recovery";
constexpr const char* kFolderValue = "Folder";

// The question at the start: {program}, {count} and {folder} are filled in.
constexpr const char* kOfferText =
    "{program} ended last time before all changes were saved. Recovery copies of the changed documents "
    "({count}) are kept in \"{folder}\". Do you want to open them now? Either way they stay in that folder "
    "until you quit {program}.";

// The library's exports under their names, and its end.
plat::BuiltinModule core_library();
// Registers the library under its name; false when the name is taken.
bool register_core_library();

// What the loaded library holds now (for tests and for a crash report).
const RecoveryState& current_state();
// Its state file; empty while no recovery folder is known.
std::string state_file_path();

}  // namespace rcv
