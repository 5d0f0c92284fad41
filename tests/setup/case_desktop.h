#pragma once
// A desktop of one test case, in a scratch folder of its own, and who opens a
// MIME type there: GIO's own answer and Setup's, each asked by the opener
// probe (opener_probe.cpp) in a process of its own with the case's folders,
// as GLib reads its folders once per process.
//
// The cases write their files by the folders' short names: cfg
// (XDG_CONFIG_HOME), etc and etc2 (XDG_CONFIG_DIRS), data (XDG_DATA_HOME),
// sys and sys2 (XDG_DATA_DIRS); the folder of data dirs' last holds the
// system's MIME database alone, so that what this machine registers for a
// type plays no part. data/mime is the user's MIME database where a case
// makes one (MakeMimeDatabase).

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace setup_test {

class CaseDesktop {
 public:
  CaseDesktop();
  ~CaseDesktop();
  CaseDesktop(const CaseDesktop&) = delete;
  CaseDesktop& operator=(const CaseDesktop&) = delete;

  std::filesystem::path Path(const std::string& relative) const { return m_root / relative; }
  // Writes the file, its folders first, as a file of its own: a link in its
  // place, or another name of the file there, is left as it was.
  void Write(const std::string& relative, const std::string& text) const;
  // XDG_CURRENT_DESKTOP; none: unset.
  void SetCurrentDesktop(std::optional<std::string> names) { m_currentDesktop = std::move(names); }
  // The user's MIME database (data/mime): a link to `database`.
  void UseMimeDatabase(const std::filesystem::path& database) const;

  struct Answer {
    std::string id;    // the desktop id
    std::string file;  // its entry's file, as the probe names it; empty: none
  };
  Answer AskGio(const std::string& type) const;
  // The file of the handler Setup finds; empty: none.
  std::string AskSetup(const std::string& type) const;
  // Setup's answer and GIO's, asked of one process.
  std::pair<std::string, Answer> AskBoth(const std::string& type) const;

 private:
  // The probe's lines.
  std::vector<std::string> Ask(const char* who, const std::string& type) const;
  std::filesystem::path m_root;
  std::optional<std::string> m_currentDesktop;
};

// The mime folder of a MIME database that update-mime-database made from a
// package of these mime-type elements, kept by `name` for the process.
std::filesystem::path MimeDatabase(const std::string& name, const std::string& mimeTypes);

// A path as the lookups name it, for comparing two answers.
std::string Normal(const std::string& path);

}  // namespace setup_test
