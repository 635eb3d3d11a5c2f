/*
 * Pins down how image destinations are classified by prefix and how data URLs are split or
 * refused, with literal inputs and no shared state.
 */
#include "markdown/image_source.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(ImageSourceTest, ClassifiesByTheCaseSensitiveBeginning) {
  const struct {
    const char* destination;
    ImageSource source;
  } cases[] = {
      {"data:image/png;base64,Zm9v", ImageSource::Embedded},
      {"data:image/", ImageSource::Embedded},
      {"DATA:image/png;base64,Zm9v", ImageSource::Local},
      {"data:text/plain;base64,Zm9v", ImageSource::Local},
      {"https://example.net/a.png", ImageSource::Remote},
      {"http://example.net/a.png", ImageSource::Remote},
      {"HTTPS://example.net/a.png", ImageSource::Local},
      {"ftp://example.net/a.png", ImageSource::Local},
      {"logo.png", ImageSource::Local},
      {"", ImageSource::Local},
  };
  // The destination is printed on a failure, which tells the table's rows apart.
  for (const auto& c : cases) {
    EXPECT_EQ(classify_image_source(c.destination), c.source) << c.destination;
  }
}

TEST(DataUrlParsing, SplitsSubtypeAndPayload) {
  auto url = parse_data_url("data:image/svg+xml;base64,PHN2Zz4=");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->subtype, "svg+xml");
  EXPECT_EQ(url->payload, "PHN2Zz4=");
}

// The payload group's "." does not match a line feed, so "YmFy" is dropped and the URL still
// parses with "Zm9v".
TEST(DataUrlParsing, PayloadStopsAtALineFeed) {
  auto url = parse_data_url("data:image/png;base64,Zm9v\nYmFy");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->payload, "Zm9v");
}

// The first four destinations fail the pattern itself: a parameter, no ";base64,", an empty
// payload, an empty subtype. The other five match it and are refused by the subtype check, the
// last because its two UTF-8 bytes for one accented letter are not ASCII.
TEST(DataUrlParsing, RefusesOtherShapesAndUnsafeSubtypes) {
  for (const char* destination : {
           "data:image/png;charset=utf-8;base64,Zm9v",
           "data:image/png,Zm9v",
           "data:image/png;base64,",
           "data:image/;base64,Zm9v",
           "data:image/a/b;base64,Zm9v",
           "data:image/a\\b;base64,Zm9v",
           "data:image/..;base64,Zm9v",
           "data:image/x..y;base64,Zm9v",
           "data:image/p\xc3\xa9;base64,Zm9v",
       }) {
    EXPECT_FALSE(parse_data_url(destination).has_value()) << destination;
  }
}

}  // namespace
}  // namespace regscope
