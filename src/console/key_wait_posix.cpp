// The key wait on a POSIX terminal: the controlling terminal, switched to
// raw mode for one key and put back exactly as it was.
#include "key_wait.hpp"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// How long the rest of a key's bytes may take to follow its first one.
// A terminal sends an escape sequence or a UTF-8 character in one write;
// a person cannot type two keys this fast.
constexpr int follow_ms = 100;
constexpr unsigned char esc = 0x1B;
// The single-byte CSI and SS3 that terminals set to send 8-bit controls
// (the VT220 family; xterm's eightBitControl) put in place of ESC [ and ESC O.
constexpr unsigned char csi_8bit = 0x9B;
constexpr unsigned char ss3_8bit = 0x8F;
// At most this much typed ahead is given back after a byte that was read
// too far; a person cannot have typed more during the wait.
constexpr std::size_t max_given_back = 256;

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
// keys in raw mode, but signals can still come from elsewhere (kill, a
// timer, a closed terminal, a fault).  Every one whose default action ends
// the process puts the mode back first and then ends it as it would have.
// SIGTSTP stops it: the mode goes back.  SIGCONT, when it goes on, takes
// raw mode again.
struct CaughtSignal {
    int number;
    struct sigaction saved;
    bool caught;
};
// Made before the wait and only read by the handlers' setup, never by a
// handler itself.
std::vector<CaughtSignal> wait_signals;

void add_wait_signal(int number)
{
    wait_signals.push_back(CaughtSignal{number, {}, false});
}

// Those marked as optional in POSIX, or known to one system only, where
// the system has them.
void list_wait_signals()
{
    wait_signals.clear();
    for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGPIPE, SIGALRM,
                          SIGTERM, SIGUSR1, SIGUSR2}) {
        add_wait_signal(sig);
    }
#ifdef SIGTRAP
    add_wait_signal(SIGTRAP);
#endif
#ifdef SIGSYS
    add_wait_signal(SIGSYS);
#endif
#ifdef SIGXCPU
    add_wait_signal(SIGXCPU);
#endif
#ifdef SIGXFSZ
    add_wait_signal(SIGXFSZ);
#endif
#ifdef SIGVTALRM
    add_wait_signal(SIGVTALRM);
#endif
#ifdef SIGPROF
    add_wait_signal(SIGPROF);
#endif
#ifdef SIGPOLL
    add_wait_signal(SIGPOLL); // SIGIO on Linux; elsewhere SIGIO is ignored by default
#endif
#ifdef SIGSTKFLT
    add_wait_signal(SIGSTKFLT);
#endif
#ifdef SIGPWR
    add_wait_signal(SIGPWR);
#endif
#ifdef SIGLOST
    add_wait_signal(SIGLOST);
#endif
#ifdef SIGRTMIN
    // Some are the C library's own: sigaction refuses those, and they are
    // left alone.
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
        add_wait_signal(sig);
    }
#endif
    add_wait_signal(SIGTSTP);
    add_wait_signal(SIGCONT);
}

void restore_and_die(int sig)
{
    put_back_mode();
    (void)signal(sig, SIG_DFL);
    (void)raise(sig); // delivered, by the default action, once we return
}

// While the wait is on and the run has the terminal, raw mode again if the
// terminal holds another's mode: the read needs it, whatever mode a shell
// put there while the run was stopped.  In the background the terminal is
// the shell's: the read stops on SIGTTIN until the run is brought back,
// which continues it again.
void retake_raw_mode()
{
    if (raw_wanted != 0 && tcgetpgrp(tty_fd) == getpgrp() && !terminal_is_raw()) {
        (void)tcsetattr(tty_fd, TCSANOW, &raw_mode);
    }
}

void restore_and_stop(int sig)
{
    const int saved_errno = errno;
    put_back_mode();

    // Stop by the default action, here and now; SIGCONT resumes us below,
    // and its own handler takes raw mode again.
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
    // An orphaned group is not stopped, and no SIGCONT comes: the wait goes
    // on at once and needs its mode back all the same.
    retake_raw_mode();
    errno = saved_errno;
}

// Continued, however the run was stopped: by SIGTSTP above, or by SIGSTOP,
// which cannot be caught.
void continued(int /*sig*/)
{
    const int saved_errno = errno;
    retake_raw_mode();
    errno = saved_errno;
}

