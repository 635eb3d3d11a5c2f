/*
 * Checks both settings of the stage on one answer with CRLF line ends.
 */
#include "hyperlink/hyperlink_stage.hpp"

#include <gtest/gtest.h>

#include "support/link_test_support.hpp"

namespace regscope {
namespace {

constexpr const char* RIPE_ANSWER = "aut-num:        AS3333\r\nsource:         RIPE\r\n";

TEST(HyperlinkStage, LinksRegistryAnswers) {
  // Linking also turns each CRLF into a plain line feed.
  EXPECT_EQ(
      hyperlink_stage(RIPE_ANSWER, false),
      "aut-num:        " + test_support::link(Rir::Ripe, "AS3333") + "\nsource:         RIPE\n");
}

TEST(HyperlinkStage, LeavesTheTextAloneWhenTheUserTurnedLinksOff) {
  // With links off, the CRLFs must survive.
  EXPECT_EQ(hyperlink_stage(RIPE_ANSWER, true), RIPE_ANSWER);
}

}  // namespace
}  // namespace regscope
