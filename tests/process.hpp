// Starting the program as a separate process, the way a user meets it.
#ifndef MODPOW_SHEET_TESTS_PROCESS_HPP
#define MODPOW_SHEET_TESTS_PROCESS_HPP

#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

struct RunResult {
    std::string out;
    std::string err;
    bool exited = false; // ended by exit rather than by a signal
    int status = -1;     // exit status when exited
    int signal = 0;      // terminating signal otherwise
    bool timed_out = false;
};

// The program with input on a pipe and output to pipes, in a new session
// with no controlling terminal.
// The command is a program path followed by its arguments.
using Command = std::vector<std::string>;

RunResult run_piped(const Command& command, const std::string& input);

// A pseudo-terminal owned by the test, made the controlling terminal of a
// run in a new session.  The test keeps the slave side open too, so that
// the terminal outlives the run and its mode can be read afterwards.
struct PtyRun {
    int master = -1;
    int slave = -1;
    int stdin_pipe = -1; // write end, when standard input is a pipe
    pid_t pid = -1;
    std::string screen; // everything read from the master so far
};

// Starts the program on a fresh terminal.  With piped_input the run's
// standard input is a pipe (the terminal is then only its controlling
// terminal and its output); otherwise all three streams are the terminal.
bool start_on_pty(const Command& command, bool piped_input, PtyRun& run);

// Reads the master until the screen contains text, or the time runs out.
bool wait_for_screen(PtyRun& run, const std::string& text, int timeout_ms);

// Reads whatever the master gives for a while.
void read_screen_for(PtyRun& run, int ms);

// Writes bytes to the master, as keys typed by a person.
bool type_keys(const PtyRun& run, const std::string& keys);

// Waits for the run to end; false if it is still running after timeout_ms.
bool wait_for_end(PtyRun& run, int timeout_ms, RunResult& result);

// What became of a run: ended and reaped, stopped by a signal, burning the
// processor, or waiting (asleep).
enum class RunState { over, stopped, spinning, waiting };
RunState run_state(PtyRun& run);

// Processor time used so far by a live process, in milliseconds.
long cpu_ms(pid_t pid);

// Sends a signal to the run itself, and to nothing else: false when the
// run is over (kill with a pid of 0 or -1 would reach the tests' own
// process group, or every process).
bool signal_run(const PtyRun& run, int sig);

// Ends a run that is still going and closes its descriptors.
void close_run(PtyRun& run);

// True when two terminal modes are the same in every flag, control
// character and speed.
bool same_mode(const termios& a, const termios& b);

// Polls the terminal's mode until the local flags `off` are all off.  A
// shell's line editor turns off ECHO and ICANON as well; only the key
// wait turns off ISIG too.
bool wait_for_raw_mode(const PtyRun& run, int timeout_ms, tcflag_t off = ECHO | ICANON);

// Bytes still unread on the terminal after a run; leaves the slave in
// non-canonical mode so that a partial line is counted too.
std::string unread_input(const PtyRun& run);

#endif
