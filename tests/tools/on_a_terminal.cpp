// Runs a command with its standard streams on a new pseudo-terminal, as a
// person at a terminal runs it, and copies what it writes there to standard
// output: on_a_terminal COMMAND [ARGUMENT ...]. Exits with the command's
// status (128 + the signal when a signal ended it, 127 when it could not
// be started).
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: on_a_terminal COMMAND [ARGUMENT ...]\n");
    return 2;
  }
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) {
    std::perror("forkpty");
    return 2;
  }
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    _exit(127);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the command and its children have closed the terminal
    if (write(STDOUT_FILENO, buffer, static_cast<size_t>(n)) < 0) break;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}
