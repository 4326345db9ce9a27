// The parts of the key wait on a POSIX terminal, shared by the files that
// hold them (key_wait_posix*.cpp): the terminal's mode, the signals that
// must put it back, and the key grammar.  Only wait_for_key is public.
#ifndef MODPOW_SHEET_KEY_WAIT_POSIX_HPP
#define MODPOW_SHEET_KEY_WAIT_POSIX_HPP

#include <csignal>
#include <string_view>
#include <termios.h>

namespace posix_tty {

// The terminal's mode (key_wait_posix_mode.cpp).
// Shared with the signal handlers, which must put the terminal back.
// raw_wanted is set while the run means the terminal to be raw: from just
// before the switch to raw mode until just before the switch back.
extern int tty_fd;
extern struct termios saved_mode;
extern struct termios raw_mode;
extern volatile sig_atomic_t raw_wanted;

bool terminal_is_raw();
bool open_tty();
bool output_is_the_tty();
void write_all(int fd, std::string_view text);
bool enter_raw_mode();
void leave_raw_mode();

// The signals handled during the wait (key_wait_posix_signals.cpp).
void catch_wait_signals();
void release_wait_signals();

// The bytes of one key, read and dropped (key_wait_posix_keys.cpp).
void read_one_key();

} // namespace posix_tty

#endif
