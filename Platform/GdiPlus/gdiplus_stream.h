// CreateStreamOnHGlobal: the stream over a movable global memory block that image loading reads
// from. The stream's declaration is the one all layers share (win32_com.h).
#pragma once

#include "win32_com.h"
#include "win32_types.h"

// A stream over the bytes of `global` (GlobalSize of them; a new block when null). With
// delete_on_release the block is freed when the last reference goes.
HRESULT CreateStreamOnHGlobal(HGLOBAL global, BOOL delete_on_release, IStream** stream);
