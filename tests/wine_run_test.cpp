// The Windows build under Wine: the same whole runs as on Linux, with the
// platform's CR LF line ends, and the key wait on a console that Wine
// makes from a pseudo-terminal.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "process.hpp"
#include "run_cases.hpp"

namespace run_cases {
namespace {

// The build names these where the cross compiler and Wine are present,
// and leaves them empty elsewhere.
Command wine_command()
{
    const std::string loader = MODPOW_WINE_LOADER;
    const std::string exe = MODPOW_SHEET_EXE;
    if (loader.empty() || access(loader.c_str(), X_OK) != 0 || access(exe.c_str(), R_OK) != 0) {
        return {};
    }
    (void)setenv("WINEPREFIX", MODPOW_WINE_PREFIX, 1);
    (void)setenv("WINEDEBUG", "-all", 1);
    return {loader, exe};
}

#define SKIP_WITHOUT_WINE(command)                                                                           \
    if ((command).empty()) {                                                                                 \
        GTEST_SKIP() << "no Windows build or no Wine here";                                                  \
    }

class WineRun : public testing::TestWithParam<RunCase> {};

TEST_P(WineRun, WritesTheSameTextWithCrLfLineEnds)
{
    const Command command = wine_command();
    SKIP_WITHOUT_WINE(command);
    const RunCase& c = GetParam();
    expect_whole_run(run_piped(command, c.input), c, LineEnds::crlf);
}

INSTANTIATE_TEST_SUITE_P(Worked, WineRun, testing::ValuesIn(worked), case_name);
INSTANTIATE_TEST_SUITE_P(Rejected, WineRun, testing::ValuesIn(rejected), case_name);

class WineOutputFailure : public testing::TestWithParam<LostOutput> {};

TEST_P(WineOutputFailure, IsReportedWithStatusTwo)
{
    const Command command = wine_command();
    SKIP_WITHOUT_WINE(command);
    const LostOutput& c = GetParam();
    expect_lost_output(run_piped(with_output(c.redirect, command), c.input), c, LineEnds::crlf);
}

INSTANTIATE_TEST_SUITE_P(Lost, WineOutputFailure, testing::ValuesIn(lost_output), case_name);

// Wine's console draws on the terminal with escape sequences: it hides and
// shows the cursor around each character and moves right over a blank.
// This keeps the characters, turns each move right into blanks and drops
// carriage returns, so that a line end reads as one "\n".
std::string visible_text(const std::string& screen)
{
    std::string text;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] == '\r') {
            continue;
        }
        if (screen[i] != '\x1b' || i + 1 >= screen.size() || screen[i + 1] != '[') {
            text += screen[i];
            continue;
        }
        std::size_t end = i + 2;
        while (end < screen.size() && (screen[end] < 0x40 || screen[end] > 0x7e)) {
            ++end;
        }
        if (end < screen.size() && screen[end] == 'C') {
            const std::string count = screen.substr(i + 2, end - i - 2);
            text.append(count.empty() ? 1 : std::stoul(count), ' ');
        }
        i = end;
    }
    return text;
}

struct WineKey {
    const char* name;
    const char* keys;
};

void PrintTo(const WineKey& k, std::ostream* os)
{
    *os << k.name;
}

class WineKeyWait : public testing::TestWithParam<WineKey> {
  protected:
    void TearDown() override { close_run(run_); }

    // The text on the screen so far, read until it holds text, for at
    // most limit_ms.
    bool screen_shows(const std::string& text, int limit_ms = 30000)
    {
        for (int tries = 0; tries < limit_ms / 100; ++tries) {
            if (visible_text(run_.screen).find(text) != std::string::npos) {
                return true;
            }
            read_screen_for(run_, 100);
        }
        return false;
    }

