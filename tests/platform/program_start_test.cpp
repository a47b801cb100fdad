// SPDX-License-Identifier: MIT
// The command line, before the terminal is touched.
#include "platform/program_start.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "build_settings.h"

namespace indemnity::platform {
namespace {

// Runs the command line handling in memory and checks the status and both output texts it gives
// back. Each test passes its arguments through Take, which calls TakeArguments and gathers the
// result in an Outcome, so no process is started. The version test also reads the changelog and
// the manual from the source tree, so it needs those files at the path fixed at build time.
struct Outcome {
  // Empty means that the program goes on to run; a value is the exit status to end with, 0 after
  // help or version and 2 after a wrong argument.
  std::optional<int> status;
  std::string out, err;
};
Outcome Take(std::vector<const char*> arguments, std::string_view printer = "cups") {
  // The program's own name goes first, as in argv, so tests list only what the user types; the
  // vector is taken by value so that it can be changed here.
  arguments.insert(arguments.begin(), "indemnity");
  Outcome outcome;
  outcome.status = TakeArguments(arguments, printer, outcome.out, outcome.err);
  return outcome;
}

TEST(CommandLine, NoArgumentRunsTheCalculator) {
  const Outcome none = Take({});
  EXPECT_FALSE(none.status.has_value());
  EXPECT_EQ(none.out + none.err, "");
}

TEST(CommandLine, HelpTellsWhatItDoesTheKeysWherePrintingGoesAndTheManual) {
  const Outcome help = Take({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // With position 0, rfind can match only at the start, so this is a test for a prefix.
  EXPECT_EQ(help.out.rfind("Usage: indemnity [--help | --version]\n", 0), 0u) << help.out;
  for (const char* part : {"professional-indemnity premium", "Enter", "Backspace", "Escape",
                           "Ctrl-\\ (the Break key)", "man indemnity\n"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  struct Printer {
    const char* setting;
    const char* words;
  };
  for (const Printer& p : {Printer{"cups",
                                   "the print service's default destination (LPDEST, PRINTER, or "
                                   "lpoptions -d NAME)."},
                           Printer{"cups:",
                                   "the print service's default destination (LPDEST, "
                                   "PRINTER, or lpoptions -d NAME)."},
                           Printer{"cups:Reception", "the print service's queue Reception."},
                           Printer{"|lpr -l", "the standard input of the command lpr -l."},
                           Printer{"lpt1.prn", "the file or device lpt1.prn."}})
    EXPECT_NE(
        Take({"--help"}, p.setting).out.find(std::string("A printed report goes to ") + p.words),
        std::string::npos)
        << p.setting;
}

TEST(CommandLine, ShortOptionsAreTheLongOnes) {
  const Outcome h = Take({"-h"}), help = Take({"--help"});
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.out, help.out);
  EXPECT_EQ(h.err, "");
  EXPECT_NE(help.out.find("  -h, --help "), std::string::npos);
  EXPECT_NE(help.out.find("  -V, --version "), std::string::npos);
  const Outcome v = Take({"-V"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, Take({"--version"}).out);
  EXPECT_EQ(v.err, "");
}

TEST(CommandLine, HelpSaysHowFiguresAreRead) {
  const std::string help = Take({"--help"}).out;
  for (const char* part : {"not 1,000,000 or 1 000 000", "pound sign", "reads as 0",
                           "read from only part of what was typed"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST(CommandLine, VersionIsThePackagesVersion) {
  const Outcome version = Take({"--version"});
  EXPECT_EQ(version.status, 0);
  // Written out in full, so a new version must be changed here as well as in build::kVersion, the
  // changelog's first line and the manual.
  EXPECT_EQ(version.out, "indemnity 1.0.0\n");
  // The package, the build and the manual say the same.
  std::ifstream changelog(INDEMNITY_SOURCE_DIR "/debian/changelog");
  std::string first;
  // If the file cannot be opened, the line stays empty and the check below fails instead of
  // passing unnoticed.
  std::getline(changelog, first);
  EXPECT_EQ(first.rfind("indemnity (" + std::string(build::kVersion) + ")", 0), 0u) << first;
  std::ifstream manual(INDEMNITY_SOURCE_DIR "/doc/indemnity.1");
  // The extra parentheses keep this from being parsed as the declaration of a function.
  std::string text((std::istreambuf_iterator<char>(manual)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"indemnity " + std::string(build::kVersion) + "\""), std::string::npos);
}

TEST(CommandLine, AnyOtherArgumentIsOneLineOnStandardErrorAndStatusTwo) {
  const std::vector<std::vector<const char*>> wrong = {{"-v"},
                                                       {"-H"},
                                                       {"--helpme"},
                                                       {"-h", "x"},
                                                       {"-V", "--help"},
                                                       {"100000"},
                                                       {"--help", "x"},
                                                       {"--version", "--help"},
                                                       {""}};
  for (const auto& arguments : wrong) {
    const Outcome outcome = Take(arguments);
    SCOPED_TRACE(outcome.err);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    // This must stop the test first: on empty text, find gives npos and size() - 1 wraps to the
    // same value, so the next check would pass.
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1);
    EXPECT_EQ(outcome.err.rfind("indemnity: ", 0), 0u);
  }
  EXPECT_EQ(Take({"-v"}).err,
            "indemnity: unknown argument '-v'; it takes none (indemnity --help shows the usage)\n");
}

}  // namespace
}  // namespace indemnity::platform
