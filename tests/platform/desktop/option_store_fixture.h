/*
 * A gtest fixture for the option store that also saves HOME, since tests overwrite both variables,
 * and gives tests helpers to find, read and write the store file.
 */
#pragma once
// The option store's tests: XDG_CONFIG_HOME points at a fresh folder for each
// test and is put back afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/desktop/test_folder.h"

class OptionStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = FreshTestFolder("kemrith-options");
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_oldXdg = old;
    if (const char* old = std::getenv("HOME")) m_oldHome = old;
    SetConfigHome(m_root / "config");
  }
  void TearDown() override {
    Restore("XDG_CONFIG_HOME", m_oldXdg);
    Restore("HOME", m_oldHome);
    std::filesystem::remove_all(m_root);
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    // A missing value means the variable was unset beforehand, so it is removed rather than set to
    // an empty string.
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  static void SetConfigHome(const std::filesystem::path& path) {
    ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  }
  // Matches the store's path only while XDG_CONFIG_HOME still points at the folder set up in
  // SetUp.
  std::filesystem::path StoreFile() const { return m_root / "config" / "Tolvi" / "Kemrith.conf"; }
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    // Copies the whole file, so tests can search its raw text.
    text << in.rdbuf();
    return text.str();
  }
  // Writes `text` to `path`, making its folder.
  static void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode writes the text unchanged, so a CR stays in the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }

  std::filesystem::path m_root;
  std::optional<std::string> m_oldXdg, m_oldHome;
};
