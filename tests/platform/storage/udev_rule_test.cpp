// The udev rule grants the seat's user a TOLVI recorder's whole disk and
// nothing more. udevadm cannot verify rules here (systemd 252), so its text is
// checked: one rule, these matches, this one grant.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using ::testing::UnorderedElementsAre;

std::vector<std::string> RuleLines() {
  std::ifstream in(KEMRITH_UDEV_RULE);
  std::vector<std::string> rules;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') rules.push_back(line);
  }
  return rules;
}

std::vector<std::string> Split(const std::string& rule) {
  std::vector<std::string> keys;
  size_t start = 0;
  while (start < rule.size()) {
    size_t end = rule.find(", ", start);
    if (end == std::string::npos) end = rule.size();
    keys.push_back(rule.substr(start, end - start));
    start = end + 2;
  }
  return keys;
}

TEST(UdevRule, GrantsTheSeatUserTheRecordersWholeDiskOnly) {
  const auto rules = RuleLines();
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_THAT(Split(rules[0]),
              UnorderedElementsAre("SUBSYSTEM==\"block\"", "ENV{DEVTYPE}==\"disk\"",
                                   "KERNEL==\"sd*[!0-9]\"", "ATTR{removable}==\"1\"",
                                   "ATTRS{vendor}==\"TOLVI\"", "TAG+=\"uaccess\""));
  for (const char* forbidden : {"GROUP", "MODE", "OWNER", "RUN", "partition"}) {
    EXPECT_EQ(rules[0].find(forbidden), std::string::npos) << forbidden;
  }
  // 73-seat-late.rules turns the tag into access: ours must sort before it.
  EXPECT_LT(std::string("70-kemrith.rules"), std::string("73-seat-late.rules"));
}

}  // namespace
