// The state of one worked exercise and the operations that fill it in.
#ifndef MODPOW_SHEET_WORKSHEET_HPP
#define MODPOW_SHEET_WORKSHEET_HPP

#include <array>
#include <cstdint>
#include <iosfwd>

// Positions 0 to 7 of the digit table hold the power's binary digits;
// position 8 is the sentinel whose square-table entry is the constant 1.
constexpr int digit_count = 8;
constexpr int sentinel = 8;
constexpr int table_size = 9;

struct Worksheet {
    std::int32_t number = 0;
    std::int32_t power = 0;
    std::int32_t mod = 0;
    std::array<std::int32_t, table_size> digits{};
    // Entry 0 is the number itself, then the accumulator once the
    // product steps begin; entries 1 to 7 are the reduced squares.
    std::array<std::int32_t, table_size> squares{};
    // Wide enough for the product of any two 32-bit residues.
    std::int64_t product = 0;
};

// Run driver.
int run_worksheet();
bool read_inputs(Worksheet& sheet, std::istream& in, std::ostream& out);
bool check_inputs(const Worksheet& sheet, bool reads_ok, std::ostream& err);
int work_sheet(std::istream& in, std::ostream& out, std::ostream& err);
void write_closing(std::ostream& out);
// Writes the reason on err and returns true when out has failed.
bool report_write_failure(const std::ostream& out, int error, std::ostream& err);
void finish_run();

// Binary digits and square table.
void form_digits(Worksheet& sheet);
void print_digits(const Worksheet& sheet, std::ostream& out);
void build_squares(Worksheet& sheet, std::ostream& out);

// Product steps.
int next_set_digit(const Worksheet& sheet);
void print_term_line(const Worksheet& sheet, std::ostream& out);
void seed_accumulator(Worksheet& sheet);
void run_product_steps(Worksheet& sheet, std::ostream& out);

#endif
