#pragma once
// Helpers of the page table tests.

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "pages/tables/page_tables.h"

// A record from its leading bytes, 0xFF after them.
inline SettingsRecord RecordOf(std::initializer_list<int> head) {
  SettingsRecord record = MakeUnsetSettingsRecord();
  size_t i = 0;
  for (int b : head) record[i++] = static_cast<uint8_t>(b);
  return record;
}

inline std::string Hex(const SettingsRecord& record) {
  std::ostringstream out;
  for (size_t i = 0; i < record.size(); ++i) out << (i ? " " : "") << int(record[i]);
  return out.str();
}

// Records compare as their bytes, so that a failure shows where they differ.
#define EXPECT_RECORD_EQ(actual, expected) EXPECT_EQ(Hex(actual), Hex(expected))

// Parameters print as their class names.
inline void PrintTo(const SettingsPageTable* page, std::ostream* out) { *out << page->className; }
inline void PrintTo(const ProfilePageTable* page, std::ostream* out) { *out << page->className; }

inline std::string PageName(const ::testing::TestParamInfo<const SettingsPageTable*>& info) {
  return info.param->model;
}

inline std::string ProfileName(const ::testing::TestParamInfo<const ProfilePageTable*>& info) {
  return info.param->model;
}

// Every settings and profile page of the registry, for parameterised tests.
std::vector<const SettingsPageTable*> AllSettingsPages();
std::vector<const ProfilePageTable*> AllProfilePages();
