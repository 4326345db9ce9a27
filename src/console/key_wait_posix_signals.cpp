// The signals handled during the key wait: every one that would end or
// stop the run puts the terminal's mode back first, and a run continued
// takes raw mode again while the wait is on.
#include "key_wait_posix.hpp"

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace posix_tty {

namespace {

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

} // namespace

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

} // namespace posix_tty
