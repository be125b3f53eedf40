/*
 * Runs a program in a forked child and collects its exit status and output. Captured output goes
 * to anonymous in-memory files, which need no reader, so the parent can wait for the child first
 * and read afterwards without the child blocking on a full pipe.
 */
#include "testing/program_runner.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace testing_support {

namespace {

std::string ReadAll(int fd) {
  std::string text;
  // The child's duplicated descriptor shares this file offset, which stands at the end after its
  // writes; without the rewind nothing would be read.
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

std::vector<std::string> CleanEnvironment(const std::string& home) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + home, "LANG=C.UTF-8"};
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  return env;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory, const std::string& home, ProgramOutput output) {
  int out_fd = -1;
  if (output == ProgramOutput::kCaptured) {
    out_fd = memfd_create("stdout", MFD_CLOEXEC);
  } else if (int ends[2]; pipe2(ends, O_CLOEXEC) == 0) {
    // Closing the only read end before the fork leaves the child a pipe without a reader.
    close(ends[0]);
    out_fd = ends[1];
  }
  const int err_fd = memfd_create("stderr", MFD_CLOEXEC);
  if (out_fd < 0 || err_fd < 0) throw std::runtime_error("cannot make the output files");

  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // These pointers lead into argv_text, which must stay unchanged until execve; the list ends with
  // a null pointer.
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = CleanEnvironment(home);
  std::vector<char*> envp;
  for (std::string& var : env_text) envp.push_back(var.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // An ignored signal stays ignored across execve, so the default is restored first.
    signal(SIGPIPE, SIG_DFL);
    const int null_fd = open("/dev/null", O_RDONLY);
    // dup2 clears close-on-exec on the copies, so 0, 1 and 2 survive execve while the originals
    // close.
    if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0 ||
        chdir(directory.c_str()) != 0)
      _exit(127);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramResult result;
  // A program ended by SIGKILL, signal 9, reports 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (output == ProgramOutput::kCaptured) result.out = ReadAll(out_fd);
  result.err = ReadAll(err_fd);
  close(out_fd);
  close(err_fd);
  return result;
}

}  // namespace testing_support
