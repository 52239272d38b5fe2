#include "document/tree/picture_database.h"

#include <new>
#include <utility>

#include "PicDB/picture_database.h"

picture_database::picture_database(const picture_database& other)
    : share(other.share), created(other.created), owner(other.owner) {
  if (share) ++share->use_count;
}

picture_database::picture_database(picture_database&& other) noexcept
    : share(std::exchange(other.share, nullptr)), created(other.created), owner(other.owner) {}

picture_database& picture_database::operator=(const picture_database& other) {
  if (this == &other) return *this;
  // The new use first, so assigning a member that shares our database keeps it alive.
  if (other.share) ++other.share->use_count;
  release();
  share = other.share;
  created = other.created;
  owner = other.owner;
  return *this;
}

picture_database& picture_database::operator=(picture_database&& other) noexcept {
  if (this == &other) return *this;
  release();
  share = std::exchange(other.share, nullptr);
  created = other.created;
  owner = other.owner;
  return *this;
}

picture_database::~picture_database() { release(); }

bool picture_database::adopt(IPictureDatabase* database, picture* new_owner) {
  release();
  PictureDatabaseShare* fresh = new (std::nothrow) PictureDatabaseShare{database, 1};
  if (!fresh) {
    if (database && database->IsValid()) database->dispose_database();
    return false;
  }
  share = fresh;
  created = 1;
  owner = new_owner;
  return true;
}

void picture_database::release() {
  if (!share) return;
  if (--share->use_count <= 0) {
    IPictureDatabase* db = share->database;
    // An undo copy whose tiles are still shared with this plane already holds the saved tiles;
    // it must only forget the plane, so that ending its checkpoint never reaches a freed plane.
    if (db && db->IsValid() && db->alias_copy) db->alias_copy->alias_owner = nullptr;
    if (db && db->IsValid()) db->dispose_database();
    delete share;
  }
  share = nullptr;
}

IPictureDatabase* picture_database::database() const { return share ? share->database : nullptr; }

bool picture_database::in_use() const {
  IPictureDatabase* db = database();
  return db && db->IsValid();
}

void rebind_plane_tiles(picture_database member) {
  if (IPictureDatabase* db = member.database()) db->database_new_picture();
}
