// The manual page: formats without a warning and says what the program does.
// Where the program itself knows a fact (its options, its exit statuses and
// their messages, the size of its catalogue), the page, the README and the
// manual in docs/ are checked against the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "driver/credits.hpp"
#include "support/run_binary.hpp"
#include "support/text_checks.hpp"
#include "support/wad_builder.hpp"

namespace lumpwright::testing {
namespace {

const std::string manualPage = std::string(LUMPWRIGHT_SOURCE_DIR) + "/dist/lumpwright.1";
const std::string readme = std::string(LUMPWRIGHT_SOURCE_DIR) + "/README.md";
const std::string manual = std::string(LUMPWRIGHT_SOURCE_DIR) + "/docs/manual.md";

// The words of roff source lines without their macros, quotes and escapes, one
// blank between lines.
std::string plainText(const std::vector<std::string>& roffLines) {
  std::string text;
  for (std::string line : roffLines) {
    if (line.starts_with(".")) {
      const std::size_t blank = line.find(' ');
      line = blank == std::string::npos ? "" : line.substr(blank + 1);
      std::erase(line, '"');
    }
    for (const auto& [escape, plain] : std::vector<std::pair<std::string, std::string>>{
             {"\\-", "-"}, {"\\(aq", "'"}, {"\\(lq", "\""}, {"\\(rq", "\""}, {"\\c", ""}}) {
      for (std::size_t at = line.find(escape); at != std::string::npos; at = line.find(escape, at)) {
        line.replace(at, escape.size(), plain);
      }
    }
    if (line.empty()) continue;
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

// The tagged paragraphs of one section of the page: tag line, then the text.
std::map<std::string, std::string> taggedParagraphs(const std::vector<std::string>& pageLines,
                                                    const std::string& section) {
  std::map<std::string, std::string> paragraphs;
  bool inSection = false;
  for (std::size_t i = 0; i < pageLines.size(); ++i) {
    if (pageLines[i].starts_with(".SH ") || pageLines[i].starts_with(".SS ")) inSection = pageLines[i] == section;
    if (!inSection || pageLines[i] != ".TP" || i + 1 >= pageLines.size()) continue;
    std::vector<std::string> body;
    std::size_t j = i + 2;
    for (; j < pageLines.size() && pageLines[j] != ".TP" && pageLines[j] != ".PP" && !pageLines[j].starts_with(".S");
         ++j) {
      body.push_back(pageLines[j]);
    }
    paragraphs[pageLines[i + 1]] = plainText(body);
  }
  return paragraphs;
}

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
  const std::vector<std::string> expected = {".B 0", ".B 1", ".B 2", ".B 3", ".B 4", ".B 5", ".B 6", ".B 255"};
  EXPECT_EQ(statuses, expected);
}

// The page describes the options that the program's own --help lists, no more
// and no fewer, and the program takes each: alone, it gives status 0 and
// begins its output with the program's title, or, for an option of the image
// commands or of the comparison, which need WAD files, refuses it as any wrong
// command line of theirs: status 1 (2 for the comparison) and one line on
// standard error that names the option.
TEST(ManualPage, ListsTheOptionsThatTheProgramTakes) {
  const std::map<std::string, std::string> paragraphs = taggedParagraphs(linesOf(readFile(manualPage)), ".SS Options");
  std::set<std::string> pageOptions;
  const std::regex roffOption(R"(\\-[-a-z\\]+)");
  for (const auto& paragraph : paragraphs) {
    const std::string& tag = paragraph.first;
    for (auto found = std::sregex_iterator(tag.begin(), tag.end(), roffOption); found != std::sregex_iterator();
         ++found) {
      std::string option = found->str();
      std::erase(option, '\\');
      pageOptions.insert(option);
    }
  }
  const RunResult help = runLumpwright({"--help"});
  ASSERT_EQ(help.status, 0);
  std::set<std::string> helpOptions;
  const std::regex helpOption(R"((^|[\s(])(--?[a-z][-a-z]*))");
  for (auto found = std::sregex_iterator(help.out.begin(), help.out.end(), helpOption); found != std::sregex_iterator();
       ++found) {
    helpOptions.insert((*found)[2]);
  }
  ASSERT_FALSE(helpOptions.empty());
  EXPECT_EQ(pageOptions, helpOptions);

  for (const std::string& option : pageOptions) {
    SCOPED_TRACE(option);
    const RunResult run = runLumpwright({option});
    const bool comparison = option == "--diff" || option == "--layout";
    if (option == "--png" || option == "--png-all" || option == "--palette" || option == "--texture" || comparison) {
      EXPECT_EQ(run.status, comparison ? 2 : 1);
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find(option + " "), std::string::npos) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(startsWith(run.out, std::string(driver::programTitle) + "\n"));
  }
}

// Each exit status that the program gives, provoked for real, has its message
// and the stream it goes to in the page's EXIT STATUS section and in the
// README's table.
TEST(ManualPage, ExitStatusesSayWhatTheProgramWrites) {
  const std::string sampleWad = std::string(LUMPWRIGHT_SOURCE_DIR) + "/examples/sample.wad";
  const std::uint32_t size = static_cast<std::uint32_t>(WadBuilder().rawEntry("REJECT", 0, 0).build().size());
  const std::string rejectPastTheEnd = writeTempFile(WadBuilder().rawEntry("REJECT", size - 2, 40).build());
  const std::string pnamesAtOdds =
      writeTempFile(WadBuilder().lump("PNAMES", ByteWriter().le32(1).name("A").name("B")).build(), "pnames.wad");
  struct Case {
    std::vector<std::string> args;
    std::string prefix;
    int status;
    std::string message;  // how the last line written begins, empty when any line will do
    bool onStandardError;
  };
  const std::vector<Case> cases = {
      {{"/nonexistent/doom"}, "", 1, "error opening input file", false},
      {{"--diff", "/nonexistent/doom", sampleWad}, "", 2, "error opening input file", true},
      {{pnamesAtOdds, "full"}, "", 3, "", true},
      {{sampleWad, "med"}, "sh -c 'exec \"$0\" \"$@\" >/dev/full'", 4, "error writing standard output", true},
      {{"--png", sampleWad, "things"}, "", 1, "", true},
      {{sampleWad, "xyzzy"}, "", 255, "unknown command", false},
      {{rejectPastTheEnd, "reject"}, "", 255, "error reading file", false},
      {{"--build", pnamesAtOdds, pnamesAtOdds + ".built"}, "", 2, "", true},
      {{"--build", "-", "/nonexistent/built.wad"},
       "sh -c '\"$0\" --source " + sampleWad + " | \"$0\" \"$@\"'",
       6,
       "cannot write",
       true},
  };
  const std::vector<std::string> pageLines = linesOf(readFile(manualPage));
  const std::map<std::string, std::string> pageStatuses = taggedParagraphs(pageLines, ".SH EXIT STATUS");
  const std::vector<std::string> readmeLines = linesOf(readFile(readme));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const RunResult run = runLumpwright(c.args, c.prefix);
    ASSERT_EQ(run.status, c.status) << run.out << run.err;
    const std::vector<std::string> written = linesOf(c.onStandardError ? run.err : run.out);
    ASSERT_FALSE(written.empty());
    if (!c.onStandardError) {
      EXPECT_EQ(run.err, "");
    }
    EXPECT_TRUE(startsWith(written.back(), c.message));

    const std::string stream = c.onStandardError ? "standard error" : "standard output";
    const auto page = pageStatuses.find(".B " + std::to_string(c.status));
    ASSERT_NE(page, pageStatuses.end()) << "no paragraph for status " << c.status;
    EXPECT_NE(page->second.find(c.message), std::string::npos) << page->second;
    EXPECT_NE(page->second.find(stream), std::string::npos) << page->second;

    std::string readmeRows;
    for (const auto& line : readmeLines) {
      if (line.starts_with("| " + std::to_string(c.status) + " |")) readmeRows += line + "\n";
    }
    EXPECT_NE(readmeRows.find(c.message), std::string::npos) << readmeRows;
    EXPECT_NE(readmeRows.find(stream), std::string::npos) << readmeRows;
  }
}

// The page and the manual give the size of the catalogue that the program has.
TEST(ManualPage, GivesTheSizeOfTheCatalogue) {
  const std::string count = std::to_string(catalogue::catalogueRows().size());
  const std::string page = plainText(linesOf(readFile(manualPage)));
  std::smatch found;
  ASSERT_TRUE(std::regex_search(page, found, std::regex(R"(catalogue of (\d+) lump names)")));
  EXPECT_EQ(found[1], count);
  const std::string manualText = readFile(manual);
  ASSERT_TRUE(std::regex_search(manualText, found, std::regex(R"(the (\d+) names of its catalogue)")));
  EXPECT_EQ(found[1], count);
}

}  // namespace
}  // namespace lumpwright::testing
