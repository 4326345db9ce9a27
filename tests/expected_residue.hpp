// The residue a sheet must end on, worked out independently of the
// program: square-and-multiply on the magnitudes in 128-bit arithmetic.
#ifndef MODPOW_SHEET_TESTS_EXPECTED_RESIDUE_HPP
#define MODPOW_SHEET_TESTS_EXPECTED_RESIDUE_HPP

#include <cstdint>

__extension__ using Wide = __int128; // a GCC and Clang extension

// Truncating remainder of number^power by mod: the magnitude from the
// magnitudes, the sign of number^power.
inline std::int64_t expected_residue(std::int64_t number, std::int64_t power, std::int64_t mod)
{
    const Wide m = mod < 0 ? -Wide{mod} : Wide{mod};
    Wide factor = (number < 0 ? -Wide{number} : Wide{number}) % m;
    Wide result = 1 % m;
    for (std::int64_t p = power; p > 0; p /= 2) {
        if (p % 2 == 1) {
            result = result * factor % m;
        }
        factor = factor * factor % m;
    }
    return static_cast<std::int64_t>(number < 0 && power % 2 == 1 ? -result : result);
}

#endif
