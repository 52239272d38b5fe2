// A plane of a picture: names the share of one tile-engine database. Copying a member adds a use
// of its share; releasing (and destroying) a member gives that use back, and the last use disposes
// the database.
#pragma once

#include <cstdint>

#include "document/tree/PictureDatabaseShare.h"

class IPictureDatabase;
class picture;

class picture_database {
 public:
  picture_database() = default;
  picture_database(const picture_database& other);
  picture_database(picture_database&& other) noexcept;
  picture_database& operator=(const picture_database& other);  // the member assignment of undo
  picture_database& operator=(picture_database&& other) noexcept;
  ~picture_database();

  // Makes this member the first holder of a new database; false (member left empty) when the
  // share record cannot be had, in which case the database is disposed.
  bool adopt(IPictureDatabase* database, picture* new_owner);
  // Gives the use back; at the last use the database is disposed and the share freed.
  void release();
  // The database, or null when the plane is absent.
  IPictureDatabase* database() const;
  // The database is there and the engine still counts it valid.
  bool in_use() const;

  PictureDatabaseShare* share = nullptr;
  uint8_t created = 0;  // the database was made for this member
  picture* owner = nullptr;
};

// Re-points every resident tile of the member's database at that database (after undo has
// exchanged whole planes between pictures); the copy is dropped on return.
void rebind_plane_tiles(picture_database member);
