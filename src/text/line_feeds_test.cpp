#include "text/line_feeds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace regscope {
namespace {

// Line feeds at the edges of the 64-byte blocks and of the text, in texts
// of every length around a few blocks, found as std::string finds them.
TEST(LineFeeds, FoundAndCountedAsTheStandardLibraryDoes) {
  for (size_t size = 0; size < 200; ++size) {
    for (const size_t every :
         {size_t{1}, size_t{7}, size_t{63}, size_t{64}, size_t{65}, size_t{500}}) {
      std::string text(size, 'x');
      for (size_t i = every - 1; i < size; i += every) text[i] = '\n';
      if (size > 0 && every == 500) text[size - 1] = '\n';
      EXPECT_EQ(count_line_feeds(text),
                static_cast<size_t>(std::count(text.begin(), text.end(), '\n')))
          << size << " " << every;
      LineFeeds line_feeds(text);
      for (size_t from = 0; from <= size; ++from) {
        ASSERT_EQ(line_feeds.find(from), text.find('\n', from))
            << size << " " << every << " " << from;
      }
      // Going back, as a second walk over some lines does.
      for (size_t from = size + 1; from-- > 0;) {
        ASSERT_EQ(line_feeds.find(from), text.find('\n', from))
            << size << " " << every << " " << from;
      }
    }
  }
}

TEST(LineFeeds, CountsPastTheLimitOfAByteCounter) {
  const std::string text(16 * 255 * 3 + 5, '\n');
  EXPECT_EQ(count_line_feeds(text), text.size());
}

}  // namespace
}  // namespace regscope
