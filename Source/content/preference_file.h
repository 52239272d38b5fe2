// Opening the preference resource file ("Brisal Preferences") of the current workspace at
// start-up and at a switch of workspace so that the program
// always starts: a damaged file is moved aside and replaced by a new one, a file or folder that
// cannot be written is worked on as a private copy for the run, and a file that an earlier
// version left at the root of the configuration folder is taken over once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tbx_basics.h"

struct PreferenceFileOpening {
  int16_t ref = -1;          // the open file, -1 when none could be had at all
  TbxResult result = 0;      // the layer's result of the last attempt when ref is -1
  int16_t volume = 0;        // where the open file lies
  uint32_t folder_id = 0;
  std::string set_aside;     // where an unreadable file was moved (empty: none)
  std::string not_kept;      // the folder that cannot be written (empty: settings are kept)
  std::string private_copy;  // the run's own copy, removed when the file is closed
};

// Opens (making it when missing) the preference file at `path` for reading and writing; `legacy`
// is where earlier versions kept it. With restore_defaults the file starts empty.
PreferenceFileOpening open_preference_file(const std::string& path, const std::string& legacy,
                                           bool restore_defaults);

// The one preference file that all workspaces once shared (`shared`, in the version's folder
// `workspaces`) becomes each workspace's own: every workspace named in `names` (the folders the
// workspace manager lists; other folders there are left alone) without a file of its own gets a
// copy, and the shared file goes once every copy was made, so that a workspace made later starts
// from the defaults rather than from settings of long ago.
void hand_out_shared_preference_file(const std::string& shared, const std::string& workspaces,
                                     const std::vector<std::string>& names);

// Renames the file or folder at path to "<path>.bad", or "<path>.bad.2" and on when that name is
// taken, so that a file set aside before is never replaced. The new path, empty on failure.
std::string set_aside_as_bad(const std::string& path);
