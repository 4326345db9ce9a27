// The key wait under a real job-control shell: an interactive bash on a
// pseudo-terminal owned by the test, typed at as a person would.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "key_wait_fixture.hpp"
#include "process.hpp"

namespace {

class JobControl : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_NE(mkdtemp(dir_.data()), nullptr);
        std::ofstream(dir_ + "/in.txt") << "3 5 7\n";
        // No start-up files, no history file, and a terminal with no
        // features, so that what bash draws is plain text.
        ASSERT_TRUE(start_on_pty({"/usr/bin/env", "TERM=dumb", "HISTFILE=/dev/null", "PS1=$ ", "/bin/bash",
                                  "--norc", "--noprofile", "-i"},
                                 false, shell_));
        ASSERT_TRUE(type_keys(shell_, "cd '" + dir_ + "'\n"));
    }

    void TearDown() override
    {
        close_run(shell_);
        for (const char* name : {"/in.txt", "/out.txt"}) {
            (void)std::remove((dir_ + name).c_str());
        }
        (void)rmdir(dir_.c_str());
    }

    // Runs `first`, then a shell command whose output is one line "NAME=value" and
    // returns the value.  The name is typed split by quotes, so that the
    // echo of the command line never matches the output.
    std::string ask(const std::string& name, const std::string& value, const std::string& first = "")
    {
        const std::size_t from = shell_.screen.size();
        const std::string half = name.substr(0, 1);
        const std::string rest = name.substr(1);
        if (!type_keys(shell_, first + "echo \"" + half + "\"\"" + rest + "=" + value + "\"\n")) {
            return "<not typed>";
        }
        const std::string head = name + "=";
        for (int tries = 0; tries < 100; ++tries) {
            const std::size_t at = shell_.screen.find(head, from);
            const std::size_t end = at == std::string::npos ? at : shell_.screen.find('\n', at);
            if (end != std::string::npos) {
                std::string answer = shell_.screen.substr(at + head.size(), end - at - head.size());
                if (!answer.empty() && answer.back() == '\r') {
                    answer.pop_back();
                }
                return answer;
            }
            read_screen_for(shell_, 100);
        }
        return "<no answer>";
    }

    // Starts a run as a background job, which stops when it reaches the
    // key wait and wants the terminal.  It starts a second late, so that
    // it reaches the wait while the shell is editing its next line with
    // the terminal in the shell's own mode.
    void start_in_background()
    {
        ASSERT_TRUE(type_keys(shell_, "(sleep 1; exec " + program() + " < in.txt > out.txt) &\n"));
        read_screen_for(shell_, 2000);
        ASSERT_TRUE(type_keys(shell_, "jobs\n"));
        ASSERT_TRUE(wait_for_screen(shell_, "Stopped", long_wait_ms)) << shell_.screen;
    }

    std::string program() const { return std::string("'") + MODPOW_SHEET_PATH + "'"; }

    PtyRun shell_;
    std::string dir_ = "/tmp/modpow-sheet-jobs-XXXXXX";
};

TEST_F(JobControl, BackgroundRunStopsAtTheWaitAndEndsOnKill)
{
    const std::string mode_before = ask("MODE", "$(stty -g)");
    ASSERT_NO_FATAL_FAILURE(start_in_background());
    EXPECT_EQ(ask("STATUS", "$?", "kill %1; sleep 1; wait $!; "), "143") << shell_.screen;
    EXPECT_EQ(ask("MODE", "$(stty -g)"), mode_before);
}

TEST_F(JobControl, BackgroundRunBroughtToTheForegroundTakesOneKey)
{
    const std::string mode_before = ask("MODE", "$(stty -g)");
    ASSERT_NO_FATAL_FAILURE(start_in_background());
    ASSERT_TRUE(type_keys(shell_, "fg\n"));
    ASSERT_TRUE(wait_for_raw_mode(shell_, long_wait_ms, ECHO | ICANON | ISIG)) << "not raw after fg";
    ASSERT_TRUE(type_keys(shell_, "x"));
    EXPECT_EQ(ask("STATUS", "$?"), "0") << "one key did not end it: " << shell_.screen;
    EXPECT_EQ(ask("MODE", "$(stty -g)"), mode_before);
}

TEST_F(JobControl, StoppedAndBroughtBackTheWaitIsRawAgain)
{
    const std::string mode_before = ask("MODE", "$(stty -g)");
    ASSERT_TRUE(type_keys(shell_, program() + " < in.txt\n"));
    ASSERT_TRUE(wait_for_screen(shell_, key_prompt, long_wait_ms)) << shell_.screen;
    ASSERT_TRUE(wait_for_raw_mode(shell_, long_wait_ms, ECHO | ICANON | ISIG));

    // SIGTSTP from elsewhere, as `kill -TSTP` sends it; Ctrl+Z is a key.
    const pid_t job = tcgetpgrp(shell_.master);
    ASSERT_GT(job, 0);
    ASSERT_EQ(kill(-job, SIGTSTP), 0);
    ASSERT_TRUE(wait_for_screen(shell_, "Stopped", long_wait_ms)) << shell_.screen;

    ASSERT_TRUE(type_keys(shell_, "fg\n"));
    ASSERT_TRUE(wait_for_raw_mode(shell_, long_wait_ms, ECHO | ICANON | ISIG)) << "not raw after fg";
    read_screen_for(shell_, 300);
    EXPECT_EQ(tcgetpgrp(shell_.master), job) << "the run ended without a key";
    ASSERT_TRUE(type_keys(shell_, "x"));
    EXPECT_EQ(ask("STATUS", "$?"), "0") << "one key did not end it: " << shell_.screen;
    EXPECT_EQ(ask("MODE", "$(stty -g)"), mode_before);
}

} // namespace
