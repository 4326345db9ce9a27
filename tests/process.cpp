/*
 * Starts a command as a child process, either on three pipes or on a new pseudo-terminal, and
 * gathers what it writes and how it ends. The pipe path does everything in one call, up to
 * collecting the exit status. On the terminal path a PtyRun carries the state from call to call:
 * starting fills in the pid and descriptors, reads of the master add to its screen, and the pid
 * becomes -1 once the child has been reaped. Waiting is done against steady-clock deadlines, so a
 * change of the system time does not stretch it.
 */
#include "process.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll takes a negative timeout as "wait for ever". Fractions are cut off:
// with 0.9 ms left this gives 0, and callers treat the time as up.
int ms_left(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Exit code 3 sets exited and status 3; death by SIGTERM sets only signal, leaving exited as the
// caller had it.
void record_status(int wstatus, RunResult& result)
{
    if (WIFEXITED(wstatus)) {
        result.exited = true;
        result.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        result.signal = WTERMSIG(wstatus);
    }
}

// Waits for pid until the deadline; kills it if the time runs out.
void reap(pid_t pid, Clock::time_point deadline, RunResult& result)
{
    int wstatus = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) {
            record_status(wstatus, result);
            return;
        }
        // An error such as ECHILD leaves nothing to wait for, so the result stays as it is.
        if (done < 0 && errno != EINTR) {
            return;
        }
        if (ms_left(deadline) == 0) {
            // The status of the SIGKILL is not recorded, so a run killed here shows as timed out
            // and not as ended by a signal of its own.
            result.timed_out = true;
            (void)kill(pid, SIGKILL);
            (void)waitpid(pid, &wstatus, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Pipes and terminals opened here must not take descriptors 0 to 2, which
// the child's dup2 calls would then close: when the tests run with a
// standard stream closed (as under CI, with no input), fill the gap.
void keep_standard_descriptors_taken()
{
    for (int fd = 0; fd <= 2; ++fd) {
        // open takes the lowest free number, and those below fd are already filled, so the new
        // descriptor lands on fd itself and is kept open.
        if (fcntl(fd, F_GETFD) < 0) {
            const int null_fd = open("/dev/null", O_RDWR);
            if (null_fd >= 0 && null_fd != fd) {
                close(null_fd);
            }
        }
    }
}

[[noreturn]] void exec_command(const Command& command)
{
    // The pointers lead into command's own strings, which stay alive until execv replaces the
    // process. execv does not search PATH, so the first word has to be a path.
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // _exit, not exit: the child is a copy of the test process and must not run its exit handlers
    // or flush its buffered output a second time.
    _exit(127);
}

} // namespace

RunResult run_piped(const Command& command, const std::string& input)
{
    keep_standard_descriptors_taken();
    RunResult result;
    int in[2];
    int out[2];
    int err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        (void)setsid();
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // Were the child to keep in[1], it would hold its own input open and never read an end of
        // file.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
            close(fd);
        }
        exec_command(command);
    }
    // With the child's ends closed here, reads of out and err report the end once the last writer
    // is gone.
    close(in[0]);
    close(out[1]);
    close(err[1]);

    const auto deadline = Clock::now() + std::chrono::seconds(20);
    std::size_t written = 0;
    int in_fd = in[1];
    if (input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    int out_fd = out[0];
    int err_fd = err[0];
    // A run that closes its input early must not kill the test with
    // SIGPIPE; the disposition is put back after, so that later children
    // do not inherit it.
    struct sigaction ignore_pipe = {};
    struct sigaction saved_pipe = {};
    ignore_pipe.sa_handler = SIG_IGN;
    (void)sigaction(SIGPIPE, &ignore_pipe, &saved_pipe);
    while ((out_fd >= 0 || err_fd >= 0) && ms_left(deadline) > 0) {
        // poll skips an entry whose descriptor is -1 and reports no events for it, so finished
        // streams can stay in the array.
        pollfd fds[3] = {{in_fd, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
        if (poll(fds, 3, ms_left(deadline)) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (in_fd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = write(in_fd, input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            // A failed write means that the child no longer reads; closing after the last byte
            // gives it its end of file.
            if (n <= 0 || written == input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
        for (int i = 1; i < 3; ++i) {
            // A hang-up may come with output still in the pipe, so reading goes on until read
            // returns 0.
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 1 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                (i == 1 ? out_fd : err_fd) = -1;
            }
        }
    }
    for (int fd : {in_fd, out_fd, err_fd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    (void)sigaction(SIGPIPE, &saved_pipe, nullptr);
    // The end of output is not the end of the process. The same deadline applies, so reading and
    // reaping share the 20 seconds.
    reap(pid, deadline, result);
    return result;
}

// On failure, the terminal descriptors opened so far stay in run for close_run. The test keeps its
// own slave open, which lets it inspect the mode and still read the master after the run has
// ended.
bool start_on_pty(const Command& command, bool piped_input, PtyRun& run)
{
    keep_standard_descriptors_taken();
    run.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (run.master < 0 || grantpt(run.master) != 0 || unlockpt(run.master) != 0) {
        return false;
    }
    const std::string slave_name = ptsname(run.master);
    run.slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    if (run.slave < 0) {
        return false;
    }
    int in[2] = {-1, -1};
    if (piped_input && pipe(in) != 0) {
        return false;
    }
    run.pid = fork();
    if (run.pid == 0) {
        (void)setsid();
        const int tty = open(slave_name.c_str(), O_RDWR);
        // TIOCSCTTY needs a session leader without a controlling terminal, hence setsid first.
        // Status 126 tells this failure from the 127 of a failed exec.
        if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) {
            _exit(126);
        }
        dup2(piped_input ? in[0] : tty, 0);
        dup2(tty, 1);
        dup2(tty, 2);
        for (int fd : {tty, run.master, run.slave, in[0], in[1]}) {
            // Passes over the -1 of an unused pipe as well as the standard streams.
            if (fd > 2) {
                close(fd);
            }
        }
        exec_command(command);
    }
    if (piped_input) {
        close(in[0]);
        run.stdin_pipe = in[1];
    }
    return run.pid > 0;
}

namespace {

// Appends one read of the master to the screen, waiting at most timeout_ms
// for it; false when nothing came or the master is closed.
bool read_master(PtyRun& run, int timeout_ms)
{
    pollfd pfd = {run.master, POLLIN, 0};
    if (poll(&pfd, 1, timeout_ms) <= 0) {
        return false;
    }
    char buf[1024];
    const ssize_t n = read(run.master, buf, sizeof buf);
    if (n <= 0) {
        return false;
    }
    run.screen.append(buf, static_cast<std::size_t>(n));
    return true;
}

} // namespace

// Searches all of the screen gathered so far, so text split over two reads is found, and text that
// came earlier counts at once.
bool wait_for_screen(PtyRun& run, const std::string& text, int timeout_ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (run.screen.find(text) == std::string::npos) {
        const int left = ms_left(deadline);
        if (left == 0 || !read_master(run, left)) {
            return false;
        }
    }
    return true;
}

void read_screen_for(PtyRun& run, int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (ms_left(deadline) > 0 && read_master(run, ms_left(deadline))) {
        // each pass has appended what came
    }
}

// Bytes written to the master arrive as typed input and pass through the terminal's current mode.
bool type_keys(const PtyRun& run, const std::string& keys)
{
    return write(run.master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

bool wait_for_end(PtyRun& run, int timeout_ms, RunResult& result)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    int wstatus = 0;
    for (;;) {
        const pid_t done = waitpid(run.pid, &wstatus, WNOHANG);
        if (done == run.pid) {
            record_status(wstatus, result);
            // The pid may be reused once reaped; -1 keeps later calls from signalling a stranger.
            run.pid = -1;
            return true;
        }
        if (done < 0 || ms_left(deadline) == 0) {
            return false;
        }
        // Keep the master drained so that the run never blocks on output.
        (void)read_master(run, 5);
    }
}

namespace {

// The fields of /proc/PID/stat from the third on (the state, then the
// parent, ...); the name before them is in parentheses and may hold blanks.
std::vector<std::string> stat_fields(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    // The last parenthesis, as the name may hold one too: "42 (a) b) S 1" gives "S" and "1".
    const std::size_t after_name = text.rfind(')');
    if (after_name != std::string::npos) {
        std::istringstream rest(text.substr(after_name + 1));
        std::string field;
        while (rest >> field) {
            fields.push_back(field);
        }
    }
    return fields;
}

} // namespace

long cpu_ms(pid_t pid)
{
    // Fields 14 and 15: user and system time, in clock ticks.
    const std::vector<std::string> fields = stat_fields(pid);
    if (fields.size() < 13) {
        return 0;
    }
    // The list starts at field 3, so field 14 is index 11. At 100 ticks a second, 3 + 2 ticks make
    // 50 ms.
    return (std::stol(fields[11]) + std::stol(fields[12])) * 1000 / sysconf(_SC_CLK_TCK);
}

// Finding the run over also reaps it and drops its status, so wait_for_end must come first where
// the status matters.
RunState run_state(PtyRun& run)
{
    if (run.pid <= 0) {
        return RunState::over;
    }
    int wstatus = 0;
    if (waitpid(run.pid, &wstatus, WNOHANG) == run.pid) {
        run.pid = -1;
        return RunState::over;
    }
    const std::vector<std::string> fields = stat_fields(run.pid);
    if (!fields.empty() && (fields[0] == "T" || fields[0] == "t")) {
        return RunState::stopped;
    }
    const long before = cpu_ms(run.pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A busy loop would use up to about 200 ms in this pause; more than 40 counts as spinning.
    return cpu_ms(run.pid) - before > 40 ? RunState::spinning : RunState::waiting;
}

bool signal_run(const PtyRun& run, int sig)
{
    // kill with pid 0 or -1 would reach a whole group of processes, so a reaped run is refused.
    return run.pid > 0 && kill(run.pid, sig) == 0;
}

void close_run(PtyRun& run)
{
    if (run.pid > 0) {
        (void)kill(run.pid, SIGKILL);
        (void)waitpid(run.pid, nullptr, 0);
        run.pid = -1;
    }
    // Pointers, so that the run's own fields become -1 and a second call does nothing.
    for (int* fd : {&run.stdin_pipe, &run.slave, &run.master}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

bool same_mode(const termios& a, const termios& b)
{
    // Compared by field, because padding bytes in the struct may differ between equal modes.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

bool wait_for_raw_mode(const PtyRun& run, int timeout_ms, tcflag_t off)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        termios mode{};
        // The mode belongs to the terminal, not to a descriptor, so the test's slave shows what
        // the run has set.
        if (tcgetattr(run.slave, &mode) == 0 && (mode.c_lflag & off) == 0) {
            return true;
        }
        if (ms_left(deadline) == 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Consumes the input and leaves the terminal's mode changed, so any check of the mode has to come
// before it.
std::string unread_input(const PtyRun& run)
{
    termios mode{};
    if (tcgetattr(run.slave, &mode) != 0) {
        return "<no mode>";
    }
    // In line mode a read would hold back "b" typed without Enter. With VMIN and VTIME at 0, read
    // returns 0 when nothing is left, which ends the loop.
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    if (tcsetattr(run.slave, TCSANOW, &mode) != 0) {
        return "<mode not set>";
    }
    std::string left;
    char buf[256];
    ssize_t n = 0;
    while ((n = read(run.slave, buf, sizeof buf)) > 0) {
        left.append(buf, static_cast<std::size_t>(n));
    }
    return left;
}
