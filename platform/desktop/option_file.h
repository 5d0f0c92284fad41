#pragma once
// The option store's file on disk: read without waiting and within a bound,
// and replaced whole. The store's format is option_store.h's.

#include <sys/types.h>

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
// Where the path goes through links (configuration kept elsewhere through
// links), the file they name is the one replaced and the links stay. A link
// is followed only where nobody but this user or root can have made or
// changed it: the link is theirs, in a folder that is theirs and that no
// other account may write (FolderIsOwnersAlone), or that is sticky (where
// only a link's owner may replace it), as the kernel's protection of links
// in shared folders has it, for every link on the way. A link that names
// nothing is not made a file. The
// folders are opened one by one and the file is replaced in the folder so
// opened, so that no link put in place meanwhile is followed.
//
// False, with nothing changed, where any of that does not hold or the file
// cannot be written.
bool ReplaceOptionFile(const std::string& path, const std::string& text);

// The account databases the folder check reads: the system's group and
// passwd databases through its name service, or for tests files of their own
// in the formats of /etc/group and /etc/passwd. nullptr: the system's again.
void UseAccountFilesForTesting(const char* passwdFile, const char* groupFile);

// Whether no account but its owner (this user or root) may write the open
// folder `fd`, of status `folder`: not by its mode bits, not through its
// group, and not through an entry of its access ACL (a named user, or a
// group, with the right to write that the ACL's mask leaves). A group may
// write it only where it is the user's private group: the user's primary
// group, of the user's name, listing no member but the user, and no
// account that the database lists having it as its primary group. False
// where that cannot be told.
bool FolderIsOwnersAlone(int fd, const struct stat& folder);
