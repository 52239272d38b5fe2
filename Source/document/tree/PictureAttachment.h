// An object another subsystem hangs on a picture; the picture deletes it with itself.
#pragma once

class PictureAttachment {
 public:
  virtual ~PictureAttachment() = default;
};
