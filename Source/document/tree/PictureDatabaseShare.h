// One tile-engine database and the number of members, layers, channels and undo records that
// hold it.
#pragma once

#include <cstdint>

class IPictureDatabase;

struct PictureDatabaseShare {
  IPictureDatabase* database = nullptr;  // null once disposed: holders read the plane as absent
  int32_t use_count = 0;
};
