// The Windows build under Wine: the same whole runs as on Linux, with the
// platform's CR LF line ends, and the key wait on a console that Wine
// makes from a pseudo-terminal.
#include <cstdlib>
#include <string>
#include <unistd.h>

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

std::string crlf(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

class WineRun : public testing::TestWithParam<RunCase> {};

TEST_P(WineRun, WritesTheSameTextWithCrLfLineEnds)
{
    const Command command = wine_command();
    SKIP_WITHOUT_WINE(command);
    const RunCase& c = GetParam();
    const RunResult r = run_piped(command, c.input);
    ASSERT_FALSE(r.timed_out) << "the run did not end by itself";
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
    EXPECT_EQ(r.out, crlf(prompts + c.sheet + closing));
    EXPECT_EQ(r.err, crlf(c.err));
    EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Worked, WineRun, testing::ValuesIn(worked), case_name);
INSTANTIATE_TEST_SUITE_P(Rejected, WineRun, testing::ValuesIn(rejected), case_name);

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

    // The text on the screen so far, read until it holds text.
    bool screen_shows(const std::string& text)
    {
        for (int tries = 0; tries < 300; ++tries) {
            if (visible_text(run_.screen).find(text) != std::string::npos) {
                return true;
            }
            read_screen_for(run_, 100);
        }
        return false;
    }

    // Starts the run and waits, as a person would, until the first prompt
    // is on the screen and Wine's console has taken the terminal into raw
    // mode: keys typed before that are dropped.
    void start_at_first_prompt(const Command& command)
    {
        ASSERT_TRUE(start_on_pty(command, false, run_));
        ASSERT_TRUE(screen_shows("Please enter your number: ")) << visible_text(run_.screen);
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
    EXPECT_NE(visible_text(run_.screen).find("Press any key to exit..."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Keys, WineKeyWait,
                         testing::Values(WineKey{"Letter", "x"}, WineKey{"CtrlC", "\x03"},
                                         WineKey{"ArrowUp", "\x1b[A"}),
                         [](const testing::TestParamInfo<WineKey>& info) { return info.param.name; });

} // namespace
} // namespace run_cases
