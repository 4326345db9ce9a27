// The key wait on a POSIX terminal: the controlling terminal, switched to
// raw mode for one key and put back exactly as it was.
#include "key_wait.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long the rest of a key's bytes may take to follow its first one.
// A terminal sends an escape sequence or a UTF-8 character in one write;
// a person cannot type two keys this fast.
constexpr int follow_ms = 100;

// Shared with the signal handler, which must restore the terminal.
int tty_fd = -1;
struct termios saved_mode;
volatile sig_atomic_t mode_changed = 0;

// Signals that would end the process in the middle of the wait and leave
// the terminal raw.  Ctrl+C and Ctrl+\ arrive as keys in raw mode, but the
// same signals can still come from elsewhere.
struct CaughtSignal {
    int number;
    struct sigaction saved;
    bool caught;
};
std::array<CaughtSignal, 4> fatal_signals{{
    {SIGTERM, {}, false},
    {SIGHUP, {}, false},
    {SIGQUIT, {}, false},
    {SIGINT, {}, false},
}};

void restore_and_die(int sig)
{
    if (mode_changed != 0) {
        (void)tcsetattr(tty_fd, TCSANOW, &saved_mode);
    }
    (void)signal(sig, SIG_DFL);
    (void)raise(sig); // delivered, by the default action, once we return
}

void catch_fatal_signals()
{
    struct sigaction action {};
    action.sa_handler = restore_and_die;
    (void)sigemptyset(&action.sa_mask);
    for (CaughtSignal& sig : fatal_signals) {
        sig.caught = false;
        if (sigaction(sig.number, nullptr, &sig.saved) != 0) {
            continue;
        }
        // A signal that the caller chose to ignore stays ignored.
        if (sig.saved.sa_handler == SIG_IGN) {
            continue;
        }
        sig.caught = sigaction(sig.number, &action, nullptr) == 0;
    }
}

void release_fatal_signals()
{
    for (const CaughtSignal& sig : fatal_signals) {
        if (sig.caught) {
            (void)sigaction(sig.number, &sig.saved, nullptr);
        }
    }
}

bool open_tty()
{
    if (tty_fd < 0) {
        tty_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    return tty_fd >= 0;
}

bool enter_raw_mode()
{
    if (tcgetattr(tty_fd, &saved_mode) != 0) {
        return false;
    }
    struct termios raw = saved_mode;
    // Input: no CR-to-NL mapping, so Enter is one byte; no XON/XOFF, so
    // Ctrl+S and Ctrl+Q are keys; no break-to-SIGINT; no parity checks or
    // eighth-bit stripping, so UTF-8 arrives whole.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    // Local: no echo, no line editing (no Enter needed), no Ctrl+V
    // literal-next, and no signal keys, so Ctrl+C is an ordinary key.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    // A read returns as soon as one byte is there, however long it takes.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW rather than TCSAFLUSH: keys typed before the wait must stay
    // in the input and end it at once.
    mode_changed = 1;
    if (tcsetattr(tty_fd, TCSANOW, &raw) != 0) {
        mode_changed = 0;
        return false;
    }
    return true;
}

void leave_raw_mode()
{
    if (mode_changed != 0) {
        (void)tcsetattr(tty_fd, TCSANOW, &saved_mode);
        mode_changed = 0;
    }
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

// The rest of a key that began with Esc: a CSI sequence (Esc [ ... final
// byte), an SS3 sequence (Esc O and one byte), or Alt with a character.
// Esc on its own sends nothing more.
void read_escape_rest()
{
    unsigned char byte = 0;
    if (!read_byte(byte, follow_ms)) {
        return;
    }
    if (byte == '[') {
        // Parameter and intermediate bytes, then one final byte in @ to ~.
        while (read_byte(byte, follow_ms)) {
            if (byte >= 0x40 && byte <= 0x7E) {
                return;
            }
        }
        return;
    }
    if (byte == 'O') {
        (void)read_byte(byte, follow_ms);
        return;
    }
    read_utf8_rest(byte);
}

void read_one_key()
{
    unsigned char byte = 0;
    if (!read_byte(byte, -1)) {
        return;
    }
    if (byte == 0x1B) {
        read_escape_rest();
    } else {
        read_utf8_rest(byte);
    }
}

} // namespace

void wait_for_key()
{
    if (!open_tty()) {
        return;
    }
    catch_fatal_signals();
    if (enter_raw_mode()) {
        read_one_key();
        leave_raw_mode();
    }
    release_fatal_signals();
}
