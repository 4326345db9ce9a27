// A run waiting for its closing key on a pseudo-terminal that the test
// opens and makes the run's controlling terminal.
#ifndef MODPOW_SHEET_TESTS_KEY_WAIT_FIXTURE_HPP
#define MODPOW_SHEET_TESTS_KEY_WAIT_FIXTURE_HPP

#include <csignal>
#include <string>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "process.hpp"

inline const char* const key_prompt = "Press any key to exit...";
constexpr int long_wait_ms = 10000;

class KeyWait : public testing::Test {
  protected:
    // A run that outlives its test, stopped or not, is a fault of its own:
    // every test waits for its run to end, or ends it.
    void TearDown() override
    {
        EXPECT_EQ(run_state(run_), RunState::over) << "the run was still there when the test ended";
        close_run(run_);
    }

    // Starts a run with the numbers on a pipe, waits until it sits at the
    // key prompt in raw mode, and records the terminal's mode from before,
    // as `settle` leaves it (the settings a user left on the terminal).
    template <typename Settle> void start_waiting(const Command& command, Settle settle)
    {
        ASSERT_TRUE(start_on_pty(command, true, run_));
        termios mode{};
        ASSERT_EQ(tcgetattr(run_.slave, &mode), 0);
        settle(mode);
        ASSERT_EQ(tcsetattr(run_.slave, TCSANOW, &mode), 0);
        ASSERT_EQ(tcgetattr(run_.slave, &before_), 0);
        ASSERT_TRUE(feed_numbers());
        ASSERT_TRUE(wait_for_screen(run_, key_prompt, long_wait_ms)) << run_.screen;
        ASSERT_TRUE(wait_for_raw_mode(run_, long_wait_ms, ECHO | ICANON | ISIG))
            << "echo or line editing still on";
    }

    void start_waiting(const Command& command)
    {
        start_waiting(command, [](termios&) {});
    }

    // Started with sig ignored, as a caller such as nohup leaves it; the
    // test's own disposition is put back at once.
    void start_waiting_ignoring(const Command& command, int sig)
    {
        struct sigaction saved {};
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ASSERT_EQ(sigaction(sig, &ignore, &saved), 0);
        start_waiting(command);
        ASSERT_EQ(sigaction(sig, &saved, nullptr), 0);
    }

    bool feed_numbers()
    {
        const std::string numbers = "3 5 7\n";
        const bool ok =
            write(run_.stdin_pipe, numbers.data(), numbers.size()) == static_cast<ssize_t>(numbers.size());
        close(run_.stdin_pipe);
        run_.stdin_pipe = -1;
        return ok;
    }

    void expect_mode_restored()
    {
        termios after{};
        ASSERT_EQ(tcgetattr(run_.slave, &after), 0);
        EXPECT_TRUE(same_mode(before_, after)) << "the terminal's mode was not put back";
    }

    // The run ends by itself with status 0, the terminal's mode as it was
    // and only `left` still unread.
    void expect_clean_end(const std::string& left, const char* why)
    {
        RunResult r;
        ASSERT_TRUE(wait_for_end(run_, long_wait_ms, r)) << why;
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 0);
        expect_mode_restored();
        EXPECT_EQ(unread_input(run_), left);
    }

    // The run has not ended on its own after a pause, and waits without
    // burning the processor.
    void expect_still_waiting()
    {
        const long cpu_before = cpu_ms(run_.pid);
        RunResult r;
        EXPECT_FALSE(wait_for_end(run_, 300, r)) << "the run ended without a key";
        EXPECT_EQ(run_state(run_), RunState::waiting);
        EXPECT_LT(cpu_ms(run_.pid) - cpu_before, 60) << "the run spins while it waits";
    }

    PtyRun run_;
    termios before_{};
};

#endif
