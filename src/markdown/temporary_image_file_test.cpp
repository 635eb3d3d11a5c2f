/*
 * Checks the life of a temporary picture file on the real file system: where it goes, its mode and
 * name, and its removal by its owner's destructor or by a signal. The plain tests work in a
 * PrivateDirectory and inspect the disk while the file object lives and again after its scope
 * ends. The signal tests are repeated for each number from signals_under_test. Two of them fork,
 * since the signal may kill the process: the child answers through its wait status, and the parent
 * then looks into the directory both share.
 */
#include "markdown/temporary_image_file.hpp"

#include "markdown/signal_cleanup.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

#include "support/markdown_test_support.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using test_support::PrivateDirectory;

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

TEST(TemporaryDirectory, IsTmpdirWhenSetElseTmp) {
  // Trailing slashes are trimmed down to a length of one, so "/run/user/1000/" loses its slash
  // while "/" stays the root instead of becoming empty.
  const struct {
    std::optional<std::string> tmpdir;
    const char* directory;
  } cases[] = {
      {std::nullopt, "/tmp"},
      {"", "/tmp"},
      {"/var/tmp", "/var/tmp"},
      {"/run/user/1000/", "/run/user/1000"},
      {"/", "/"},
  };
  for (const auto& c : cases) {
    const EnvLookup env = [&c](const char* name) {
      return std::string_view(name) == "TMPDIR" ? c.tmpdir : std::nullopt;
    };
    EXPECT_EQ(temporary_directory(env), c.directory);
  }
}

