// The closing key wait, on a pseudo-terminal that the test opens and makes
// the run's controlling terminal, typed at as a person would.
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
        KeyCase{"Euro", "\xe2\x82\xac", true}, KeyCase{"Emoji", "\xf0\x9f\x98\x80", true},
        // A terminal that sends 8-bit controls: CSI is the byte 9B, SS3 8F
        // (octal 233 and 217, which a digit after them cannot extend).
        KeyCase{"EightBitF1", "\217P", true}, KeyCase{"EightBitF5", "\23315~", true},
        KeyCase{"EightBitCtrlLeft", "\2331;5D", true}, KeyCase{"EightBitArrowUp", "\233A", true},
        KeyCase{"EightBitMenu", "\23329~", true}, KeyCase{"EightBitLinuxConsoleF1", "\233[A", true},
        KeyCase{"EightBitAltF5", "\x1b\23315~", true}, KeyCase{"EightBitAltF1", "\x1b\217P", true}),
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

// Every signal whose default action ends the process and that a handler
// can catch.
struct NamedSignal {
    std::string name;
    int number;
};

void PrintTo(const NamedSignal& sig, std::ostream* os)
{
    *os << sig.name;
}

std::vector<NamedSignal> ending_signals()
{
    std::vector<NamedSignal> all = {
        {"TERM", SIGTERM},  {"HUP", SIGHUP},   {"QUIT", SIGQUIT},     {"INT", SIGINT},
        {"USR1", SIGUSR1},  {"USR2", SIGUSR2}, {"ALRM", SIGALRM},     {"PIPE", SIGPIPE},
        {"XCPU", SIGXCPU},  {"XFSZ", SIGXFSZ}, {"VTALRM", SIGVTALRM}, {"PROF", SIGPROF},
        {"IO", SIGIO},      {"PWR", SIGPWR},   {"STKFLT", SIGSTKFLT}, {"SYS", SIGSYS},
        {"TRAP", SIGTRAP},  {"ABRT", SIGABRT}, {"BUS", SIGBUS},       {"FPE", SIGFPE},
        {"ILL", SIGILL},    {"SEGV", SIGSEGV}, {"RTMIN", SIGRTMIN},   {"RTMIN_PLUS_1", SIGRTMIN + 1},
        {"RTMAX", SIGRTMAX}};
    return all;
}

const auto signal_name = [](const testing::TestParamInfo<NamedSignal>& info) { return info.param.name; };

class EndingSignal : public KeyWait, public testing::WithParamInterface<NamedSignal> {
  protected:
    // The faults among them would leave a core file behind.  A sanitizer
    // build of the program catches those faults with handlers of its own,
    // even where the caller ignores them: it is told to leave them alone.
    void SetUp() override
    {
        const rlimit no_core = {0, 0};
        ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
        const char* options = std::getenv("ASAN_OPTIONS");
        const std::string own =
            "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
        if (options == nullptr || std::string(options).find(own) == std::string::npos) {
            const std::string all = options != nullptr ? std::string(options) + ":" + own : own;
            ASSERT_EQ(setenv("ASAN_OPTIONS", all.c_str(), 1), 0);
        }
    }

    void expect_ended_by(int sig)
    {
        RunResult r;
        ASSERT_TRUE(wait_for_end(run_, long_wait_ms, r)) << "the run did not end";
        EXPECT_FALSE(r.exited);
        EXPECT_EQ(r.signal, sig);
        expect_mode_restored();
    }
};

TEST_P(EndingSignal, RestoresTheModeAndStillEndsByTheSignal)
{
    ASSERT_NO_FATAL_FAILURE(start_waiting(program));
    ASSERT_TRUE(signal_run(run_, GetParam().number));
    expect_ended_by(GetParam().number);
}

// Ignored by the caller, as nohup ignores SIGHUP: it stays ignored, and a
// signal sent later still puts the mode back.
TEST_P(EndingSignal, IgnoredByTheCallerStaysIgnored)
{
    const int ignored = GetParam().number;
    ASSERT_NO_FATAL_FAILURE(start_waiting_ignoring(program, ignored));
    ASSERT_TRUE(signal_run(run_, ignored));
    expect_still_waiting();
    const int later = ignored == SIGINT ? SIGTERM : SIGINT;
    ASSERT_TRUE(signal_run(run_, later)) << "the run ended on the ignored signal";
    expect_ended_by(later);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::ValuesIn(ending_signals()), signal_name);

