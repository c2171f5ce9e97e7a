#include "platform/terminal/signal_guard.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

namespace platform {
namespace {

void own_handler(int) {}
void other_own_handler(int) {}
void give_back_nothing() {}

void set_handler(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void (*handler_of(int sig))(int) {
  struct sigaction action {};
  sigaction(sig, nullptr, &action);
  return action.sa_handler;
}

bool blocked(int sig) {
  sigset_t mask;
  sigprocmask(SIG_SETMASK, nullptr, &mask);
  return sigismember(&mask, sig) == 1;
}

// The signals the test changes, put back as they were whatever it finds.
class KeptSignals {
 public:
  KeptSignals() {
    sigprocmask(SIG_SETMASK, nullptr, &mask_);
    for (const int sig : kSignals)
      sigaction(sig, nullptr, &actions_[sig]);
  }
  ~KeptSignals() {
    for (const int sig : kSignals)
      sigaction(sig, &actions_[sig], nullptr);
    sigprocmask(SIG_SETMASK, &mask_, nullptr);
  }
  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGQUIT, SIGHUP, SIGUSR1, SIGUSR2};

 private:
  sigset_t mask_;
  struct sigaction actions_[NSIG] {};
};

TEST(SignalGuard, UndoesWhatItDidAndNothingElse) {
  const KeptSignals kept;
  // SIGQUIT is one the guard blocks, SIGUSR2 one it does not; SIGUSR1 has a handler of the
  // program's own, and SIGHUP is ignored (nohup).
  sigset_t before;
  sigemptyset(&before);
  sigaddset(&before, SIGQUIT);
  sigaddset(&before, SIGUSR2);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  set_handler(SIGTERM, SIG_DFL);
  set_handler(SIGUSR1, own_handler);
  set_handler(SIGHUP, SIG_IGN);
  {
    const SignalGuard guard(give_back_nothing);
    EXPECT_TRUE(blocked(SIGTERM));
    EXPECT_TRUE(blocked(SIGINT));
    EXPECT_EQ(sigismember(&guard.wait_mask(), SIGTERM), 0);
    EXPECT_EQ(sigismember(&guard.wait_mask(), SIGQUIT), 1);
    EXPECT_NE(handler_of(SIGUSR1), own_handler);
    EXPECT_EQ(handler_of(SIGHUP), SIG_IGN);
    // A handler the program sets meanwhile is its own, and stays; so does a signal it blocks.
    set_handler(SIGUSR2, other_own_handler);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigprocmask(SIG_BLOCK, &usr1, nullptr);
  }
  EXPECT_FALSE(blocked(SIGTERM));
  EXPECT_FALSE(blocked(SIGINT));
  EXPECT_TRUE(blocked(SIGQUIT));
  EXPECT_TRUE(blocked(SIGUSR2));
  EXPECT_TRUE(blocked(SIGUSR1));
  EXPECT_EQ(handler_of(SIGTERM), SIG_DFL);
  EXPECT_EQ(handler_of(SIGUSR1), own_handler);
  EXPECT_EQ(handler_of(SIGUSR2), other_own_handler);
  EXPECT_EQ(handler_of(SIGHUP), SIG_IGN);
}

// Each stop signal, sent at a wait, is taken there and stops the program by its own default
// action; a SIGTERM sent to the stopped program before its SIGCONT (the shell's kill of a
// stopped job) is seen as soon as it runs on. In a child, stopped and continued from here.
class StopSignal : public testing::TestWithParam<int> {};

TEST_P(StopSignal, StopsByItsOwnDefaultAndSeesTheEndingSignalAfterIt) {
  const int sig = GetParam();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A group of its own, with its parent outside it: the system drops the stop signals of a
    // group without (orphaned).
    setpgid(0, 0);
    SignalGuard guard(give_back_nothing);
    if (!blocked(sig)) _exit(10);
    kill(getpid(), sig);  // blocked: it waits for the wait
    sigsuspend(&guard.wait_mask());
    if (guard.take_stop_signal() != sig || guard.take_stop_signal() != 0) _exit(11);
    guard.stop_by(sig);
    if (guard.ending_signal() != SIGTERM) _exit(12);
    if (!blocked(sig) || handler_of(sig) == SIG_DFL) _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
  EXPECT_EQ(WSTOPSIG(status), sig);
  kill(child, SIGTERM);
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(SignalGuard, StopSignal, testing::Values(SIGTSTP, SIGTTIN, SIGTTOU),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace platform
