#pragma once
// The option store's file on disk: read without waiting and within a bound,
// and replaced whole. The store's format is option_store.h's.

#include <cstddef>
#include <string>

// Reads the first `limit` bytes of a regular file into `text`, cut after its
// last whole line when the file goes on. The open never waits (a FIFO in the
// file's place would block it for good) and what was opened is checked, not
// the path, so nothing can be swapped in between. False when the file cannot
// be opened or is not a regular file.
bool ReadOptionFile(const std::string& path, std::size_t limit, std::string& text);

// Replaces the file at `path` by one holding `text`: a temporary file beside
// it, synced and renamed over it, so that a crash never leaves half a file.
// The new file keeps the old one's mode (0644 for a new one); a file that may
// not be written (as its mode says, even to root) or that is not a regular
// file stays as it is.
//
// Where the path is a link (configuration kept elsewhere through links), the
// file it names, through any chain of links, is the one replaced and the
// links stay. A link that names nothing is not made a file.
//
// False, with nothing changed, where any of that does not hold or the file
// cannot be written.
bool ReplaceOptionFile(const std::string& path, const std::string& text);
