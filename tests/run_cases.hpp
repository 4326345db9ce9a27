// The whole-run cases: what a run writes for a given input, on every
// platform, with "\n" standing for the platform's line end.
#ifndef MODPOW_SHEET_TESTS_RUN_CASES_HPP
#define MODPOW_SHEET_TESTS_RUN_CASES_HPP

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.hpp"
#include "sheet_texts.hpp"

namespace run_cases {

inline const std::string sheet_3_5_7 = "Your power in binary is: 00000101\n\n"
                                       "3 (mod 7) = 3\n3^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n"
                                       "2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n"
                                       "\n=3*4* (mod 7)\n=5* (mod 7)";

struct RunCase {
    const char* name;
    std::string input;
    std::string sheet; // what comes between the prompts and the closing texts
    std::string err;
    int status;
};

inline void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

// Names each instance of a table after its case.
inline const auto case_name = [](const auto& info) { return std::string(info.param.name); };

inline const std::vector<RunCase> worked = {
    RunCase{"OnePerLine", "3\n5\n7\n", sheet_3_5_7, "", 0},
    RunCase{"AllOnOneLine", "3 5 7\n", sheet_3_5_7, "", 0},
    RunCase{"LastNumberWithoutLineBreak", "3\n5\n7", sheet_3_5_7, "", 0},
    RunCase{"LeadingZerosAndPlusSign", "003\n+5\n007\n", sheet_3_5_7, "", 0},
    RunCase{"AllSpaceCharactersSkipped", " \t\v\f\r\n3\r\n5\t7\n", sheet_3_5_7, "", 0},
    RunCase{"ExtraNumberIgnored", "3 5 7 9\n", sheet_3_5_7, "", 0},
    RunCase{"LowestValue", "-2147483648\n5\n7\n",
            "Your power in binary is: 00000101\n\n"
            "-2147483648 (mod 7) = -2147483648\n-2147483648^2 (mod 7) = 4\n4^2 (mod 7) = 2\n"
            "2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n"
            "2^2 (mod 7) = 4\n\n=-2147483648*2* (mod 7)\n=-4* (mod 7)",
            "", 0},
    RunCase{"PowerZero", "3 0 7\n",
            "Your power in binary is: 00000000\n\n"
            "3 (mod 7) = 3\n3^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n"
            "2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n"
            "\n=1* (mod 7)",
            "", 0},
    RunCase{"PowerTop", "3 255 1000\n",
            "Your power in binary is: 11111111\n\n"
            "3 (mod 1000) = 3\n3^2 (mod 1000) = 9\n9^2 (mod 1000) = 81\n81^2 (mod 1000) = 561\n"
            "561^2 (mod 1000) = 721\n721^2 (mod 1000) = 841\n841^2 (mod 1000) = 281\n"
            "281^2 (mod 1000) = 961\n\n"
            "=3*9*81*561*721*841*281*961* (mod 1000)\n=27*81*561*721*841*281*961* (mod 1000)\n"
            "=187*561*721*841*281*961* (mod 1000)\n=907*721*841*281*961* (mod 1000)\n"
            "=947*841*281*961* (mod 1000)\n=427*281*961* (mod 1000)\n=987*961* (mod 1000)\n"
            "=507* (mod 1000)",
            "", 0},
    RunCase{"ModOne", "5 3 1\n",
            "Your power in binary is: 00000011\n\n"
            "5 (mod 1) = 5\n5^2 (mod 1) = 0\n0^2 (mod 1) = 0\n0^2 (mod 1) = 0\n"
            "0^2 (mod 1) = 0\n0^2 (mod 1) = 0\n0^2 (mod 1) = 0\n0^2 (mod 1) = 0\n"
            "\n=5*0* (mod 1)",
            "", 0},
    RunCase{"ModMinusOne", "5 3 -1\n",
            "Your power in binary is: 00000011\n\n"
            "5 (mod -1) = 5\n5^2 (mod -1) = 0\n0^2 (mod -1) = 0\n0^2 (mod -1) = 0\n"
            "0^2 (mod -1) = 0\n0^2 (mod -1) = 0\n0^2 (mod -1) = 0\n0^2 (mod -1) = 0\n"
            "\n=5*0* (mod -1)",
            "", 0},
    RunCase{"ModHighest", "-2147483648 255 2147483647\n",
            "Your power in binary is: 11111111\n\n"
            "-2147483648 (mod 2147483647) = -2147483648\n-2147483648^2 (mod 2147483647) = 1\n"
            "1^2 (mod 2147483647) = 1\n1^2 (mod 2147483647) = 1\n1^2 (mod 2147483647) = 1\n"
            "1^2 (mod 2147483647) = 1\n1^2 (mod 2147483647) = 1\n1^2 (mod 2147483647) = 1\n\n"
            "=-2147483648*1*1*1*1*1*1*1* (mod 2147483647)\n=-1*1*1*1*1*1*1* (mod 2147483647)\n"
            "=-1*1*1*1*1*1* (mod 2147483647)\n=-1*1*1*1*1* (mod 2147483647)\n"
            "=-1*1*1*1* (mod 2147483647)\n=-1*1*1* (mod 2147483647)\n=-1*1* (mod 2147483647)",
            "", 0},
    RunCase{"ModLowest", "2147483647 255 -2147483648\n",
            "Your power in binary is: 11111111\n\n"
            "2147483647 (mod -2147483648) = 2147483647\n2147483647^2 (mod -2147483648) = 1\n"
            "1^2 (mod -2147483648) = 1\n1^2 (mod -2147483648) = 1\n1^2 (mod -2147483648) = 1\n"
            "1^2 (mod -2147483648) = 1\n1^2 (mod -2147483648) = 1\n1^2 (mod -2147483648) = 1\n\n"
            "=2147483647*1*1*1*1*1*1*1* (mod -2147483648)\n=2147483647*1*1*1*1*1*1* (mod -2147483648)\n"
            "=2147483647*1*1*1*1*1* (mod -2147483648)\n=2147483647*1*1*1*1* (mod -2147483648)\n"
            "=2147483647*1*1*1* (mod -2147483648)\n=2147483647*1*1* (mod -2147483648)\n"
            "=2147483647*1* (mod -2147483648)",
            "", 0},
    RunCase{"NumberZeroHasNoProductLine", "0 1 5\n",
            "Your power in binary is: 00000001\n\n"
            "0 (mod 5) = 0\n0^2 (mod 5) = 0\n0^2 (mod 5) = 0\n0^2 (mod 5) = 0\n"
            "0^2 (mod 5) = 0\n0^2 (mod 5) = 0\n0^2 (mod 5) = 0\n0^2 (mod 5) = 0\n",
            "", 0}};

inline const std::vector<RunCase> rejected = {
    RunCase{"EmptyInput", "", "", bad_number, 1}, RunCase{"Letters", "abc\n5\n7\n", "", bad_number, 1},
    RunCase{"LettersAfterDigits", "12abc\n5\n7\n", "", bad_number, 1},
    RunCase{"HexPrefixNotRecognised", "0x1A\n5\n7\n", "", bad_number, 1},
    RunCase{"SignAlone", "-\n5\n7\n", "", bad_number, 1},
    RunCase{"DigitGroupSeparator", "1,000\n5\n7\n", "", bad_number, 1},
    RunCase{"AboveTheRange", "2147483648\n5\n7\n", "", bad_number, 1},
    RunCase{"BelowTheRange", "3\n5\n-2147483649\n", "", bad_number, 1},
    RunCase{"InputEndsEarly", "3 5", "", bad_number, 1},
    // A failed read is reported alone, whatever the other values.
    RunCase{"FailedReadHidesOtherFaults", "3 -1 x", "", bad_number, 1},
    RunCase{"PowerAboveRange", "3\n256\n7\n", "", bad_power, 1},
    RunCase{"NegativePower", "3\n-1\n7\n", "", bad_power, 1}, RunCase{"ModZero", "3\n5\n0\n", "", bad_mod, 1},
    RunCase{"PowerAndModBothWrong", "3 300 0\n", "", bad_power + bad_mod, 1}};

// Standard output that cannot take the sheet: the run says so and fails,
// whether or not the input could be worked.
struct LostOutput {
    const char* name;
    const char* redirect; // of standard output, as a shell writes it
    std::string input;
    std::string err;
};

inline void PrintTo(const LostOutput& c, std::ostream* os)
{
    *os << c.name;
}

inline const std::string no_space = "The sheet could not be written: No space left on device.\n";

inline const std::vector<LostOutput> lost_output = {
    LostOutput{"FullDevice", "> /dev/full", "3 5 7\n", no_space},
    LostOutput{"ClosedOutput", ">&-", "3 5 7\n", "The sheet could not be written: Bad file descriptor.\n"},
    LostOutput{"FullDeviceAndRejectedInput", "> /dev/full", "3 x 7\n", bad_number + no_space},
    // A read that fails later, for a cause of its own, does not change the
    // reason given.
    LostOutput{"FullDeviceAndInputADirectory", "> /dev/full < /", "", bad_number + no_space}};

// Wine gives a program whose standard input and output are both closed
// handles of its own, so this one is for POSIX systems only.
inline const std::vector<LostOutput> lost_output_posix = {
    LostOutput{"ClosedOutputAndClosedInput", ">&- <&-", "",
               bad_number + "The sheet could not be written: Bad file descriptor.\n"}};

// The command run by a shell with its standard output redirected.
inline std::vector<std::string> with_output(const std::string& redirect,
                                            const std::vector<std::string>& command)
{
    std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$@\" " + redirect, "sh"};
    shell.insert(shell.end(), command.begin(), command.end());
    return shell;
}

// The text with each line break as CR LF, as the Windows program writes it.
inline std::string crlf(const std::string& text)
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

// Line ends as the program under test writes them.
enum class LineEnds { lf, crlf };

inline std::string with_line_ends(const std::string& text, LineEnds ends)
{
    return ends == LineEnds::crlf ? crlf(text) : text;
}

// Checks a whole run of a case.
inline void expect_whole_run(const RunResult& r, const RunCase& c, LineEnds ends)
{
    ASSERT_FALSE(r.timed_out) << "the run did not end by itself";
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
    EXPECT_EQ(r.out, with_line_ends(prompts + c.sheet + closing, ends));
    EXPECT_EQ(r.err, with_line_ends(c.err, ends));
    EXPECT_EQ(r.status, c.status);
}

// Checks a run whose standard output could not take the sheet.
inline void expect_lost_output(const RunResult& r, const LostOutput& c, LineEnds ends)
{
    ASSERT_FALSE(r.timed_out) << "the run did not end by itself";
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, with_line_ends(c.err, ends));
}

} // namespace run_cases

#endif
