/*
 * Checks the product phase at two levels: the digit search and the term line on worksheets filled
 * in by hand, then the whole chain of lines from a number, power and mod. The chain cases go
 * through sheet_for and product_text and compare both the text and squares[0], where the phase
 * leaves the residue. product_text has to run before squares[0] is read, because it also fills the
 * digits and squares that the phase works on.
 */
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "sheet_text.hpp"
#include "worksheet.hpp"

TEST(NextSetDigit, FindsTheLowestSetPositionFromOneAndElseTheSentinel)
{
    Worksheet sheet;
    sheet.digits = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(next_set_digit(sheet), sentinel) << "position 0 is never returned";
    // Positions 3, 5 and 8 are set besides 0, so 3 shows that the search runs upwards and stops at
    // the first hit.
    sheet.digits = {1, 0, 0, 1, 0, 1, 0, 0, 1};
    EXPECT_EQ(next_set_digit(sheet), 3);
    sheet.digits = {0, 0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(next_set_digit(sheet), 7);
}

TEST(PrintTermLine, ListsTheSquaresOfDigitsEqualToOne)
{
    Worksheet sheet;
    sheet.mod = 7;
    // Positions 0, 2 and 7 give 3, 4 and 9. Position 8 is set too, but its square 1 must not
    // appear.
    sheet.digits = {1, 0, 1, 0, 0, 0, 0, 1, 1};
    sheet.squares = {3, 2, 4, 2, 4, 2, 4, 9, 1};
    std::ostringstream out;
    print_term_line(sheet, out);
    EXPECT_EQ(out.str(), "3*4*9* (mod 7)");
}

struct StepCase {
    std::int32_t number;
    std::int32_t power;
    std::int32_t mod;
    // Each line opens with its line break, so an empty string means that no product line is
    // written.
    const char* lines;
    // Takes the sign of the truncating remainder: -3*4 = -12 leaves -5 modulo 7, not 2.
    std::int32_t residue;
};

// GoogleTest finds this by argument type, so a failure names the three inputs.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << c.number << ' ' << c.power << ' ' << c.mod;
}

class ProductSteps : public testing::TestWithParam<StepCase> {};

TEST_P(ProductSteps, WritesTheChainAndEndsOnTheResidue)
{
    const StepCase& c = GetParam();
    Worksheet sheet = sheet_for(c.number, c.power, c.mod);
    EXPECT_EQ(product_text(sheet), c.lines);
    EXPECT_EQ(sheet.squares[0], c.residue);
}

// For 2^7 modulo 100 the terms are 2, 4 and 16: 2*4 = 8 replaces the first two, then 8*16 = 128
// leaves 28. The first term is the number unreduced, so 10^1 modulo 7 shows 10 before 3.
INSTANTIATE_TEST_SUITE_P(
    OddPowers, ProductSteps,
    testing::Values(StepCase{3, 5, 7, "\n=3*4* (mod 7)\n=5* (mod 7)", 5},
                    StepCase{2, 7, 100, "\n=2*4*16* (mod 100)\n=8*16* (mod 100)\n=28* (mod 100)", 28},
                    // The last product, 8, needs no reducing: no line for the sentinel.
                    StepCase{2, 3, 100, "\n=2*4* (mod 100)", 8},
                    StepCase{10, 1, 7, "\n=10* (mod 7)\n=3* (mod 7)", 3},
                    StepCase{3, 1, 7, "\n=3* (mod 7)", 3}, StepCase{0, 1, 5, "", 0},
                    StepCase{7, 1, 7, "\n=7* (mod 7)\n=0* (mod 7)", 0},
                    StepCase{
                        3, 255, 1000,
                        "\n=3*9*81*561*721*841*281*961* (mod 1000)\n=27*81*561*721*841*281*961* (mod 1000)"
                        "\n=187*561*721*841*281*961* (mod 1000)\n=907*721*841*281*961* (mod 1000)"
                        "\n=947*841*281*961* (mod 1000)\n=427*281*961* (mod 1000)\n=987*961* (mod 1000)"
                        "\n=507* (mod 1000)",
                        507},
                    StepCase{5, 255, 13,
                             "\n=5*12*1*1*1*1*1*1* (mod 13)\n=8*1*1*1*1*1*1* (mod 13)\n=8*1*1*1*1*1* (mod 13)"
                             "\n=8*1*1*1*1* (mod 13)\n=8*1*1*1* (mod 13)\n=8*1*1* (mod 13)\n=8*1* (mod 13)",
                             8},
                    StepCase{-3, 5, 7, "\n=-3*4* (mod 7)\n=-5* (mod 7)", -5}));

// With digit 0 clear the chain starts from a later square: 3^6 takes 2 and 4, and 8 leaves 1.
// Power 0 starts from 1, even for 0^0.
INSTANTIATE_TEST_SUITE_P(EvenPowers, ProductSteps,
                         testing::Values(StepCase{3, 6, 7, "\n=2*4* (mod 7)\n=1* (mod 7)", 1},
                                         StepCase{3, 2, 7, "\n=2* (mod 7)", 2},
                                         StepCase{3, 0, 7, "\n=1* (mod 7)", 1},
                                         StepCase{3, 0, 1, "\n=1* (mod 1)\n=0* (mod 1)", 0},
                                         StepCase{2, 128, 1000, "\n=456* (mod 1000)", 456},
                                         StepCase{0, 0, 9, "\n=1* (mod 9)", 1},
                                         // 2^2 is already 0 modulo 4: the table shows the residue.
                                         StepCase{2, 2, 4, "", 0}));

// Products and squares beyond 32 bits, and the one remainder that traps
// in 32-bit arithmetic.
INSTANTIATE_TEST_SUITE_P(
    WideValues, ProductSteps,
    testing::Values(StepCase{-2147483648, 1, -1, "\n=-2147483648* (mod -1)\n=0* (mod -1)", 0},
                    StepCase{-2147483648, 5, 7, "\n=-2147483648*2* (mod 7)\n=-4* (mod 7)", -4},
                    StepCase{2147483647, 3, 2147483646,
                             "\n=2147483647*1* (mod 2147483646)\n=1* (mod 2147483646)", 1},
                    StepCase{46341, 3, 2147483647, "\n=46341*4634* (mod 2147483647)", 214744194}));
