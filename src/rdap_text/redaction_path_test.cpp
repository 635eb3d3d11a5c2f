/*
 * Runs paths through parse_redaction_path and compares the number of steps, not what is in them.
 */
#include "rdap_text/redaction_path.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(ParseRedactionPath, TheSubsetAndWhatIsOutsideIt) {
  struct Case {
    const char* path;
    size_t steps;  // 0: not parsed
  };
  // A filter is one step, however long: the second row counts entities, filter, vcardArray, [1],
  // filter and [3], which makes 6.
  const Case cases[] = {
      {"$.handle", 1},
      {"$.entities[?(@.roles[0]=='registrant')].vcardArray[1][?(@[0]=='fn')][3]", 6},
      {"$.entities[?(@.roles[0]=='registrant')].vcardArray[1][?(@[0]=='adr')][3][:3]", 7},
      {"$.entities[?(@.roles[0]=='technical')].vcardArray[1][?(@[1].type=='voice')]", 5},
      {"$['entities'][*][\"handle\"]", 3},
      {"$.entities[?@.roles[0] == \"registrant\"].handle", 3},
      {"$.entities[-1]", 2},
      {"$..handle", 0},
      {"handle", 0},
      {"$.entities[?(@.roles[0]=='registrant'", 0},
      {"$.entities[?(@.roles[?(@=='x')]=='y')]", 0},
      {"$.a[1:2:3]", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    const auto steps = parse_redaction_path(c.path);
    // A bare "$" would count as 0 too, although it parses.
    EXPECT_EQ(steps ? steps->size() : 0, c.steps) << c.path;
  }
}

}  // namespace
}  // namespace regscope
