// The threads a band is composited on. With nothing to draw they watch for the next band about a
// millisecond and then sleep: the interface thread walks and loads the next tiles meanwhile, and
// threads that kept spinning would take the processor from it (and from everything else
// running), but a thread asleep must be woken, and on a crowded machine the woken thread and the
// one that wakes it both wait for a core.
#pragma once

#include <cstdint>
#include <functional>

// Runs share(k) for every k in [0, count), each k once, on up to `threads` threads counting the
// caller, which takes shares too; returns when all are done. Shares go to threads as they come
// free, in the order of k. While the threads serve one caller, another runs its shares alone.
void run_band_shares(int32_t threads, int32_t count, const std::function<void(int32_t)>& share);
// Runs a pipeline of count items: prepare(k) on the calling thread in the order of k, giving the
// number of pieces item k has; work(k, from, to) for each run of them on the other threads once k
// is prepared, pieces going out in order as threads come free (the calling thread takes those of
// the item it waits for); done(k) on the calling thread once all of item k's pieces are done,
// before finish(k), and finish(k) there in the order of k. A thread takes up to `most_run` pieces
// of an item at once while many are left in the pipeline, fewer towards its end and one at a time
// at the last. At most `ahead` items are prepared and not yet finished, or up to `most_ahead`
// while the oldest is not done with none of its pieces left to take (a thread holding one back).
// While crowded() says so (it is asked on the calling thread before each prepare, and again as
// it waits), nothing more is prepared: the items in hand that are done have done(k) run, later
// ones before an oldest that is not, and the calling thread takes pieces or waits for items to be
// done. With one thread, or while the threads serve another caller, the calling thread does each
// item's steps in turn, its pieces in one run.
void run_band_pipeline(int32_t threads, int32_t count, int32_t ahead, int32_t most_ahead, int32_t most_run,
                       const std::function<int32_t(int32_t)>& prepare,
                       const std::function<void(int32_t, int32_t, int32_t)>& work,
                       const std::function<void(int32_t)>& done, const std::function<void(int32_t)>& finish,
                       const std::function<bool()>& crowded);
// The threads the machine offers.
int32_t available_band_threads();
