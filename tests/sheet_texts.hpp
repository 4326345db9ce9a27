// The program's fixed texts around a sheet, as a run writes them.
#ifndef MODPOW_SHEET_TESTS_SHEET_TEXTS_HPP
#define MODPOW_SHEET_TESTS_SHEET_TEXTS_HPP

#include <string>

// The prompts run together because piped input is not echoed. Rejected runs are expected to show
// all three as well.
inline const std::string prompts = "Please enter your number: Please enter your power (up to 255): "
                                   "Please enter your mod: ";
inline const std::string closing =
    "\n\nQuenby Tallowmere\nWexholm Grammar School\n\nPress any key to exit...";

// Expected alone when a read fails, whereas bad_power and bad_mod can appear together, in that
// order.
inline const std::string bad_number = "Please enter whole numbers from -2147483648 to 2147483647.\n";
inline const std::string bad_power = "The power must be from 0 to 255.\n";
inline const std::string bad_mod = "The mod must not be 0.\n";

#endif
