// Whole runs of the program with the input on a pipe and no controlling
// terminal: the key wait then returns at once and the run ends by itself.
#include <gtest/gtest.h>

#include "process.hpp"
#include "run_cases.hpp"

namespace run_cases {
namespace {

class WholeRun : public testing::TestWithParam<RunCase> {};

TEST_P(WholeRun, WritesTheSheetOrTheReasonItCannot)
{
    const RunCase& c = GetParam();
    const RunResult r = run_piped({MODPOW_SHEET_PATH}, c.input);
    ASSERT_FALSE(r.timed_out) << "the run did not end by itself";
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
    EXPECT_EQ(r.out, prompts + c.sheet + closing);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Worked, WholeRun, testing::ValuesIn(worked), case_name);
INSTANTIATE_TEST_SUITE_P(Rejected, WholeRun, testing::ValuesIn(rejected), case_name);

// Standard output that cannot take the sheet: the run says so and fails,
// whether or not the input could be worked.
struct LostOutput {
    const char* name;
    const char* redirect; // of standard output, as a shell writes it
    const char* input;
    std::string err;
};

void PrintTo(const LostOutput& c, std::ostream* os)
{
    *os << c.name;
}

class OutputFailure : public testing::TestWithParam<LostOutput> {};

TEST_P(OutputFailure, IsReportedWithStatusTwo)
{
    const LostOutput& c = GetParam();
    const RunResult r =
        run_piped({"/bin/sh", "-c", std::string("exec \"$0\" ") + c.redirect, MODPOW_SHEET_PATH}, c.input);
    ASSERT_FALSE(r.timed_out) << "the run did not end by itself";
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Lost, OutputFailure,
    testing::Values(LostOutput{"FullDevice", "> /dev/full", "3 5 7\n",
                               "The sheet could not be written: No space left on device.\n"},
                    LostOutput{"ClosedOutput", ">&-", "3 5 7\n",
                               "The sheet could not be written: Bad file descriptor.\n"},
                    LostOutput{"FullDeviceAndRejectedInput", "> /dev/full", "3 x 7\n",
                               bad_number + "The sheet could not be written: No space left on device.\n"}),
    [](const testing::TestParamInfo<LostOutput>& info) { return info.param.name; });

} // namespace
} // namespace run_cases
