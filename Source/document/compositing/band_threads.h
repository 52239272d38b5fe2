// The threads a band is composited on. They sleep between bands: the interface thread walks and
// loads the next tiles meanwhile, and threads that kept spinning would take the processor from
// it (and from everything else running).
#pragma once

#include <cstdint>
#include <functional>

// Runs share(k) for every k in [0, count), each k once, on up to `threads` threads counting the
// caller, which takes shares too; returns when all are done. Shares go to threads as they come
// free, in the order of k. While the threads serve one caller, another runs its shares alone.
void run_band_shares(int32_t threads, int32_t count, const std::function<void(int32_t)>& share);
// The threads the machine offers.
int32_t available_band_threads();
