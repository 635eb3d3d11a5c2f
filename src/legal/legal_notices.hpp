#pragma once

// The legal notices of an answer: terms of use, copyright and disclaimer
// blocks that registries put around the data, half of a gTLD answer. The
// user who asks (-H) sees the answer without them; every field stays.
//
// A notice begins at a line that one row of LEGAL_NOTICES opens, and runs:
//   - for a paragraph, to the next blank line;
//   - for a comment block, over the lines that begin with the comment sign
//     its opening line begins with ("%", "#");
//   - for a trailer, to the end of the answer.
// A paragraph or a trailer ends early, the line kept, at a field line (a
// key, its colon and a value: see is_field_line in the source) and at the
// ">>> Last update of WHOIS database" line, so a field inside or right
// after a notice is never lost. The lines without a word just before a
// notice (a lone "#", "%%" or "--") and the blank lines just after it go
// with it.
//
// Lines are compared as a terminal shows them: colours that a server put
// in (SGR sequences) are looked through, and kept, so that the colours of
// the lines that stay are what they were.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace regscope {

enum class NoticeExtent { Paragraph, CommentBlock, Trailer };

struct LegalNotice {
  // How the notice's first line begins, after its leading white space,
  // compared without regard to the case of ASCII letters.
  std::string_view opening;
  // What that line must also hold, the same way; empty for nothing more.
  std::string_view also;
  NoticeExtent extent;
  // Where the wording was read: a registry's answers, and the answers in
  // the shared fixtures that show it.
  std::string_view read_in;
};

inline constexpr LegalNotice LEGAL_NOTICES[] = {
    // gTLD registries and registrars: the terms ICANN's agreements ask for.
    {"NOTICE: The expiration date displayed in this record",
     {},
     NoticeExtent::Paragraph,
     "Verisign, .com and .net (whois/verisign-com.txt, verisign-net.txt, "
     "verisign-com-nomatch.txt)"},
    {"TERMS OF USE:",
     {},
     NoticeExtent::Paragraph,
     "Verisign (whois/verisign-com.txt); Public Interest Registry, .org "
     "(whois/pir-org-notfound.txt); GoDaddy's registrar answers"},
    {"NOTICE AND TERMS OF USE:",
     {},
     NoticeExtent::Paragraph,
     "Network Solutions' registrar answers"},
    {"The data in ", " is provided", NoticeExtent::Paragraph,
     "registrars' answers: \"The Data in MarkMonitor.com's WHOIS database is provided\", "
     "\"The Data in the Tucows Registrar WHOIS database is provided\""},
    {"For more information on Whois status codes",
     {},
     NoticeExtent::Paragraph,
     "Verisign (whois/verisign-com.txt, verisign-net.txt) and ICANN-accredited registrars"},
    // Regional internet registries.
    {"% This is the RIPE Database query service.",
     {},
     NoticeExtent::CommentBlock,
     "RIPE NCC (whois/ripe-inetnum.txt and the other ripe-*.txt)"},
    {"% The RIPE Database is subject to Terms and Conditions.",
     {},
     NoticeExtent::CommentBlock,
     "RIPE NCC (whois/ripe-inetnum.txt)"},
    {"# ARIN WHOIS data and services are subject to the Terms of Use",
     {},
     NoticeExtent::CommentBlock,
     "ARIN (whois/arin-asn.txt and the other arin-*.txt)"},
    {"% Whois data copyright terms",
     {},
     NoticeExtent::CommentBlock,
     "APNIC (whois/apnic-inetnum.txt and the other apnic-*.txt)"},
    {"% Copyright LACNIC", {}, NoticeExtent::CommentBlock, "LACNIC (whois/lacnic-inetnum.txt)"},
    {"% This is the AfriNIC Whois server.",
     {},
     NoticeExtent::CommentBlock,
     "AFRINIC (whois/afrinic-inetnum.txt)"},
    {"% The AFRINIC whois database is subject to",
     {},
     NoticeExtent::CommentBlock,
     "AFRINIC (whois/afrinic-inetnum.txt)"},
    // National registries and ccTLDs.
    {"% Copyright (c) Nic.br",
     {},
     NoticeExtent::CommentBlock,
     "NIC.br, for LACNIC and .br (whois/lacnic-nicbr-inetnum.txt, registro-br-latin1.txt)"},
    {"%% This is the AFNIC Whois server.",
     {},
     NoticeExtent::CommentBlock,
     "AFNIC, .fr (whois/afnic-fr.txt)"},
    {"% This is the Ukrainian Whois query server",
     {},
     NoticeExtent::CommentBlock,
     ".ua (whois/ua-notfound.txt)"},
    {"% Restricted rights.",
     {},
     NoticeExtent::CommentBlock,
     "DENIC, .de, in the answers for registered names"},
    {"This WHOIS information is provided for free by Nominet UK",
     {},
     NoticeExtent::Trailer,
     "Nominet, .uk (whois/nominet-uk.txt, nominet-uk-nomatch.txt)"},
    {"Copyright notice", {}, NoticeExtent::Paragraph, "SIDN, .nl"},
    {"[ JPRS database provides information on network administration.",
     {},
     NoticeExtent::Paragraph,
     "JPRS, .jp (whois/jprs-jp.txt)"},
    {"Copyright (c) Finnish Transport and Communications Agency",
     {},
     NoticeExtent::Paragraph,
     "Traficom, .fi (whois/fi-latin1.txt)"},
    // RDAP answers as text, where each notice is a comment block under its
    // title.
    {"% Terms of Use",
     {},
     NoticeExtent::CommentBlock,
     "gTLD registries and registrars (rdap/verisign-google.com.json, csc-arstechnica.com.json)"},
    {"% Terms of Service", {}, NoticeExtent::CommentBlock, "ARIN (rdap/arin-ip-192.198.0.0.json)"},
    {"% Terms and Conditions",
     {},
     NoticeExtent::CommentBlock,
     "RIPE NCC (rdap/ripe-autnum-205697.json)"},
    {"% Copyright Notice", {}, NoticeExtent::CommentBlock, "ARIN (rdap/arin-ip-192.198.0.0.json)"},
    {"% Status Codes",
     {},
     NoticeExtent::CommentBlock,
     "gTLD registries (rdap/verisign-google.com.json)"},
};

