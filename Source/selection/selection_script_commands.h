// The session commands of pixel selections and the clipboard, registered with the session scripts'
// built-in commands (each takes over the row the built-in table keeps for it).
#pragma once

bool register_selection_script_commands();
