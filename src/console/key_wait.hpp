// The closing key wait: one key press read from the console itself,
// never from standard input, so that it waits even when input is piped.
#ifndef MODPOW_SHEET_KEY_WAIT_HPP
#define MODPOW_SHEET_KEY_WAIT_HPP

#include <string_view>

// Blocks until one key is pressed, echoing nothing and not waiting for
// Enter; returns at once when there is no console to read.  When standard
// output is not that console, the prompt is written on the console too,
// so that the person at it never faces a silent wait.
void wait_for_key(std::string_view prompt);

#endif
