/*
 * Opens a path read-only and keeps the descriptor and its fstat status only for a regular file;
 * anything else is closed at once.
 */
#include "setup/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

RegularFile::RegularFile(const char* path) {
  // O_NONBLOCK keeps open from waiting on a FIFO that has no writer.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat status {};
  if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    m_fd = fd;
    m_status = status;
  } else if (fd >= 0) {
    close(fd);
  }
}

RegularFile::~RegularFile() {
  if (m_fd >= 0) close(m_fd);
}
