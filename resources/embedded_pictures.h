#pragma once
// The SVG files of resources/pictures, compiled in at build time.

#include <cstddef>

struct EmbeddedFile {
  const char* name;  // file name without folder, e.g. "banner.svg"
  const char* data;  // the file's bytes, zero-terminated
  std::size_t size;  // without the terminating zero
};

// Sorted by name; ends with an entry whose name is null.
extern const EmbeddedFile kEmbeddedPictures[];
extern const std::size_t kEmbeddedPictureCount;
