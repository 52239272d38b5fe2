// The session commands of channels, masks and saved selections, registered with the others.
#pragma once

// Each command takes over its rows of the registry; false when one could not.
bool register_mask_script_commands();
