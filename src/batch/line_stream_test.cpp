/*
 * Checks that a stream cuts bytes into the same lines whatever the sizes of the reads, keeps its
 * requests small, and hands on errors from its source. In-memory and counting sources stand in for
 * files where the seams between reads or the size asked for matter. A failing source, a directory
 * and a pipe cover errors and input that arrives in parts. The stream borrows its source, so each
 * test declares the source first and keeps it alive while lines are read.
 */
#include "batch/line_stream.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace regscope {
namespace {

// Owns its text, unlike StreamLine, whose view ends when the next line is read. The two defaults
// let a table row such as {1, "a"} mean a complete line within the bound.
struct Line {
  size_t number;
  std::string text;
  bool too_long = false;
  bool ended = true;

  friend bool operator==(const Line&, const Line&) = default;
};

// GoogleTest prints values through this operator, so a failed comparison shows readable lines.
std::ostream& operator<<(std::ostream& out, const Line& line) {
  return out << line.number << ":\"" << line.text << "\"" << (line.too_long ? " too long" : "")
             << (line.ended ? "" : " unended");
}

// Reads to the end and returns copies. An error is recorded as a test failure and also ends the
// loop, so a source that keeps failing cannot hold the test here.
std::vector<Line> all_lines(ByteSource& source, size_t bound) {
  LineStream stream(source, bound);
  std::vector<Line> lines;
  for (;;) {
    auto next = stream.next();
    EXPECT_TRUE(next.ok());
    if (!next || !next.value()) return lines;
    const StreamLine& line = *next.value();
    lines.push_back({line.number, std::string(line.text), line.too_long, line.ended});
  }
}

TEST(LineStream, LinesAreTheSameHoweverTheBytesArrive) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Line> lines;
  };
  // Small enough that "12345" just fits and "123456" does not, while a "\r\n" after five bytes
  // must still be seen as a line end.
  const size_t bound = 5;
  // The last case is the subtle one: after "12345\r" the line could still be five bytes with a
  // "\r\n" end, and the following "6" shows that the carriage return is content and the line too
  // long.
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"line ends", "a\nbb\r\n\nc", {{1, "a"}, {2, "bb"}, {3, ""}, {4, "c", false, false}}},
      {"a carriage return inside a line stays", "a\rb\n", {{1, "a\rb"}}},
      {"a file cut after its carriage return", "a\r", {{1, "a", false, false}}},
      {"the bound exactly, either line end", "12345\n12345\r\n", {{1, "12345"}, {2, "12345"}}},
      {"one byte over the bound", "123456\nok\n", {{1, "", true}, {2, "ok"}}},
      {"far over, then a line", std::string(100, 'x') + "\nok\n", {{1, "", true}, {2, "ok"}}},
      {"far over at the end", "ok\n" + std::string(100, 'x'), {{1, "ok"}, {2, "", true, false}}},
      {"a carriage return after a long line is not its end", "12345\r6\n", {{1, "", true}}},
  };
  for (const auto& c : cases) {
    // One byte a read puts a seam inside every "\r\n"; 65536 hands over each of these texts in a
    // single read.
    for (const size_t piece : {1, 2, 3, 7, 65536}) {
      TextSource source(c.text, piece);
      EXPECT_EQ(all_lines(source, bound), c.lines) << c.name << ", " << piece << " bytes a read";
    }
  }
}

// Asks for no more than the bound allows, however long the lines.
class MeasuredSource : public ByteSource {
 public:
  explicit MeasuredSource(size_t total) : left_(total) {}
  Result<size_t> read(char* into, size_t size) override {
    // Records the size asked for, not the count returned, since the request shows how much room
    // the stream offered.
    largest_ = std::max(largest_, size);
    const size_t count = std::min(size, left_);
    // Counts before testing, so a line is 999 bytes of 'x' and then its newline. The counter runs
    // on across reads, which keeps the newlines in place whatever sizes are asked for.
    for (size_t i = 0; i < count; ++i) into[i] = ++written_ % 1000 == 0 ? '\n' : 'x';
    left_ -= count;
    return count;
  }
  size_t largest_ = 0;

 private:
  size_t left_;
  size_t written_ = 0;
};

TEST(LineStream, MemoryStaysWithinTheBoundOverLongInput) {
  // Lines of a thousand bytes under a bound of ten, and one of ten
  // megabytes: the buffer never grows past the bound.
  MeasuredSource lines(4'000'000);
  const auto read = all_lines(lines, 10);
  EXPECT_EQ(read.size(), 4000u);
  // Ten bytes of line plus two for "\r\n" is the most room needed to tell a line that fits from
  // one that does not.
  EXPECT_LE(lines.largest_, 12u);
  MeasuredSource one_line(10'000'000);
  LineStream stream(one_line, 100'000);
  size_t count = 0;
  while (true) {
    auto next = stream.next();
    ASSERT_TRUE(next.ok());
    if (!next.value()) break;
    ++count;
  }
  // A newline at each thousandth of 10,000,000 bytes makes 10,000 lines.
  EXPECT_EQ(count, 10'000u);
  EXPECT_LE(one_line.largest_, 64u * 1024);
}

class FailingSource : public ByteSource {
 public:
  Result<size_t> read(char* into, size_t size) override {
    if (sent_) return Error{"cannot read list", "Input/output error (list)"};
    sent_ = true;
    // The unfinished "b" matters: it must not come out as a last line when the read after it
    // fails, because a failure is not the end of the input.
    const std::string_view text = "a\nb";
    const size_t count = std::min(size, text.size());
    text.copy(into, count);
    return count;
  }

 private:
  bool sent_ = false;
};

TEST(LineStream, AReadErrorComesAfterTheLinesBeforeIt) {
  FailingSource source;
  LineStream stream(source, 100);
  auto first = stream.next();
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(first.value());
  EXPECT_EQ(first.value()->text, "a");
  auto second = stream.next();
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().message, "cannot read list");
}

TEST(FileSource, NamesTheFileItCannotOpen) {
  auto missing = FileSource::open("/nonexistent/regscope-list");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "cannot open /nonexistent/regscope-list");
  EXPECT_EQ(missing.error().cause, "No such file or directory (/nonexistent/regscope-list)");
  // Opening a directory for reading succeeds on POSIX systems, and the failure comes with the
  // first read, so the two kinds of error are checked apart.
  auto directory = FileSource::open("/");
  ASSERT_TRUE(directory.ok());
  char byte;
  auto read = directory.value()->read(&byte, 1);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().message, "cannot read /");
}

TEST(FileSource, LinesOfAPipeComeAsTheyAreWritten) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Opening by path gives the source a descriptor of its own, so the test can close its read end
  // right after.
  auto source = FileSource::open("/dev/fd/" + std::to_string(ends[0]));
  ASSERT_TRUE(source.ok());
  close(ends[0]);
  LineStream stream(*source.value(), 100);
  // The writer stays open: the first line must not wait for the rest.
  ASSERT_EQ(write(ends[1], "first\nsec", 9), 9);
  auto first = stream.next();
  ASSERT_TRUE(first.ok() && first.value());
  EXPECT_EQ(first.value()->text, "first");
  ASSERT_EQ(write(ends[1], "ond\n", 4), 4);
  // With the last writer closed, the pipe reports its end once it is drained. Were it left open,
  // the third next() would block for good.
  close(ends[1]);
  auto second = stream.next();
  ASSERT_TRUE(second.ok() && second.value());
  EXPECT_EQ(second.value()->text, "second");
  auto end = stream.next();
  ASSERT_TRUE(end.ok());
  EXPECT_FALSE(end.value());
}

}  // namespace
}  // namespace regscope
