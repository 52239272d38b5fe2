// The workspace's brush-library elements after the libraries changed (a library switched to or
// imported, a variant saved or deleted): the element that stands for the brush libraries is made
// again from the libraries on disk and the workspace file read again.
#pragma once

#include <cstdint>

void refresh_workspace_brushes();
// How many times the brush elements were made again.
int32_t workspace_brushes_generation();