    // Starts the run and waits, as a person would, until the first prompt
    // is on the screen and Wine's console has taken the terminal into raw
    // mode: keys typed before that are dropped.  Wine's start is given
    // longer: beside many other runs of Wine on a busy machine it once
    // showed nothing for 30 s.
    void start_at_first_prompt(const Command& command)
    {
        ASSERT_TRUE(start_on_pty(command, false, run_));
        ASSERT_TRUE(screen_shows("Please enter your number: ", 90000)) << visible_text(run_.screen);
        ASSERT_TRUE(wait_for_raw_mode(run_, 20000));
    }

    PtyRun run_;
};

TEST_P(WineKeyWait, WholeRunTypedAtTheConsoleEndsOnOneKey)
{
    const Command command = wine_command();
    SKIP_WITHOUT_WINE(command);
    ASSERT_NO_FATAL_FAILURE(start_at_first_prompt(command));
    ASSERT_TRUE(type_keys(run_, "3\r"));
    ASSERT_TRUE(screen_shows("Please enter your power (up to 255): "));
    ASSERT_TRUE(type_keys(run_, "5\r"));
    ASSERT_TRUE(screen_shows("Please enter your mod: "));
    ASSERT_TRUE(type_keys(run_, "7\r"));
    ASSERT_TRUE(screen_shows("Press any key to exit...")) << visible_text(run_.screen);
    EXPECT_NE(visible_text(run_.screen).find("=3*4* (mod 7)\n=5* (mod 7)"), std::string::npos)
        << visible_text(run_.screen);

    RunResult r;
    EXPECT_FALSE(wait_for_end(run_, 500, r)) << "the run ended without a key";
    ASSERT_TRUE(type_keys(run_, GetParam().keys));
    ASSERT_TRUE(wait_for_end(run_, 20000, r)) << "the key did not end the wait";
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
}

TEST_F(WineKeyWait, KeyTypedBeforeTheWaitEndsItAtOnce)
{
    const Command command = wine_command();
    SKIP_WITHOUT_WINE(command);
    ASSERT_NO_FATAL_FAILURE(start_at_first_prompt(command));
    // The key after Enter is not part of the line that the reads take.
    ASSERT_TRUE(type_keys(run_, "3 5 7\rx"));
    RunResult r;
    ASSERT_TRUE(wait_for_end(run_, 20000, r)) << "the waiting key was discarded";
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    // Wine's console may still be drawing the screen when the run ends: on
    // a busy machine the last line comes after the exit.
    EXPECT_TRUE(screen_shows("Press any key to exit...")) << visible_text(run_.screen);
}

INSTANTIATE_TEST_SUITE_P(Keys, WineKeyWait,
                         testing::Values(WineKey{"Letter", "x"}, WineKey{"ArrowUp", "\x1b[A"}),
                         [](const testing::TestParamInfo<WineKey>& info) { return info.param.name; });

// The key wait event by event: console input records written by a test
// launcher on the same console (see console_launcher.cpp), since Wine
// makes no mouse, focus or Ctrl+C key events from typing.
struct LauncherReport {
    bool was_waiting = false; // still waiting a second after the records
    std::string mode_during;  // the input mode during the wait
    std::string status;       // exit status, hexadecimal
    std::vector<std::string> left;
    std::string mode_before;
    std::string mode_after;
};

class WineEvents : public testing::Test {
  protected:
    void TearDown() override
    {
        close_run(run_);
        (void)std::remove(report_.c_str());
    }

    // Runs the launcher on a console of its own, with the program's output
    // to the console or to a file; false with the reason when it fails.
    testing::AssertionResult launch(const std::vector<std::string>& launcher_args, LauncherReport& report,
                                    const std::string& output = "console")
    {
        const Command wine = wine_command(); // the loader and the program
        Command command = {wine[0], MODPOW_CONSOLE_LAUNCHER, "Z:" + report_, "Z:" + wine[1],
                           output == "console" ? output : "Z:" + output};
        command.insert(command.end(), launcher_args.begin(), launcher_args.end());
        if (!start_on_pty(command, false, run_)) {
            return testing::AssertionFailure() << "launcher not started";
        }
        RunResult r;
        if (!wait_for_end(run_, 60000, r) || !r.exited || r.status != 0) {
            return testing::AssertionFailure() << "launcher failed: " << visible_text(run_.screen);
        }
        std::ifstream in(report_);
        std::string word;
        while (in >> word) {
            if (word == "waiting") {
                report.was_waiting = true;
            } else if (word == "status") {
                in >> report.status;
            } else if (word == "left") {
                report.left.emplace_back();
                in >> report.left.back();
            } else if (word == "during") {
                in >> report.mode_during;
            } else if (word == "mode") {
                in >> report.mode_before >> report.mode_after;
            }
        }
        if (report.status.empty() || report.mode_after.empty()) {
            return testing::AssertionFailure() << "no report";
        }
        return testing::AssertionSuccess();
    }

