#pragma once

// What a lookup found, whichever road it took: the answers in the order
// they were given, each with its server, its role and its content as
// received, and what was left out on the way. The WHOIS and RDAP roads
// return it; nothing in it is printed yet, and nothing in it has been
// made safe to print: every text and member is as the server sent it.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/json_value.hpp"
#include "protocol/whois_server.hpp"
#include "registry/registry.hpp"
#include "text/result.hpp"

namespace regscope {

// Why an answer is part of the lookup.
enum class AnswerRole {
  Registry,   // the registry that IANA or the RDAP bootstrap named (or the user's RDAP server)
  Registrar,  // the registrar's own RDAP record, linked from the registry's
  Referral,   // the server the final WHOIS answer referred to (--follow)
  Radb,       // RADB, standing in for a registry that had no data
  Custom,     // a WHOIS server the user or a built-in mode chose (-s, WHOIS_SERVER, DN42, BGP)
  // The WHOIS server IANA names for a domain whose RDAP records lack its
  // registration or expiration date, asked for them.
  Dates,
};

// A WHOIS answer.
struct WhoisAnswer {
  WhoisServer server;
  std::string text;            // as received, decoded to UTF-8
  bool color_applied = false;  // the server coloured it itself
  // Asked by the negotiated exchange, which offers the server what the
  // user asked for (Markdown, pictures); false for a plain query.
  bool negotiated = false;
  // Handed to the lookup's AnswerStream as it arrived: `text` holds none of
  // it.
  bool streamed = false;
};

// An RDAP answer: a JSON object of a known class.
struct RdapAnswer {
  std::string url;  // that answered, after redirects
  ParsedJson document;
  // The class it is read as: its own, or the one asked for when it names
  // none.
  std::string object_class;
  // Its links to further RDAP records of the object ("related", of type
  // application/rdap+json): for a domain, the registrar's record.
  std::vector<std::string> related_links;
  // The regional registry whose server answered, if one did.
  std::optional<Rir> registry;
};

struct Answer {
  AnswerRole role = AnswerRole::Registry;
  std::variant<WhoisAnswer, RdapAnswer> content;
};

// Part of a lookup that failed while the rest stands: the user still has
// the answers before it.
struct PartialFailure {
  enum class Kind {
    ReferralFailed,    // the server the answer referred to could not be asked
    RegistrarLeftOut,  // the registrar's record was linked but could not be read
    DatesLeftOut,      // the WHOIS server asked for the dates RDAP lacks could not be asked
  };
  Kind kind = Kind::ReferralFailed;
  // Who could not be asked: "HOST:PORT" (an IPv6 literal in brackets) or
  // the record's URL.
  std::string server;
  Error error;
};

struct Lookup {
  std::vector<Answer> answers;
  std::vector<PartialFailure> failures;
  // The road gave the query over to another road at a point where that
  // one may serve it better: there are no answers, the other road is to
  // be asked.
  bool handed_over = false;
};

// Where a road may hand a WHOIS answer as it arrives, when the writer can
// write one before the lookup ends: a large answer is then never held
// whole. An answer goes there only once what arrived of it holds more than
// white space, so an empty answer never does.
class AnswerStream {
 public:
  virtual ~AnswerStream() = default;
  // The next answer of the lookup starts: what it is (its text empty), and
  // the first of its text.
  virtual void begin(const Answer& answer, std::string_view text) = 0;
  // More of its text, decoded as its server's answers are. False: the
  // writer can write no more (its reader has gone), so the rest need not
  // be read.
  virtual bool add(std::string_view text) = 0;
  // No more of it comes: it is complete, or the lookup fails with the
  // reason (and the writer is told so after).
  virtual void end() = 0;
};

// Whether the answer holds nothing at all: a WHOIS answer that is empty
// or only white space.
bool says_nothing(const Answer& answer);

}  // namespace regscope
