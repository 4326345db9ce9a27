/*
 * Times whole runs of two programs, paired run by run, with the same input
 * on a pipe, output to a pipe, and no controlling terminal.  Prints the
 * median of the per-pair ratios of wall times and each program's peak
 * resident memory.
 *
 *   harness RUNS INPUT PROGRAM FLOOR
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Filled by run_once only after the child has exited with status 0, so a failed run never enters
   the figures. */
struct sample {
	double seconds;
	long max_rss_kib;
};

/* Only differences between two calls mean anything; the monotonic clock keeps a change of the
   system's date from distorting them. */
static double now(void)
{
	struct timespec ts;

	if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) {
		perror("clock_gettime");
		exit(2);
	}
	return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static void drain(int fd)
{
	char buf[4096];
	ssize_t n;

	do {
		n = read(fd, buf, sizeof buf);
	} while (n > 0 || (n < 0 && errno == EINTR));
}

static struct sample run_once(const char *program, const char *input)
{
	int in[2], out[2], status;
	struct rusage usage;
	struct sample s;
	double start;
	pid_t pid;

	if (pipe(in) != 0 || pipe(out) != 0) {
		perror("pipe");
		exit(2);
	}
	/* Taken before fork, so the time covers process creation and exec as well as the program's own
	   work, up to its being reaped. */
	start = now();
	pid = fork();
	if (pid < 0) {
		perror("fork");
		exit(2);
	}
	if (pid == 0) {
		(void)setsid();
		if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0)
			_exit(126);
		/* The child must drop its own copy of in[1], or its standard input would never reach end
		   of file. */
		close(in[0]);
		close(in[1]);
		close(out[0]);
		close(out[1]);
		execl(program, program, (char *)NULL);
		_exit(127);
	}
	/* With the parent's copy of out[1] closed, drain sees end of file once the child's side is
	   gone. */
	close(in[0]);
	close(out[1]);
	/* The input is far smaller than a pipe's buffer. */
	if (write(in[1], input, strlen(input)) != (ssize_t)strlen(input)) {
		perror("write");
		exit(2);
	}
	close(in[1]);
	/* Drain before waiting: a child that filled the pipe would block in its write and never exit. */
	drain(out[0]);
	close(out[0]);
	/* wait4 gives the usage of this one child, not a maximum over all runs so far. */
	if (wait4(pid, &status, 0, &usage) != pid) {
		perror("wait4");
		exit(2);
	}
	s.seconds = now() - start;
	/* A failed dup2 (126) or exec (127) in the child ends the harness here too. */
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
		fprintf(stderr, "harness: %s did not exit with status 0\n", program);
		exit(2);
	}
	s.max_rss_kib = usage.ru_maxrss;
	return s;
}

static int by_value(const void *a, const void *b)
{
	double x = *(const double *)a, y = *(const double *)b;

	return (x > y) - (x < y);
}

/* Sorts the caller's array in place, losing the run order. An even count averages the middle two:
   1, 2, 4, 9 gives 3. */
static double median(double *values, int count)
{
	qsort(values, (size_t)count, sizeof values[0], by_value);
	if (count % 2 == 1)
		return values[count / 2];
	return (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char **argv)
{
	double *ratios, *ours, *floors;
	long our_rss = 0, floor_rss = 0;
	struct sample a, b;
	int runs, i;

	if (argc != 5 || (runs = atoi(argv[1])) <= 0) {
		fprintf(stderr, "usage: harness RUNS INPUT PROGRAM FLOOR\n");
		return 2;
	}
	ratios = calloc((size_t)runs, sizeof *ratios);
	ours = calloc((size_t)runs, sizeof *ours);
	floors = calloc((size_t)runs, sizeof *floors);
	if (ratios == NULL || ours == NULL || floors == NULL) {
		perror("calloc");
		return 2;
	}
	for (i = 0; i < runs; i++) {
		/* Alternate which goes first, so neither always runs warm. */
		if (i % 2 == 0) {
			a = run_once(argv[3], argv[2]);
			b = run_once(argv[4], argv[2]);
		} else {
			b = run_once(argv[4], argv[2]);
			a = run_once(argv[3], argv[2]);
		}
		ours[i] = a.seconds;
		floors[i] = b.seconds;
		/* Must be taken while both times belong to the same pair; below 1 means PROGRAM was faster
		   than FLOOR. */
		ratios[i] = a.seconds / b.seconds;
		if (a.max_rss_kib > our_rss)
			our_rss = a.max_rss_kib;
		if (b.max_rss_kib > floor_rss)
			floor_rss = b.max_rss_kib;
	}
	printf("runs: %d pairs\n", runs);
	printf("median wall time: program %.1f us, floor %.1f us\n", median(ours, runs) * 1e6,
	       median(floors, runs) * 1e6);
	printf("median ratio: %.3f\n", median(ratios, runs));
	printf("peak resident memory: program %ld KiB, floor %ld KiB\n", our_rss, floor_rss);
	free(ratios);
	free(ours);
	free(floors);
	return 0;
}