void catch_wait_signals()
{
    list_wait_signals();
    sigset_t ending;
    (void)sigemptyset(&ending);
    for (const CaughtSignal& sig : wait_signals) {
        if (sig.number != SIGTSTP && sig.number != SIGCONT) {
            (void)sigaddset(&ending, sig.number);
        }
    }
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
        action.sa_flags = SA_RESTART;
        if (sig.number == SIGTSTP) {
            // Only SIGTSTP itself waits: a run stopped in this handler must
            // still end on SIGTERM and the others.
            (void)sigemptyset(&action.sa_mask);
            action.sa_handler = restore_and_stop;
        } else if (sig.number == SIGCONT) {
            (void)sigemptyset(&action.sa_mask);
            action.sa_handler = continued;
        } else {
            // One ending signal at a time: the first one puts the mode back.
            action.sa_mask = ending;
            action.sa_handler = restore_and_die;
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

// One byte, waiting at most timeout_ms (or for ever when it is -1).  The
// timed wait uses select(): poll() on a terminal device fails on macOS.
bool read_byte(unsigned char& byte, int timeout_ms)
{
    for (;;) {
        if (timeout_ms >= 0) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(tty_fd, &readable);
            struct timeval limit {};
            limit.tv_sec = timeout_ms / 1000;
            limit.tv_usec = static_cast<suseconds_t>((timeout_ms % 1000) * 1000);
            const int ready = select(tty_fd + 1, &readable, nullptr, nullptr, &limit);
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

// A byte read in the hope that it continued the key, but which starts the
// next one: it goes back into the terminal's input for the shell, where
// the system allows that, with the bytes already typed after it, in order
// (a byte given back joins the end of the input).
void give_back(unsigned char byte)
{
#ifdef TIOCSTI
    std::string typed(1, static_cast<char>(byte));
    unsigned char next = 0;
    while (typed.size() < max_given_back && read_byte(next, 0)) {
        typed += static_cast<char>(next);
    }
    for (char& c : typed) {
        (void)ioctl(tty_fd, TIOCSTI, &c);
    }
#else
    (void)byte;
#endif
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

// A lead byte without its continuation bytes (a Latin-1 terminal's
// accented letter, say) is a key of its own.
void read_utf8_rest(unsigned char lead)
{
    unsigned char byte = 0;
    for (int n = continuation_count(lead); n > 0; --n) {
        if (!read_byte(byte, follow_ms)) {
            return;
        }
        if (!is_utf8_continuation(byte)) {
            give_back(byte);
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

// What follows CSI: the Linux console's second '[' and its letter, or a
// sequence.
void read_csi_rest()
{
    unsigned char byte = 0;
    if (!read_byte(byte, follow_ms)) {
        return;
    }
    if (byte == '[') {
        (void)read_byte(byte, follow_ms);
    } else if (byte >= 0x20 && byte <= 0x3F) {
        read_sequence_rest();
    }
}

// A key that does not start with ESC: the 8-bit CSI or SS3 of a terminal
// set to send 8-bit controls, or one character.  In UTF-8 neither byte can
// start a character, and in the 8-bit character sets they are these very
// controls, so no other key is read differently for them.
void read_key_from(unsigned char first)
{
    if (first == csi_8bit) {
        read_csi_rest();
    } else if (first == ss3_8bit) {
        read_sequence_rest();
    } else {
        read_utf8_rest(first);
    }
}

// The bytes of one key, as terminals send them:
//   [ESC] CSI [ X               the Linux console's F1 to F5 (X is A to E)
//   [ESC] CSI params final      cursor, editing and function keys,
//                               modifyOtherKeys (CSI 27;5;99~), CSI u
//   [ESC] SS3 params final      F1 to F4, keypad (SS3 2 P)
//   [ESC] character             one UTF-8 character, or Alt with it
// where CSI is ESC [ or the single byte 0x9B, SS3 is ESC O or 0x8F, and
// the leading [ESC] is Alt sent as a prefix.  Esc alone sends nothing
// more, and neither does Alt with Esc.
void read_one_key()
{
    unsigned char byte = 0;
    if (!read_byte(byte, -1)) {
        return;
    }
    if (byte != esc) {
        read_key_from(byte);
        return;
    }
    if (!read_byte(byte, follow_ms)) {
        return;
    }
    if (byte == esc && !read_byte(byte, follow_ms)) {
        return;
    }
    if (byte == '[') {
        read_csi_rest();
    } else if (byte == 'O') {
        read_sequence_rest();
    } else {
        read_key_from(byte);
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
    // The prompt has no line end: the shell's next prompt starts on a line
    // of its own.  Standard output's own text stays as it is.
    write_all(tty_fd, "\n");
}
