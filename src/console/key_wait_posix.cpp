// The key wait on a POSIX terminal: the controlling terminal, switched to
// raw mode for one key and put back exactly as it was.
#include "key_wait.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <termios.h>
#include <unistd.h>

namespace {

// How long the rest of a key's bytes may take to follow its first one.
// A terminal sends an escape sequence or a UTF-8 character in one write;
// a person cannot type two keys this fast.
constexpr int follow_ms = 100;
constexpr unsigned char esc = 0x1B;

// Shared with the signal handlers, which must put the terminal back.
// raw_wanted is set while the run means the terminal to be raw: from just
// before the switch to raw mode until just before the switch back.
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

// Puts the saved mode back if the terminal is in our raw mode.  SIGTTOU
// is blocked meanwhile: a run in a background process group may change
// the terminal's mode back, rather than be stopped for trying.
void put_back_mode()
{
    if (raw_wanted == 0 || !terminal_is_raw()) {
        return;
    }
    sigset_t ttou;
    sigset_t old;
    (void)sigemptyset(&ttou);
    (void)sigaddset(&ttou, SIGTTOU);
    (void)sigprocmask(SIG_BLOCK, &ttou, &old);
    (void)tcsetattr(tty_fd, TCSANOW, &saved_mode);
    (void)sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Signals handled during the wait.  Ctrl+C, Ctrl+\ and Ctrl+Z arrive as
// keys in raw mode, but the same signals can still come from elsewhere.
// The first four end the process: the mode goes back first.  SIGTSTP
// stops it: the mode goes back, and raw mode returns when it goes on.
struct CaughtSignal {
    int number;
    struct sigaction saved;
    bool caught;
};
std::array<CaughtSignal, 5> wait_signals{{
    {SIGTERM, {}, false},
    {SIGHUP, {}, false},
    {SIGQUIT, {}, false},
    {SIGINT, {}, false},
    {SIGTSTP, {}, false},
}};

void restore_and_die(int sig)
{
    put_back_mode();
    (void)signal(sig, SIG_DFL);
    (void)raise(sig); // delivered, by the default action, once we return
}

void restore_and_stop(int sig)
{
    const int saved_errno = errno;
    const bool was_raw = raw_wanted != 0 && terminal_is_raw();
    put_back_mode();

    // Stop by the default action, here and now; SIGCONT resumes us below.
    struct sigaction ours {};
    (void)sigaction(sig, nullptr, &ours);
    (void)signal(sig, SIG_DFL);
    sigset_t just_this;
    (void)sigemptyset(&just_this);
    (void)sigaddset(&just_this, sig);
    (void)sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    (void)kill(getpid(), sig);
    (void)sigprocmask(SIG_BLOCK, &just_this, nullptr);
    (void)sigaction(sig, &ours, nullptr);

    // Back to raw mode.  Continued in the background, this stops on
    // SIGTTOU until the shell brings the run to the foreground.
    if (was_raw) {
        (void)tcsetattr(tty_fd, TCSANOW, &raw_mode);
    }
    errno = saved_errno;
}

void catch_wait_signals()
{
    for (CaughtSignal& sig : wait_signals) {
        sig.caught = false;
        if (sigaction(sig.number, nullptr, &sig.saved) != 0) {
            continue;
        }
        // A signal that the caller chose to ignore stays ignored.
        if (sig.saved.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        (void)sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (sig.number == SIGTSTP) {
            // Only SIGTSTP itself waits: a run stopped in this handler must
            // still end on SIGTERM and the others.
            action.sa_handler = restore_and_stop;
        } else {
            action.sa_handler = restore_and_die;
            for (const CaughtSignal& other : wait_signals) {
                (void)sigaddset(&action.sa_mask, other.number);
            }
        }
        sig.caught = sigaction(sig.number, &action, nullptr) == 0;
    }
}

void release_wait_signals()
{
    for (const CaughtSignal& sig : wait_signals) {
        if (sig.caught) {
            (void)sigaction(sig.number, &sig.saved, nullptr);
        }
    }
}

// The terminal is kept above the standard descriptors: when one of those
// was closed, the terminal must not take its place and receive what the
// run still has buffered for it.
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

void leave_raw_mode()
{
    (void)tcsetattr(tty_fd, TCSANOW, &saved_mode);
    raw_wanted = 0;
}

// One byte, waiting at most timeout_ms (or for ever when it is -1).
bool read_byte(unsigned char& byte, int timeout_ms)
{
    for (;;) {
        if (timeout_ms >= 0) {
            struct pollfd pfd {};
            pfd.fd = tty_fd;
            pfd.events = POLLIN;
            const int ready = poll(&pfd, 1, timeout_ms);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                return false;
            }
        }
        const ssize_t got = read(tty_fd, &byte, 1);
        if (got == 1) {
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return false; // end of file or a failed read
    }
}

bool is_utf8_continuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

// Bytes that follow a UTF-8 lead byte.
int continuation_count(unsigned char lead)
{
    if ((lead & 0xE0U) == 0xC0U) {
        return 1;
    }
    if ((lead & 0xF0U) == 0xE0U) {
        return 2;
    }
    if ((lead & 0xF8U) == 0xF0U) {
        return 3;
    }
    return 0;
}

void read_utf8_rest(unsigned char lead)
{
    unsigned char byte = 0;
    for (int n = continuation_count(lead); n > 0; --n) {
        if (!read_byte(byte, follow_ms) || !is_utf8_continuation(byte)) {
            return;
        }
    }
}

// Parameter (0x30-0x3F) and intermediate (0x20-0x2F) bytes, up to and
// including the final byte.
void read_sequence_rest()
{
    unsigned char byte = 0;
    while (read_byte(byte, follow_ms) && byte >= 0x20 && byte <= 0x3F) {
    }
}

// The bytes of one key, as terminals send them:
//   [ESC] ESC [ [ X             the Linux console's F1 to F5 (X is A to E)
//   [ESC] ESC [ params final    CSI: cursor, editing and function keys,
//                               modifyOtherKeys (CSI 27;5;99~), CSI u
//   [ESC] ESC O params final    SS3: F1 to F4, keypad (ESC O 2 P)
//   [ESC] character             one UTF-8 character, or Alt with it
// where the leading [ESC] is Alt sent as a prefix.  Esc alone sends
// nothing more, and neither does Alt with Esc.
void read_one_key()
{
    unsigned char byte = 0;
    if (!read_byte(byte, -1)) {
        return;
    }
    if (byte != esc) {
        read_utf8_rest(byte);
        return;
    }
    if (!read_byte(byte, follow_ms)) {
        return;
    }
    if (byte == esc && !read_byte(byte, follow_ms)) {
        return;
    }
    if (byte == '[') {
        if (!read_byte(byte, follow_ms)) {
            return;
        }
        if (byte == '[') {
            (void)read_byte(byte, follow_ms);
        } else if (byte >= 0x20 && byte <= 0x3F) {
            read_sequence_rest();
        }
    } else if (byte == 'O') {
        read_sequence_rest();
    } else {
        read_utf8_rest(byte);
    }
}

} // namespace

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
}
