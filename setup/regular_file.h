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
  off_t Size() const { return m_size; }

 private:
  int m_fd = -1;
  off_t m_size = 0;
};
