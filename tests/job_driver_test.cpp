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

// Brought back by fg, the run ends by itself, its wait already over.
std::string end_once_in_the_foreground(JobDriver& job)
{
    CHECK(job.to_foreground(), "fg failed");
    CHECK(job.wait_end(wait_ms), "back in the foreground, the run did not end");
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

// Started in the background (`modpow-sheet < in &`), the run stops at the
// wait until `fg` gives it the terminal; one key then ends it, and the
// terminal is exactly as before: every flag, control character and speed.
TEST(JobDriver, StartedInTheBackgroundStopsAtTheWaitUntilBroughtBack)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  JobStart how;
                  how.foreground = false;
                  CHECK(job.start(how), "not started");
                  CHECK(job.wait_stopped(wait_ms), "in the background, the run did not stop at the wait");
                  CHECK(job.mode_is_as_before(), "in the background, the run changed the shell's terminal");
                  return take_one_key_and_end(job);
              }),
              "");
}

// A signal between the pieces of a key, within the time the rest of it may
// take: stopped (kill -TSTP) and brought back, or only continued (a bare
// kill -CONT).  The wait goes on looking for the rest of the key, takes
// it whole, and leaves nothing of it for the shell.
struct SignalInAKey {
    const char* name;
    bool stopped; // else only SIGCONT
    std::vector<std::string> rest;
};

void PrintTo(const SignalInAKey& c, std::ostream* os)
{
    *os << c.name;
}

class SignalBetweenPieces : public testing::TestWithParam<SignalInAKey> {};

TEST_P(SignalBetweenPieces, TheWholeKeyIsTaken)
{
    const SignalInAKey& c = GetParam();
    EXPECT_EQ(run_in_session([&c](JobDriver& job) {
                  CHECK(job.start({}), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  CHECK(job.type("\x1b"), "Esc not typed");
                  std::this_thread::sleep_for(std::chrono::milliseconds(30));
                  if (c.stopped) {
                      const std::string found = stop_and_check(job);
                      CHECK(found.empty(), found);
                      CHECK(job.to_foreground(), "fg failed");
                      CHECK(job.wait_raw(wait_ms), "back in the foreground, the wait is not raw");
                  } else {
                      CHECK(job.signal(SIGCONT), "SIGCONT not sent");
                      // The signal handled before the rest comes: a read
                      // that finds both at once takes the bytes first.
                      std::this_thread::sleep_for(std::chrono::milliseconds(30));
                  }
                  for (const std::string& piece : c.rest) {
                      CHECK(job.type(piece), "the rest of the key not typed");
                      std::this_thread::sleep_for(std::chrono::milliseconds(30));
                  }
                  CHECK(job.wait_end(wait_ms), "the key did not end the wait");
                  CHECK(job.ended_by_exit(0), "the run did not exit with status 0");
                  CHECK(job.mode_is_as_before(), "the run ended with the terminal not as before");
                  const std::string left = job.unread();
                  CHECK(left.empty(), "left for the shell: " + left);
                  return std::string();
              }),
              "");
}

INSTANTIATE_TEST_SUITE_P(JobDriver, SignalBetweenPieces,
                         testing::Values(SignalInAKey{"StoppedThenArrow", true, {"[A"}},
                                         SignalInAKey{"StoppedThenCtrlArrowInPieces", true, {"[1;5", "C"}},
                                         SignalInAKey{"ContinuedThenArrow", false, {"[A"}},
                                         SignalInAKey{
                                             "ContinuedThenCtrlArrowInPieces", false, {"[1;5", "C"}}),
                         [](const testing::TestParamInfo<SignalInAKey>& info) { return info.param.name; });

// Stopped at the wait and continued in the background by a parent that
// ignores SIGTTIN: the read fails at once rather than stop the run, and
// the wait gives up; putting the mode back then stops the run on SIGTTOU
// until it has the terminal.  It never spins.
TEST(JobDriver, ContinuedInTheBackgroundWithTtinIgnoredStopsAgainAndNeverSpins)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  JobStart how;
                  how.ignore_ttin = true;
                  CHECK(job.start(how), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  const std::string found = stop_and_check(job);
                  CHECK(found.empty(), found);
                  CHECK(job.to_background(), "bg failed");
                  if (!job.wait_stopped(3000)) {
                      return std::string(job.cpu_ms_over(500) > 100
                                             ? "in the background, the run spins"
                                             : "in the background, the run did not stop");
                  }
                  CHECK(job.mode_is_as_before(), "in the background, the run changed the shell's terminal");
                  return end_once_in_the_foreground(job);
              }),
              "");
}

// The key taken, the mode put back, and the closing line end held up by
// the terminal (its output held, as by Ctrl+S): Ctrl+Z, a key of the
// shell's again, stops the run as it would any job.
TEST(JobDriver, CtrlZWhileTheLineEndIsHeldStopsTheRun)
{
    EXPECT_EQ(run_in_session([](JobDriver& job) {
                  CHECK(job.start({}), "not started");
                  CHECK(job.wait_raw(wait_ms), "the wait never went raw");
                  CHECK(job.hold_output(true), "the output not held");
                  CHECK(job.type("x"), "the key not typed");
                  CHECK(job.wait_mode_as_before(wait_ms), "after the key, the mode was not put back");
                  CHECK(!job.wait_end(200), "the line end was written though the output was held");
                  CHECK(job.type("\x1a"), "Ctrl+Z not typed");
                  CHECK(job.wait_stopped(3000), "Ctrl+Z did not stop the run");
                  CHECK(job.take_terminal(), "the terminal not taken back");
                  CHECK(job.hold_output(false), "the output not let go");
                  return end_once_in_the_foreground(job);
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
