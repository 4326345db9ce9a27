// Helpers that run the phases in-process and capture what they write.
#ifndef MODPOW_SHEET_TESTS_SHEET_TEXT_HPP
#define MODPOW_SHEET_TESTS_SHEET_TEXT_HPP

#include <cstdint>
#include <sstream>
#include <string>

#include "worksheet.hpp"

inline Worksheet sheet_for(std::int32_t number, std::int32_t power, std::int32_t mod)
{
    Worksheet sheet;
    sheet.number = number;
    sheet.power = power;
    sheet.mod = mod;
    return sheet;
}

// Runs the digit and square phases, discarding their text, then the
// product phase; returns what the product phase wrote.
inline std::string product_text(Worksheet& sheet)
{
    std::ostringstream table;
    form_digits(sheet);
    build_squares(sheet, table);
    std::ostringstream out;
    run_product_steps(sheet, out);
    return out.str();
}

#endif
