// The key wait under job control, driven by a job-control driver of the
// test's own (job_driver.hpp) that, unlike a shell, puts the terminal's
// mode back only where a case says so: whatever mode the terminal has
// afterwards is the run's doing.
#include <chrono>
#include <csignal>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "job_driver.hpp"

namespace {

constexpr int wait_ms = 10000;

// Each check names what went wrong; the first failure is the finding.
#define CHECK(condition, what)                                                                               \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            return std::string(what);                                                                        \
        }                                                                                                    \
    } while (false)

// Stopped at the wait (kill -TSTP, as Ctrl+Z cannot be: it is a key there):
// the mode goes back, and the driver takes the terminal as a shell does.
std::string stop_and_check(JobDriver& job)
{
    CHECK(job.signal(SIGTSTP), "SIGTSTP not sent");
    CHECK(job.wait_stopped(wait_ms), "the run did not stop on SIGTSTP");
    CHECK(job.take_terminal(), "the terminal not taken back");
    CHECK(job.mode_is_as_before(), "stopped, the run left the terminal raw");
    return "";
}

std::string take_one_key_and_end(JobDriver& job)
{
    CHECK(job.to_foreground(), "fg failed");
    CHECK(job.wait_raw(wait_ms), "back in the foreground, the wait is not raw");
    CHECK(job.type("x"), "the key not typed");
    CHECK(job.wait_end(wait_ms), "one key did not end the run");
    CHECK(job.ended_by_exit(0), "the run did not exit with status 0");
    CHECK(job.mode_is_as_before(), "the run ended with the terminal not as before");
    return "";
}

TEST(JobDriver, StoppedTwiceTheModeGoesBackEachTime)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  CHECK(job.start({}), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  std::string found = stop_and_check(job);
                  CHECK(found.empty(), found + " (first stop)");
                  CHECK(job.to_foreground(), "fg failed");
                  CHECK(job.wait_raw(wait_ms), "after the first fg, the wait is not raw");
                  found = stop_and_check(job);
                  CHECK(found.empty(), found + " (second stop)");
                  return take_one_key_and_end(job);
              }),
              "");
}

// Stopped by SIGSTOP, which the run cannot see, and the shell puts its own
// mode back, as bash does: each time the wait resumes in the foreground it
// must be raw again (a key must end it, unechoed).  Then SIGTSTP arrives
// while the terminal holds another's mode (set from elsewhere, as stty
// does), which is not the run's to put back; continued, the wait is raw
// again all the same, and the run ends with the mode as before.
TEST(JobDriver, StoppedBehindTheRunsBackTheWaitIsRawAgainWhenContinued)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  CHECK(job.start({}), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  CHECK(job.signal(SIGSTOP), "SIGSTOP not sent");
                  CHECK(job.wait_stopped(wait_ms), "the run did not stop on SIGSTOP");
                  CHECK(job.take_terminal(), "the terminal not taken back");
                  CHECK(job.put_back_own_mode(), "the shell's mode not put back");
                  CHECK(job.to_foreground(), "fg failed");
                  CHECK(job.wait_raw(wait_ms), "after SIGSTOP and fg, the wait is not raw");
                  CHECK(job.put_back_own_mode(), "the mode not set from elsewhere");
                  const std::string found = stop_and_check(job);
                  CHECK(found.empty(), found);
                  return take_one_key_and_end(job);
              }),
              "");
}

// Continued in the background (bg), the run must stop again rather than
// take the terminal from the shell, even where SIGTTOU is ignored and
// changing the mode would not stop it; brought to the foreground, it waits.
class BackgroundThenForeground : public testing::TestWithParam<bool> {};