// The terminal closed (hung up) while the run waits under nohup, SIGHUP
// ignored: the key can never come, and the run ends at once rather than
// try again for ever.
TEST_F(KeyWait, HangUpUnderNohupEndsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(start_waiting_ignoring(program, SIGHUP));
    close(run_.master);
    run_.master = -1;
    RunResult r;
    ASSERT_TRUE(wait_for_end(run_, 2000, r)) << "the run went on after the hang-up";
    EXPECT_TRUE(r.exited) << "ended by signal " << r.signal;
}

// Keys as they come over a slow link, a piece at a time with pauses well
// under the time that the rest of a key may take, and odd encodings.
struct Arrival {
    const char* name;
    std::vector<std::string> pieces;
    std::string left;  // for the shell
    int pause_ms = 30; // between pieces: well under the 100 ms that the rest of a key may take, or over it
};

void PrintTo(const Arrival& c, std::ostream* os)
{
    *os << c.name;
}

// Distinct letters and digits, so that a byte out of place shows.
std::string typed_ahead(std::size_t count)
{
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXY";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += alphabet[i % alphabet.size()];
    }
    return text;
}

class SlowKey : public KeyWait, public testing::WithParamInterface<Arrival> {};

TEST_P(SlowKey, TakesTheWholeKeyAndNoMore)
{
    ASSERT_NO_FATAL_FAILURE(start_waiting(program));
    for (const std::string& piece : GetParam().pieces) {
        ASSERT_TRUE(type_keys(run_, piece));
        std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().pause_ms));
    }
    ASSERT_NO_FATAL_FAILURE(expect_clean_end(GetParam().left, "the key did not end the wait"));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SlowKey,
    testing::Values(Arrival{"ArrowInThreePieces", {"\x1b", "[", "A"}, ""},
                    Arrival{"CtrlArrowInPiecesThenALetter", {"\x1b[1", ";5", "C", "z"}, "z"},
                    Arrival{"SupplementaryPlaneInTwoPieces", {"\xf0\x9f", "\x98\x80", "z"}, "z"},
                    Arrival{"Latin1ByteThenTwoLetters",
                            {"\xe9"
                             "ab"},
                            "ab"},
                    Arrival{"StrayContinuationByte", {"\x80"}, ""},
                    // The key is whole at once: what comes after is the shell's.
                    Arrival{"LetterThenStrayByte", {"x", "\x80"}, "\x80"},
                    // A lead byte whose continuation never comes gives nothing back.
                    Arrival{"Latin1ByteAlone", {"\xe9"}, ""},
                    // Esc alone, once the rest of a key would have come.
                    Arrival{"EscThenALetterLater", {"\x1b", "z"}, "z", 150},
                    Arrival{"CsiOpeningThenALetterLater", {"\x1b[", "z"}, "z", 150},
                    // The edges of the sequence grammar: parameter bytes
                    // run to '?', intermediate bytes start at the blank,
                    // and anything below the blank ends a sequence.
                    Arrival{"CsiWithAQuestionMarkAmongItsParameters", {"\x1b[1?z"}, ""},
                    Arrival{"CsiWithAnIntermediateByte", {"\x1b[ z"}, ""},
                    Arrival{"CsiWithAParameterThenAnIntermediateByte", {"\x1b[2 q"}, ""},
                    Arrival{"CsiEndedByTheLowestFinalByte", {"\x1b[@z"}, "z"},
                    Arrival{"CsiWithAParameterEndedByTheLowestFinalByte", {"\x1b[2@z"}, "z"},
                    Arrival{"CsiEndedByAControlByte", {"\x1b[\x1fz"}, "z"},
                    Arrival{"Ss3EndedByAControlByte", {"\x1bO\x1fz"}, "z"},
                    // 8-bit controls (octal 233 is CSI) over a slow link, the Alt prefix too.
                    Arrival{"EightBitF5InPieces", {"\x9b", "15", "~", "z"}, "z"},
                    Arrival{"EightBitCtrlLeftInPieces", {"\2331", ";5", "D", "z"}, "z"},
                    Arrival{"EightBitF1InTwoPieces", {"\x8f", "P", "z"}, "z"},
                    Arrival{"EightBitAltUpInPieces", {"\x1b", "\x9b", "A", "z"}, "z"},
                    Arrival{"EightBitCsiThenALetterLater", {"\x9b", "z"}, "z", 150},
                    Arrival{"EightBitSs3EndedByAControlByte", {"\x8f\x1fz"}, "z"},
                    // A terminal's answer to a device-attributes query.
                    Arrival{"DeviceAttributesReply", {"\x1b[?1;2c"}, ""},
                    // Enter reaches the shell as the terminal sent it.
                    Arrival{"LetterThenEnter", {"x\r"}, "\r"},
                    // More typed ahead than is given back: the first 256
                    // bytes go back in order, behind those the wait never read.
                    Arrival{"Latin1ByteThenMoreThanIsGivenBack",
                            {"\xe9" + typed_ahead(300)},
                            typed_ahead(300).substr(256) + typed_ahead(300).substr(0, 256)}),
    [](const testing::TestParamInfo<Arrival>& info) { return info.param.name; });

