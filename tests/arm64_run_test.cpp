// The Linux ARM64 build under qemu's user-mode emulator: the same whole
// runs as the native build, and the key wait on a pseudo-terminal.
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "key_wait_fixture.hpp"
#include "process.hpp"
#include "run_cases.hpp"

namespace run_cases {
namespace {

// The build names these where the cross compiler and qemu are present,
// and leaves them empty elsewhere.
Command arm64_command()
{
    const std::string qemu = MODPOW_QEMU_AARCH64;
    const std::string exe = MODPOW_SHEET_ARM64;
    if (qemu.empty() || access(qemu.c_str(), X_OK) != 0 || access(exe.c_str(), R_OK) != 0) {
        return {};
    }
    return {qemu, exe};
}

#define SKIP_WITHOUT_QEMU(command)                                                                           \
    if ((command).empty()) {                                                                                 \
        GTEST_SKIP() << "no ARM64 build or no qemu-aarch64 here";                                            \
    }

class Arm64Run : public testing::TestWithParam<RunCase> {};

TEST_P(Arm64Run, WritesTheSameText)
{
    const Command command = arm64_command();
    SKIP_WITHOUT_QEMU(command);
    const RunCase& c = GetParam();
    expect_whole_run(run_piped(command, c.input), c, LineEnds::lf);
}

INSTANTIATE_TEST_SUITE_P(Worked, Arm64Run, testing::ValuesIn(worked), case_name);
INSTANTIATE_TEST_SUITE_P(Rejected, Arm64Run, testing::ValuesIn(rejected), case_name);

TEST_F(KeyWait, Arm64OneKeyEndsTheWaitAndTheModeIsPutBack)
{
    const Command command = arm64_command();
    SKIP_WITHOUT_QEMU(command);
    ASSERT_NO_FATAL_FAILURE(start_waiting(command));
    ASSERT_TRUE(type_keys(run_, "\x1b[Az"));
    ASSERT_NO_FATAL_FAILURE(expect_clean_end("z", "the key did not end the wait"));
}

} // namespace
} // namespace run_cases