TEST_P(BackgroundThenForeground, TheRunStopsUntilItHasTheTerminal)
{
    const bool ttou_ignored = GetParam();
    EXPECT_EQ(run_in_session([ttou_ignored](JobDriver& job) {
                  JobStart how;
                  how.ignore_ttou = ttou_ignored;
                  CHECK(job.start(how), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  const std::string found = stop_and_check(job);
                  CHECK(found.empty(), found);
                  CHECK(job.to_background(), "bg failed");
                  CHECK(job.wait_stopped(wait_ms), "continued in the background, the run did not stop");
                  CHECK(job.mode_is_as_before(), "in the background, the run changed the shell's terminal");
                  return take_one_key_and_end(job);
              }),
              "");
}

INSTANTIATE_TEST_SUITE_P(JobDriver, BackgroundThenForeground, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TtouIgnored" : "Plain");
                         });

// Stopped by SIGSTOP while raw (it cannot be caught: the terminal stays
// raw meanwhile), then sent ending signals and continued: the signal first
// delivered ends the run, and its handler puts the mode back first.
struct StoppedThenSignalled {
    const char* name;
    bool terminal_taken;   // by the shell, before kill %1 (the mode still raw)
    std::vector<int> sent; // while stopped, before SIGCONT
    int ends_by;
};

void PrintTo(const StoppedThenSignalled& c, std::ostream* os)
{
    *os << c.name;
}

class StoppedWhileRaw : public testing::TestWithParam<StoppedThenSignalled> {};

TEST_P(StoppedWhileRaw, TheFirstSignalDeliveredEndsTheRunWithTheModeBack)
{
    const StoppedThenSignalled& c = GetParam();
    EXPECT_EQ(run_in_session([&c](JobDriver& job) {
                  CHECK(job.start({}), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  CHECK(job.signal(SIGSTOP), "SIGSTOP not sent");
                  CHECK(job.wait_stopped(wait_ms), "the run did not stop");
                  CHECK(!c.terminal_taken || job.take_terminal(), "the terminal not taken back");
                  for (const int sig : c.sent) {
                      CHECK(job.signal(sig), "a signal not sent");
                  }
                  CHECK(job.signal(SIGCONT), "SIGCONT not sent");
                  if (!job.wait_end(wait_ms)) {
                      // In the background, putting the mode back must not
                      // stop the run on SIGTTOU.
                      return std::string(job.wait_stopped(0) ? "the run was stopped putting the mode back"
                                                             : "the run did not end");
                  }
                  CHECK(job.ended_by_signal(c.ends_by), "the run did not end by the first signal delivered");
                  CHECK(job.mode_is_as_before(), "the terminal was left raw");
                  return std::string();
              }),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    JobDriver, StoppedWhileRaw,
    testing::Values(StoppedThenSignalled{"TerminatedAndContinued", false, {SIGTERM}, SIGTERM},
                    StoppedThenSignalled{"TerminalTakenBackThenTerminated", true, {SIGTERM}, SIGTERM},
                    // Delivered together, SIGHUP (the lower number) first;
                    // its handler is not cut short by SIGTERM's.
                    StoppedThenSignalled{"TwoEndingSignalsPending", false, {SIGTERM, SIGHUP}, SIGHUP}),
    [](const testing::TestParamInfo<StoppedThenSignalled>& info) { return info.param.name; });

// Esc, and the run stopped while it looks for the rest of the key (the
// next 100 ms), then continued: the Esc alone still ends the wait, and
// nothing more than the line end reaches the terminal.  Hung up while
// stopped, under nohup, the run ends once continued, without spinning.
struct EscThenStop {
    const char* name;
    bool hang_up;
};

void PrintTo(const EscThenStop& c, std::ostream* os)
{
    *os << c.name;
}

class EscThenStopped : public testing::TestWithParam<EscThenStop> {};

TEST_P(EscThenStopped, TheEscStillEndsTheWait)
{
    const EscThenStop& c = GetParam();
    EXPECT_EQ(run_in_session([&c](JobDriver& job) {
                  JobStart how;
                  how.ignore_hup = true;
                  CHECK(job.start(how), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  const std::size_t before = job.written();
                  CHECK(job.type("\x1b"), "Esc not typed");
                  // Long enough for the run to have read the Esc, well
                  // within the time it gives the rest of the key.
                  std::this_thread::sleep_for(std::chrono::milliseconds(30));
                  const std::string found = stop_and_check(job);
                  CHECK(found.empty(), found);
                  if (c.hang_up) {
                      CHECK(job.hang_up(), "the terminal not hung up");
                      CHECK(job.signal(SIGCONT), "SIGCONT not sent");
                  } else {
                      CHECK(job.to_foreground(), "fg failed");
                  }
                  if (!job.wait_end(wait_ms)) {
                      return std::string(job.cpu_ms_over(500) > 100 ? "the run spins"
                                                                    : "the Esc did not end the wait");
                  }
                  CHECK(job.ended_by_exit(0), "the run did not exit with status 0");
                  if (!c.hang_up) {
                      CHECK(job.mode_is_as_before(), "the run ended with the terminal not as before");
                      CHECK(job.written() - before <= 2, "more than the line end reached the terminal");
                  }
                  return std::string();
              }),
              "");
}

INSTANTIATE_TEST_SUITE_P(JobDriver, EscThenStopped,
                         testing::Values(EscThenStop{"ContinuedInTheForeground", false},
                                         EscThenStop{"HungUpWhileStopped", true}),
                         [](const testing::TestParamInfo<EscThenStop>& info) { return info.param.name; });

// A run whose group is orphaned cannot be stopped for the terminal, nor
// get it: it must end by itself, without spinning and without touching
// the terminal's mode.
TEST(JobDriver, OrphanedBackgroundRunEnds)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  CHECK(job.start_orphaned(), "not started");
                  if (!job.wait_end(wait_ms)) {
                      const long spent = job.cpu_ms_over(500);
                      return std::string(spent > 100 ? "the orphaned run spins" : "the orphaned run hangs");
                  }
                  CHECK(job.mode_is_as_before(), "the orphaned run changed the terminal");
                  return std::string();
              }),
              "");
}