// What hide_legal_notices took out.
struct HiddenNotices {
  size_t notices = 0;
  size_t lines = 0;
};

// Drops the legal notices of `text`, which is read whole.
HiddenNotices hide_legal_notices(std::string& text);

// A run of wordless lines longer than this does not go with a notice that
// follows it: its first lines stay. Only that run is held back while a text
// is filtered piece by piece.
inline constexpr size_t LEGAL_FRAME_LINES = 64;

// The same for a text that comes in pieces: each piece's lines go to `out`
// as they are judged, the framing lines before a possible notice held back
// until the line after them is known. Pieces are cut at line ends (the last
// may end without one).
class LegalNoticeFilter {
 public:
  // `dropped_lines`, when given, gathers the numbers (from 1) of the lines
  // dropped; `frame_lines` bounds the run held back.
  explicit LegalNoticeFilter(std::vector<size_t>* dropped_lines = nullptr,
                             size_t frame_lines = LEGAL_FRAME_LINES);
  ~LegalNoticeFilter();
  LegalNoticeFilter(const LegalNoticeFilter&) = delete;
  LegalNoticeFilter& operator=(const LegalNoticeFilter&) = delete;

  void add(std::string_view lines, std::string& out);
  // The text is complete: what was held back goes to `out`, and the colours
  // of the last lines dropped.
  void finish(std::string& out);
  const HiddenNotices& hidden() const;

 private:
  class Walk;
  std::unique_ptr<Walk> walk_;
};

namespace testing_only {

// The numbers (from 1) of the lines that hide_legal_notices drops.
std::vector<size_t> hidden_line_numbers(std::string text);

}  // namespace testing_only

}  // namespace regscope
