// A small job-control driver: the session leader of a fresh pseudo-
// terminal that starts the program as a job, moves it between foreground
// and background, stops, continues and signals it, as a shell would.
// Unlike a shell, it puts the terminal's mode back only when a scenario
// asks, so that a run which leaves the terminal raw is seen to.
#ifndef MODPOW_SHEET_TESTS_JOB_DRIVER_HPP
#define MODPOW_SHEET_TESTS_JOB_DRIVER_HPP

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <termios.h>

class JobDriver;

// What a scenario finds wrong, or "" when all is well.
using Scenario = std::function<std::string(JobDriver&)>;

// Runs the scenario in a new session on a new pseudo-terminal, in a
// process of its own that is the session leader; returns its finding.
std::string run_in_session(const Scenario& scenario);

// How the job is started.
struct JobStart {
    bool foreground = true;
    // Ignored, as a parent that ignores them leaves them.
    bool ignore_ttou = false;
    bool ignore_ttin = false;
    bool ignore_hup = false; // as nohup does
};

class JobDriver {
  public:
    JobDriver(int master, int tty);

    // Starts the program with "3 5 7" on a pipe and the terminal as its
    // output, as a job of its own.
    bool start(const JobStart& how);
    // Starts it in a process group whose parent leaves at once: an
    // orphaned group, in the background unless asked.  Its end is seen
    // through a pipe that it holds until it exits.
    bool start_orphaned(bool foreground = false);

    bool is_raw() const;
    bool mode_is_as_before() const;

    // Waits for the terminal to be in the wait's raw mode.
    bool wait_raw(int ms) const;
    // Waits for the terminal's mode to be the one from before the job.
    bool wait_mode_as_before(int ms) const;
    // Waits until the job has stopped; false if it ended or time ran out.
    bool wait_stopped(int ms);
    // Waits for the job's end; false if it is still there.
    bool wait_end(int ms);
    bool ended_by_exit(int status) const;
    bool ended_by_signal(int sig) const;
    // Processor time the job used over ms milliseconds of waiting.
    long cpu_ms_over(int ms) const;

    bool signal(int sig) const;
    bool to_foreground() const; // and continue it, as fg does
    bool to_background() const; // continue it without the terminal, as bg does
    bool take_terminal() const; // the shell's own group in the foreground
    // The mode from before the job, as a shell puts its own back when a job
    // stops; the driver must hold the terminal.
    bool put_back_own_mode() const;
    bool type(const std::string& keys) const;
    void drain() const;
    // Holds the terminal's output, as Ctrl+S does, or lets it go again.
    bool hold_output(bool held) const;
    // What is still in the terminal's input, left for the shell: the
    // driver takes the terminal back and reads without waiting; the mode
    // stays as it was.
    std::string unread() const;
    // Bytes the job has written to the terminal so far.
    std::size_t written() const;
    // Closes the terminal's master side: the terminal hangs up.
    bool hang_up();
    // Kills the job if it is still there.
    void end_job() const;

  private:
    // Checks done() every few milliseconds, keeping the terminal drained,
    // until it is true (then true) or the time runs out (then false).
    bool poll_until(int ms, const std::function<bool()>& done) const;

    int master_;
    mutable std::size_t written_ = 0;
    int tty_;
    termios before_{};
    pid_t job_ = -1;    // the program, when it is our child
    pid_t group_ = -1;  // its process group
    int end_pipe_ = -1; // read end, for the orphaned job
    int wstatus_ = 0;
    bool ended_ = false;
};

#endif
