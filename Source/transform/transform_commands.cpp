#include "transform/transform_commands.h"

#include "document/tree/cruiser_group.h"
#include "scripts/session_script.h"

