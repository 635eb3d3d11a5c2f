/*
 * Holds the command line as data: `Cli` is the parsed result, `CliExit` the other outcome, and
 * OPTION_TABLE ties each option's names to the field it fills, its help, its check and its manual
 * text. parse_cli walks the table and lets the type of a row's target decide how the value is
 * read, so a new option takes a field and a row, and new parsing code only when its type is new.
 * Defaults live in the member initialisers of `Cli`. The table is a compile-time constant, so
 * whatever depends on configured hosts is held as a function and called when the help is built.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "whois/builtin_servers.hpp"
#include "whois/query_run.hpp"

namespace regscope {

// Also the first part of the --version line and of the user agent, which session_settings builds
// as "regscope/" followed by the version.
inline constexpr const char* PROGRAM_NAME = "regscope";
// REGSCOPE_VERSION must be defined before this header is read and must convert to a const char*,
// as a string literal does.
inline constexpr const char* PROGRAM_VERSION = REGSCOPE_VERSION;

// The most that --timeout may ask: an hour, which no lookup needs.
inline constexpr std::chrono::seconds MAX_TIMEOUT{3600};

// The parsed command line, built once and never changed.
struct Cli {
  // The only positional value and the only required one: parse_cli returns a `Cli` only when it
  // was given.
  std::string query;  // a domain, an address, an AS number or any other object
  // Goes to both the WHOIS and the RDAP settings, where it means different things: a host name or
  // address for the first, a base URL for the second. The parser therefore does not check its
  // form.
  std::optional<std::string> server;
  // check_port accepts 0 as well as 65535, but only in decimal. Once parsed, a given 43 and the
  // default 43 look the same, so later code cannot tell whether the user named a port.
  uint16_t port = 43;
  bool verbose = false;
  bool dn42 = false;
  // The parser declares no conflict with `dn42`: both can be true at once, and both are passed to
  // the WHOIS lookup, which has to settle the order.
  bool bgptools = false;
  // Reaches the output stages only. Unlike `no_server_color`, it does not change what
  // whois_lookup_settings asks of the server.
  bool no_color = false;
  // Acts in two places: it sets the scheme preferred in the exchange with the server, and it is
  // passed to the output stages.
  bool mtf = false;
  bool no_hyperlinks = false;
  // Goes to the output options alone, so the query sent is the same with or without it.
  bool hide_legal = false;
  // Makes the exchange plain only while `markdown` and `images` are both false. With
  // --no-server-color --markdown the exchange is not plain, yet the output stages still see this
  // switch as set.
  bool no_server_color = false;
  // Like `images`, it is needed at both ends: the exchange must ask for the format and the output
  // stages must know to render it. Passing it to one side only would split the two.
  bool markdown = false;
  bool images = false;
  bool rdap = false;
  // Can be true together with `rdap`, since the table states no exclusion between them; code that
  // chooses the road must decide which one wins.
  bool no_rdap = false;
  // Parsing this option fills this field alone and leaves `rdap` false, so code that asks whether
  // RDAP was requested must look at both. The word is already checked when a `Cli` comes from
  // parse_cli.
  std::optional<std::string> rdap_type;  // one of RDAP_TYPE_NAMES; implies rdap
  // Taken into the WHOIS settings; rdap_settings does not read it.
  bool follow = false;
  bool json = false;
  // session_settings turns this round into `use_cache`, so the default false means that the cache
  // is used.
  bool no_cache = false;
  // One budget for the whole lookup, not a limit for each connection. A given value lies from 1 to
  // 3600, as check_seconds ensures; the default does not pass through that check.
  std::chrono::seconds timeout = DEFAULT_LOOKUP_TIMEOUT;
  // Unset and empty differ: unset leaves the choice to the proxy variables, while empty asks for a
  // direct connection in spite of them. Test the optional itself before looking at its text. Any
  // other value from parse_cli is one that parse_proxy_url could read.
  std::optional<std::string> proxy;  // empty: no proxy
  // Passed together with `proxy` to choose_proxy_routes. It does not excuse a malformed --proxy,
  // because the parser checks that value by itself and ends with a usage error.
  bool no_proxy = false;
};

// The switches that print something and end the run instead of filling a
// field of `Cli`.
struct HelpSwitch {
  // std::variant can be compared only when each of its alternatives can, so OptionTarget needs
  // this even though the type has no members.
  friend bool operator==(HelpSwitch, HelpSwitch) = default;
};
// A type of its own, not a value shared with HelpSwitch, because the type alone selects the
// `declare` overload that registers the version flag.
struct VersionSwitch {
  friend bool operator==(VersionSwitch, VersionSwitch) = default;
};

// The field an option fills; its type says how the option is read: a
// required text, an optional text, a port number, a switch or a number of
// seconds.
using OptionTarget =
    std::variant<std::string Cli::*, std::optional<std::string> Cli::*, uint16_t Cli::*,
                 bool Cli::*, std::chrono::seconds Cli::*, HelpSwitch, VersionSwitch>;

// What the shell completions offer for an option's value: nothing (a
// number, free text), host names, or the words of the row's `choices`.
enum class ValueWords { None, HostNames, Choices };

// A help text as it stands, or one made from the configured hosts.
using OptionHelp = std::variant<std::string_view, std::string (*)(const BuiltinServers&)>;

// One option of the command line.
struct OptionRow {
  // Handed to CLI11 as it stands: a name without dashes makes a positional value, and commas
  // separate the spellings of one option. The rows use designated initialisers, which C++ wants in
  // declaration order, so moving a member of this struct means reordering the rows that set it.
  std::string_view names;  // "DOMAIN" for the positional value, else "-s,--server"
  // A pointer to member and not an address, since the table exists before any `Cli` does;
  // `Declarations` applies it to the `Cli` being filled.
  OptionTarget target;
  // Read it through option_help, which handles both alternatives. The function form is for texts
  // such as that of --42, whose host is known only at run time.
  OptionHelp help;
  // Replaces the type name that CLI11 would print by itself. Left empty for DOMAIN, it keeps a
  // type label from appearing after the positional name.
  std::string_view value_name = {};  // shown after the names; none for switches
  bool required = false;
  bool hidden = false;  // accepted, yet left out of the help
  // Checks a value: an error message, or empty when the value is accepted.
  std::string (*check)(const std::string&) = nullptr;
  // A row that says Choices must also set `choices`, as --rdap-type does; nothing in the struct
  // ties the two together. It does not restrict the value either: refusing a wrong word is the job
  // of `check`.
  ValueWords value_words = ValueWords::None;
  // A function, because a vector with heap storage cannot be part of the constant table. It
  // returns views, so the words themselves must outlive the call.
  std::vector<std::string_view> (*choices)() = nullptr;
  // The manual's description: one paragraph, with **bold**, *italic* and
  // “quotes” (the generator writes them as roff); none for the positional
  // value and hidden options, which the manual does not list.
  std::string_view manual = {};
};

// These functions are declared ahead of the table because its rows take their addresses.
std::string dn42_help(const BuiltinServers& servers);
// Returns an empty text for a known class, else a message that lists the known ones. It runs
// during the parse, which lets rdap_settings look the word up later without an error path.
std::string check_rdap_type(const std::string& text);
// The words come from RDAP_TYPE_NAMES in that table's order. A class added there reaches the error
// message and this list at once, but the help and manual texts of --rdap-type spell the classes
// out and must be edited by hand.
std::vector<std::string_view> rdap_type_choices();
// Uses the configured host and not `bgptools_name`, so an overridden host shows in the help.
std::string bgptools_help(const BuiltinServers& servers);
// An empty text passes without being parsed, as it is the way to ask for no proxy. For anything
// else the message is the one parse_proxy_url gives. Proxy variables do not come through here;
// they are dealt with in session_settings.
std::string check_proxy_url(const std::string& text);

// Every option, in the order of the help listing. The manual's option list
// and the shell completions are written from it at build time
// (main/option_docs).
inline constexpr OptionRow OPTION_TABLE[] = {
    {.names = "DOMAIN",
     .target = &Cli::query,
     .help = "Domain name or IP address to query",
     .required = true},
    {.names = "-h,--help",
     .target = HelpSwitch{},
     .help = "Print help",
     .manual = "Print the list of options and exit."},
    {.names = "-V,--version",
     .target = VersionSwitch{},
     .help = "Print version",
     .manual = "Print the program's name and version and exit."},
    {.names = "-s,--server",
     .target = &Cli::server,
     .help = "WHOIS server to use (bypasses IANA lookup)",
     .value_name = "SERVER",
     .value_words = ValueWords::HostNames,
     .manual = "Ask *SERVER* (a host name or an IP address) directly instead of asking IANA; no "
               "RADB fallback follows."},
    {.names = "-p,--port",
     .target = &Cli::port,
     .help = "Port number to use",
     .value_name = "PORT",
     .manual = "Port of the server named with **--server** or **WHOIS_SERVER**: a decimal number "
               "from 0 to 65535 (default 43). Built-in servers and the servers IANA refers to do "
               "not use it."},
    {.names = "-v,--verbose",
     .target = &Cli::verbose,
     .help = "Display verbose output",
     .manual = "Print each step of the run (servers asked, capabilities offered, stages applied) "
               "on standard output before the answer. A failure's message stays as it is; the "
               "log says its cause on a line of its own: \"Cause: connection refused by "
               "192.0.2.7:43\", \"Cause: no address for whois.example (name not known)\", "
               "\"Cause: no answer within 10 s\"."},
    {.names = "--42",
     .target = &Cli::dn42,
     .help = dn42_help,
     .manual = "Ask the DN42 registry (whois.dn42). AS numbers that begin with AS42424 (in any "
               "letter case) are always looked up there."},
    {.names = "--bgptools",
     .target = &Cli::bgptools,
     .help = bgptools_help,
     .manual = "Ask the BGP information service (bgp.tools)."},
    {.names = "--no-color",
     .target = &Cli::no_color,
     .help = "Disable colored output",
     .manual = "No client-side colouring: the answer is printed as received, with any colours "
               "the server put in it."},
    {.names = "--mtf",
     .target = &Cli::mtf,
     .help = "Easter egg: MTF flag colors (hidden option)",
     .hidden = true},
    {.names = "--no-hyperlinks",
     .target = &Cli::no_hyperlinks,
     .help = "Disable clickable hyperlinks for RIR database results",
     .manual = "No links to the registries' web query pages."},
    {.names = "-H,--hide-legal",
     .target = &Cli::hide_legal,
     .help = "Hide the legal notices of an answer (terms of use, copyright)",
     .manual = "Leave out the legal notices of an answer: the terms-of-use, expiration-date "
               "and status-code paragraphs of gTLD registries and registrars, the copyright and "
               "terms comment blocks of the regional registries, the disclaimers of ccTLD "
               "registries, and the same notices of an RDAP answer. A paragraph goes to its "
               "blank line, a comment block to its last comment line; every field line stays, "
               "even one inside or right after a notice, and so does the “>>> Last update of "
               "WHOIS database” line. **--json** documents always hold the whole answer."},
    {.names = "--no-server-color",
     .target = &Cli::no_server_color,
     .help = "Disable server-side coloring and use client-side only",
     .manual = "Do not ask the server to colour its answer: a plain WHOIS exchange without the "
               "capability probe, unless **--markdown** or **--images** is given; colour "
               "client-side even over an answer the server coloured."},
    {.names = "--markdown",
     .target = &Cli::markdown,
     .help = "Request Markdown-formatted output from server",
     .manual = "Ask a rendering-capable server for Markdown and render an answer that looks like "
               "Markdown with terminal styles."},
    {.names = "--images",
     .target = &Cli::images,
     .help = "Enable inline image display in terminal",
     .manual = "Ask a rendering-capable server for pictures and draw the pictures of a Markdown "
               "answer in the terminal, each where it stands in the text, on lines of its own: "
               "a column per pixel and a row per two pixel rows, scaled down, its shape kept, "
               "only where the terminal is narrower or shorter than that. iTerm2 and Kitty fill "
               "those cells with the picture's pixels, other terminals get coloured half "
               "blocks."},
    {.names = "--rdap",
     .target = &Cli::rdap,
     .help = "Query RDAP (JSON over HTTPS) instead of WHOIS",
     .manual = "Ask the registry's RDAP service (JSON over HTTPS, found through IANA's bootstrap "
               "registry) instead of WHOIS, and print its whole answer as WHOIS-style text "
               "(every member, contacts after their owner, RFC 9537 redactions at the field they "
               "redact, the members of extensions under their own names) through the same links "
               "and colours; an error answer's title and description are quoted in the message, "
               "and a rate-limiting answer's Retry-After; for a domain, the registrar's own RDAP "
               "record follows. With **--server**, *SERVER* is the RDAP base URL to ask."},
    {.names = "--no-rdap",
     .target = &Cli::no_rdap,
     .help = "Keep to WHOIS, never turning to RDAP by itself",
     .manual = "Keep to WHOIS, never turning to RDAP by itself: a domain that IANA names no "
               "WHOIS server for goes to the RIPE NCC server."},
    {.names = "--rdap-type",
     .target = &Cli::rdap_type,
     .help = "Look up this RDAP object class: domain, nameserver, entity, ip or autnum "
             "(implies --rdap)",
     .value_name = "TYPE",
     .check = check_rdap_type,
     .value_words = ValueWords::Choices,
     .choices = rdap_type_choices,
     .manual = "Look the object up in RDAP as this object class: **domain**, **nameserver**, "
               "**entity**, **ip** or **autnum** (implies **--rdap**). Without it, an AS number, "
               "an address or prefix, a reverse-DNS name (under **in-addr.arpa** or "
               "**ip6.arpa**, routed by the addresses it names), an entity handle (one label "
               "with a “-”, such as **ARIN-HOSTMASTER**, routed by the tag after its last “-” "
               "through the RFC 8521 object-tag registry) and a domain name are told apart by "
               "their form; name servers need **--rdap-type nameserver**."},
    {.names = "--follow",
     .target = &Cli::follow,
     .help = "Follow a referral in the answer to one more WHOIS server",
     .manual = "After the final answer, follow a referral it carries (**ReferralServer:**, "
               "**Registrar WHOIS Server:**) to one more WHOIS server with one plain query, and "
               "print both answers, separated by a line “% Referred to HOST:PORT” (an IPv6 "
               "literal in brackets). One hop at most, never back to an address and port already "
               "asked (whatever the name), and only to a plain host name, dotted-quad or IPv6 "
               "literal with a port from 1 to 65535. The referred answer is shown as text, never "
               "rendered as Markdown or pictures. If the referred server fails, the first answer "
               "stands and the status is 0."},
    {.names = "--json",
     .target = &Cli::json,
     .help = "Print one JSON document: the answers and the fields found in them",
     .manual = "Print one JSON document on standard output instead of the text: the query, every "
               "answer as received (a WHOIS answer as text, an RDAP answer as its JSON), and the "
               "fields found in them (name, registrar, dates as ISO 8601, status, name servers, "
               "DNSSEC, abuse contact, registrant; the range and names of a network or AS "
               "number) with the answer and line (or JSON pointer) each was read from. Works on "
               "every road: WHOIS, **--rdap**, **--server**, **--follow**. Where a domain's RDAP "
               "records lack the registration or expiration date and IANA names a WHOIS server "
               "for the TLD, that server is asked once, plainly, and its answer joins the "
               "others and gives the dates they lack; if it fails, the records stand, as said "
               "on standard error. The WHOIS exchange is the plain one; no colours, links, "
               "Markdown or pictures, and every control "
               "character is a JSON escape. The verbose log goes to standard error. A failed "
               "lookup still prints its document, with an **error** member (its kind and "
               "message) and no answers; its message is said on standard error too (without "
               "colour), and the status is 1. The document's shape is described by the JSON Schema "
               "installed with the program, version 1 (its **schema** member): see **JSON "
               "OUTPUT** and **FILES**."},
    {.names = "--no-cache",
     .target = &Cli::no_cache,
     .help = "Neither read nor write the cache",
     .manual = "Neither read nor write the cache folder (see **FILES**): every server is asked "
               "afresh and nothing is remembered."},
    {.names = "--timeout",
     .target = &Cli::timeout,
     .help = "Most seconds a lookup may take in all (1-3600)",
     .value_name = "SECONDS",
     .manual = "The most a lookup may take in all, from the first name looked up to the last "
               "byte: IANA's hop, the registry, the RADB fallback, RDAP when the lookup turns to "
               "it and a referral followed with **--follow** together, every host name resolved "
               "within it (default 120, at most 3600). A slow step leaves less to the next. A "
               "server that trickles its answer or never closes the connection, or a resolver "
               "that does not answer, fails the query then, with a message that names the step. "
               "A referral, and the WHOIS answer that **--json** asks for dates RDAP lacks, may "
               "each take 30 seconds of it, the RDAP part (bootstrap file, record, "
               "registrar's record) 30 seconds from its first request, or what is left if less. "
               "Each connection also gives up when the server sends nothing for 10 seconds, and "
               "a host whose name does not resolve or that cannot be reached costs at most 10 "
               "seconds for its probe and query together."},
    {.names = "--proxy",
     .target = &Cli::proxy,
     .help = "Connect through this proxy: socks5h://HOST:PORT, socks5://, socks4a://, "
             "socks4://, http:// (CONNECT) or https:// (RDAP only)",
     .value_name = "URL",
     .check = check_proxy_url,
     .manual = "Make every connection of the lookup through the proxy *URL*, written as curl "
               "writes it: [*SCHEME*://][*USER*[:*PASSWORD*]@]*HOST*[:*PORT*], where *SCHEME* is "
               "**socks5h** (the proxy resolves the servers' names, so nothing is resolved "
               "here: what Tor needs), **socks5** or **socks4** (names resolved here, the proxy "
               "given the address), **socks4a**, **http** (an HTTP CONNECT tunnel; the default "
               "scheme) or **https** (a CONNECT tunnel inside TLS to the proxy, for RDAP only), "
               "and *PORT* defaults to 1080 (443 for **https**). IANA, the registry, the "
               "capability probe, RADB, the referral of **--follow**, the RDAP bootstrap "
               "registry, RDAP registries and registrars all go through it; hosts that "
               "**NO_PROXY** names go directly, loopback addresses included only when named "
               "there. The user name and password (percent-encoded, as in a URL) are sent to "
               "the proxy and never shown: **-v** shows the proxy as *SCHEME*://*HOST*:*PORT*. "
               "An empty *URL* connects directly whatever the environment says. Overrides "
               "**WHOIS_PROXY**, **HTTPS_PROXY** and **ALL_PROXY** (see **ENVIRONMENT**)."},
    {.names = "--no-proxy",
     .target = &Cli::no_proxy,
     .help = "Connect directly, whatever --proxy and the proxy variables say",
     .manual = "Connect directly, whatever **--proxy**, **WHOIS_PROXY**, **HTTPS_PROXY** and "
               "**ALL_PROXY** say."},
};

// The help text of a row, with the configured hosts filled in.
std::string option_help(const OptionRow& row, const BuiltinServers& servers);

// Help, version or a usage error: what to print and the exit status.
struct CliExit {
  // EXIT_OK after help or version, EXIT_USAGE after any parse error, whatever code CLI11 gave it.
  int status = 0;
  // Filled by help and version; a usage error leaves it empty and writes to `err` instead.
  std::string out;  // for standard output
  // A complete message that ends in a newline: the usage headline with the parser's reason, the
  // usage text and a pointer to --help. It can be printed without adding anything.
  std::string err;  // for standard error
};

// Parses the arguments (argv[0] is the program's path).
std::variant<Cli, CliExit> parse_cli(int argc, const char* const* argv,
                                     const BuiltinServers& servers);

}  // namespace regscope
