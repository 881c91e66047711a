// Starts a command with its standard output on a pipe and measures how long the first byte of
// output takes to arrive, as a reader such as `head` sees it; then closes the pipe, as such a
// reader does, and waits for the command to end.
//
//   tarvil_first_byte COMMAND [ARGUMENT...]
//
// Prints two numbers: milliseconds to the first byte, and to the end of the command.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvil_first_byte COMMAND [ARGUMENT...]\n");
        return 2;
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        std::perror("pipe");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char byte = 0;
    ssize_t got;
    do {
        got = ::read(pipeFds[0], &byte, 1);
    } while (got < 0 && errno == EINTR);
    const auto first = std::chrono::steady_clock::now();
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    auto ms = [start](auto at) {
        return std::chrono::duration<double, std::milli>(at - start).count();
    };
    if (got != 1) {
        std::fprintf(stderr, "no output from %s\n", argv[1]);
        return 1;
    }
    std::printf("%.2f %.2f\n", ms(first), ms(end));
    return 0;
}
