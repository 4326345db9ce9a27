// One run: the three prompts, the checks, the worksheet, the credit and
// the closing key wait.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "console/key_wait.hpp"
#include "worksheet.hpp"

namespace {

// The stream keeps its failed state after a bad read, so every later
// read fails at once without consuming input.  The value goes through a
// temporary because extraction stores a clamped value on overflow, and
// a failed read must leave the field as it was.
bool read_field(std::istream& in, std::int32_t& field)
{
    std::int32_t value = 0;
    if (in >> value) {
        field = value;
        return true;
    }
    return false;
}

const char* const key_prompt = "Press any key to exit...";

// Why standard output first failed: errno as the failed write left it.  It
// is taken at once, since a later read (of a directory, of a closed
// descriptor) sets errno to a cause of its own.
int first_write_error = 0;

void note_write_failure(const std::ostream& out)
{
    if (!out.good() && first_write_error == 0) {
        first_write_error = errno != 0 ? errno : EIO;
    }
}

// The prompt is flushed here rather than by the tie to standard input, so
// that a failed write is noted before the read.
void write_prompt(std::ostream& out, const char* text)
{
    errno = 0;
    out << text << std::flush;
    note_write_failure(out);
}

} // namespace

bool read_inputs(Worksheet& sheet, std::istream& in, std::ostream& out)
{
    write_prompt(out, "Please enter your number: ");
    bool ok = read_field(in, sheet.number);
    write_prompt(out, "Please enter your power (up to 255): ");
    ok = read_field(in, sheet.power) && ok;
    write_prompt(out, "Please enter your mod: ");
    ok = read_field(in, sheet.mod) && ok;
    return ok;
}

bool check_inputs(const Worksheet& sheet, bool reads_ok, std::ostream& err)
{
    if (!reads_ok) {
        err << "Please enter whole numbers from -2147483648 to 2147483647.\n";
        return false;
    }
    bool ok = true;
    if (sheet.power < 0 || sheet.power > 255) {
        err << "The power must be from 0 to 255.\n";
        ok = false;
    }
    if (sheet.mod == 0) {
        err << "The mod must not be 0.\n";
        ok = false;
    }
    return ok;
}

int work_sheet(std::istream& in, std::ostream& out, std::ostream& err)
{
    Worksheet sheet;
    const bool reads_ok = read_inputs(sheet, in, out);
    if (!check_inputs(sheet, reads_ok, err)) {
        return 1;
    }
    form_digits(sheet);
    print_digits(sheet, out);
    build_squares(sheet, out);
    run_product_steps(sheet, out);
    return 0;
}

void write_closing(std::ostream& out)
{
    out << "\n\nQuenby Tallowmere\nWexholm Grammar School\n\n";
    out << key_prompt << std::flush;
}

bool report_write_failure(const std::ostream& out, int error, std::ostream& err)
{
    if (out.good()) {
        return false;
    }
    err << "The sheet could not be written: " << std::strerror(error != 0 ? error : EIO) << ".\n";
    return true;
}

void finish_run()
{
    wait_for_key(key_prompt);
}

// A failed write leaves standard output failed for the rest of the run,
// and every later write does nothing.  Between the last prompt and the
// closing flush nothing but writes to standard output can set errno, so
// after that flush it still holds the cause of a failure in the sheet.
int run_worksheet()
{
    first_write_error = 0;
    errno = 0;
    int status = work_sheet(std::cin, std::cout, std::cerr);
    write_closing(std::cout);
    note_write_failure(std::cout);
    if (report_write_failure(std::cout, first_write_error, std::cerr)) {
        status = 2;
    }
    finish_run();
    return status;
}
