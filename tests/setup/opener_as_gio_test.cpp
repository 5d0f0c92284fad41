// Setup's opener is the one the desktop finds: on desktops of each case's
// own, the handler Setup's lookup finds is GIO's own default for the type,
// each asked in a process of its own with the case's folders
// (case_desktop.h). The one difference is Setup's documented rule for an
// entry marked Hidden: the user deleted it, which GIO may still give as the
// default; it hides its id in every folder after it and for every type.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/setup/case_desktop.h"

namespace fs = std::filesystem;

namespace {

using setup_test::CaseDesktop;
using setup_test::Normal;

constexpr const char* kMsi = "application/x-msi";

// Desktop entries, by what the desktop makes of them.
std::string App(const std::string& name) {
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %f\n";
}
std::string Hidden(const std::string& name) { return App(name) + "Hidden=true\n"; }
// As a menu editor leaves a deleted entry: nothing but Hidden.
const std::string kBareHidden = "[Desktop Entry]\nHidden=true\n";
const std::string kNoExec = "[Desktop Entry]\nType=Application\nName=No Exec\n";
const std::string kEmptyExec = "[Desktop Entry]\nType=Application\nName=Empty Exec\nExec=\n";
const std::string kUnsplit = "[Desktop Entry]\nType=Application\nName=Unsplit\nExec=true \"%f\n";
const std::string kTryExecGone =
    "[Desktop Entry]\nType=Application\nName=TryExec\nTryExec=/nonexistent/kemrith-none\n"
    "Exec=true %f\n";
const std::string kProgramGone =
    "[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/kemrith-none %f\n";
const std::string kLink = "[Desktop Entry]\nType=Link\nName=Link\nURL=file:///\n";
const std::string kNoKeyFile = "this is no key file\n";

// The entry padded to just its bound of 64 KiB, as one with every
// translation may be.
std::string Padded(const std::string& entry) {
  const std::string key = "X-Padding=";
  return entry + key + std::string((size_t{64} << 10) - entry.size() - key.size() - 1, 'x') + "\n";
}

// The user's MIME database: x-msi a kind of two types of the user's too
// (zz, then aa) and known by another name, or x-msi a kind of zz, which is a
// kind of deep (after x-msi's parent in the system's database,
// application/x-ole-storage).
fs::path TwoParents() {
  return setup_test::MimeDatabase("two-parents",
                                  "<mime-type type=\"application/x-msi\">\n"
                                  "  <sub-class-of type=\"application/x-kemrith-zz\"/>\n"
                                  "  <sub-class-of type=\"application/x-kemrith-aa\"/>\n"
                                  "  <alias type=\"application/x-kemrith-alias\"/>\n"
                                  "</mime-type>\n"
                                  "<mime-type type=\"application/x-kemrith-zz\"/>\n"
                                  "<mime-type type=\"application/x-kemrith-aa\"/>\n");
}
fs::path DeepParent() {
  return setup_test::MimeDatabase("deep-parent",
                                  "<mime-type type=\"application/x-msi\">\n"
                                  "  <sub-class-of type=\"application/x-kemrith-zz\"/>\n"
                                  "</mime-type>\n"
                                  "<mime-type type=\"application/x-kemrith-zz\">\n"
                                  "  <sub-class-of type=\"application/x-kemrith-deep\"/>\n"
                                  "</mime-type>\n"
                                  "<mime-type type=\"application/x-kemrith-deep\"/>\n");
}

std::string Defaults(const std::string& lines) { return "[Default Applications]\n" + lines; }
std::string Cache(const std::string& lines) { return "[MIME Cache]\n" + lines; }

struct File {
  const char* path;
  std::string text;
};

struct Case {
  const char* what;
  std::vector<File> files;
  const char* gio;  // the file GIO gives (relative); "": none
  // Where Setup's rule for a hidden entry gives another: that; else GIO's.
  std::optional<const char*> setup = std::nullopt;
  std::vector<const char*> folders = {};  // made as folders
  std::optional<std::string> currentDesktop = std::nullopt;
  fs::path (*mime)() = nullptr;  // the user's MIME database
};

TEST(DesktopHandler, FindsTheOpenerGioFindsOnEachDesktop) {
  const std::string both = "application/x-msi=w.desktop\napplication/x-ole-storage=w.desktop\n";
  const std::string msiAB = "application/x-msi=a.desktop;b.desktop\n";
  const Case cases[] = {
      // a. An administrator's default for the type and its parent type; the
      // user deleted w.desktop, the system's is installed.
      {"hidden, in the parent type's turn too",
       {{"etc/mimeapps.list", Defaults(both)},
        {"data/applications/w.desktop", Hidden("W of the user")},
        {"sys/applications/w.desktop", App("W of the system")}},
       "data/applications/w.desktop", ""},
      {"hidden by a bare Hidden=true",
       {{"etc/mimeapps.list", Defaults(both)},
        {"data/applications/w.desktop", kBareHidden},
        {"sys/applications/w.desktop", App("W of the system")}},
       "sys/applications/w.desktop", ""},
      {"hidden, and the next handler counts",
       {{"etc/mimeapps.list",
         Defaults("application/x-msi=w.desktop\napplication/x-ole-storage=w.desktop;b.desktop\n")},
        {"data/applications/w.desktop", Hidden("W of the user")},
        {"data/applications/b.desktop", App("B")},
        {"sys/applications/w.desktop", App("W of the system")}},
       "data/applications/w.desktop", "data/applications/b.desktop"},
      // b. A default that cannot be started is the default still.
      {"the default has no Exec",
       {{"cfg/mimeapps.list", Defaults(msiAB)},
        {"data/applications/a.desktop", kNoExec},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/a.desktop"},
      {"the default's Exec is empty",
       {{"cfg/mimeapps.list", Defaults(msiAB)},
        {"data/applications/a.desktop", kEmptyExec},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/a.desktop"},
      {"the default's Exec cannot be split",
       {{"cfg/mimeapps.list", Defaults(msiAB)},
        {"data/applications/a.desktop", kUnsplit},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/b.desktop"},
      {"the default's TryExec is missing",
       {{"cfg/mimeapps.list", Defaults(msiAB)},
        {"data/applications/a.desktop", kTryExecGone},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/b.desktop"},
      // c. A folder's removal and its own cache.
      {"a removal where the folder adds nothing",
       {{"data/applications/mimeapps.list", "[Removed Associations]\napplication/x-msi=a.desktop\n"},
        {"data/applications/mimeinfo.cache", Cache(msiAB)},
        {"data/applications/a.desktop", App("A")},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/a.desktop"},
      {"a removal where the folder adds nothing, the only one cached",
       {{"data/applications/mimeapps.list", "[Removed Associations]\napplication/x-msi=a.desktop\n"},
        {"data/applications/mimeinfo.cache", Cache("application/x-msi=a.desktop\n")},
        {"data/applications/a.desktop", App("A")}},
       "data/applications/a.desktop"},
      {"a removal where the folder adds another",
       {{"data/applications/mimeapps.list",
         "[Added Associations]\napplication/x-msi=b.desktop\n"
         "[Removed Associations]\napplication/x-msi=a.desktop\n"},
        {"data/applications/mimeinfo.cache", Cache(msiAB)},
        {"data/applications/a.desktop", App("A")},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/b.desktop"},
      {"a removal where the folder adds none by an empty list",
       {{"data/applications/mimeapps.list",
         "[Added Associations]\napplication/x-msi=\n[Removed Associations]\napplication/x-msi=a.desktop\n"},
        {"data/applications/mimeinfo.cache", Cache(msiAB)},
        {"data/applications/a.desktop", App("A")},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/b.desktop"},
      {"a removal in the user's configuration",
       {{"cfg/mimeapps.list", "[Removed Associations]\napplication/x-msi=a.desktop\n"},
        {"data/applications/mimeinfo.cache", Cache(msiAB)},
        {"data/applications/a.desktop", App("A")},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/b.desktop"},
      // d. Ids, folders, desktop names and parent types.
      {"an id named .desktop",
       {{"cfg/mimeapps.list", Defaults("application/x-msi=.desktop\n")},
        {"data/applications/.desktop", App("Dot")}},
       "data/applications/.desktop"},
      {"a folder named x.desktop masks a lower folder's x.desktop",
       {{"sys/applications/mimeinfo.cache", Cache("application/x-msi=x.desktop\n")},
        {"sys/applications/x.desktop", App("X of the system")}},
       "", std::nullopt, {"data/applications/x.desktop"}},
      {"a folder named x.desktop, x.desktop a default",
       {{"cfg/mimeapps.list", Defaults("application/x-msi=x.desktop\n")},
        {"sys/applications/x.desktop", App("X of the system")}},
       "sys/applications/x.desktop", std::nullopt, {"data/applications/x.desktop"}},
      {"an id of a vendor's folder",
       {{"data/applications/mimeinfo.cache", Cache("application/x-msi=kde-x.desktop\n")},
        {"data/applications/kde/x.desktop", App("X of KDE")}},
       "data/applications/kde/x.desktop"},
      {"a desktop's name that makes a path",
       {{"outside-mimeapps.list", Defaults("application/x-msi=b.desktop\n")},
        {"data/applications/mimeinfo.cache", Cache(msiAB)},
        {"data/applications/a.desktop", App("A")},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/a.desktop", std::nullopt, {}, "GNOME:../outside"},
      {"a desktop's name with a dot",
       {{"cfg/x.y-mimeapps.list", Defaults("application/x-msi=b.desktop\n")},
        {"data/applications/mimeinfo.cache", Cache(msiAB)},
        {"data/applications/a.desktop", App("A")},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/a.desktop", std::nullopt, {}, "X.Y"},
      {"the desktops' own lists in their order",
       {{"cfg/gnome-mimeapps.list", Defaults("application/x-msi=b.desktop\n")},
        {"cfg/kde-mimeapps.list", Defaults("application/x-msi=a.desktop\n")},
        {"data/applications/a.desktop", App("A")},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/a.desktop", std::nullopt, {}, "KDE:GNOME"},
      {"two parent types, listed in the other order",
       {{"data/applications/mimeinfo.cache",
         Cache("application/x-kemrith-aa=a.desktop\napplication/x-kemrith-zz=b.desktop\n")},
        {"data/applications/a.desktop", App("A")},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/b.desktop", std::nullopt, {}, std::nullopt, TwoParents},
      {"a parent's parent after the type's other parent",
       {{"data/applications/mimeinfo.cache",
         Cache("application/x-kemrith-deep=a.desktop\napplication/x-ole-storage=b.desktop\n")},
        {"data/applications/a.desktop", App("A")},
        {"data/applications/b.desktop", App("B")}},
       "data/applications/b.desktop", std::nullopt, {}, std::nullopt, DeepParent},
      // e. More than 128 KiB of entries passed over before the default.
      {"entries passed over before the default",
       {{"cfg/mimeapps.list", Defaults("application/x-msi=n.desktop;l.desktop;ok.desktop\n")},
        {"data/applications/n.desktop", Padded(kTryExecGone)},
        {"data/applications/l.desktop", Padded(kLink)},
        {"data/applications/ok.desktop", App("OK")}},
       "data/applications/ok.desktop"},
      {"entries passed over before the default, one hidden",
       {{"cfg/mimeapps.list", Defaults("application/x-msi=h.desktop;n.desktop;ok.desktop\n")},
        {"data/applications/h.desktop", Padded(Hidden("H"))},
        {"data/applications/n.desktop", Padded(kTryExecGone)},
        {"data/applications/ok.desktop", App("OK")}},
       "data/applications/h.desktop", "data/applications/ok.desktop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDesktop desktop;
    for (const File& file : c.files) desktop.Write(file.path, file.text);
    for (const char* folder : c.folders) fs::create_directories(desktop.Path(folder));
    desktop.SetCurrentDesktop(c.currentDesktop);
    if (c.mime != nullptr) desktop.UseMimeDatabase(c.mime());
    const auto file = [&](const char* relative) {
      return *relative == '\0' ? std::string() : Normal(desktop.Path(relative).string());
    };
    const std::string gio = Normal(desktop.AskGio(kMsi).file);
    // The case shows what it says it shows.
    EXPECT_EQ(gio, file(c.gio)) << "GIO's own answer";
    EXPECT_EQ(Normal(desktop.AskSetup(kMsi)), c.setup ? file(*c.setup) : gio) << "Setup's answer";
  }
}

// A desktop drawn at random (a seeded generator, the same every run) over
// the features of the cases above: entries of each kind in the user's and
// the system's applications folders, some of them folders, links to
// another or of a vendor's folder; the configuration and applications
// folders' lists with defaults, additions and removals for the type and its
// parent types; desktop names; the user's MIME database.
class GeneratedDesktop {
 public:
  explicit GeneratedDesktop(unsigned seed) : m_random(seed) {
    const char* const ids[] = {"a.desktop", "b.desktop",     "c.desktop",
                               "w.desktop", "kde-x.desktop", ".desktop"};
    // What a desktop makes of them; the installed ones are named for their
    // place, and drawn twice as often.
    const struct {
      std::string text;
      bool hidden;
    } kinds[] = {{"", false},         {"", false},           {Hidden("H"), true},
                 {kBareHidden, true}, {kNoExec, false},      {kEmptyExec, false},
                 {kUnsplit, false},   {kTryExecGone, false}, {kProgramGone, false},
                 {kLink, false},      {kNoKeyFile, false}};
    for (const char* folder : {"data", "sys", "sys2"}) {
      for (const std::string id : ids) {
        if (!Chance(0.45)) continue;
        Entry entry{id, std::string(folder) + "/applications/" +
                            (id == "kde-x.desktop" ? "kde/x.desktop" : id)};
        // Each kind, a folder of the entry's name, or another name of an entry before.
        const size_t kind = Below(std::size(kinds) + 2);
        const std::vector<Entry> files = RegularEntries();
        if (kind == std::size(kinds)) {
          entry.folder = true;
          fs::create_directories(desktop.Path(entry.path));
          Note(entry.path, "(a folder)\n");
        } else if (kind == std::size(kinds) + 1 && !files.empty()) {
          const Entry& other = files[Below(files.size())];
          fs::create_directories(desktop.Path(entry.path).parent_path());
          fs::create_hard_link(desktop.Path(other.path), desktop.Path(entry.path));
          entry.hidden = other.hidden;
          Note(entry.path, "(another name of " + other.path + ")\n");
        } else {
          const bool installed = kind >= std::size(kinds) || kinds[kind].text.empty();
          const std::string text = installed ? App(id + " in " + folder) : kinds[kind].text;
          entry.hidden = !installed && kinds[kind].hidden;
          desktop.Write(entry.path, text);
          Note(entry.path, text);
        }
        m_entries.push_back(entry);
      }
    }
    for (const char* folder : {"cfg", "etc", "etc2"})
      for (const char* name :
           {"mimeapps.list", "gnome-mimeapps.list", "kde-mimeapps.list", "x.y-mimeapps.list"})
        if (Chance(0.3)) WriteList(std::string(folder) + "/" + name, false);
    for (const char* folder : {"data", "sys", "sys2"}) {
      for (const char* name : {"mimeapps.list", "gnome-mimeapps.list", "defaults.list"})
        if (Chance(0.3)) WriteList(std::string(folder) + "/applications/" + name, false);
      if (Chance(0.5)) WriteList(std::string(folder) + "/applications/mimeinfo.cache", true);
    }
    if (Chance(0.5)) WriteList("outside-mimeapps.list", false);
    const std::optional<std::string> desktops[] = {std::nullopt,       "GNOME",   "KDE:GNOME",
                                                   "GNOME:../outside", "X.Y:KDE", ""};
    const std::optional<std::string>& current = desktops[Below(std::size(desktops))];
    desktop.SetCurrentDesktop(current);
    m_description << "XDG_CURRENT_DESKTOP=" << current.value_or("(unset)") << "\n";
    if (const size_t mime = Below(3); mime > 0) {
      desktop.UseMimeDatabase(mime == 1 ? TwoParents() : DeepParent());
      m_description << "the user's MIME database: " << (mime == 1 ? "two parents" : "a deep parent")
                    << "\n";
    }
  }

  // GIO's answer (`gio`) where Setup's rule for hidden entries does not
  // change it: where GIO gives an id's entry and that entry, or one of the
  // id's in a folder before, is hidden, the id is gone. Its entries are made
  // no applications (so that they hide the id still where they did), and
  // GIO is asked again.
  std::string ExpectedByTheRule(const std::string& type, CaseDesktop::Answer gio) {
    for (;; gio = desktop.AskGio(type)) {
      if (gio.file.empty()) return gio.file;
      bool deleted = false;
      for (const Entry& entry : m_entries) {
        if (entry.id != gio.id) continue;
        deleted = deleted || entry.hidden;
        if (Normal(desktop.Path(entry.path).string()) == Normal(gio.file)) break;
      }
      if (!deleted) return Normal(gio.file);
      ++hiddenRuled;
      m_description << "(GIO gives " << gio.file << ", of " << gio.id << ", which is hidden)\n";
      for (Entry& entry : m_entries) {
        if (entry.id != gio.id || entry.folder) continue;
        desktop.Write(entry.path, kLink);
        entry.hidden = false;
      }
    }
  }

  std::string Description() const { return m_description.str(); }

  CaseDesktop desktop;
  int hiddenRuled = 0;  // times the rule gave another answer than GIO's

 private:
  struct Entry {
    std::string id, path;
    bool hidden = false, folder = false;
  };

  bool Chance(double p) { return std::bernoulli_distribution(p)(m_random); }
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }

  std::vector<Entry> RegularEntries() const {
    std::vector<Entry> files;
    std::copy_if(m_entries.begin(), m_entries.end(), std::back_inserter(files),
                 [](const Entry& e) { return !e.folder; });
    return files;
  }

  // A list with some of its groups, each naming ids (some of no entry, some
  // of none at all) for some of the types.
  void WriteList(const std::string& path, bool cache) {
    const char* const ids[] = {"a.desktop", "b.desktop",     "c.desktop",   "w.desktop",
                               ".desktop",  "kde-x.desktop", "gone.desktop"};
    const char* const types[] = {"application/x-msi",          "application/x-ole-storage",
                                 "application/x-kemrith-zz",   "application/x-kemrith-aa",
                                 "application/x-kemrith-deep", "application/x-kemrith-alias"};
    std::string text;
    for (const char* group : {"Default Applications", cache ? "MIME Cache" : "Added Associations",
                              "Removed Associations"}) {
      if (!Chance(0.5)) continue;
      text += std::string("[") + group + "]\n";
      for (const char* type : types) {
        if (!Chance(0.35)) continue;
        text += std::string(type) + "=";
        for (size_t n = Below(4); n > 0; --n) text += std::string(ids[Below(std::size(ids))]) + ";";
        text += "\n";
      }
    }
    desktop.Write(path, text);
    Note(path, text);
  }

  void Note(const std::string& path, const std::string& text) {
    m_description << path << ":\n" << text;
  }

  std::mt19937 m_random;
  std::vector<Entry> m_entries;
  std::ostringstream m_description;
};

TEST(DesktopHandler, FindsTheOpenerGioFindsOnGeneratedDesktops) {
  constexpr unsigned kDesktops = 300;
  constexpr unsigned kWorkers = 4;
  struct Outcome {
    unsigned seed;
    std::string setup, expected, description;
    int hiddenRuled;
  };
  std::vector<std::future<std::vector<Outcome>>> workers;
  for (unsigned worker = 0; worker < kWorkers; ++worker)
    workers.push_back(std::async(std::launch::async, [worker] {
      std::vector<Outcome> outcomes;
      for (unsigned seed = worker; seed < kDesktops; seed += kWorkers) {
        GeneratedDesktop generated(seed);
        // Setup's answer first: the rule's answer changes the desktop.
        const auto [setup, gio] = generated.desktop.AskBoth(kMsi);
        const std::string expected = generated.ExpectedByTheRule(kMsi, gio);
        outcomes.push_back(
            {seed, Normal(setup), expected, generated.Description(), generated.hiddenRuled});
      }
      return outcomes;
    }));
  unsigned disagreeing = 0, ruled = 0, opened = 0;
  for (auto& worker : workers)
    for (const Outcome& outcome : worker.get()) {
      ruled += outcome.hiddenRuled > 0;
      opened += !outcome.expected.empty();
      if (outcome.setup == outcome.expected) continue;
      if (++disagreeing <= 3)
        ADD_FAILURE() << "desktop " << outcome.seed << ": Setup finds \"" << outcome.setup
                      << "\", the desktop \"" << outcome.expected << "\"\n"
                      << outcome.description;
    }
  std::printf("%u of %u desktops disagree; %u open the type; on %u, GIO gives a hidden entry\n",
              disagreeing, kDesktops, opened, ruled);
  EXPECT_EQ(disagreeing, 0u);
}

}  // namespace
