/*
 * Runs a scenario in a forked session leader that plays the shell on a new pseudo-terminal, and
 * brings its finding back over a pipe. The leader makes the terminal its own, ignores the
 * job-control signals, lends the scenario a JobDriver and kills a job that has not been seen to
 * end. A start call comes first, because the later calls work on the pid and group it records. The
 * waits share one polling loop and keep the last wait status, which the ended_by checks then read.
 */
#include "job_driver.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "process.hpp"

namespace {

using Clock = std::chrono::steady_clock;

const char numbers[] = "3 5 7\n";

void pause_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The numbers on a pipe, closed after them; returns the read end.
int numbers_pipe()
{
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    (void)write(fds[1], numbers, sizeof numbers - 1);
    // Closed before any fork, so no process keeps a write end and the job reads end of input after
    // the numbers.
    close(fds[1]);
    return fds[0];
}

// In the job's process, before the program: its own group, default
// signal actions (the driver ignores the job-control ones, as shells do),
// the numbers as input and the terminal as output.
[[noreturn]] void become_job(int tty, int input, const JobStart& how)
{
    (void)setpgid(0, 0);
    // This must come before SIGTTOU gets its default action back: the job is in a background group
    // here, and tcsetpgrp would stop it if the signal were not ignored.
    if (how.foreground) {
        (void)tcsetpgrp(tty, getpgrp());
    }
    for (const int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT, SIGHUP}) {
        (void)signal(sig, SIG_DFL);
    }
    // An ignored signal stays ignored across execl, so the program starts with these settings.
    if (how.ignore_hup) {
        (void)signal(SIGHUP, SIG_IGN);
    }
    if (how.ignore_ttou) {
        (void)signal(SIGTTOU, SIG_IGN);
    }
    if (how.ignore_ttin) {
        (void)signal(SIGTTIN, SIG_IGN);
    }
    dup2(input, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    execl(MODPOW_SHEET_PATH, MODPOW_SHEET_PATH, static_cast<char*>(nullptr));
    _exit(127);
}

} // namespace

JobDriver::JobDriver(int master, int tty) : master_(master), tty_(tty)
{
    (void)tcgetattr(tty_, &before_);
}

bool JobDriver::start(const JobStart& how)
{
    const int input = numbers_pipe();
    job_ = fork();
    if (job_ == 0) {
        become_job(tty_, input, how);
    }
    close(input);
    if (job_ < 0) {
        return false;
    }
    (void)setpgid(job_, job_); // whichever of the two runs first
    // The job leads its group, so its pid is also the group's id.
    group_ = job_;
    if (how.foreground) {
        (void)tcsetpgrp(tty_, job_);
    }
    return true;
}

bool JobDriver::start_orphaned(bool foreground)
{
    int ends[2];
    if (pipe(ends) != 0) {
        return false;
    }
    const int input = numbers_pipe();
    const pid_t parent = fork();
    if (parent == 0) {
        (void)setpgid(0, 0);
        const pid_t job = fork();
        if (job == 0) {
            close(ends[0]);
            JobStart how;
            how.foreground = foreground;
            become_job(tty_, input, how); // keeps ends[1] until it exits
        }
        (void)write(ends[1], &job, sizeof job);
        _exit(0); // the group's only link to the session goes
    }
    // With this copy closed, the job holds the last write end, and end of file on end_pipe_ means
    // that the job has ended.
    close(ends[1]);
    close(input);
    end_pipe_ = ends[0];
    int status = 0;
    // The pipe first carries the job's pid, written before the parent exits, and after that
    // nothing but its end.
    const bool started = parent > 0 && waitpid(parent, &status, 0) == parent &&
                         read(end_pipe_, &job_, sizeof job_) == static_cast<ssize_t>(sizeof job_) && job_ > 0;
    group_ = started ? job_ : -1; // the job leads a group of its own
    return started;
}

bool JobDriver::is_raw() const
{
    termios now{};
    return tcgetattr(tty_, &now) == 0 && (now.c_lflag & (ECHO | ICANON | ISIG)) == 0;
}

bool JobDriver::mode_is_as_before() const
{
    termios now{};
    return tcgetattr(tty_, &now) == 0 && same_mode(now, before_);
}

bool JobDriver::poll_until(int ms, const std::function<bool()>& done) const
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        drain();
        if (done()) {
            return true;
        }
        // Checked after done(), so even a wait of 0 ms looks once.
        if (Clock::now() > deadline) {
            return false;
        }
        pause_ms(2);
    }
}

bool JobDriver::wait_raw(int ms) const
{
    return poll_until(ms, [this] { return is_raw(); });
}

bool JobDriver::wait_mode_as_before(int ms) const
{
    return poll_until(ms, [this] { return mode_is_as_before(); });
}

bool JobDriver::wait_stopped(int ms)
{
    bool stopped = false;
    (void)poll_until(ms, [this, &stopped] {
        // waitpid may report the job's end here and thereby reap it; ended_ records that, since a
        // later waitpid could not report it again.
        if (waitpid(job_, &wstatus_, WNOHANG | WUNTRACED) != job_) {
            return false;
        }
        stopped = WIFSTOPPED(wstatus_);
        ended_ = !stopped;
        return true;
    });
    return stopped;
}

