// The power's binary line and the table of repeated squares.
#include <cstdint>
#include <ostream>

#include "worksheet.hpp"

void form_digits(Worksheet& sheet)
{
    std::int32_t p = sheet.power;
    for (int k = 0; k < digit_count; ++k) {
        sheet.digits.at(k) = p % 2;
        p /= 2;
    }
}

void print_digits(const Worksheet& sheet, std::ostream& out)
{
    out << "Your power in binary is: ";
    for (int k = digit_count - 1; k >= 0; --k) {
        out << sheet.digits.at(k);
    }
    out << "\n\n";
}

void build_squares(Worksheet& sheet, std::ostream& out)
{
    sheet.squares[0] = sheet.number;
    out << sheet.number << " (mod " << sheet.mod << ") = " << sheet.number;

    std::int32_t value = sheet.number;
    for (int k = 1; k < digit_count; ++k) {
        out << "\n" << value << "^2 (mod " << sheet.mod << ") = ";
        // Squared in 64 bits: any 32-bit square fits, so every residue
        // is exact; the remainder truncates toward zero.
        const std::int64_t square = std::int64_t{value} * value;
        value = static_cast<std::int32_t>(square % sheet.mod);
        out << value;
        sheet.squares.at(k) = value;
    }
    out << "\n";
}
