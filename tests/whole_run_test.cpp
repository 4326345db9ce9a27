// Whole runs of the program with the input on a pipe and no controlling
// terminal: the key wait then returns at once and the run ends by itself.
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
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

// Standard output a memory file sealed against writing, inherited by the
// run's shell: every write fails with EPERM, an error of its own, and that
// is the cause given.
TEST(OutputLimit, SealedOutputNamesItsOwnCause)
{
    const int sealed = memfd_create("sheet", MFD_ALLOW_SEALING);
    ASSERT_GE(sealed, 0);
    ASSERT_EQ(fcntl(sealed, F_ADD_SEALS, F_SEAL_WRITE), 0);
    const RunResult r = run_piped(with_output(">&" + std::to_string(sealed), {MODPOW_SHEET_PATH}), "3 5 7\n");
    close(sealed);
    expect_lost_output(
        r, LostOutput{"SealedOutput", "", "", "The sheet could not be written: Operation not permitted.\n"},
        LineEnds::lf);
}

} // namespace
} // namespace run_cases
