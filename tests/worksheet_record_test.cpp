/*
 * Checks that a default-constructed Worksheet holds zero in its scalars and tables.
 */
#include <gtest/gtest.h>

#include "worksheet.hpp"

TEST(WorksheetRecord, StartsWithEveryFieldZero)
{
    const Worksheet sheet;
    EXPECT_EQ(sheet.number, 0);
    EXPECT_EQ(sheet.power, 0);
    EXPECT_EQ(sheet.mod, 0);
    EXPECT_EQ(sheet.product, 0);
    for (int k = 0; k < table_size; ++k) {
        // EXPECT_EQ lets the loop continue, so the index tells failures apart.
        EXPECT_EQ(sheet.digits.at(k), 0) << "digit " << k;
        EXPECT_EQ(sheet.squares.at(k), 0) << "square " << k;
    }
}
