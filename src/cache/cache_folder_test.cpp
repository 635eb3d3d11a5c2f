/*
 * Drives CacheFolder through the real file system: the tests that need files make a scratch
 * folder, open a cache folder below it, plant files or start competing writers, and then look at
 * return values, modes and directory entries. They go from opening (choice of path, modes,
 * refusals) through reading and writing to writers that collide, fail or die. Hidden names show up
 * in the listings, so a temporary file left behind appears as an extra entry. Checks that need a
 * file or folder of another user run only as root, since they depend on chown.
 */
#include "cache/cache_folder.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

namespace regscope {
namespace {

namespace fs = std::filesystem;

// Used as user id and as group id. The ownership checks only need it to differ from the id the
// test runs under, which is 0 wherever it is used.
constexpr uid_t NOBODY = 65534;

// A fresh folder under /tmp, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    // A writable array, because mkdtemp puts the chosen characters over the X's in place.
    char pattern[] = "/tmp/regscope_cache_test_XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TemporaryFolder() {
    // With an error_code, remove_all reports a file system error instead of throwing, which in a
    // destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

EnvLookup environment(std::map<std::string, std::string> variables) {
  // The map is captured by value, so the lookup stays usable after the argument is gone.
  return [variables](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

// The permission bits of the entry itself, as lstat does not follow a symlink. The mask drops the
// file type: a regular file's 0100600 becomes 0600. If lstat fails, that is recorded and the
// zeroed status gives 0.
mode_t mode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

void put_file(const std::string& path, const std::string& content, mode_t mode = 0600) {
  // The stream is a temporary, closed at the end of this statement, so the content is on its way
  // before the mode changes. The chmod is needed because the umask may have cleared bits such as
  // the group write bit of 0620.
  std::ofstream(path) << content;
  ::chmod(path.c_str(), mode);
}

std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no fixed order. Sorting by bytes lets callers compare with a literal
  // list, in which names starting with '.' come before those starting with a letter.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CacheFolderOpen, ChoosesTheFolderFromTheEnvironment) {
  TemporaryFolder root;
  const std::string xdg = root.path() + "/xdg";
  const std::string home = root.path() + "/home";
  ASSERT_TRUE(fs::create_directory(home));
  struct Case {
    std::map<std::string, std::string> variables;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {{{"XDG_CACHE_HOME", xdg}, {"HOME", home}}, xdg + "/regscope"},
      {{{"XDG_CACHE_HOME", "relative/cache"}, {"HOME", home}}, home + "/.cache/regscope"},
      {{{"XDG_CACHE_HOME", ""}, {"HOME", home}}, home + "/.cache/regscope"},
      {{{"HOME", home}}, home + "/.cache/regscope"},
      {{{"HOME", "relative"}}, std::nullopt},
      {{{"HOME", ""}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto folder = CacheFolder::open(environment(c.variables));
    ASSERT_EQ(folder.has_value(), c.folder.has_value()) << c.folder.value_or("none");
    if (folder) {
      // The dereference is valid because the assertion above has already left the test if just one
      // of the two held a value.
      EXPECT_EQ(folder->path(), *c.folder);
    }
  }
}

TEST(CacheFolderOpen, CreatesMissingFoldersPrivate) {
  TemporaryFolder root;
  // With a umask of 077, even a mkdir asking for 0777 would give 0700 and the test would prove
  // nothing. The umask belongs to the whole process, so it is put back before the first assertion
  // that can leave the test.
  const mode_t old_umask = ::umask(0);
  const auto folder = CacheFolder::open(environment({{"XDG_CACHE_HOME", root.path() + "/a/b"}}));
  ::umask(old_umask);
  ASSERT_TRUE(folder);
  EXPECT_EQ(mode_of(root.path() + "/a"), 0700u);
  EXPECT_EQ(mode_of(root.path() + "/a/b"), 0700u);
  EXPECT_EQ(mode_of(root.path() + "/a/b/regscope"), 0700u);
}

TEST(CacheFolderOpen, RefusesAFolderThatIsNotSafe) {
  TemporaryFolder root;
  // The link's target would be accepted by itself, as the last line of the test shows, so the
  // refusal of the link can only come from the link.
  const std::string target = root.path() + "/target";
  ASSERT_TRUE(fs::create_directory(target));
  ::chmod(target.c_str(), 0700);

  const std::string link = root.path() + "/link";
  fs::create_directory_symlink(target, link);
  EXPECT_FALSE(CacheFolder::open_at(link)) << "a symlink in the folder's place";

  const std::string file = root.path() + "/file";
  put_file(file, "");
  EXPECT_FALSE(CacheFolder::open_at(file)) << "a file in the folder's place";
  // mkdir reports EEXIST for the file itself, which make_folders() lets pass, and then fails with
  // ENOTDIR one level below. In the check before this one the folders pass and it is O_DIRECTORY
  // that refuses.
  EXPECT_FALSE(CacheFolder::open_at(file + "/below")) << "a file on the way";

  for (const mode_t open_mode : {0750, 0705, 0770, 0777}) {
    // to_string writes the mode in decimal, so 0750 gives "shared488"; the name only has to differ
    // from one mode to the next.
    const std::string shared = root.path() + "/shared" + std::to_string(open_mode);
    ASSERT_TRUE(fs::create_directory(shared));
    ::chmod(shared.c_str(), open_mode);
    EXPECT_FALSE(CacheFolder::open_at(shared)) << std::oct << open_mode;
  }
  EXPECT_FALSE(CacheFolder::open_at("relative/folder"));

  if (::geteuid() == 0) {
    const std::string foreign = root.path() + "/foreign";
    ASSERT_TRUE(fs::create_directory(foreign));
    ::chmod(foreign.c_str(), 0700);
    ASSERT_EQ(::chown(foreign.c_str(), NOBODY, NOBODY), 0);
    EXPECT_FALSE(CacheFolder::open_at(foreign)) << "a folder of another user";
  }
  EXPECT_TRUE(CacheFolder::open_at(target));
}

TEST(CacheFolderFiles, WritesPrivateFilesAndReadsThemBack) {
  TemporaryFolder root;
  const mode_t old_umask = ::umask(0);
  const auto folder = CacheFolder::open_at(root.path() + "/regscope");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->read("entries", 100), std::nullopt) << "missing";
  EXPECT_TRUE(folder->write("entries", "first"));
  ::umask(old_umask);
  EXPECT_EQ(mode_of(folder->path() + "/entries"), 0600u);
  EXPECT_EQ(folder->read("entries", 100), "first");

  EXPECT_TRUE(folder->write("entries", "second, longer"));
  EXPECT_EQ(folder->read("entries", 100), "second, longer");
  EXPECT_TRUE(folder->write("empty", ""));
  EXPECT_EQ(folder->read("empty", 0), "");
  // No temporary file stays behind.
  EXPECT_EQ(entries(folder->path()), (std::vector<std::string>{"empty", "entries"}));
}

TEST(CacheFolderFiles, ReadsNothingOverTheBound) {
  TemporaryFolder root;
  const auto folder = CacheFolder::open_at(root.path() + "/regscope");
  ASSERT_TRUE(folder);
  ASSERT_TRUE(folder->write("entries", "12345"));
  // The bound is inclusive. Five bytes are not over 5, so read() fills its buffer, grows it from 5
  // to 11 bytes to look for more, gets end of file and cuts back to 5. With a bound of 4 the size
  // from fstat already refuses the file.
  EXPECT_EQ(folder->read("entries", 5), "12345");
  EXPECT_EQ(folder->read("entries", 4), std::nullopt);
  EXPECT_EQ(folder->read("entries", 0), std::nullopt);
}

TEST(CacheFolderFiles, IgnoresFilesThatAreNotOurs) {
  TemporaryFolder root;
  const auto folder = CacheFolder::open_at(root.path() + "/regscope");
  ASSERT_TRUE(folder);
  const std::string dir = folder->path();
  const std::string outside = root.path() + "/outside";
  put_file(outside, "planted");

  fs::create_symlink(outside, dir + "/symlink");
  EXPECT_EQ(folder->read("symlink", 100), std::nullopt);

  fs::create_directory(dir + "/directory");
  // A directory can be opened read-only, so it is the regular-file check that turns it down.
  EXPECT_EQ(folder->read("directory", 100), std::nullopt);

  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  EXPECT_EQ(folder->read("fifo", 100), std::nullopt) << "and does not wait for a writer";

  // Each mode has a bit in common with 022: 0620 leaves 020 and 0602 leaves 02. The 0644 further
  // down leaves 0 and is accepted.
  for (const mode_t open_mode : {0620, 0602, 0666}) {
    put_file(dir + "/writable", "planted", open_mode);
    EXPECT_EQ(folder->read("writable", 100), std::nullopt) << std::oct << open_mode;
  }
  put_file(dir + "/readable", "ours", 0644);
  EXPECT_EQ(folder->read("readable", 100), "ours")
      << "readable by others, yet ours alone to change";

  if (::geteuid() == 0) {
    put_file(dir + "/foreign", "planted");
    ASSERT_EQ(::chown((dir + "/foreign").c_str(), NOBODY, NOBODY), 0);
    EXPECT_EQ(folder->read("foreign", 100), std::nullopt);
  }

  // From inside the folder, "../outside" leads to the file planted above, which is private and
  // ours. Only the name check keeps its content from being returned.
  for (const char* name : {"", ".hidden", "../outside", "a/b", "tab\tname"}) {
    EXPECT_EQ(folder->read(name, 100), std::nullopt) << name;
    EXPECT_FALSE(folder->write(name, "x")) << name;
  }
  // One byte over the limit of 64.
  EXPECT_FALSE(CacheFolder::valid_name(std::string(65, 'a')));
  EXPECT_TRUE(CacheFolder::valid_name("rdap-dns.json"));
}

TEST(CacheFolderFiles, WriteReplacesASymlinkWithoutFollowingIt) {
  TemporaryFolder root;
  const auto folder = CacheFolder::open_at(root.path() + "/regscope");
  ASSERT_TRUE(folder);
  const std::string outside = root.path() + "/outside";
  put_file(outside, "untouched");
  fs::create_symlink(outside, folder->path() + "/entries");

  // The rename replaces the directory entry, here the link, and does not open what it points to.
  EXPECT_TRUE(folder->write("entries", "ours"));
  EXPECT_FALSE(fs::is_symlink(folder->path() + "/entries"));
  EXPECT_EQ(folder->read("entries", 100), "ours");
  std::ifstream file(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "untouched");
}

TEST(CacheFolderFiles, FailedWriteLeavesNothingBehind) {
  TemporaryFolder root;
  const auto folder = CacheFolder::open_at(root.path() + "/regscope");
  ASSERT_TRUE(folder);
  // A directory in the way: the rename fails.
  ASSERT_TRUE(fs::create_directory(folder->path() + "/entries"));
  EXPECT_FALSE(folder->write("entries", "lost"));
  // The temporary file had been written in full when the rename failed, so its absence shows that
  // write_locked() unlinked it.
  EXPECT_EQ(entries(folder->path()), std::vector<std::string>{"entries"});
}

// Write permission is what the folder's owner lacks; root ignores modes, so
// as root the check runs as nobody in a child process.
TEST(CacheFolderFiles, WriteFailsInAFolderWithoutWritePermission) {
  TemporaryFolder root;
  const std::string path = root.path() + "/regscope";
  ASSERT_TRUE(CacheFolder::open_at(path));
  ASSERT_TRUE(CacheFolder::open_at(path)->write("entries", "kept"));
  ::chmod(path.c_str(), 0500);
  // Mode 0500 has no bits for group or others, so the folder still opens and reads; what fails is
  // creating the temporary file.
  const auto check = [&path] {
    const auto folder = CacheFolder::open_at(path);
    return folder && !folder->write("entries", "new") && folder->read("entries", 100) == "kept";
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(check());
    return;
  }
  ::chmod(root.path().c_str(), 0755);
  // The scratch folder was made 0700 for root, so it had to be opened up before another user could
  // pass through it. The folder and its file both change owner because open_at() and read() each
  // compare the owner with the effective user.
  ASSERT_EQ(::chown(path.c_str(), NOBODY, NOBODY), 0);
  ASSERT_EQ(::chown((path + "/entries").c_str(), NOBODY, NOBODY), 0);
  const pid_t child = ::fork();
  // The group is changed first, as the process may no longer do so once it has given up root.
  // _exit ends the child here, so that it neither goes on with the test nor flushes copied output
  // buffers.
  if (child == 0) _exit(::setgid(NOBODY) == 0 && ::setuid(NOBODY) == 0 && check() ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(CacheFolderFiles, ConcurrentWritersLeaveOneWholeFile) {
  TemporaryFolder root;
  const auto folder = CacheFolder::open_at(root.path() + "/regscope");
  ASSERT_TRUE(folder);
  constexpr int WRITERS = 8;
  constexpr int ROUNDS = 50;
  // Each writer's content is whole only when all its bytes are its own.
  const auto content_of = [](int writer) {
    // Length and letter both depend on the writer: 0 writes 1000 times 'a', 7 writes 7979 times
    // 'h'. A mixture or a cut-off text therefore equals none of them.
    return std::string(static_cast<size_t>(1000 + 997 * writer), static_cast<char>('a' + writer));
  };
  const auto whole = [&](const std::optional<std::string>& text) {
    if (!text || text->empty()) return false;
    const int writer = text->front() - 'a';
    return writer >= 0 && writer < WRITERS && *text == content_of(writer);
  };
  std::atomic<bool> torn = false;
  std::vector<std::thread> threads;
  for (int writer = 0; writer < WRITERS; ++writer) {
    // The writer number is copied because the loop variable moves on while the thread runs. The
    // rest is shared by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, writer] {
      for (int round = 0; round < ROUNDS; ++round) {
        if (!folder->write("entries", content_of(writer))) torn = true;
        if (!whole(folder->read("entries", 1 << 20))) torn = true;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(torn);
  EXPECT_TRUE(whole(folder->read("entries", 1 << 20)));
  // The temporary files carried the id of this live process, so the stale file clean-up would have
  // spared them; they are gone because the renames took them away.
  EXPECT_EQ(entries(folder->path()), std::vector<std::string>{"entries"});
}

// A writer killed between its temporary file and the rename: the file
// stays until the next write to the folder, of whatever name.
TEST(CacheFolderFiles, TheNextWriteRemovesWhatAKilledWriterLeft) {
  TemporaryFolder root;
  const std::string path = root.path() + "/regscope";
  ASSERT_TRUE(CacheFolder::open_at(path));
  // The file-size limit kills the child (SIGXFSZ) in the middle of its write.
  const pid_t child = ::fork();
  if (child == 0) {
    // The first write is cut short at 4096 bytes; the next one, already at the limit, raises the
    // signal. The temporary file thus exists but was never renamed.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    CacheFolder::open_at(path)->write("whois-servers", std::string(size_t{1} << 20, 'x'));
    _exit(0);
  }
  int status = 0;
  // Reaping the child matters for the clean-up below: until then its id still exists, and kill(id,
  // 0) would not report ESRCH.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  const std::vector<std::string> left = entries(path);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(CacheFolder::temporary_file_writer(left.front()), child) << left.front();
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(left.front().rfind(".whois-servers.", 0), 0u) << left.front();

  // A writer still at work keeps its file, and so does a file that names
  // no writer until nobody has touched it for a while.
  const std::string ours = ".dns.json." + std::to_string(::getpid()) + ".0123456789abcdef";
  put_file(path + "/" + ours, "being written");
  put_file(path + "/.asn.json.0123456789abcdef", "recent");
  put_file(path + "/.ipv4.json.0123456789abcdef", "old");
  // One hour back, well past the ten minutes after which a file naming no writer counts as
  // abandoned. The second entry, the modification time, is the one that is compared.
  const timespec long_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (path + "/.ipv4.json.0123456789abcdef").c_str(), long_ago, 0), 0);
  // Hidden files of other forms are no temporaries of ours.
  for (const char* name : {".keep", ".whois-servers.0123", ".x.0123456789ABCDEF"}) {
    put_file(path + "/" + name, "theirs");
  }
  ASSERT_TRUE(CacheFolder::open_at(path)->write("dns.json", "{}"));
  // Two files are gone: the killed child's, whose process no longer exists, and the old one
  // without a writer.
  EXPECT_EQ(entries(path),
            (std::vector<std::string>{".asn.json.0123456789abcdef", ours, ".keep",
                                      ".whois-servers.0123", ".x.0123456789ABCDEF", "dns.json"}));
}

TEST(CacheFolderFiles, TemporaryFilesNameTheirWriter) {
  // The id is the decimal part before the 16 digits, so in ".dns.json.7." it is 7. Where that part
  // is "json" or 0 it is taken as part of the name, and the writer is 0. The rejected names lack
  // the leading dot, use capital digits, hold a slash, or are too short or misplaced in their
  // parts.
  const struct {
    const char* name;
    std::optional<pid_t> writer;
  } cases[] = {
      {".whois-servers.4242.0123456789abcdef", 4242},
      {".dns.json.7.fedcba9876543210", 7},
      {".dns.json.0123456789abcdef", 0},
      {".dns.json.0.0123456789abcdef", 0},
      {".keep", std::nullopt},
      {".whois-servers.0123", std::nullopt},
      {".x.0123456789ABCDEF", std::nullopt},
      {"whois-servers.42.0123456789abcdef", std::nullopt},
      {".bad/name.0123456789abcdef", std::nullopt},
      {"..0123456789abcdef", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CacheFolder::temporary_file_writer(c.name), c.writer) << c.name;
  }
}

// Writers that read, change and write back one file all at once: under the
// folder's lock each takes in what the others wrote.
TEST(CacheFolderFiles, ConcurrentUpdatesLoseNothing) {
  TemporaryFolder root;
  const std::string path = root.path() + "/regscope";
  ASSERT_TRUE(CacheFolder::open_at(path));
  constexpr int WRITERS = 64;
  std::vector<std::thread> threads;
  std::atomic<int> failed = 0;
  for (int writer = 0; writer < WRITERS; ++writer) {
    threads.emplace_back([&, writer] {
      // A folder of its own, as each run opens it.
      const auto folder = CacheFolder::open_at(path);
      // The callback runs while the lock is held, between the read and the rename. Without the
      // lock, two threads could read the same text and the later rename would drop the other's
      // line.
      const bool written = folder && folder->update("lines", 1 << 20, [&](auto text) {
        return text.value_or("") + std::to_string(writer) + "\n";
      });
      if (!written) ++failed;
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failed, 0);
  const auto text = CacheFolder::open_at(path)->read("lines", 1 << 20);
  ASSERT_TRUE(text);
  std::vector<int> seen;
  for (size_t start = 0; start < text->size();) {
    // Each update ends its line with a newline, so one is found every time. "12\n3\n" gives 12
    // from 0 to 2, then 3 from 3 to 4, and start reaches 5, the size.
    const size_t end = text->find('\n', start);
    seen.push_back(std::stoi(text->substr(start, end - start)));
    start = end + 1;
  }
  std::sort(seen.begin(), seen.end());
  std::vector<int> all(WRITERS);
  for (int writer = 0; writer < WRITERS; ++writer) all[writer] = writer;
  // Comparing the sorted list with 0 to 63 catches a lost line as well as a doubled one.
  EXPECT_EQ(seen, all);
  EXPECT_EQ(entries(path), std::vector<std::string>{"lines"});
}

}  // namespace
}  // namespace regscope
