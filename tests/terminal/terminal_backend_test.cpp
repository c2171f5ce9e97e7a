#include "platform/terminal/terminal_backend.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include <curses.h>

// The terminal library refuses the terminal here, as it would one it cannot set up after the
// terminal database has described it: every terminal test that opens a backend sees this.
extern "C" SCREEN* newterm(const char*, FILE*, FILE*) {
  return nullptr;
}

namespace platform {
namespace {

// A pseudo-terminal as standard input and output, with a TERM the database knows, so that the
// backend's own checks pass; everything as before at the end.
class OnPseudoTerminal {
 public:
  OnPseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const int slave = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave < 0) return;
    saved_in_ = ::dup(STDIN_FILENO);
    saved_out_ = ::dup(STDOUT_FILENO);
    ::dup2(slave, STDIN_FILENO);
    ::dup2(slave, STDOUT_FILENO);
    ::close(slave);
    if (const char* term = std::getenv("TERM")) saved_term_ = term;
    ::setenv("TERM", "xterm", 1);
  }
  ~OnPseudoTerminal() {
    if (saved_out_ >= 0) {
      std::fflush(stdout);
      ::dup2(saved_in_, STDIN_FILENO);
      ::dup2(saved_out_, STDOUT_FILENO);
      ::close(saved_in_);
      ::close(saved_out_);
      if (saved_term_)
        ::setenv("TERM", saved_term_->c_str(), 1);
      else
        ::unsetenv("TERM");
    }
    if (master_ >= 0) ::close(master_);
  }
  bool ready() const { return saved_out_ >= 0; }

 private:
  int master_ = -1;
  int saved_in_ = -1;
  int saved_out_ = -1;
  std::optional<std::string> saved_term_;
};

sigset_t current_mask() {
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  return mask;
}

TEST(TerminalBackend, AFailedStartLeavesTheSignalsAsTheyWere) {
  sigset_t usr2, before;
  sigemptyset(&usr2);
  sigaddset(&usr2, SIGUSR2);
  sigprocmask(SIG_BLOCK, &usr2, &before);
  struct sigaction term_before {};
  sigaction(SIGTERM, nullptr, &term_before);
  std::string error;
  bool opened = false;
  {
    OnPseudoTerminal terminal;
    ASSERT_TRUE(terminal.ready()) << "no pseudo-terminal";
    opened = TerminalBackend::open(TerminalOptions{}, error) != nullptr;
  }
  const sigset_t after = current_mask();
  struct sigaction term_after {};
  sigaction(SIGTERM, nullptr, &term_after);
  sigprocmask(SIG_SETMASK, &before, nullptr);

  EXPECT_FALSE(opened);
  EXPECT_NE(error.find("'xterm' ist unbekannt"), std::string::npos) << error;
  EXPECT_EQ(sigismember(&after, SIGUSR2), 1);
  EXPECT_EQ(sigismember(&after, SIGTERM), 0);
  EXPECT_EQ(term_after.sa_handler, term_before.sa_handler);
}

}  // namespace
}  // namespace platform
