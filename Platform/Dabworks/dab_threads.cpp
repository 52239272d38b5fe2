#include "dab_threads.h"

#include "helper_threads.h"

namespace dabworks {

void share_dab_pieces(int32_t threads, int32_t count, const std::function<void(int32_t)>& piece) {
  static HelperThreads helpers;
  helpers.run(threads, count, piece);
}

}  // namespace dabworks
