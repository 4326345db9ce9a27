// The closing key wait, on a pseudo-terminal that the test opens and makes
// the run's controlling terminal, typed at as a person would.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "key_wait_fixture.hpp"
#include "process.hpp"
#include "run_cases.hpp"

namespace {

// The program itself, as built next to the tests.
const Command program = {MODPOW_SHEET_PATH};

struct KeyCase {
    const char* name;
    const char* keys;
    // Its bytes tell where the key ends, so a key typed right after it in
    // the same write is not part of it and is left for the shell.
    bool self_delimiting;
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class OneKey : public KeyWait, public testing::WithParamInterface<KeyCase> {};

TEST_P(OneKey, EndsTheRunAndLeavesNothingUnread)
{
    const KeyCase& key = GetParam();
    ASSERT_NO_FATAL_FAILURE(start_waiting(program));
    expect_still_waiting();
    const std::string next = key.self_delimiting ? "z" : "";
    ASSERT_TRUE(type_keys(run_, key.keys + next));
    ASSERT_NO_FATAL_FAILURE(expect_clean_end(next, "the key did not end the wait"));
    read_screen_for(run_, 100);
    const std::size_t prompt_at = run_.screen.rfind(key_prompt);
    ASSERT_NE(prompt_at, std::string::npos);
    // Nothing echoed: after the prompt, only the line end for the shell.
    EXPECT_EQ(run_.screen.substr(prompt_at + std::string(key_prompt).size()), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, OneKey,
    testing::Values(
        KeyCase{"Letter", "x", true}, KeyCase{"Enter", "\r", true}, KeyCase{"CtrlC", "\x03", true},
        KeyCase{"CtrlBackslash", "\x1c", true}, KeyCase{"CtrlZ", "\x1a", true},
        KeyCase{"CtrlS", "\x13", true}, KeyCase{"Escape", "\x1b", false}, KeyCase{"ArrowUp", "\x1b[A", true},
        KeyCase{"F1", "\x1bOP", true}, KeyCase{"F5", "\x1b[15~", true},
        KeyCase{"ShiftF5", "\x1b[15;2~", true}, KeyCase{"CtrlShiftF1Ss3", "\x1bO6P", true},
        KeyCase{"ShiftF1Ss3", "\x1bO2P", true}, KeyCase{"LinuxConsoleF1", "\x1b[[A", true},
        KeyCase{"LinuxConsoleF5", "\x1b[[E", true}, KeyCase{"AltArrowUp", "\x1b\x1b[A", true},
        KeyCase{"AltF1Ss3", "\x1b\x1bOP", true}, KeyCase{"AltLinuxConsoleF2", "\x1b\x1b[[B", true},
        KeyCase{"AltEscape", "\x1b\x1b", false}, KeyCase{"ModifyOtherKeysCtrlC", "\x1b[27;5;99~", true},
        KeyCase{"CsiUCtrlC", "\x1b[99;5u", true}, KeyCase{"AltX", "\x1bx", true},
        KeyCase{"AltAccentedLetter", "\x1b\xc3\xa9", true}, KeyCase{"AccentedLetter", "\xc3\xa9", true},
        KeyCase{"Euro", "\xe2\x82\xac", true}, KeyCase{"Emoji", "\xf0\x9f\x98\x80", true}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(KeyWait, TakesOneKeyAndLeavesTheNextForTheShell)
{
    ASSERT_NO_FATAL_FAILURE(start_waiting(program));
    ASSERT_TRUE(type_keys(run_, "ab"));
    ASSERT_NO_FATAL_FAILURE(expect_clean_end("b", "the keys did not end the wait"));
}

TEST_F(KeyWait, KeyTypedBeforeTheWaitEndsItAtOnce)
{
    ASSERT_TRUE(start_on_pty({MODPOW_SHEET_PATH}, true, run_));
    ASSERT_EQ(tcgetattr(run_.slave, &before_), 0);
    // Typed while the run still waits for its numbers, with no Enter.
    ASSERT_TRUE(type_keys(run_, "q"));
    ASSERT_TRUE(feed_numbers());
    ASSERT_NO_FATAL_FAILURE(expect_clean_end("", "the waiting key was discarded"));
}

TEST_F(KeyWait, WholeRunTypedAtTheTerminal)
{
    ASSERT_TRUE(start_on_pty({MODPOW_SHEET_PATH}, false, run_));
    ASSERT_EQ(tcgetattr(run_.slave, &before_), 0);
    ASSERT_TRUE(wait_for_screen(run_, "Please enter your number: ", long_wait_ms));
    ASSERT_TRUE(type_keys(run_, "3\n"));
    ASSERT_TRUE(wait_for_screen(run_, "Please enter your power (up to 255): ", long_wait_ms));
    ASSERT_TRUE(type_keys(run_, "5\n"));
    ASSERT_TRUE(wait_for_screen(run_, "Please enter your mod: ", long_wait_ms));
    ASSERT_TRUE(type_keys(run_, "7\n"));
    ASSERT_TRUE(wait_for_screen(run_, key_prompt, long_wait_ms)) << run_.screen;
    ASSERT_TRUE(wait_for_raw_mode(run_, long_wait_ms));
    expect_still_waiting();
    ASSERT_TRUE(type_keys(run_, " "));
    RunResult r;
    ASSERT_TRUE(wait_for_end(run_, long_wait_ms, r));
    EXPECT_EQ(r.status, 0);
    expect_mode_restored();
    read_screen_for(run_, 100);
    // The terminal turns each line break into CR LF; the numbers are the
    // terminal's echo of the typing, and the last line end is written
    // after the key, so that the shell's prompt starts a line.
    EXPECT_EQ(run_.screen, "Please enter your number: 3\r\n"
                           "Please enter your power (up to 255): 5\r\n"
                           "Please enter your mod: 7\r\n"
                           "Your power in binary is: 00000101\r\n\r\n"
                           "3 (mod 7) = 3\r\n3^2 (mod 7) = 2\r\n2^2 (mod 7) = 4\r\n"
                           "4^2 (mod 7) = 2\r\n2^2 (mod 7) = 4\r\n4^2 (mod 7) = 2\r\n"
                           "2^2 (mod 7) = 4\r\n4^2 (mod 7) = 2\r\n\r\n"
                           "=3*4* (mod 7)\r\n=5* (mod 7)\r\n\r\n"
                           "Quenby Tallowmere\r\nWexholm Grammar School\r\n\r\n"
                           "Press any key to exit...\r\n");
}

TEST_F(KeyWait, PromptShownOnTheTerminalWhenOutputGoesToAFile)
{
    char dir[] = "/tmp/modpow-sheet-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string sheet_file = std::string(dir) + "/sheet.txt";
    // start_waiting fails if the prompt never reaches the terminal.
    ASSERT_NO_FATAL_FAILURE(start_waiting(run_cases::with_output("> " + sheet_file, program)));
    ASSERT_TRUE(type_keys(run_, "x"));
    ASSERT_NO_FATAL_FAILURE(expect_clean_end("", "the key did not end the wait"));
    // Nothing but the prompt and the line end after the key went to the
    // terminal, and the file has the whole text of the run, the prompt
    // included, as it would anyway.
    read_screen_for(run_, 100);
    EXPECT_EQ(run_.screen, std::string(key_prompt) + "\r\n");
    std::ifstream file(sheet_file);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, prompts + run_cases::sheet_3_5_7 + closing);
    (void)std::remove(sheet_file.c_str());
    (void)rmdir(dir);
}

// As a shell without job control starts `cmd &`: SIGINT ignored.  The run
// must keep it ignored, not end on it.
TEST_F(KeyWait, SignalIgnoredByTheCallerStaysIgnored)
{
    ASSERT_NO_FATAL_FAILURE(start_waiting({"/bin/sh", "-c", "trap '' INT; exec \"$0\"", MODPOW_SHEET_PATH}));
    ASSERT_EQ(kill(run_.pid, SIGINT), 0);
    expect_still_waiting();
    ASSERT_TRUE(type_keys(run_, "x"));
    ASSERT_NO_FATAL_FAILURE(expect_clean_end("", "the key did not end the wait"));
}

class EndingSignal : public KeyWait, public testing::WithParamInterface<int> {};

TEST_P(EndingSignal, RestoresTheModeAndStillEndsByTheSignal)
{
    ASSERT_NO_FATAL_FAILURE(start_waiting(program));
    ASSERT_EQ(kill(run_.pid, GetParam()), 0);
    RunResult r;
    ASSERT_TRUE(wait_for_end(run_, long_wait_ms, r));
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(r.signal, GetParam());
    expect_mode_restored();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGINT));

} // namespace