bool JobDriver::wait_end(int ms)
{
    return poll_until(ms, [this] {
        if (ended_) {
            return true;
        }
        if (end_pipe_ >= 0) {
            // Not our child: its end is the pipe's.
            pollfd pfd = {end_pipe_, POLLIN, 0};
            char byte = 0;
            // Once the last writer is gone, poll returns 1 for the hang-up and read gives 0; while
            // the job lives, poll returns 0.
            ended_ = poll(&pfd, 1, 0) == 1 && read(end_pipe_, &byte, 1) == 0;
        } else {
            // Without WUNTRACED a stopped job does not count as ended.
            ended_ = waitpid(job_, &wstatus_, WNOHANG) == job_;
        }
        return ended_;
    });
}

bool JobDriver::ended_by_exit(int status) const
{
    // Only waitpid on the job fills wstatus_, so the status means something only for a job from
    // start(), not for an orphaned one.
    return ended_ && WIFEXITED(wstatus_) && WEXITSTATUS(wstatus_) == status;
}

bool JobDriver::ended_by_signal(int sig) const
{
    return ended_ && WIFSIGNALED(wstatus_) && WTERMSIG(wstatus_) == sig;
}

long JobDriver::cpu_ms_over(int ms) const
{
    const long before = cpu_ms(job_);
    pause_ms(ms);
    return cpu_ms(job_) - before;
}

bool JobDriver::signal(int sig) const
{
    // A negative pid addresses the whole group. The guard matters: with group_ at -1, kill would
    // get pid 1, another process altogether.
    return group_ > 0 && kill(-group_, sig) == 0;
}

bool JobDriver::to_foreground() const
{
    // The terminal is handed over before SIGCONT; woken first, the job could find itself still in
    // the background and stop again.
    return group_ > 0 && tcsetpgrp(tty_, group_) == 0 && signal(SIGCONT);
}

bool JobDriver::to_background() const
{
    return signal(SIGCONT);
}

bool JobDriver::take_terminal() const
{
    // The leader may be in the background here; it is not stopped because it ignores SIGTTOU.
    return tcsetpgrp(tty_, getpgrp()) == 0;
}

bool JobDriver::put_back_own_mode() const
{
    return tcsetattr(tty_, TCSANOW, &before_) == 0;
}

bool JobDriver::type(const std::string& keys) const
{
    if (master_ < 0) {
        return false;
    }
    return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

bool JobDriver::hold_output(bool held) const
{
    return tcflow(tty_, held ? TCOOFF : TCOON) == 0;
}

std::string JobDriver::unread() const
{
    termios mode{};
    if (!take_terminal() || tcgetattr(tty_, &mode) != 0) {
        return "<terminal not taken back>";
    }
    PtyRun terminal;
    terminal.slave = tty_;
    const std::string left = unread_input(terminal);
    (void)tcsetattr(tty_, TCSANOW, &mode);
    return left;
}

// What the job writes is read and dropped, so that it never blocks on a
// full terminal.
void JobDriver::drain() const
{
    if (master_ < 0) {
        return;
    }
    char buf[1024];
    pollfd pfd = {master_, POLLIN, 0};
    ssize_t n = 0;
    // A zero timeout keeps this from blocking; it ends when nothing is waiting or the read gives
    // no bytes.
    while (poll(&pfd, 1, 0) == 1 && (n = read(master_, buf, sizeof buf)) > 0) {
        written_ += static_cast<std::size_t>(n);
    }
}

std::size_t JobDriver::written() const
{
    drain();
    return written_;
}

bool JobDriver::hang_up()
{
    // Output still waiting is counted before the close discards it.
    drain();
    const bool closed = close(master_) == 0;
    master_ = -1;
    return closed;
}

std::string run_in_session(const Scenario& scenario)
{
    int verdict[2];
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || pipe(verdict) != 0) {
        return "no pseudo-terminal";
    }
    const std::string slave_name = ptsname(master);
    // The driver's copy is the only one: the job does not inherit it, and
    // this process closes its own, so that closing it hangs the terminal up.
    (void)fcntl(master, F_SETFD, FD_CLOEXEC);
    const pid_t leader = fork();
    if (leader == 0) {
        close(verdict[0]);
        (void)setsid();
        const int tty = open(slave_name.c_str(), O_RDWR);
        std::string finding = "no controlling terminal";
        if (tty >= 0 && ioctl(tty, TIOCSCTTY, 0) == 0) {
            // As a shell: the job-control signals do not touch the leader.
            // Nor does a hang-up, which signals the session leader.
            for (const int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT, SIGHUP}) {
                (void)::signal(sig, SIG_IGN);
            }
            JobDriver driver(master, tty);
            finding = scenario(driver);
            // A scenario can return early with its job alive. The job inherits verdict[1], so
            // while it lives the reader below would not see the pipe end.
            driver.end_job();
        }
        // An empty finding is sent as "ok", so that a leader that died without writing can be told
        // from success.
        if (finding.empty()) {
            finding = "ok";
        }
        (void)write(verdict[1], finding.data(), finding.size());
        _exit(0);
    }
    // While this process held a write end, its own read loop would never see end of file.
    close(verdict[1]);
    close(master);
    std::string finding;
    char buf[256];
    ssize_t n = 0;
    while ((n = read(verdict[0], buf, sizeof buf)) > 0) {
        finding.append(buf, static_cast<std::size_t>(n));
    }
    close(verdict[0]);
    (void)waitpid(leader, nullptr, 0);
    if (leader < 0) {
        return "no session leader";
    }
    if (finding.empty()) {
        return "the driver ended without a verdict";
    }
    return finding == "ok" ? "" : finding;
}

void JobDriver::end_job() const
{
    // After the end has been collected the id may belong to another group, so no signal is sent
    // then.
    if (!ended_ && group_ > 0) {
        (void)kill(-group_, SIGKILL);
    }
}