TEST(TemporaryImageFile, IsPrivateUniqueAndGoneAfterwards) {
  PrivateDirectory directory;
  // The zero byte in the middle would cut the content short if it were handled as a C string
  // anywhere.
  const std::vector<uint8_t> bytes = {'P', 'N', 'G', 0, 1};
  std::string first_path;
  {
    auto first = TemporaryImageFile::create(directory.path(), "png", bytes);
    // Both files are alive together with the same process id and extension, so only the random
    // part can tell their names apart.
    auto second = TemporaryImageFile::create(directory.path(), "png", bytes);
    ASSERT_TRUE(first.ok()) << first.error().cause;
    ASSERT_TRUE(second.ok()) << second.error().cause;
    first_path = first.value().path();
    EXPECT_NE(first_path, second.value().path());
    EXPECT_TRUE(starts_with(first_path,
                            directory.path() + "/whois_image_" + std::to_string(::getpid()) + "_"));
    EXPECT_TRUE(ends_with(first_path, ".png"));

    struct stat info {};
    ASSERT_EQ(::stat(first_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The explicit length 5 keeps the bytes after the embedded zero in the expected string.
    EXPECT_EQ(test_support::read_file(first_path), std::string("PNG\0\1", 5));
    EXPECT_EQ(directory.entries().size(), 2u);
  }
  EXPECT_FALSE(exists(first_path));
  EXPECT_TRUE(directory.entries().empty());
}

TEST(TemporaryImageFile, MovingKeepsOneOwner) {
  PrivateDirectory directory;
  // With no bytes to write, the write loop is never entered, yet the file must still be created.
  auto created = TemporaryImageFile::create(directory.path(), "gif", {});
  ASSERT_TRUE(created.ok());
  const std::string path = created.value().path();
  {
    TemporaryImageFile moved = std::move(created).value();
    EXPECT_EQ(moved.path(), path);
    EXPECT_TRUE(exists(path));
  }
  // `created` is still in scope here, so the deletion came from `moved`; the moved-from object
  // holds an empty path and removes nothing.
  EXPECT_FALSE(exists(path));
}

TEST(TemporaryImageFile, NeverFollowsAPlantedLink) {
  PrivateDirectory directory;
  // Whatever name is picked, the file is created afresh: an existing link
  // at a guessable name cannot be written through.
  const std::string victim = directory.path() + "/victim";
  test_support::write_file(victim, "keep");
  // This is the name without its random part: prefix, process id and extension.
  const std::string planted =
      directory.path() + "/whois_image_" + std::to_string(::getpid()) + ".png";
  ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
  {
    auto file = TemporaryImageFile::create(directory.path(), "png", {'x'});
    ASSERT_TRUE(file.ok());
    EXPECT_NE(file.value().path(), planted);
  }
  EXPECT_EQ(test_support::read_file(victim), "keep");
}

TEST(TemporaryImageFile, ReportsAMissingDirectory) {
  // mkostemps fails here, before a path is registered or a file object exists, and the cause is
  // the text of its errno.
  auto file = TemporaryImageFile::create("/nonexistent/regscope", "png", {'x'});
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().message, "Cannot create temporary file");
  EXPECT_EQ(file.error().cause, "No such file or directory");
}

// The run is interrupted while a picture file exists: the file goes, and
// the process still dies of the signal. Each case runs in a child process.
class SignalCleanup : public ::testing::TestWithParam<int> {
 protected:
  // The child's wait status after `body` ran in it (body returns the exit
  // status for when no signal ended it).
  int status_of_child(int (*body)(const std::string& path)) {
    // The child leaves through _exit, so the fixture's destructor does not run in it and the
    // directory remains for the parent to inspect and remove.
    const pid_t child = ::fork();
    if (child == 0) {
      // Several of the signals dump core by default; no core file here.
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      ::_exit(body(directory.path()));
    }
    EXPECT_GT(child, 0);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return status;
  }

  PrivateDirectory directory;
};

// status_of_child takes a plain function pointer, to which a capturing lambda does not convert.
// The signal number therefore travels in this global, which must be set before the fork copies it
// into the child.
int signal_under_test = 0;

// A child killed by the signal never runs the destructor of `file`, so an empty directory
// afterwards is the signal handler's work.
TEST_P(SignalCleanup, RemovesThePictureFileAndDiesOfTheSignal) {
  signal_under_test = GetParam();
  const int status = status_of_child([](const std::string& path) {
    // install_handlers passes over signals that are not at their default action, so an inherited
    // ignore would let the child survive and return 11.
    std::signal(signal_under_test, SIG_DFL);  // whatever the test runner inherited
    auto file = TemporaryImageFile::create(path, "png", {'x'});
    // Status 10 means the file could not be created, which the failed assertion prints apart from
    // the 11 of a survived signal.
    if (!file.ok()) return 10;
    ::raise(signal_under_test);
    return 11;  // the signal ended the process before this
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_TRUE(directory.entries().empty());
}

TEST_P(SignalCleanup, LeavesAnIgnoredSignalIgnored) {
  signal_under_test = GetParam();
  const int status = status_of_child([](const std::string& path) {
    std::signal(signal_under_test, SIG_IGN);
    auto file = TemporaryImageFile::create(path, "png", {'x'});
    if (!file.ok()) return 10;
    ::raise(signal_under_test);
    struct stat info {};
    // The stat runs before `file` is destroyed, so 0 means the ignored signal left the file alone.
    // The destructor then removes it before the child exits, which is why the parent finds the
    // directory empty.
    return ::stat(file.value().path().c_str(), &info) == 0 ? 0 : 12;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(directory.entries().empty());
}

TEST_P(SignalCleanup, HandsTheSignalBackOnceNoFileIsLeft) {
  struct sigaction before {};
  // A null new action only reads the current one. The condition below matches the one in
  // install_handlers, which would leave such a signal untouched and make the comparison of
  // handlers meaningless.
  ASSERT_EQ(::sigaction(GetParam(), nullptr, &before), 0);
  // A sanitizer, for one, handles the faults itself.
  if (before.sa_handler != SIG_DFL || (before.sa_flags & SA_SIGINFO) != 0) {
    GTEST_SKIP() << "the test runner ignores or handles this signal";
  }
  {
    auto file = TemporaryImageFile::create(directory.path(), "png", {'x'});
    ASSERT_TRUE(file.ok());
    struct sigaction during {};
    ASSERT_EQ(::sigaction(GetParam(), nullptr, &during), 0);
    EXPECT_NE(during.sa_handler, before.sa_handler);
  }
  struct sigaction after {};
  ASSERT_EQ(::sigaction(GetParam(), nullptr, &after), 0);
  // Destroying the only registered file brings the count to zero, which restores the saved
  // actions.
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The name becomes part of a test name, so it must be unique and made of letters and digits.
struct NamedSignal {
  int number;
  const char* name;
};

// Those that end the process by default and that a user, a shell, a time
// limit or a fault can send; the real-time ones are numbered at run time.
const NamedSignal NAMED_SIGNALS[] = {
    {SIGINT, "Interrupt"},       {SIGTERM, "Terminate"}, {SIGHUP, "HangUp"},
    {SIGQUIT, "Quit"},           {SIGUSR1, "User1"},     {SIGUSR2, "User2"},
    {SIGALRM, "Alarm"},          {SIGXCPU, "CpuLimit"},  {SIGXFSZ, "FileSizeLimit"},
    {SIGVTALRM, "VirtualAlarm"}, {SIGPROF, "Profiling"}, {SIGPWR, "Power"},
    {SIGSYS, "BadSystemCall"},   {SIGABRT, "Abort"},     {SIGSEGV, "Segfault"},
    {SIGBUS, "BusError"},        {SIGTRAP, "Trap"},      {SIGPIPE, "Pipe"},
};

std::vector<int> signals_under_test() {
  std::vector<int> numbers;
  for (const auto& named : NAMED_SIGNALS) numbers.push_back(named.number);
  // The two ends of the real-time range show that the loop in cleanup_signals includes both
  // bounds.
  numbers.push_back(SIGRTMIN);
  numbers.push_back(SIGRTMAX);
  return numbers;
}

// The 18 named signals and 2 real-time ones give 20 runs of each SignalCleanup test.
INSTANTIATE_TEST_SUITE_P(Signals, SignalCleanup, ::testing::ValuesIn(signals_under_test()),
                         [](const auto& case_info) {
                           // A number absent from the table can only be one of the two real-time
                           // signals added after it.
                           for (const auto& named : NAMED_SIGNALS) {
                             if (named.number == case_info.param) return std::string(named.name);
                           }
                           return case_info.param == SIGRTMIN ? std::string("RealTimeFirst")
                                                              : std::string("RealTimeLast");
                         });

TEST(SignalCleanupSignals, AreEveryOneThatEndsTheProcessByDefault) {
  const std::vector<int>& signals = cleanup_signals();
  // This checks membership, not equality: cleanup_signals also holds signals outside this list,
  // such as SIGIO.
  for (const int number : signals_under_test()) {
    EXPECT_NE(std::find(signals.begin(), signals.end(), number), signals.end()) << number;
  }
  // Those that stop, continue or are ignored by default are not taken.
  for (const int number : {SIGCHLD, SIGCONT, SIGURG, SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU}) {
    EXPECT_EQ(std::find(signals.begin(), signals.end(), number), signals.end()) << number;
  }
}

}  // namespace
}  // namespace regscope
