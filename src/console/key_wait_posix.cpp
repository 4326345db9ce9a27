// The key wait on a POSIX terminal: the controlling terminal, switched to
// raw mode for one key and put back exactly as it was.  The mode and its
// put-back (key_wait_posix_mode.cpp), the signals that must put it back
// (key_wait_posix_signals.cpp) and the key grammar (key_wait_posix_keys.cpp)
// are files of their own.
#include "key_wait_posix.hpp"
#include "key_wait.hpp"

#include <string_view>

using namespace posix_tty;

void wait_for_key(std::string_view prompt)
{
    if (!open_tty()) {
        return;
    }
    if (!output_is_the_tty()) {
        write_all(tty_fd, prompt);
    }
    catch_wait_signals();
    if (enter_raw_mode()) {
        read_one_key();
        leave_raw_mode();
    }
    release_wait_signals();
    // The prompt has no line end: the shell's next prompt starts on a line
    // of its own.  Standard output's own text stays as it is.
    write_all(tty_fd, "\n");
}