    PtyRun run_;
    std::string report_ = "/tmp/modpow-sheet-launcher-" + std::to_string(getpid()) + ".txt";
};

// Records as the launcher takes them: key:d|u:VK:CHAR:STATE, in hex.
const std::vector<std::string> not_ending = {
    "mouse",         "wheel", "focus", "menu", "size",
    "wheel:5:3",     // away from the top-left cell, where a key record's bKeyDown would be set
    "key:u:41:61:0", // the release of a letter
    "key:d:10:0:10", // Shift alone
    "key:d:11:0:8",  // Ctrl alone
    "key:d:12:0:2",  // Alt alone
    "key:d:14:0:80", // Caps Lock
    "key:d:90:0:20", // Num Lock
    "key:d:91:0:40", // Scroll Lock
    "key:d:5b:0:0",  // a press with no character and no extended-key code
    "key:d:31:0:8",  // Ctrl+1: no character, no extended-key code either
};
const std::vector<std::string> after_the_end = {"key:d:5a:7a:0", "key:u:5a:7a:0", "mouse"};

struct EndingRecord {
    const char* name;
    const char* record;
};

void PrintTo(const EndingRecord& e, std::ostream* os)
{
    *os << e.name;
}

class WineEndingRecord : public WineEvents, public testing::WithParamInterface<EndingRecord> {};

TEST_P(WineEndingRecord, EndsTheWaitAndLeavesTheRecordsAfterIt)
{
    SKIP_WITHOUT_WINE(wine_command());
    std::vector<std::string> args = {"inject"};
    args.insert(args.end(), not_ending.begin(), not_ending.end());
    args.emplace_back(GetParam().record);
    args.insert(args.end(), after_the_end.begin(), after_the_end.end());
    LauncherReport report;
    ASSERT_TRUE(launch(args, report));
    EXPECT_FALSE(report.was_waiting) << "the record did not end the wait";
    EXPECT_EQ(report.status, "0");
    EXPECT_EQ(report.left, after_the_end);
    EXPECT_EQ(report.mode_after, report.mode_before) << "the input mode was not put back";
}

INSTANTIATE_TEST_SUITE_P(
    Records, WineEndingRecord,
    testing::Values(EndingRecord{"Letter", "key:d:41:61:0"}, EndingRecord{"Enter", "key:d:d:d:0"},
                    EndingRecord{"Esc", "key:d:1b:1b:0"}, EndingRecord{"Backspace", "key:d:8:8:0"},
                    EndingRecord{"Tab", "key:d:9:9:0"}, EndingRecord{"F1", "key:d:70:0:0"},
                    EndingRecord{"F12", "key:d:7b:0:0"}, EndingRecord{"ArrowUp", "key:d:26:0:100"},
                    EndingRecord{"Home", "key:d:24:0:100"}, EndingRecord{"End", "key:d:23:0:100"},
                    EndingRecord{"Insert", "key:d:2d:0:100"}, EndingRecord{"Delete", "key:d:2e:0:100"},
                    EndingRecord{"PageUp", "key:d:21:0:100"}, EndingRecord{"PageDown", "key:d:22:0:100"},
                    EndingRecord{"KeypadFive", "key:d:65:35:20"}, EndingRecord{"KeypadCentre", "key:d:c:0:0"},
                    EndingRecord{"AltLetter", "key:d:41:0:2"}, EndingRecord{"CtrlCAsAKey", "key:d:43:3:8"},
                    // The edges of the ranges of keys without a character.
                    EndingRecord{"CtrlKeypadZero", "key:d:60:0:8"},
                    EndingRecord{"CtrlKeypadDivide", "key:d:6f:0:108"}, EndingRecord{"AltZ", "key:d:5a:0:2"},
                    EndingRecord{"AltZero", "key:d:30:0:2"}, EndingRecord{"AltSemicolon", "key:d:ba:0:2"}),
    [](const testing::TestParamInfo<EndingRecord>& info) { return info.param.name; });

