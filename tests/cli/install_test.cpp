// `make install`, `make uninstall` and `make package` on this build, into
// folders of the test's own. The build itself is not redone (make -o build).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/text_checks.hpp"

namespace lumpwright::testing {
namespace {

namespace fs = std::filesystem;

const std::string sourceDir = LUMPWRIGHT_SOURCE_DIR;
// Must stay below sourceDir: globals of one file are initialised in the order they are defined,
// and this one reads the other.
const std::string sampleWad = sourceDir + "/examples/sample.wad";

// A make of the top-level Makefile on this build tree, free of any settings of
// an outer make or of the environment that would change where things go.
std::string makeCommand(const std::string& targetAndSettings) {
  // The paths are quoted here, but targetAndSettings goes into the command as it is, so callers
  // quote their own values. The variables are unset because make would otherwise take them over
  // from the environment.
  return "env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u PREFIX -u DESTDIR -u PACKAGE_DIR make --no-print-directory -C " +
         shellQuote(sourceDir) + " -o build BUILD=" + shellQuote(LUMPWRIGHT_BUILD_DIR) + " " + targetAndSettings;
}

// Lists everything but directories, relative to root. Empty directories left behind therefore do
// not show, and the order is whatever the file system gives, so callers with more than one file
// have to sort.
std::vector<std::string> regularFilesUnder(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) found.push_back(fs::relative(entry.path(), root).string());
  }
  return found;
}

// The content of a gzip file, empty when it cannot be read.
std::string gunzipped(const fs::path& path) { return runShell("gzip -dc " + shellQuote(path.string())).out; }

// Checks that the program under `root` runs and reads a WAD as the built one does.
void expectWorkingProgram(const fs::path& program) {
  // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
  ASSERT_TRUE(fs::exists(program)) << program;
  EXPECT_EQ(runShell(shellQuote(program.string()) + " --version").out, "Lumpwright 1.0\n");
  const RunResult installed = runShell(shellQuote(program.string()) + " " + shellQuote(sampleWad) + " med");
  // Both runs get the same WAD path, which the dump header repeats, so the outputs can be compared
  // whole.
  const RunResult built = runLumpwright({sampleWad, "med"});
  EXPECT_EQ(installed.status, 0);
  EXPECT_EQ(installed.out, built.out);
}

class MakeInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so a machine without make reports a skip
    // and not a failure.
    if (!haveProgram("make")) GTEST_SKIP() << "make is not installed";
  }
};

TEST_F(MakeInstall, PutsProgramManualPageAndCompletionUnderThePrefixAndUninstallRemovesThem) {
  struct Case {
    std::string prefixSetting;
    std::string prefix;
  };
  // The first case passes no PREFIX and so checks the Makefile's default.
  const std::vector<Case> cases = {
      {"", "/usr/local"},
      {"PREFIX=/opt/lumpwright", "/opt/lumpwright"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.prefix);
    const fs::path destdir = newTempFolder();
    // DESTDIR puts everything below the temporary folder, so even the /usr/local case leaves the
    // real system alone and needs no root.
    const std::string settings = "DESTDIR=" + shellQuote(destdir.string()) + " " + testCase.prefixSetting;

    const RunResult installed = runShell(makeCommand("install " + settings));
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    // Joined as strings on purpose: the prefix is absolute, and the path operator / would drop
    // destdir and leave just "/usr/local".
    const fs::path root = destdir.string() + testCase.prefix;
    const fs::path program = root / "bin/lumpwright";
    const fs::path manualPage = root / "share/man/man1/lumpwright.1.gz";
    const fs::path completion = root / "share/bash-completion/completions/lumpwright";
    std::vector<std::string> files = regularFilesUnder(destdir);
    std::sort(files.begin(), files.end());
    // Already in sorted order: bin, then share/bash-completion, then share/man. The exact list
    // also fails on any file installed beyond these three.
    EXPECT_EQ(files, (std::vector<std::string>{fs::relative(program, destdir).string(),
                                               fs::relative(completion, destdir).string(),
                                               fs::relative(manualPage, destdir).string()}));
    expectWorkingProgram(program);
    EXPECT_EQ(gunzipped(manualPage), readFile(sourceDir + "/dist/lumpwright.1"));
    EXPECT_EQ(readFile(completion.string()), readFile(LUMPWRIGHT_COMPLETION));

    // Needs the same settings as the install, or it would look for the files somewhere else.
    const RunResult removed = runShell(makeCommand("uninstall " + settings));
    ASSERT_EQ(removed.status, 0) << removed.out << removed.err;
    EXPECT_EQ(regularFilesUnder(destdir), std::vector<std::string>{});
  }
}