// Settings that a user may have left on the terminal: the wait sets what
// it needs for itself, and still takes one whole key.
struct LeftSetting {
    const char* name;
    void (*set)(termios&);
};

void PrintTo(const LeftSetting& c, std::ostream* os)
{
    *os << c.name;
}

class UserSetting : public KeyWait, public testing::WithParamInterface<LeftSetting> {};

TEST_P(UserSetting, TheWaitStillTakesOneWholeKey)
{
    ASSERT_NO_FATAL_FAILURE(start_waiting(program, GetParam().set));
    expect_still_waiting();
    ASSERT_TRUE(type_keys(run_, "\xc3\xa9z"));
    ASSERT_NO_FATAL_FAILURE(expect_clean_end("z", "the key did not end the wait"));
}

INSTANTIATE_TEST_SUITE_P(Stty, UserSetting,
                         testing::Values(LeftSetting{"MinZero", [](termios& t) { t.c_cc[VMIN] = 0; }},
                                         LeftSetting{"Istrip", [](termios& t) { t.c_iflag |= ISTRIP; }},
                                         LeftSetting{"MinZeroTimeTen",
                                                     [](termios& t) {
                                                         t.c_cc[VMIN] = 0;
                                                         t.c_cc[VTIME] = 10;
                                                     }}),
                         [](const testing::TestParamInfo<LeftSetting>& info) { return info.param.name; });

// Standard streams redirected away from the terminal: the wait still
// reads the terminal, and the prompt still reaches it, once.
TEST_F(KeyWait, StdinClosedTheWaitStillHappens)
{
    // The shell holds the run back until the mode from before is taken:
    // with nothing to read, the run would be raw at once.
    ASSERT_TRUE(start_on_pty({"/bin/sh", "-c", "read -r _; exec \"$0\" <&-", MODPOW_SHEET_PATH}, true, run_));
    ASSERT_EQ(tcgetattr(run_.slave, &before_), 0);
    ASSERT_TRUE(write(run_.stdin_pipe, "\n", 1) == 1);
    close(run_.stdin_pipe);
    run_.stdin_pipe = -1;
    ASSERT_TRUE(wait_for_screen(run_, key_prompt, long_wait_ms)) << run_.screen;
    ASSERT_TRUE(wait_for_raw_mode(run_, long_wait_ms, ECHO | ICANON | ISIG));
    expect_still_waiting();
    ASSERT_TRUE(type_keys(run_, "x"));
    RunResult r;
    ASSERT_TRUE(wait_for_end(run_, long_wait_ms, r));
    EXPECT_EQ(r.status, 1) << "the failed reads were not reported";
    expect_mode_restored();
    EXPECT_NE(run_.screen.find(bad_number.substr(0, 20)), std::string::npos) << run_.screen;
}

TEST_F(KeyWait, StdoutClosedStaysClosedAndThePromptIsOnTheTerminal)
{
    ASSERT_NO_FATAL_FAILURE(start_waiting(run_cases::with_output(">&-", program)));
    ASSERT_TRUE(type_keys(run_, "x"));
    RunResult r;
    ASSERT_TRUE(wait_for_end(run_, long_wait_ms, r));
    EXPECT_EQ(r.status, 2);
    expect_mode_restored();
    read_screen_for(run_, 100);
    // Standard error and the terminal only: none of standard output's text.
    EXPECT_EQ(run_.screen,
              "The sheet could not be written: Bad file descriptor.\r\n" + std::string(key_prompt) + "\r\n");
}

TEST_F(KeyWait, StdoutOnAnotherTerminalThePromptReachesTheControllingOne)
{
    const int other = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(grantpt(other), 0);
    ASSERT_EQ(unlockpt(other), 0);
    const std::string other_name = ptsname(other);
    ASSERT_NO_FATAL_FAILURE(start_waiting(run_cases::with_output("> " + other_name, program)));
    ASSERT_TRUE(type_keys(run_, "x"));
    ASSERT_NO_FATAL_FAILURE(expect_clean_end("", "the key did not end the wait"));
    read_screen_for(run_, 100);
    EXPECT_EQ(run_.screen, std::string(key_prompt) + "\r\n");
    PtyRun other_run;
    other_run.master = other;
    read_screen_for(other_run, 200);
    EXPECT_NE(other_run.screen.find("=5* (mod 7)"), std::string::npos) << "the sheet did not go to stdout";
    close(other);
}

} // namespace