// In the foreground but orphaned (its shell gone), the run cannot be
// stopped: SIGTSTP puts the mode back, the stop is dropped, and the wait
// goes on at once, raw again, so that one key still ends it.
TEST(JobDriver, OrphanedForegroundRunKeepsWaitingRawAfterSigtstp)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  CHECK(job.start_orphaned(true), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  CHECK(job.signal(SIGTSTP), "SIGTSTP not sent");
                  // Time for the handler to run; a key typed before it
                  // would end a wait left in the shell's mode as well.
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  CHECK(job.is_raw(), "after the dropped stop, the wait is not raw");
                  CHECK(job.type("x"), "the key not typed");
                  CHECK(job.wait_end(wait_ms), "one key did not end the run");
                  CHECK(job.mode_is_as_before(), "the run ended with the terminal not as before");
                  return std::string();
              }),
              "");
}

// A run in the background whose parent ignores SIGTTOU (and maybe SIGTTIN)
// is not stopped for the terminal: it could change the shell's mode, or be
// stopped by SIGTTIN reading with the terminal raw.  It must see that the
// terminal is not its own, leave it alone and end.
class BackgroundIgnoring : public testing::TestWithParam<bool> {};

TEST_P(BackgroundIgnoring, TheRunLeavesTheTerminalAloneAndEnds)
{
    const bool ttin_too = GetParam();
    EXPECT_EQ(run_in_session([ttin_too](JobDriver& job) {
                  JobStart how;
                  how.foreground = false;
                  how.ignore_ttou = true;
                  how.ignore_ttin = ttin_too;
                  CHECK(job.start(how), "not started");
                  // As finely as the other raw-mode checks: a brief raw
                  // spell must not fall between two looks.
                  for (int i = 0; i < 5000 && !job.wait_end(1); ++i) {
                      CHECK(!job.is_raw(), "the background run made the shell's terminal raw");
                  }
                  CHECK(job.wait_end(wait_ms), "the run did not end");
                  CHECK(job.ended_by_exit(0), "the run did not exit with status 0");
                  CHECK(job.mode_is_as_before(), "the terminal is not as before");
                  return std::string();
              }),
              "");
}

INSTANTIATE_TEST_SUITE_P(JobDriver, BackgroundIgnoring, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TtouAndTtin" : "TtouOnly");
                         });

} // namespace
