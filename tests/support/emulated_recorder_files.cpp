// The emulated recorder's drive root and folders: entries in memory, renames
// that never replace.

#include "tests/support/emulated_recorder.h"

#include <algorithm>

namespace test_support {
namespace {

// Rejects the empty name, "." and "..", and any name holding a slash or a NUL byte; the set string
// is built with an explicit length of 2 so that the NUL is part of it.
bool ValidName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

}  // namespace

// A handle on one folder of a drive's root that finds the folder again by name under the drive's
// lock on every call, so entries the test adds, removes or renames show at once; it shares
// ownership of the drive and so outlives its removal.
class EmulatedDirectory : public platform::Directory {
 public:
  EmulatedDirectory(std::shared_ptr<EmulatedDrive> drive, uint64_t generation, std::string folder)
      : m_drive(std::move(drive)), m_generation(generation), m_folder(std::move(folder)) {}
  // Balances the count raised in OpenRootFolder, whether or not the drive is still attached.
  ~EmulatedDirectory() override {
    std::lock_guard lock(m_drive->m_lock);
    --m_drive->m_openDirectories;
  }

  // Names come in the order they were added; `names` is left untouched when the folder can no
  // longer be found.
  bool List(std::vector<std::string>& names) override {
    std::lock_guard lock(m_drive->m_lock);
    auto* folder = Folder();
    if (!folder) return false;
    names.clear();
    for (const auto& [name, type] : folder->children) names.push_back(name);
    return true;
  }

  bool Exists(const std::string& name) override {
    std::lock_guard lock(m_drive->m_lock);
    auto* folder = Folder();
    return folder && ValidName(name) && Find(*folder, name) != folder->children.end();
  }

  // Checks run in this order: folder and names, a missing source, an existing target, then
  // injected failures, so FailRenames only uses up renames that would otherwise succeed. A rename
  // onto its own name finds the source as the target and answers kTargetExists. The name is
  // changed in place, so the entry keeps its position.
  platform::RenameStatus Rename(const std::string& from, const std::string& to) override {
    std::lock_guard lock(m_drive->m_lock);
    auto* folder = Folder();
    if (!folder || !ValidName(from) || !ValidName(to)) return platform::RenameStatus::kFailed;
    auto source = Find(*folder, from);
    if (source == folder->children.end()) return platform::RenameStatus::kFailed;
    if (Find(*folder, to) != folder->children.end()) return platform::RenameStatus::kTargetExists;
    if (m_drive->m_failRenames > 0) {
      --m_drive->m_failRenames;
      return platform::RenameStatus::kFailed;
    }
    source->first = to;
    m_drive->m_renames.emplace_back(from, to);
    return platform::RenameStatus::kRenamed;
  }

 private:
  using Children = std::vector<std::pair<std::string, EmulatedEntryType>>;
  static Children::iterator Find(EmulatedDrive::Entry& folder, const std::string& name) {
    return std::find_if(folder.children.begin(), folder.children.end(),
                        [&](const auto& child) { return child.first == name; });
  }
  // Null when Attached rejects the generation this handle was opened under, when the drive is
  // unmounted, or when the root entry of that name is gone or is a file or a link.
  EmulatedDrive::Entry* Folder() {  // under the drive's lock
    if (!m_drive->Attached(m_generation) || !m_drive->m_mounted) return nullptr;
    auto* entry = m_drive->FindRoot(m_folder);
    return entry && entry->type == EmulatedEntryType::kFolder ? entry : nullptr;
  }

  std::shared_ptr<EmulatedDrive> m_drive;
  uint64_t m_generation;
  std::string m_folder;
};

void EmulatedDrive::SetMounted(bool mounted) {
  std::lock_guard lock(m_lock);
  m_mounted = mounted;
}

EmulatedDrive::Entry* EmulatedDrive::FindRoot(const std::string& name) {
  auto it = std::find_if(m_root.begin(), m_root.end(),
                         [&](const Entry& entry) { return entry.name == name; });
  return it == m_root.end() ? nullptr : &*it;
}

// Adding a name that exists only changes its type and keeps its place and children, so root names
// stay unique.
void EmulatedDrive::AddRootEntry(const std::string& name, EmulatedEntryType type) {
  std::lock_guard lock(m_lock);
  if (Entry* entry = FindRoot(name)) {
    entry->type = type;
  } else {
    m_root.push_back({name, type, {}});
  }
}

void EmulatedDrive::RemoveRootEntry(const std::string& name) {
  std::lock_guard lock(m_lock);
  std::erase_if(m_root, [&](const Entry& entry) { return entry.name == name; });
}

// An existing root entry of any type receives the child; a missing one is appended as a folder.
// Children are not checked for duplicates.
void EmulatedDrive::AddFolderEntry(const std::string& folder, const std::string& name,
                                   EmulatedEntryType type) {
  std::lock_guard lock(m_lock);
  Entry* entry = FindRoot(folder);
  if (!entry) {
    m_root.push_back({folder, EmulatedEntryType::kFolder, {}});
    entry = &m_root.back();
  }
  entry->children.emplace_back(name, type);
}

// Reads the model directly, without the mount or attach checks, so a test can see what the tool
// left even after unmounting.
std::vector<std::string> EmulatedDrive::FolderEntries(const std::string& folder) const {
  std::lock_guard lock(m_lock);
  std::vector<std::string> names;
  for (const Entry& entry : m_root) {
    if (entry.name != folder) continue;
    for (const auto& child : entry.children) names.push_back(child.first);
  }
  return names;
}

void EmulatedDrive::FailRenames(int count) {
  std::lock_guard lock(m_lock);
  m_failRenames = count;
}

std::vector<std::pair<std::string, std::string>> EmulatedDrive::Renames() const {
  std::lock_guard lock(m_lock);
  return m_renames;
}

// The drive is found by letter first; m_letter is checked again under the drive's own lock because
// the drive could be removed or plugged under another letter between the two steps.
bool EmulatedStorage::RootEntryExists(char letter, const std::string& name) {
  auto drive = Attached(letter);
  if (!drive || !ValidName(name)) return false;
  std::lock_guard lock(drive->m_lock);
  return drive->m_letter == letter && drive->m_mounted && drive->FindRoot(name) != nullptr;
}

std::unique_ptr<platform::Directory> EmulatedStorage::OpenRootFolder(char letter,
                                                                     const std::string& name) {
  auto drive = Attached(letter);
  if (!drive || !ValidName(name)) return nullptr;
  std::lock_guard lock(drive->m_lock);
  if (drive->m_letter != letter || !drive->m_mounted) return nullptr;
  const EmulatedDrive::Entry* entry = drive->FindRoot(name);
  if (!entry || entry->type != EmulatedEntryType::kFolder) return nullptr;  // links not followed
  // Counted under the lock; the handle's destructor takes it back.
  ++drive->m_openDirectories;
  return std::make_unique<EmulatedDirectory>(drive, drive->m_generation, name);
}

}  // namespace test_support
