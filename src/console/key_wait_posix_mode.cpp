// The key wait's terminal: the controlling terminal opened above the
// standard descriptors, switched to raw mode for one key and put back
// exactly as it was.  The mode saved and the raw mode taken are shared
// with the signal handlers (key_wait_posix_signals.cpp).
#include "key_wait_posix.hpp"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <string_view>
#include <termios.h>
#include <unistd.h>

namespace posix_tty {

int tty_fd = -1;
struct termios saved_mode;
struct termios raw_mode;
volatile sig_atomic_t raw_wanted = 0;

// The terminal holds our raw mode.  A handler asks this rather than trust
// raw_wanted alone: a signal can come after raw_wanted is set but before
// tcsetattr took effect, and then the terminal holds someone else's mode
// (a shell's, for a run in the background) that is not ours to change.
bool terminal_is_raw()
{
    struct termios now {};
    if (tcgetattr(tty_fd, &now) != 0) {
        return false;
    }
    return now.c_iflag == raw_mode.c_iflag && now.c_oflag == raw_mode.c_oflag &&
           now.c_cflag == raw_mode.c_cflag && now.c_lflag == raw_mode.c_lflag &&
           now.c_cc[VMIN] == raw_mode.c_cc[VMIN] && now.c_cc[VTIME] == raw_mode.c_cc[VTIME];
}

// The terminal is kept above the standard descriptors.  When standard
// output was closed, the terminal would otherwise take descriptor 1: the
// run would then find its output to be the terminal and not write the key
// prompt there (so the wait would be silent), and the text still buffered
// for standard output would land on the terminal, though the caller had
// closed that stream.
bool open_tty()
{
    if (tty_fd >= 0) {
        return true;
    }
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (fd > STDERR_FILENO) {
        tty_fd = fd;
        return true;
    }
    tty_fd = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    (void)close(fd);
    return tty_fd >= 0;
}

// Standard output is this terminal, so the prompt is already on it.
bool output_is_the_tty()
{
    return isatty(STDOUT_FILENO) == 1 && tcgetsid(STDOUT_FILENO) == getsid(0);
}

void write_all(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool enter_raw_mode()
{
    // A run in the background stops here, as background jobs do, until the
    // shell gives it the terminal: only then is the mode to save the one
    // meant for it, not the shell's own line-editing mode.
    while (tcdrain(tty_fd) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // Still in the background (the caller ignores SIGTTOU, or the group is
    // orphaned): the terminal belongs to another job, whose mode is not
    // ours to change, and whose keys are not ours to read.
    if (tcgetpgrp(tty_fd) != getpgrp()) {
        return false;
    }
    if (tcgetattr(tty_fd, &saved_mode) != 0) {
        return false;
    }
    raw_mode = saved_mode;
    // Input: no CR-to-NL mapping, so Enter is one byte; no XON/XOFF, so
    // Ctrl+S and Ctrl+Q are keys; no break-to-SIGINT; no parity checks or
    // eighth-bit stripping, so UTF-8 arrives whole.
    raw_mode.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    // Local: no echo, no line editing (no Enter needed), no Ctrl+V
    // literal-next, and no signal keys, so Ctrl+C is an ordinary key.
    raw_mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // A read returns as soon as one byte is there, however long it takes.
    raw_mode.c_cc[VMIN] = 1;
    raw_mode.c_cc[VTIME] = 0;
    // TCSANOW rather than TCSAFLUSH: keys typed before the wait must stay
    // in the input and end it at once.
    raw_wanted = 1;
    if (tcsetattr(tty_fd, TCSANOW, &raw_mode) != 0) {
        raw_wanted = 0;
        return false;
    }
    return true;
}

// A stop and continue between the put-back and the end of raw_wanted would
// take raw mode again just after it was put back, and the run would end
// raw: SIGTSTP and SIGCONT wait until both are done.
void leave_raw_mode()
{
    sigset_t stop_and_go;
    sigset_t old;
    (void)sigemptyset(&stop_and_go);
    (void)sigaddset(&stop_and_go, SIGTSTP);
    (void)sigaddset(&stop_and_go, SIGCONT);
    (void)sigprocmask(SIG_BLOCK, &stop_and_go, &old);
    (void)tcsetattr(tty_fd, TCSANOW, &saved_mode);
    raw_wanted = 0;
    (void)sigprocmask(SIG_SETMASK, &old, nullptr);
}

} // namespace posix_tty
