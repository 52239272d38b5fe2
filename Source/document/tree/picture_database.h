// A plane of a picture: names the share of one tile-engine database. Copying a member adds a use
// of its share; releasing (and destroying) a member gives that use back, and the last use disposes
// the database.
#pragma once

#include <cstdint>

#include "document/tree/PictureDatabaseShare.h"
#include "PicDB/tile_data_type.h"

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
  // Gives up the held plane and takes a new database of width x height values filled with
  // start_value; flag becomes the created byte. False (member left empty) when the database or
  // its share cannot be had.
  bool create_blank(picture* new_owner, int16_t width, int16_t height, uint32_t start_value, tile_data_type kind,
                    uint8_t flag, double min_value, double max_value);
  // The same, the new database made like the template's (its kind, range and fill value) and
  // the created byte taken from the template.
  bool create_like(picture* new_owner, int16_t width, int16_t height, const picture_database& model);
  // Ends this member's hold on its plane: the database goes away with its last holder, so a
  // plane that undo still shares is never disposed under it.
  void dispose_contents() { release(); }

  PictureDatabaseShare* share = nullptr;
  uint8_t created = 0;  // the database was made for this member
  picture* owner = nullptr;
};

// Re-points every resident tile of the member's database at that database (after undo has
// exchanged whole planes between pictures); the copy is dropped on return.
void rebind_plane_tiles(picture_database member);
