#pragma once
// A regular file opened for reading without waiting: a FIFO or a device in
// the place of one of the desktop's files would hold Setup up for good.

#include <sys/stat.h>

class RegularFile {
 public:
  // Opens `path` and keeps it only when what was opened is a regular file
  // (checked on the descriptor, so nothing can be swapped in between).
  explicit RegularFile(const char* path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  bool IsOpen() const { return m_fd >= 0; }
  int Descriptor() const { return m_fd; }
  off_t Size() const { return m_status.st_size; }
  // What the file is, whichever name or link it was opened by.
  dev_t Device() const { return m_status.st_dev; }
  ino_t Inode() const { return m_status.st_ino; }

 private:
  int m_fd = -1;
  struct stat m_status {};
};