class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string tool : {"make", "cpack", "dpkg", "dpkg-deb"}) {
      if (!haveProgram(tool)) GTEST_SKIP() << tool << " is not installed (Debian: make, cmake, dpkg)";
    }
  }
};

TEST_F(DebianPackage, BuildsADebianPackageThatInstallsAndRuns) {
  const std::string architecture = runShell("dpkg --print-architecture").out;
  // The name below cuts the newline off this answer, so "amd64\n" gives lumpwright_1.0_amd64.deb.
  // An empty answer would give a name without an architecture.
  ASSERT_FALSE(architecture.empty());
  const std::string packageName = "lumpwright_1.0_" + architecture.substr(0, architecture.size() - 1) + ".deb";
  const fs::path packageDir = newTempFolder();
  const RunResult made = runShell(makeCommand("package PACKAGE_DIR=" + shellQuote(packageDir.string())));
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  EXPECT_EQ(regularFilesUnder(packageDir), std::vector<std::string>{packageName});
  // Quoted once here, so it can be put straight into the shell commands below.
  const std::string deb = shellQuote((packageDir / packageName).string());

  // Debian's package checker finds no error in it (warnings and notes are
  // allowed).
  if (haveProgram("lintian")) {
    const RunResult checked = runShell("lintian --fail-on error " + deb);
    std::vector<std::string> errors;
    for (const std::string& line : linesOf(checked.out)) {
      if (line.rfind("E: ", 0) == 0) errors.push_back(line);
    }
    // Compared before the status so that a failure shows the error lines themselves.
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  }

  struct Field {
    std::string name;
    std::string value;
  };
  const std::vector<Field> fields = {
      {"Package", "lumpwright"},
      {"Version", "1.0"},
      {"Architecture", architecture.substr(0, architecture.size() - 1)},
      {"Section", "utils"},
  };
  for (const auto& field : fields) {
    // Asked for a single field, dpkg-deb prints its bare value and a newline.
    EXPECT_EQ(runShell("dpkg-deb -f " + deb + " " + field.name).out, field.value + "\n") << field.name;
  }
  EXPECT_NE(runShell("dpkg-deb -f " + deb + " Maintainer").out.find("@"), std::string::npos);
  // Only the library's name is checked, since the version required depends on the system that
  // builds the package.
  EXPECT_NE(runShell("dpkg-deb -f " + deb + " Depends").out.find("libc6"), std::string::npos);

  // Installed with dpkg into a scratch root of its own, and removed again.
  const fs::path root = newTempFolder();
  // The least dpkg needs as a database: these two directories and a status file. The empty status
  // file means that no package is installed yet.
  fs::create_directories(root / "var/lib/dpkg/info");
  fs::create_directories(root / "var/lib/dpkg/updates");
  std::ofstream(root / "var/lib/dpkg/status").close();
  // The force options let this run without root: no check for the superuser, and package scripts
  // run without chroot. Dependencies have to be forced because libc6 is not in the empty database.
  // The log goes to /dev/null to keep the system's own untouched.
  const std::string dpkg = "dpkg --root=" + shellQuote(root.string()) +
                           " --log=/dev/null --force-not-root --force-depends --force-script-chrootless";
  const RunResult installed = runShell(dpkg + " --install " + deb);
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  // A package installs under /usr, not under the /usr/local that a plain make install uses.
  expectWorkingProgram(root / "usr/bin/lumpwright");
  EXPECT_EQ(gunzipped(root / "usr/share/man/man1/lumpwright.1.gz"), readFile(sourceDir + "/dist/lumpwright.1"));
  EXPECT_EQ(readFile((root / "usr/share/bash-completion/completions/lumpwright").string()),
            readFile(LUMPWRIGHT_COMPLETION));
  // The copyright file carries the licence, the changelog names this version.
  const std::string licence = readFile(sourceDir + "/LICENSE");
  // Must come before the search below, because an empty string is found in any text.
  ASSERT_FALSE(licence.empty());
  EXPECT_NE(readFile((root / "usr/share/doc/lumpwright/copyright").string()).find(licence), std::string::npos);
  // rfind from position 0 can match only at the very start, so the newest changelog entry has to
  // be this version's.
  EXPECT_EQ(gunzipped(root / "usr/share/doc/lumpwright/changelog.gz").rfind("lumpwright (1.0) ", 0), 0u);

  // Removal goes by package name, not by file, and relies on the database that the install filled
  // in the same root.
  const RunResult removed = runShell(dpkg + " --remove lumpwright");
  ASSERT_EQ(removed.status, 0) << removed.out << removed.err;
  EXPECT_FALSE(fs::exists(root / "usr/bin/lumpwright"));
  EXPECT_FALSE(fs::exists(root / "usr/share/man/man1/lumpwright.1.gz"));
}

}  // namespace
}  // namespace lumpwright::testing
