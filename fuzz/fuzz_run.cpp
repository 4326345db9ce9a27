// Feeds arbitrary bytes as the standard input of one whole run (all but
// the closing key wait) and checks what must hold for every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "expected_residue.hpp"
#include "sheet_texts.hpp"
#include "worksheet.hpp"

namespace {

[[noreturn]] void fail(const char* what, const std::string& out, const std::string& err)
{
    std::fprintf(stderr, "fuzz_run: %s\n--- out ---\n%s\n--- err ---\n%s\n", what, out.c_str(), err.c_str());
    std::abort();
}

bool starts_with(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

bool ends_with(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Checks a worked sheet: the binary line, the opening row and seven square
// rows, then at most eight product lines whose last one, multiplied out
// and reduced, is the number raised to the power.
void check_sheet(const std::string& sheet, const std::string& out, const std::string& err)
{
    const std::vector<std::string> lines = lines_of(sheet);
    const std::string binary_head = "Your power in binary is: ";
    if (lines.size() < 10 || !starts_with(lines[0], binary_head) || !lines[1].empty()) {
        fail("no binary line and square table", out, err);
    }
    const std::string bits = lines[0].substr(binary_head.size());
    if (bits.size() != 8 || bits.find_first_not_of("01") != std::string::npos) {
        fail("the binary line is not eight binary digits", out, err);
    }
    const std::int64_t power = std::strtoll(bits.c_str(), nullptr, 2);

    long long number = 0;
    long long mod = 0;
    long long again = 0;
    if (std::sscanf(lines[2].c_str(), "%lld (mod %lld) = %lld", &number, &mod, &again) != 3 ||
        number != again || mod == 0) {
        fail("bad opening row", out, err);
    }
    Wide value = number;
    for (std::size_t row = 3; row < 10; ++row) {
        long long squared = 0;
        long long row_mod = 0;
        long long residue = 0;
        if (std::sscanf(lines[row].c_str(), "%lld^2 (mod %lld) = %lld", &squared, &row_mod, &residue) != 3 ||
            squared != value || row_mod != mod || residue != static_cast<long long>(value * value % mod)) {
            fail("bad square row", out, err);
        }
        value = residue;
    }
    // The product lines, if any, follow one empty line.
    std::vector<std::string> steps;
    if (lines.size() > 10) {
        if (!lines[10].empty() || lines.size() == 11) {
            fail("no product line after the empty line", out, err);
        }
        steps.assign(lines.begin() + 11, lines.end());
    }
    if (steps.size() > 8) {
        fail("more than eight product lines", out, err);
    }
    Wide last = 0; // with no product line, the residue is 0 (shown in the table)
    if (!steps.empty()) {
        const std::string& line = steps.back();
        const std::string tail = " (mod " + std::to_string(mod) + ")";
        if (line.size() < 2 || line[0] != '=' || !ends_with(line, tail)) {
            fail("bad product line", out, err);
        }
        std::istringstream factors(line.substr(1, line.size() - 1 - tail.size()));
        last = 1;
        long long factor = 0;
        char star = 0;
        while (factors >> factor >> star) {
            if (star != '*') {
                fail("bad factor list", out, err);
            }
            last = last * factor % mod;
        }
    }
    if (static_cast<std::int64_t>(last) != expected_residue(number, power, mod)) {
        fail("the last residue is not the number raised to the power", out, err);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out_stream;
    std::ostringstream err_stream;
    const int status = work_sheet(in, out_stream, err_stream);
    write_closing(out_stream);
    const std::string out = out_stream.str();
    const std::string err = err_stream.str();

    if (!starts_with(out, prompts) || !ends_with(out, closing) ||
        out.size() < prompts.size() + closing.size()) {
        fail("prompts or closing texts missing", out, err);
    }
    const std::string sheet = out.substr(prompts.size(), out.size() - prompts.size() - closing.size());
    if (status == 1) {
        if (!sheet.empty()) {
            fail("rejected input wrote part of the worksheet", out, err);
        }
        if (err != bad_number && err != bad_power && err != bad_mod && err != bad_power + bad_mod) {
            fail("unexpected message", out, err);
        }
    } else if (status == 0) {
        if (!err.empty()) {
            fail("a worked sheet wrote a message", out, err);
        }
        check_sheet(sheet, out, err);
    } else {
        fail("exit status other than 0 or 1", out, err);
    }
    return 0;
}
