#include "query/idn_query.hpp"

#include <gtest/gtest.h>

namespace regscope {
namespace {

TEST(ToAsciiQuery, ConvertsNamesByUts46) {
  const struct {
    const char* typed;
    const char* sent;
  } cases[] = {
      {"bücher.de", "xn--bcher-kva.de"},
      // Mapped before conversion: capitals, full width, other full stops.
      {"BÜCHER.DE", "xn--bcher-kva.de"},
      {"Bücher.De", "xn--bcher-kva.de"},
      {"ｅｘａｍｐｌｅ．ｃｏｍ", "example.com"},
      {"bücher。de", "xn--bcher-kva.de"},
      // Non-transitional: ß and ς are letters of their own, not "ss" and "σ".
      {"faß.de", "xn--fa-hia.de"},
      {"ςόλος.gr", "xn--wxaihc1c.gr"},
      // IDN top-level domains.
      {"пример.рф", "xn--e1afmkfd.xn--p1ai"},
      {"例子.中国", "xn--fsqu00a.xn--fiqs8s"},
      {"nic.рф", "nic.xn--p1ai"},
      {"bücher.de.", "xn--bcher-kva.de."},
  };
  for (const auto& c : cases) {
    auto query = to_ascii_query(c.typed);
    ASSERT_TRUE(query) << c.typed << ": " << query.error().message;
    EXPECT_EQ(query.value().typed, c.typed);
    EXPECT_EQ(query.value().sent, c.sent) << c.typed;
    EXPECT_TRUE(query.value().converted()) << c.typed;
  }
}

TEST(ToAsciiQuery, LeavesEverythingElseAsTyped) {
  const char* cases[] = {
      "example.com",
      "EXAMPLE.COM",
      "xn--bcher-kva.de",
      "192.0.2.1",
      "2001:db8::/32",
      "AS64496",
      "NIC-HDL-RIPE",
      "-i origin AS64496",
      "Müller GmbH",
      "Müller\u3000GmbH",
      // Handles go as typed, letters beyond ASCII and all.
      "MÜLLER-RIPE",
      "Ärger-DENIC",
      ".",
      "example.com.",
  };
  for (const char* typed : cases) {
    auto query = to_ascii_query(typed);
    ASSERT_TRUE(query) << typed;
    EXPECT_EQ(query.value().sent, typed);
    EXPECT_FALSE(query.value().converted()) << typed;
  }
}

TEST(ToAsciiQuery, RefusesWhatCannotBeConvertedWithTheLibrarysReason) {
  const struct {
    std::string typed;
    const char* reason;
  } cases[] = {
      {"-bücher.de", "string start/ends with forbidden hyphen"},
      {"ab--cü.com", "string contains forbidden two hyphens pattern"},
      {"⒈ü.com", "string contains a disallowed character"},
      {std::string(70, 'a') + "ü.de", "punycode encoded data will be too large"},
      {"b\xc3\xbc\xff.de", "string encoding error"},
      {std::string("b\xc3\xbc\0.de", 7), "string contains a NUL byte"},
  };
  for (const auto& c : cases) {
    auto query = to_ascii_query(c.typed);
    ASSERT_FALSE(query) << c.typed;
    EXPECT_EQ(query.error().message,
              "Cannot convert \"" + c.typed + "\" to an ASCII domain name: " + c.reason);
  }
}

TEST(ToAsciiQuery, TheObjectClassDecidesWhatIsAName) {
  const struct {
    const char* typed;
    ObjectForm form;
    const char* sent;
  } cases[] = {
      {"bücher.de", ObjectForm::ByForm, "xn--bcher-kva.de"},
      {"MÜLLER-RIPE", ObjectForm::ByForm, "MÜLLER-RIPE"},
      // Asked for as a domain or name server: a name, dash or not.
      {"bücher-laden", ObjectForm::Name, "xn--bcher-laden-thb"},
      {"ns1.bücher.de", ObjectForm::Name, "ns1.xn--bcher-kva.de"},
      // Asked for as an entity, an address or an AS number: as typed.
      {"bücher.de", ObjectForm::AsTyped, "bücher.de"},
      {"MÜLLER-RIPE", ObjectForm::AsTyped, "MÜLLER-RIPE"},
  };
  for (const auto& c : cases) {
    auto query = to_ascii_query(c.typed, c.form);
    ASSERT_TRUE(query) << c.typed << ": " << query.error().message;
    EXPECT_EQ(query.value().sent, c.sent) << c.typed;
  }
}

TEST(ToAsciiQuery, RefusesWhatNoServerCanBeAskedFor) {
  const struct {
    std::string typed;
    std::string message;
  } cases[] = {
      {"", "the object to look up is empty"},
      {"  \t", "the object to look up is empty"},
      {"\u3000", "the object to look up is empty"},
      {"a..b", "\"a..b\" has an empty label: it has two dots in a row"},
      {"bü..de", "\"bü..de\" has an empty label: it has two dots in a row"},
      {"example.com..", "\"example.com..\" has an empty label: it has two dots in a row"},
      {"..", "\"..\" has an empty label: it has two dots in a row"},
      {"...", "\"...\" has an empty label: it has two dots in a row"},
      {"1.2..3", "\"1.2..3\" has an empty label: it has two dots in a row"},
      // Full stops of other scripts are dots once mapped.
      {"bücher。。de",
       "\"bücher。。de\" has an empty label: its ASCII form xn--bcher-kva..de has two dots in a "
       "row"},
  };
  for (const auto& c : cases) {
    for (const ObjectForm form : {ObjectForm::ByForm, ObjectForm::Name, ObjectForm::AsTyped}) {
      auto query = to_ascii_query(c.typed, form);
      if (form == ObjectForm::AsTyped && c.typed == "bücher。。de") {
        // Not converted, so no empty label appears.
        EXPECT_TRUE(query) << c.typed;
        continue;
      }
      ASSERT_FALSE(query) << c.typed;
      EXPECT_EQ(query.error().message, c.message);
    }
  }
  // A query of the server's own language may hold anything.
  EXPECT_TRUE(to_ascii_query("-T domain a..b"));
}

TEST(MixedScriptNote, NamesTheScriptsOfALabelThatMixesThem) {
  const struct {
    const char* typed;
    ObjectForm form;
    std::optional<std::string> note;
  } cases[] = {
      // A Cyrillic "а" among Latin letters, typed or as its A-label.
      {"аpple.com", ObjectForm::ByForm, "xn--pple-43d.com mixes Latin and Cyrillic letters"},
      {"xn--pple-43d.com", ObjectForm::ByForm, "xn--pple-43d.com mixes Latin and Cyrillic letters"},
      {"аpple.com", ObjectForm::Name, "xn--pple-43d.com mixes Latin and Cyrillic letters"},
      // Mostly Cyrillic with a Latin "p": the larger part first.
      {"пpивет.рф", ObjectForm::ByForm, "xn--p-dtbjk7aw.xn--p1ai mixes Cyrillic and Latin letters"},
      {"pαypal.com", ObjectForm::ByForm, "xn--pypal-d9d.com mixes Latin and Greek letters"},
      {"aαа.com", ObjectForm::ByForm, "xn--a-zlb59a.com mixes Latin, Greek and Cyrillic letters"},
      // One script a label, or scripts a language writes together.
      {"пример.com", ObjectForm::ByForm, std::nullopt},
      {"bücher.de", ObjectForm::ByForm, std::nullopt},
      {"日本語テキスト.jp", ObjectForm::ByForm, std::nullopt},
      {"ソニーsony.jp", ObjectForm::ByForm, std::nullopt},
      {"example.com", ObjectForm::ByForm, std::nullopt},
      {"192.0.2.1", ObjectForm::ByForm, std::nullopt},
      // Not a name.
      {"аpple.com", ObjectForm::AsTyped, std::nullopt},
      {"Мüller-RIPE", ObjectForm::ByForm, std::nullopt},
  };
  for (const auto& c : cases) {
    auto query = to_ascii_query(c.typed, c.form);
    ASSERT_TRUE(query) << c.typed << ": " << query.error().message;
    EXPECT_EQ(mixed_script_note(query.value(), c.form), c.note) << c.typed;
  }
}

}  // namespace
}  // namespace regscope
