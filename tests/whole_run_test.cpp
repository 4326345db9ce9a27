// Whole runs of the program with the input on a pipe and no controlling
// terminal: the key wait then returns at once and the run ends by itself.
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "process.hpp"
#include "run_cases.hpp"

namespace run_cases {
namespace {

class WholeRun : public testing::TestWithParam<RunCase> {};

TEST_P(WholeRun, WritesTheSheetOrTheReasonItCannot)
{
    const RunCase& c = GetParam();
    expect_whole_run(run_piped({MODPOW_SHEET_PATH}, c.input), c, LineEnds::lf);
}

INSTANTIATE_TEST_SUITE_P(Worked, WholeRun, testing::ValuesIn(worked), case_name);
INSTANTIATE_TEST_SUITE_P(Rejected, WholeRun, testing::ValuesIn(rejected), case_name);

class OutputFailure : public testing::TestWithParam<LostOutput> {};

TEST_P(OutputFailure, IsReportedWithStatusTwo)
{
    const LostOutput& c = GetParam();
    expect_lost_output(run_piped(with_output(c.redirect, {MODPOW_SHEET_PATH}), c.input), c, LineEnds::lf);
}

INSTANTIATE_TEST_SUITE_P(Lost, OutputFailure, testing::ValuesIn(lost_output), case_name);
INSTANTIATE_TEST_SUITE_P(LostOnPosix, OutputFailure, testing::ValuesIn(lost_output_posix), case_name);

// Standard output a file that may grow to 512 bytes only, with SIGXFSZ
// ignored as a shell's ulimit -f leaves it: the prompts are written, the
// sheet fails on its way, and the cause given is that of the failing write.
TEST(OutputLimit, FailureAfterThePromptsNamesItsOwnCause)
{
    const RunResult r = run_piped({"/bin/sh", "-c",
                                   "f=$(mktemp) && trap '' XFSZ && ulimit -f 1 && \"$@\" > \"$f\"; "
                                   "s=$?; rm -f \"$f\"; exit $s",
                                   "sh", MODPOW_SHEET_PATH},
                                  "3 255 1000\n");
    expect_lost_output(
        r, LostOutput{"FileSizeLimit", "", "", "The sheet could not be written: File too large.\n"},
        LineEnds::lf);
}

// Standard output a memory file sealed against writing: every write fails
// with EPERM, an error of its own, and that is the cause given.
TEST(OutputLimit, SealedOutputNamesItsOwnCause)
{
    int in[2] = {-1, -1};
    int err[2] = {-1, -1};
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(err), 0);
    const int out = memfd_create("sheet", MFD_ALLOW_SEALING);
    ASSERT_GE(out, 0);
    ASSERT_EQ(fcntl(out, F_ADD_SEALS, F_SEAL_WRITE), 0);
    const std::string input = "3 5 7\n";
    ASSERT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(in[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        (void)setsid();
        dup2(in[0], 0);
        dup2(out, 1);
        dup2(err[1], 2);
        for (const int fd : {in[0], out, err[0], err[1]}) {
            close(fd);
        }
        execl(MODPOW_SHEET_PATH, MODPOW_SHEET_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out);
    close(err[1]);
    std::string said;
    char buf[256];
    for (ssize_t n = 0; (n = read(err[0], buf, sizeof buf)) > 0;) {
        said.append(buf, static_cast<std::size_t>(n));
    }
    close(err[0]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 2);
    EXPECT_EQ(said, "The sheet could not be written: Operation not permitted.\n");
}

} // namespace
} // namespace run_cases
