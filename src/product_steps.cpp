// The chain of products that combines the selected squares.
#include <cstdint>
#include <ostream>

#include "worksheet.hpp"

int next_set_digit(const Worksheet& sheet)
{
    for (int k = 1; k < digit_count; ++k) {
        if (sheet.digits.at(k) != 0) {
            return k;
        }
    }
    return sentinel;
}

void print_term_line(const Worksheet& sheet, std::ostream& out)
{
    for (int j = 0; j < digit_count; ++j) {
        if (sheet.digits.at(j) == 1) {
            out << sheet.squares.at(j) << "*";
        }
    }
    out << " (mod " << sheet.mod << ")";
}

// The steps use entry 0 as the accumulator and list it only while
// digit 0 is set.  For an even power the lowest selected square takes
// that place; for power 0 the empty product, 1, does.
void seed_accumulator(Worksheet& sheet)
{
    if (sheet.digits[0] != 0) {
        return;
    }
    const int k = next_set_digit(sheet);
    if (k == sentinel) {
        sheet.squares[0] = 1;
    } else {
        sheet.squares[0] = sheet.squares.at(k);
        sheet.digits.at(k) = 0;
    }
    sheet.digits[0] = 1;
}

void run_product_steps(Worksheet& sheet, std::ostream& out)
{
    seed_accumulator(sheet);
    sheet.digits[sentinel] = 1;
    sheet.squares[sentinel] = 1;

    // Ends once every digit is used and the last product needed no
    // reducing; at most eight steps, as a reduced accumulator times 1
    // is already reduced.
    while (next_set_digit(sheet) != sentinel || sheet.product != sheet.squares[0]) {
        const int k = next_set_digit(sheet);
        sheet.product = std::int64_t{sheet.squares[0]} * sheet.squares.at(k);
        out << "\n=";
        print_term_line(sheet, out);
        sheet.squares[0] = static_cast<std::int32_t>(sheet.product % sheet.mod);
        sheet.digits.at(k) = 0;
    }
}
