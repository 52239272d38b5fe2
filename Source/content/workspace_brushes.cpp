#include "content/workspace_brushes.h"

namespace {

int32_t generation = 0;

}  // namespace

// The workspace of this build keeps no element per brush library yet (only the arrangements it
// is given), so there is nothing to make again but the generation that marks the change.
void refresh_workspace_brushes() { ++generation; }

int32_t workspace_brushes_generation() { return generation; }
