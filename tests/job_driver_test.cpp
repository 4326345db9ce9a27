// The key wait under job control, driven by a job-control driver of the
// test's own (job_driver.hpp) that, unlike a shell, never puts the
// terminal's mode back: whatever mode the terminal has afterwards is the
// run's doing.
#include <csignal>
#include <string>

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

// Continued in the background (bg), the run must stop again rather than
// take the terminal from the shell; brought to the foreground, it waits.
TEST(JobDriver, BackgroundThenForeground)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  CHECK(job.start({}), "not started");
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

// SIGSTOP cannot be caught: the terminal stays raw meanwhile.  SIGTERM sent
// to the stopped run takes effect when it is continued, and that puts the
// mode back before the run ends by it.
TEST(JobDriver, StoppedWhileRawThenTerminatedAndContinued)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  CHECK(job.start({}), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  CHECK(job.signal(SIGSTOP), "SIGSTOP not sent");
                  CHECK(job.wait_stopped(wait_ms), "the run did not stop");
                  CHECK(job.signal(SIGTERM), "SIGTERM not sent");
                  CHECK(job.signal(SIGCONT), "SIGCONT not sent");
                  CHECK(job.wait_end(wait_ms), "the run did not end");
                  CHECK(job.ended_by_signal(SIGTERM), "the run did not end by SIGTERM");
                  CHECK(job.mode_is_as_before(), "the terminal was left raw");
                  return std::string();
              }),
              "");
}

// Stopped by SIGSTOP while raw, the terminal taken back by the shell (the
// mode still the run's raw one, as SIGSTOP left it), then kill %1: the run,
// now in the background, puts the mode back from its handler and ends by
// SIGTERM, rather than being stopped by SIGTTOU with the terminal raw.
TEST(JobDriver, StoppedWhileRawTerminalTakenBackThenTerminated)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  CHECK(job.start({}), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  CHECK(job.signal(SIGSTOP), "SIGSTOP not sent");
                  CHECK(job.wait_stopped(wait_ms), "the run did not stop");
                  CHECK(job.take_terminal(), "the terminal not taken back");
                  CHECK(job.signal(SIGTERM), "SIGTERM not sent");
                  CHECK(job.signal(SIGCONT), "SIGCONT not sent");
                  if (!job.wait_end(wait_ms)) {
                      return std::string(job.wait_stopped(0) ? "the run was stopped putting the mode back"
                                                             : "the run did not end");
                  }
                  CHECK(job.ended_by_signal(SIGTERM), "the run did not end by SIGTERM");
                  CHECK(job.mode_is_as_before(), "the terminal was left raw");
                  return std::string();
              }),
              "");
}

// Two ending signals pending while stopped, delivered together on SIGCONT:
// the first delivered (SIGHUP, the lower number) ends the run, its handler
// not cut short by the second's.
TEST(JobDriver, TwoEndingSignalsPendingTheFirstDeliveredEndsTheRun)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  CHECK(job.start({}), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  CHECK(job.signal(SIGSTOP), "SIGSTOP not sent");
                  CHECK(job.wait_stopped(wait_ms), "the run did not stop");
                  CHECK(job.signal(SIGTERM), "SIGTERM not sent");
                  CHECK(job.signal(SIGHUP), "SIGHUP not sent");
                  CHECK(job.signal(SIGCONT), "SIGCONT not sent");
                  CHECK(job.wait_end(wait_ms), "the run did not end");
                  CHECK(job.ended_by_signal(SIGHUP), "the run did not end by SIGHUP, the first delivered");
                  CHECK(job.mode_is_as_before(), "the terminal was left raw");
                  return std::string();
              }),
              "");
}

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

// SIGTTOU and SIGTTIN ignored by the parent: a run in the background is
// then not stopped for the terminal; it must leave the foreground job's
// terminal alone and end.
TEST(JobDriver, BackgroundRunWithTtouAndTtinIgnoredEnds)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  JobStart how;
                  how.foreground = false;
                  how.ignore_ttou = true;
                  how.ignore_ttin = true;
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

// Only SIGTTOU ignored: the run in the background could change the
// terminal's mode but would be stopped by SIGTTIN reading it.  It must
// see that the terminal is not its own, leave it alone and end.
TEST(JobDriver, BackgroundRunWithOnlyTtouIgnoredEnds)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  JobStart how;
                  how.foreground = false;
                  how.ignore_ttou = true;
                  CHECK(job.start(how), "not started");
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

} // namespace
