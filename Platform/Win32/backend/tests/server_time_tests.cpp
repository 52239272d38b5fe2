#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "x11/server_time.h"

namespace plat {
namespace {

struct Reading {
  uint32_t server;  // the event's stamp
  uint64_t now;     // the program's clock when it is read
  uint64_t want;
};

struct Case {
  const char* name;
  std::vector<Reading> readings;
};

// Events queued during a hold are read at nearly one moment; each must keep the time it
// happened at, on the program's clock, and times must never go back or past the reading.
TEST(ServerTimeBase, EventsReadLateKeepTheirOwnTimes) {
  const Case cases[] = {
      {"moves queued during a hold",
       {{5000, 1000, 1000}, {5010, 1010, 1010}, {5100, 4000, 1100}, {5200, 4001, 1200}, {6500, 4002, 2500}}},
      {"first event read late, later ones show the clocks closer",
       {{5000, 1500, 1500}, {5100, 1550, 1550}, {5200, 1650, 1650}}},
      {"server clock wraps",
       {{0xFFFFFF00u, 2000, 2000}, {0x00000100u, 2512, 2512}, {0x00000110u, 3000, 2528}}},
      {"an older stamp never sets the time back",
       {{5000, 1000, 1000}, {4990, 1020, 1000}, {5030, 1040, 1030}}},
      {"an event without a stamp takes the reading's time",
       {{5000, 1000, 1000}, {0, 1200, 1200}, {5100, 1300, 1200}}},
  };
  for (const Case& c : cases) {
    ServerTimeBase base;
    for (size_t i = 0; i < c.readings.size(); ++i) {
      const Reading& r = c.readings[i];
      EXPECT_EQ(base.to_ticks(r.server, r.now), r.want) << c.name << ", reading " << i;
    }
  }
}

}  // namespace
}  // namespace plat