// A parent may leave virtual-terminal input on: the wait turns it off, so
// that an arrow is one key record, and puts it back afterwards.
TEST_F(WineEvents, VirtualTerminalInputIsOffDuringTheWait)
{
    SKIP_WITHOUT_WINE(wine_command());
    std::vector<std::string> args = {"inject-vt", "key:d:26:0:100"};
    args.insert(args.end(), after_the_end.begin(), after_the_end.end());
    LauncherReport report;
    ASSERT_TRUE(launch(args, report));
    const unsigned long vt_input = 0x200;
    EXPECT_NE(std::stoul(report.mode_before, nullptr, 16) & vt_input, 0U) << report.mode_before;
    EXPECT_EQ(std::stoul(report.mode_during, nullptr, 16) & vt_input, 0U) << report.mode_during;
    EXPECT_FALSE(report.was_waiting);
    EXPECT_EQ(report.left, after_the_end);
    EXPECT_EQ(report.mode_after, report.mode_before);
}

TEST_F(WineEvents, OnlyEventsThatDoNotEndItKeepTheRunWaiting)
{
    SKIP_WITHOUT_WINE(wine_command());
    std::vector<std::string> args = {"inject"};
    args.insert(args.end(), not_ending.begin(), not_ending.end());
    LauncherReport report;
    ASSERT_TRUE(launch(args, report));
    EXPECT_TRUE(report.was_waiting) << "the run ended without a key";
    EXPECT_EQ(report.status, "0");
    EXPECT_TRUE(report.left.empty());
    EXPECT_EQ(report.mode_after, report.mode_before);
}

// A generated Ctrl+C reaches the run whatever its input mode; it stands in
// for Ctrl+Break and for closing the console, which Wine cannot send.
TEST_F(WineEvents, ControlEventPutsTheModeBackBeforeTheRunEnds)
{
    SKIP_WITHOUT_WINE(wine_command());
    LauncherReport report;
    ASSERT_TRUE(launch({"ctrl-c"}, report));
    // The default action ends it; Wine's gives status 0 where Windows
    // gives 0xC000013A, so the status tells nothing here.
    EXPECT_FALSE(report.was_waiting) << "the control event did not end the run";
    EXPECT_EQ(report.mode_after, report.mode_before) << "the input mode was not put back";
}

TEST_F(WineEvents, PromptShownOnTheConsoleWhenOutputGoesToAFile)
{
    SKIP_WITHOUT_WINE(wine_command());
    const std::string sheet_file = report_ + ".sheet";
    LauncherReport report;
    ASSERT_TRUE(launch({"inject", "key:d:41:61:0"}, report, sheet_file));
    EXPECT_EQ(report.status, "0");
    EXPECT_NE(visible_text(run_.screen).find("Press any key to exit..."), std::string::npos)
        << "the wait is silent: " << visible_text(run_.screen);
    // After the key, a line end on the console, for the shell's prompt.
    EXPECT_NE(visible_text(run_.screen).find("Press any key to exit...\n"), std::string::npos)
        << visible_text(run_.screen);
    std::ifstream file(sheet_file);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, crlf(prompts + sheet_3_5_7 + closing)) << "standard output's own text changed";
    (void)std::remove(sheet_file.c_str());
}

} // namespace
} // namespace run_cases
