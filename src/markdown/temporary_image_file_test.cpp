#include "markdown/temporary_image_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "markdown/markdown_test_support.hpp"
#include "text/text.hpp"

namespace regscope {
namespace {

using testing::PrivateDirectory;

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

TEST(TemporaryDirectory, IsTmpdirWhenSetElseTmp) {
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
  const std::vector<uint8_t> bytes = {'P', 'N', 'G', 0, 1};
  std::string first_path;
  {
    auto first = TemporaryImageFile::create(directory.path(), "png", bytes);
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
    EXPECT_EQ(testing::read_file(first_path), std::string("PNG\0\1", 5));
    EXPECT_EQ(directory.entries().size(), 2u);
  }
  EXPECT_FALSE(exists(first_path));
  EXPECT_TRUE(directory.entries().empty());
}

TEST(TemporaryImageFile, MovingKeepsOneOwner) {
  PrivateDirectory directory;
  auto created = TemporaryImageFile::create(directory.path(), "gif", {});
  ASSERT_TRUE(created.ok());
  const std::string path = created.value().path();
  {
    TemporaryImageFile moved = std::move(created).value();
    EXPECT_EQ(moved.path(), path);
    EXPECT_TRUE(exists(path));
  }
  EXPECT_FALSE(exists(path));
}

TEST(TemporaryImageFile, NeverFollowsAPlantedLink) {
  PrivateDirectory directory;
  // Whatever name is picked, the file is created afresh: an existing link
  // at a guessable name cannot be written through.
  const std::string victim = directory.path() + "/victim";
  testing::write_file(victim, "keep");
  const std::string planted =
      directory.path() + "/whois_image_" + std::to_string(::getpid()) + ".png";
  ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
  {
    auto file = TemporaryImageFile::create(directory.path(), "png", {'x'});
    ASSERT_TRUE(file.ok());
    EXPECT_NE(file.value().path(), planted);
  }
  EXPECT_EQ(testing::read_file(victim), "keep");
}

TEST(TemporaryImageFile, ReportsAMissingDirectory) {
  auto file = TemporaryImageFile::create("/nonexistent/regscope", "png", {'x'});
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().message, "Cannot create temporary file");
  EXPECT_EQ(file.error().cause, "No such file or directory");
}

}  // namespace
}  // namespace regscope
