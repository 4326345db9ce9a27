// Feeds arbitrary bytes as the standard input of one whole run (all but
// the closing key wait) and checks what must hold for every input.  It
// reads the three numbers from the bytes by itself, so it knows whether
// the run must work the sheet or reject the input, and with which words.
#include <algorithm>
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

struct Inputs {
    bool read_ok = false;
    std::int64_t number = 0;
    std::int64_t power = 0;
    std::int64_t mod = 0;
};

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One decimal integer as formatted extraction takes it: white space
// skipped, an optional sign, then at least one digit; a value outside the
// 32-bit range fails.
bool read_number(const std::string& text, std::size_t& at, std::int64_t& value)
{
    while (at < text.size() && is_space(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t first = at;
    std::int64_t magnitude = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[at] - '0'), std::int64_t{1} << 40);
        ++at;
    }
    value = negative ? -magnitude : magnitude;
    return at > first && value >= INT32_MIN && value <= INT32_MAX;
}

Inputs read_inputs_of(const std::string& text)
{
    Inputs in;
    std::size_t at = 0;
    in.read_ok =
        read_number(text, at, in.number) && read_number(text, at, in.power) && read_number(text, at, in.mod);
    return in;
}

// The messages, and so the status, that these inputs must give.
std::string expected_messages(const Inputs& in)
{
    if (!in.read_ok) {
        return bad_number;
    }
    std::string messages;
    if (in.power < 0 || in.power > 255) {
        messages += bad_power;
    }
    if (in.mod == 0) {
        messages += bad_mod;
    }
    return messages;
}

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
void check_sheet(const Inputs& in, const std::string& sheet, const std::string& out, const std::string& err)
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
    if (power != in.power) {
        fail("the binary line is not the power entered", out, err);
    }

    long long number = 0;
    long long mod = 0;
    long long again = 0;
    if (std::sscanf(lines[2].c_str(), "%lld (mod %lld) = %lld", &number, &mod, &again) != 3 ||
        number != again || number != in.number || mod != in.mod) {
        fail("the opening row does not show the number and mod entered", out, err);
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
    const Inputs inputs = read_inputs_of(std::string(reinterpret_cast<const char*>(data), size));
    const std::string messages = expected_messages(inputs);
    if (err != messages) {
        fail(messages.empty() ? "a message for input that can be worked"
                              : "not the messages this input needs",
             out, err);
    }
    if (!messages.empty()) {
        if (status != 1) {
            fail("rejected input without status 1", out, err);
        }
        if (!sheet.empty()) {
            fail("rejected input wrote part of the worksheet", out, err);
        }
    } else {
        if (status != 0) {
            fail("a worked sheet without status 0", out, err);
        }
        check_sheet(inputs, sheet, out, err);
    }
    return 0;
}
