#pragma once
// Before the recorder's clock is set, the entries of its own folder whose
// names carry a year after 2025 get a free new name (one more underscore in
// front per try, at most nine), so the recorder does not take them for
// recordings of the future.

#include <cstdint>
#include <string>

#include "platform/storage/storage.h"

class UserNotice;

inline constexpr int kRenameLastYearKept = 2025;
inline constexpr int kRenameMaxUnderscores = 9;

// Characters 6 to 9 of the name (after the folder word and its underscore),
// fewer when the name is shorter.
std::string FileNameYear(const std::string& name);

// The year as the runtime's atoi reads it: leading blanks, an optional sign,
// digits up to the first other character; no digits gives 0.
int ParseFileNameYear(const std::string& text);

// Renames within the folder `word` of the drive's root; shows
// MSGBOX_RENAME_FAILED once for each entry that cannot get a new name. With
// no drive (letter 0), no mounted root or no such folder nothing happens.
// Returns the number of entries that kept their names for want of one.
int RenameFutureFiles(platform::Storage& storage, uint8_t letter, const std::string& word,
                      UserNotice& notice);
