/*
 * Decides whether a domain's RDAP answers lack a registration or expiration date and, if so, tries
 * to add one WHOIS answer to the same lookup. The first function only reads the answers; the
 * second uses its text both to decide whether to go on and in the log line. A failure while asking
 * is appended to the lookup's failures, so the records already found stay as they are.
 */
#include "main/registry_dates.hpp"

#include <cassert>
#include <utility>

#include "fields/rdap_fields.hpp"
#include "protocol/proxy_route.hpp"

namespace regscope {
namespace {

void leave_out(Lookup& lookup, const WhoisServer& server, Error error) {
  lookup.failures.push_back(
      {PartialFailure::Kind::DatesLeftOut, server.bracketed_endpoint(), std::move(error)});
}

}  // namespace

std::string missing_registration_dates(const Lookup& lookup) {
  FoundFields found;
  bool domain = false;
  for (size_t i = 0; i < lookup.answers.size(); ++i) {
    const auto* rdap = std::get_if<RdapAnswer>(&lookup.answers[i].content);
    // One answer that is not RDAP ends the check with nothing missing, whatever was merged before
    // it.
    if (!rdap) return {};
    if (rdap->object_class != "domain") continue;
    domain = true;
    // Fields add up over the domain records, so a date that any one of them gives counts as found.
    merge_fields(found, rdap_fields(rdap->document.root(), i, rdap->object_class));
  }
  if (!domain) return {};
  std::string missing;
  for (const auto& [field, event] :
       {std::pair{"created", "registration"}, std::pair{"expires", "expiration"}}) {
    if (found.fields.contains(field)) continue;
    missing += missing.empty() ? event : std::string(" or ") + event;
  }
  return missing;
}

void complete_dates(Lookup& lookup, const ParsedQuery& query, const WhoisLookupSettings& settings,
                    const std::optional<WhoisHandOver>& hand_over, const VerboseLog& log,
                    const LookupDeadline& deadline) {
  if (!query.is_domain()) return;
  const std::string missing = missing_registration_dates(lookup);
  if (missing.empty()) return;
  if (hand_over) {
    // IANA named no WHOIS server, or the one it named could not be
    // reached a moment ago: asking again would only fail again.
    if (hand_over->failure) leave_out(lookup, hand_over->server, *hand_over->failure);
    return;
  }
  const WhoisServer first = select_server(query, settings);
  // Any other role means IANA is not where this query starts, so nothing is asked or reported.
  if (first.role != ServerRole::Iana) return;
  log.line("RDAP gives no " + missing + " date: asking the WHOIS server that IANA names for ." +
           query.tld);
  assert(settings.transport);
  if (auto problem = whois_route_problem(settings.transport->route())) {
    leave_out(lookup, first, *problem);
    return;
  }
  // Like a referral, an extra hop: the user already has the records.
  auto asked = ask_named_registry(query, settings, log, deadline.within(REFERRAL_TIMEOUT));
  // No result is only logged, while a named server without a reply becomes a partial failure
  // below.
  if (!asked) {
    log.line("IANA names no WHOIS server for ." + query.tld);
    return;
  }
  if (!asked->reply) {
    leave_out(lookup, asked->server, asked->reply.error());
    return;
  }
  WhoisReply reply = std::move(asked->reply).value();
  lookup.answers.push_back(
      {AnswerRole::Dates, WhoisAnswer{std::move(reply.server), std::move(reply.response)}});
}

}  // namespace regscope
