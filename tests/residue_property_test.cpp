// For many inputs over the whole 32-bit range, the sheet's last residue
// equals the number raised to the power under the truncating remainder,
// worked out here by a different route in 128-bit arithmetic.
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_residue.hpp"
#include "sheet_text.hpp"
#include "worksheet.hpp"

namespace {

std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The value a product line stands for: its factors multiplied and
// reduced after each one, as a reader of the sheet would work it.
std::int64_t line_value(const std::string& line, std::int32_t mod)
{
    std::istringstream in(line.substr(1)); // after "="
    Wide value = 1;
    std::int64_t factor = 0;
    char star = 0;
    while (in >> factor >> star && star == '*') {
        value = value * factor % mod;
    }
    return static_cast<std::int64_t>(value);
}

std::int32_t pick(std::mt19937_64& rng)
{
    // Half near the edges and small values, where faults live; half
    // anywhere in the range.
    static const std::int32_t edges[] = {0,
                                         1,
                                         -1,
                                         2,
                                         -2,
                                         3,
                                         7,
                                         46340,
                                         46341,
                                         -46341,
                                         65536,
                                         std::numeric_limits<std::int32_t>::max(),
                                         std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max() - 1,
                                         std::numeric_limits<std::int32_t>::min() + 1};
    if (rng() % 2 == 0) {
        return edges[rng() % (sizeof edges / sizeof edges[0])];
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(rng()));
}

} // namespace

TEST(ResidueProperty, LastResidueIsTheNumberRaisedToThePower)
{
    std::mt19937_64 rng(20261214);
    for (int i = 0; i < 200000; ++i) {
        const std::int32_t number = pick(rng);
        const auto power = static_cast<std::int32_t>(rng() % 256);
        std::int32_t mod = pick(rng);
        if (mod == 0) {
            mod = 1;
        }
        Worksheet sheet = sheet_for(number, power, mod);
        const std::string text = product_text(sheet);
        const std::int64_t expected = expected_residue(number, power, mod);
        ASSERT_EQ(sheet.squares[0], expected) << number << " " << power << " " << mod;

        const std::vector<std::string> lines = split_lines(text);
        ASSERT_LE(lines.size(), 8U) << number << " " << power << " " << mod;
        const std::int64_t shown = lines.empty() ? 0 : line_value(lines.back(), mod);
        ASSERT_EQ(shown, expected) << number << " " << power << " " << mod << "\n" << text;
    }
}
