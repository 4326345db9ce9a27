/*
 * Checks the digit table and the table of repeated squares apart from the rest of a run. Each test
 * fills a Worksheet, calls the functions directly and compares the table, the text caught in a
 * string stream, or both. print_digits needs form_digits to have run first, whereas build_squares
 * reads only the number and the mod, so its tests skip the digit step. Texts are compared whole,
 * so a changed space or newline fails them.
 */
#include <array>
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "sheet_text.hpp"
#include "worksheet.hpp"

TEST(FormDigits, FillsEightDigitsLeastSignificantFirstAndLeavesSentinel)
{
    Worksheet sheet = sheet_for(3, 5, 7);
    form_digits(sheet);
    // Halving 5 gives 5, 2, 1 and then 0, whose remainders by 2 are 1, 0, 1 and zeros from there
    // on. Comparing the whole array also covers position 8, which form_digits must not touch.
    const std::array<std::int32_t, table_size> expected{1, 0, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(sheet.digits, expected);
}

struct DigitCase {
    std::int32_t power;
    // The eight digits alone, highest first; the test adds the lead text and the blank line.
    const char* line;
};

// GoogleTest finds this overload through the argument's type and uses it to show the parameter, in
// place of a dump of the object's bytes.
void PrintTo(const DigitCase& c, std::ostream* os)
{
    *os << c.power;
}

class PrintDigits : public testing::TestWithParam<DigitCase> {};

TEST_P(PrintDigits, WritesTheBinaryLine)
{
    Worksheet sheet = sheet_for(3, GetParam().power, 7);
    // print_digits only reads the table, so the digits must be formed before it is called.
    form_digits(sheet);
    std::ostringstream out;
    print_digits(sheet, out);
    EXPECT_EQ(out.str(), std::string("Your power in binary is: ") + GetParam().line + "\n\n");
}

// 0 and 255 are the ends of the accepted range, and 1 and 128 set only the lowest and the highest
// digit. 200 is 128 + 64 + 8, so printing in the wrong order would give 00010011.
INSTANTIATE_TEST_SUITE_P(Powers, PrintDigits,
                         testing::Values(DigitCase{5, "00000101"}, DigitCase{200, "11001000"},
                                         DigitCase{255, "11111111"}, DigitCase{0, "00000000"},
                                         DigitCase{1, "00000001"}, DigitCase{128, "10000000"}));

struct SquareCase {
    std::int32_t number;
    std::int32_t mod;
    const char* text;
    // Expected squares 0 to 7, entry 0 being the number as entered; position 8 is left out because
    // build_squares does not write it.
    std::array<std::int32_t, 8> entries;
};

void PrintTo(const SquareCase& c, std::ostream* os)
{
    *os << c.number << ' ' << c.mod;
}

class BuildSquares : public testing::TestWithParam<SquareCase> {};

TEST_P(BuildSquares, WritesTheRowsAndKeepsEachResidue)
{
    const SquareCase& c = GetParam();
    // The power of 1 has no effect here, as build_squares never reads it.
    Worksheet sheet = sheet_for(c.number, 1, c.mod);
    std::ostringstream out;
    build_squares(sheet, out);
    EXPECT_EQ(out.str(), c.text);
    for (int k = 0; k < 8; ++k) {
        // The residue is printed and stored by separate statements, so correct text alone would
        // not prove the table.
        EXPECT_EQ(sheet.squares.at(k), c.entries.at(k)) << "entry " << k;
    }
}

// With 3 and 7, 9 leaves 2, 4 leaves 4 and 16 leaves 2, so the rows alternate. A negative number
// turns positive at the first squaring, and a negative mod changes nothing, since the remainder
// takes the sign of the square: 9 % -7 is 2. 46339 is one less than its mod, so its square leaves
// 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, BuildSquares,
    testing::Values(SquareCase{3,
                               7,
                               "3 (mod 7) = 3\n3^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n"
                               "2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n",
                               {3, 2, 4, 2, 4, 2, 4, 2}},
                    // The opening row shows the number unreduced on both sides.
                    SquareCase{10,
                               7,
                               "10 (mod 7) = 10\n10^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n"
                               "2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n",
                               {10, 2, 4, 2, 4, 2, 4, 2}},
                    SquareCase{-3,
                               7,
                               "-3 (mod 7) = -3\n-3^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n"
                               "2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n",
                               {-3, 2, 4, 2, 4, 2, 4, 2}},
                    SquareCase{3,
                               -7,
                               "3 (mod -7) = 3\n3^2 (mod -7) = 2\n2^2 (mod -7) = 4\n4^2 (mod -7) = 2\n"
                               "2^2 (mod -7) = 4\n4^2 (mod -7) = 2\n2^2 (mod -7) = 4\n4^2 (mod -7) = 2\n",
                               {3, 2, 4, 2, 4, 2, 4, 2}},
                    SquareCase{3,
                               1,
                               "3 (mod 1) = 3\n3^2 (mod 1) = 0\n0^2 (mod 1) = 0\n0^2 (mod 1) = 0\n"
                               "0^2 (mod 1) = 0\n0^2 (mod 1) = 0\n0^2 (mod 1) = 0\n0^2 (mod 1) = 0\n",
                               {3, 0, 0, 0, 0, 0, 0, 0}},
                    SquareCase{46339,
                               46340,
                               "46339 (mod 46340) = 46339\n46339^2 (mod 46340) = 1\n1^2 (mod 46340) = 1\n"
                               "1^2 (mod 46340) = 1\n1^2 (mod 46340) = 1\n1^2 (mod 46340) = 1\n"
                               "1^2 (mod 46340) = 1\n1^2 (mod 46340) = 1\n",
                               {46339, 1, 1, 1, 1, 1, 1, 1}},
                    // Squares past 32 bits: 65536^2 is 2^32, which is 2 modulo 2^31-1.
                    SquareCase{65536,
                               2147483647,
                               "65536 (mod 2147483647) = 65536\n65536^2 (mod 2147483647) = 2\n"
                               "2^2 (mod 2147483647) = 4\n4^2 (mod 2147483647) = 16\n"
                               "16^2 (mod 2147483647) = 256\n256^2 (mod 2147483647) = 65536\n"
                               "65536^2 (mod 2147483647) = 2\n2^2 (mod 2147483647) = 4\n",
                               {65536, 2, 4, 16, 256, 65536, 2, 4}},
                    // The square of the most negative value, 2^62, is 4 modulo 7.
                    SquareCase{-2147483648,
                               7,
                               "-2147483648 (mod 7) = -2147483648\n-2147483648^2 (mod 7) = 4\n"
                               "4^2 (mod 7) = 2\n2^2 (mod 7) = 4\n4^2 (mod 7) = 2\n2^2 (mod 7) = 4\n"
                               "4^2 (mod 7) = 2\n2^2 (mod 7) = 4\n",
                               {-2147483648, 4, 2, 4, 2, 4, 2, 4}},
                    SquareCase{-2147483648,
                               -2147483648,
                               "-2147483648 (mod -2147483648) = -2147483648\n"
                               "-2147483648^2 (mod -2147483648) = 0\n0^2 (mod -2147483648) = 0\n"
                               "0^2 (mod -2147483648) = 0\n0^2 (mod -2147483648) = 0\n"
                               "0^2 (mod -2147483648) = 0\n0^2 (mod -2147483648) = 0\n"
                               "0^2 (mod -2147483648) = 0\n",
                               {-2147483648, 0, 0, 0, 0, 0, 0, 0}}));
