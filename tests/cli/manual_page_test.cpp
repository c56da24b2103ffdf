// The manual page: formats without a warning and says what the program does.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "driver/credits.hpp"
#include "support/run_binary.hpp"
#include "support/text_checks.hpp"

namespace lumpwright::testing {
namespace {

const std::string manualPage = std::string(LUMPWRIGHT_SOURCE_DIR) + "/dist/lumpwright.1";

TEST(ManualPage, FormatsWithoutWarnings) {
  struct Case {
    std::string tool;
    std::string command;
  };
  const std::vector<Case> cases = {
      {"groff", "groff -man -ww -z " + shellQuote(manualPage)},
      {"man", "LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + shellQuote(manualPage) + " >/dev/null"},
  };
  int ran = 0;
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.command);
    if (!haveProgram(testCase.tool)) continue;
    ++ran;
    const RunResult result = runShell(testCase.command);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
  }
  if (ran == 0) GTEST_SKIP() << "neither groff nor man is installed (Debian: groff-base, man-db)";
}

TEST(ManualPage, HasTheSectionsOfACommandPage) {
  const std::vector<std::string> pageLines = linesOf(readFile(manualPage));
  ASSERT_FALSE(pageLines.empty()) << "cannot read " << manualPage;
  std::vector<std::string> sections;
  for (const auto& line : pageLines) {
    if (line.rfind(".SH ", 0) == 0) sections.push_back(line.substr(4));
  }
  const std::vector<std::string> expected = {"NAME",        "SYNOPSIS", "DESCRIPTION", "OUTPUT FORMAT",
                                             "EXIT STATUS", "EXAMPLES", "FILES",       "SEE ALSO"};
  EXPECT_EQ(sections, expected);

  // The title line names the same version as --version.
  EXPECT_EQ(pageLines[0].rfind(".TH LUMPWRIGHT 1 ", 0), 0u) << pageLines[0];
  EXPECT_NE(pageLines[0].find('"' + std::string(driver::programTitle) + '"'), std::string::npos) << pageLines[0];

  // The levels and the options each have their own tagged paragraph.
  std::set<std::string> tags;
  for (std::size_t i = 0; i + 1 < pageLines.size(); ++i) {
    if (pageLines[i] == ".TP") tags.insert(pageLines[i + 1]);
  }
  for (const std::string tag : {".B brief", ".B med", ".B full", ".BR \\-i \", \" \\-\\-identify",
                                ".BR \\-h \", \" \\-\\-help", ".B \\-\\-version"}) {
    EXPECT_TRUE(tags.count(tag)) << tag;
  }
}

TEST(ManualPage, ListsEveryExitStatusOfTheProgram) {
  const std::vector<std::string> pageLines = linesOf(readFile(manualPage));
  std::vector<std::string> statuses;
  bool inSection = false;
  for (std::size_t i = 0; i < pageLines.size(); ++i) {
    if (pageLines[i].rfind(".SH ", 0) == 0) inSection = pageLines[i] == ".SH EXIT STATUS";
    if (inSection && pageLines[i] == ".TP" && i + 1 < pageLines.size()) statuses.push_back(pageLines[i + 1]);
  }
  const std::vector<std::string> expected = {".B 0", ".B 1", ".B 3", ".B 4", ".B 5", ".B 255"};
  EXPECT_EQ(statuses, expected);
}

}  // namespace
}  // namespace lumpwright::testing
