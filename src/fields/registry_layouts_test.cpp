// More registries' layouts, older ones included as the registries wrote
// them for years (the thin and thick gTLD registries before ICANN's common
// format, the registrars' own answers, the ccTLD registries' formats),
// through the field extraction: the creation and expiry dates, the
// registrar and the name servers, and nothing where only a guess would
// give a value.

#include <gtest/gtest.h>

#include "fields/registry_answers_test.hpp"

namespace regscope {
namespace {

using Answer = test_support::RegistryAnswer;
using test_support::expect_fields;

// The gTLD registries' own formats before the common one.
const Answer GTLD_REGISTRIES[] = {
    {"Afilias-style .info, no blank after the colons", "example.info", R"x(
Access to INFO WHOIS information is provided to assist persons in
determining the contents of a domain name registration record in the
Afilias registry database.

Domain ID:D108500-LRMS
Domain Name:EXAMPLE.INFO
Created On:31-Jul-2001 05:33:31 UTC
Last Updated On:15-Jun-2012 10:18:29 UTC
Expiration Date:31-Jul-2013 05:33:31 UTC
Sponsoring Registrar:MarkMonitor Inc. (R37-LRMS)
Status:CLIENT DELETE PROHIBITED
Status:CLIENT TRANSFER PROHIBITED
Registrant ID:mmr-87489
Registrant Name:DNS Admin
Registrant Organization:Example Inc.
Name Server:NS1.EXAMPLE.NET
Name Server:NS2.EXAMPLE.NET
Name Server:
Name Server:
DNSSEC:Unsigned
)x",
     R"x({"name": "example.info", "created": "2001-07-31T05:33:31Z",
         "expires": "2013-07-31T05:33:31Z", "registrar": "MarkMonitor Inc. (R37-LRMS)",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"Neustar-style .biz, ctime dates with a zone", "example.biz", R"x(
Domain Name:                                 EXAMPLE.BIZ
Domain ID:                                   D2835288-BIZ
Sponsoring Registrar:                        MARKMONITOR INC.
Sponsoring Registrar IANA ID:                292
Registrar URL (registration services):       www.markmonitor.com
Domain Status:                               clientDeleteProhibited
Registrant ID:                               MMR-2383
Registrant Organization:                     Example Inc.
Name Server:                                 NS1.EXAMPLE.NET
Name Server:                                 NS2.EXAMPLE.NET
Created by Registrar:                        MARKMONITOR INC.
Last Updated by Registrar:                   MARKMONITOR INC.
Domain Registration Date:                    Wed Mar 27 00:01:00 GMT 2002
Domain Expiration Date:                      Mon Mar 26 23:59:59 GMT 2012
Domain Last Updated Date:                    Fri Feb 24 21:56:52 GMT 2012
)x",
     R"x({"created": "2002-03-27T00:01:00Z", "expires": "2012-03-26T23:59:59Z",
         "updated": "2012-02-24T21:56:52Z", "registrar": "MARKMONITOR INC.",
         "registrar_iana_id": "292", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"Neustar-style .us", "example.us", R"x(
Domain Name:                                 EXAMPLE.US
Domain ID:                                   D1413424-US
Sponsoring Registrar:                        MARKMONITOR, INC.
Registrar URL (registration services):       www.markmonitor.com
Domain Status:                               clientTransferProhibited
Registrant ID:                               MMR-2383
Registrant Name:                             DNS Admin
Administrative Contact ID:                   MMR-2383
Administrative Contact Created:              Thu Apr 18 19:31:19 GMT 2002
Name Server:                                 NS1.EXAMPLE.NET
Name Server:                                 NS2.EXAMPLE.NET
Created by Registrar:                        MARKMONITOR, INC.
Domain Registration Date:                    Thu Apr 18 19:31:17 GMT 2002
Domain Expiration Date:                      Thu Apr 17 23:59:59 GMT 2014
Domain Last Updated Date:                    Sun Mar 18 01:50:26 GMT 2012
)x",
     R"x({"created": "2002-04-18T19:31:17Z", "expires": "2014-04-17T23:59:59Z",
         "registrar": "MARKMONITOR, INC.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"Afilias-style .me, domain-prefixed dates", "example.me", R"x(
Domain ID:D108500000000012345-AGRS
Domain Name:EXAMPLE.ME
Domain Create Date:13-Jul-2008 13:37:28 UTC
Domain Last Updated Date:25-Jun-2012 12:11:07 UTC
Domain Expiration Date:13-Jul-2013 13:37:28 UTC
Last Transferred Date:
Trademark Name:
Sponsoring Registrar:MarkMonitor Inc. (R145-AGRS)
Domain Status:CLIENT DELETE PROHIBITED
Registrant Name:DNS Admin
Nameservers:NS1.EXAMPLE.NET
Nameservers:NS2.EXAMPLE.NET
Nameservers:
)x",
     R"x({"created": "2008-07-13T13:37:28Z", "expires": "2013-07-13T13:37:28Z",
         "registrar": "MarkMonitor Inc. (R145-AGRS)",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".coop, dates with a day first in words", "example.coop", R"x(
% Whois server for the .coop TLD

Domain ID:          D2337-COOP
Domain Name:        example.coop
Expiry Date:        04 Jan 2026 11:59:59 UTC
Domain Status:      ok

Sponsoring registrar:    Domains.coop Limited
Sponsoring registrar ID: 1

Name Server:        ns1.example.net
Name Server:        ns2.example.net

Created:            04 Jan 2002 15:03:48 UTC
Last updated:       08 Dec 2024 12:28:11 UTC

Contact Type:       registrant
Contact ID:         EX-1
Name:               Domain Administrator
Organisation:       Example Co-operative
Created:            04 Jan 2002 15:03:48 UTC
)x",
     R"x({"created": "2002-01-04T15:03:48Z", "expires": "2026-01-04T11:59:59Z",
         "registrar": "Domains.coop Limited",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".cat, a registrar before the dates", "example.cat", R"x(
Domain ID: D12345-CAT
Domain Name: example.cat
Domain Status: ok
Sponsoring Registrar: Example Registrar SL
Sponsoring Registrar IANA ID: 9999
Name Server: ns1.example.net
Name Server: ns2.example.net
Created On: 2006-04-21 08:55:20 GMT
Last Updated On: 2024-03-22 08:30:08 GMT
Expiration Date: 2026-04-21 08:55:20 GMT
)x",
     R"x({"created": "2006-04-21T08:55:20Z", "expires": "2026-04-21T08:55:20Z",
         "registrar": "Example Registrar SL",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".museum, a registrar handle only", "example.museum", R"x(
% Musedoma Whois Server Copyright (C) 2007 Museum Domain Management Association
%
% NOTICE: Access to Musedoma Whois information is provided to assist in
% determining the contents of an object name registration record in the
% Musedoma database.

Domain ID:          D6137-MUSEUM
Domain Name:        example.museum
Domain Status:      ok
Registrar ID:       CORE-904
Registrant ID:      C728-MUSEUM
Name Server:        ns1.example.net
Name Server:        ns2.example.net
Created On:         2005-02-04 14:23:06 GMT
Expiration Date:    2026-02-04 14:23:06 GMT
)x",
     R"x({"created": "2005-02-04T14:23:06Z", "expires": "2026-02-04T14:23:06Z",
         "registrar": null, "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".name, a thin answer", "example.name", R"x(
Disclaimer: VeriSign, Inc. makes every effort to maintain the completeness
and accuracy of the Whois data, but cannot guarantee that the results are
error-free.

   Domain Name: EXAMPLE.NAME
   Registrar: MARKMONITOR INC.
   Whois Server: whois.markmonitor.com
   Referral URL: http://www.markmonitor.com
   Name Server: NS1.EXAMPLE.NET
   Name Server: NS2.EXAMPLE.NET
   Status: clientTransferProhibited
   Updated Date: 09-jul-2012
   Creation Date: 08-jul-2004
   Expiration Date: 08-jul-2013
)x",
     R"x({"created": "2004-07-08", "expires": "2013-07-08", "registrar": "MARKMONITOR INC.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".pro, created and expires with a time", "example.pro", R"x(
Domain ID:D107300000000008567-LRMS
Domain Name:EXAMPLE.PRO
Created On:02-Jun-2008 21:58:02 UTC
Last Updated On:20-May-2012 06:10:13 UTC
Expiration Date:02-Jun-2013 21:58:02 UTC
Sponsoring Registrar:MarkMonitor Inc. (R145-LRMS)
Status:CLIENT DELETE PROHIBITED
Name Server:NS1.EXAMPLE.NET
Name Server:NS2.EXAMPLE.NET
)x",
     R"x({"created": "2008-06-02T21:58:02Z", "expires": "2013-06-02T21:58:02Z",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".tel, Neustar labels", "example.tel", R"x(
Domain Name:                                 EXAMPLE.TEL
Domain ID:                                   D606429-TEL
Sponsoring Registrar:                        MARKMONITOR INC.
Domain Status:                               clientDeleteProhibited
Registrant ID:                               MMR-2383
Name Server:                                 A0.CTH.DNS.EXAMPLE
Name Server:                                 D0.CTH.DNS.EXAMPLE
Created by Registrar:                        MARKMONITOR INC.
Domain Registration Date:                    Tue Mar 24 00:01:13 GMT 2009
Domain Expiration Date:                      Sun Mar 23 23:59:59 GMT 2014
Domain Last Updated Date:                    Mon Apr 16 21:43:08 GMT 2012
)x",
     R"x({"created": "2009-03-24T00:01:13Z", "expires": "2014-03-23T23:59:59Z",
         "registrar": "MARKMONITOR INC.",
         "nameservers": ["a0.cth.dns.example", "d0.cth.dns.example"]})x"},
    {".asia, domain-prefixed labels", "example.asia", R"x(
DotAsia WHOIS LEGAL STATEMENT AND TERMS & CONDITIONS

Domain ID                       D1234567-ASIA
Domain Name:EXAMPLE.ASIA
Domain Create Date:17-Jan-2008 00:01:03 UTC
Domain Expiration Date:17-Jan-2026 23:59:59 UTC
Domain Last Updated Date:25-Dec-2024 09:21:58 UTC
Sponsoring Registrar:MarkMonitor Inc.
Sponsoring Registrar IANA ID:292
Nameservers:ns1.example.net
Nameservers:ns2.example.net
)x",
     R"x({"created": "2008-01-17T00:01:03Z", "expires": "2026-01-17T23:59:59Z",
         "registrar": "MarkMonitor Inc.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".jobs and .travel, a registry's and a registrar's expiry", "example.jobs", R"x(
Domain Name: EXAMPLE.JOBS
Registry Domain ID: 1234567_DOMAIN_JOBS-VRSN
Registrar WHOIS Server: whois.markmonitor.com
Updated Date: 2024-03-01T10:00:00Z
Creation Date: 2005-09-29T00:00:00Z
Registry Expiry Date: 2026-09-29T00:00:00Z
Registrar: MarkMonitor Inc.
Registrar IANA ID: 292
Name Server: NS1.EXAMPLE.NET
Name Server: NS2.EXAMPLE.NET
DNSSEC: unsigned
)x",
     R"x({"created": "2005-09-29T00:00:00Z", "expires": "2026-09-29T00:00:00Z",
         "registrar": "MarkMonitor Inc.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"ICANN's format with an empty registry expiry and a registrar's", "example.xyz", R"x(
Domain Name: EXAMPLE.XYZ
Registry Domain ID: D1234-CNIC
Registrar WHOIS Server: whois.example-registrar.net
Registrar URL: http://www.example-registrar.net
Updated Date: 2024-05-11T18:35:06.0Z
Creation Date: 2014-03-20T12:59:17.0Z
Registry Expiry Date: 2026-03-20T23:59:59.0Z
Registrar: Example Registrar, LLC
Registrar IANA ID: 9999
Domain Status: clientTransferProhibited https://icann.org/epp#clientTransferProhibited
Registrant Organization: REDACTED FOR PRIVACY
Name Server: NS1.EXAMPLE.NET
Name Server: NS2.EXAMPLE.NET
DNSSEC: unsigned
URL of the ICANN Whois Inaccuracy Complaint Form: https://www.icann.org/wicf/
>>> Last update of WHOIS database: 2025-01-01T00:00:00.0Z <<<
)x",
     R"x({"created": "2014-03-20T12:59:17Z", "expires": "2026-03-20T23:59:59Z",
         "registrar": "Example Registrar, LLC", "registrant_organization": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
};

// A row holds a label, the queried domain, the raw answer and the expected fields as JSON. A date
// comes out only as precise as its text: `Wed Mar 27 00:01:00 GMT 2002` gives
// `2002-03-27T00:01:00Z`, while the .name row's `08-jul-2004` gives plain `2004-07-08`, with no
// midnight made up. The .us row guards against mixing up records: its administrative contact was
// created at 19:31:19 and the domain at 19:31:17, and only the second may become `created`. Keep
// such near-equal values apart when editing rows, or the row stops telling the two apart.
TEST(RegistryLayouts, GtldRegistries) {
  // A JSON null states that the field must stay empty, while a key left out states nothing: the
  // .pro row omits `registrar` although its text names one. The .museum row needs its null,
  // because `Registrar ID: CORE-904` is a handle and must not pass for a name. `REDACTED FOR
  // PRIVACY` likewise has to give a null `registrant_organization`. Blank `Name Server:` lines, as
  // in the .info row, add no entry to the list, and server names are expected in lower case.
  for (const Answer& answer : GTLD_REGISTRIES) expect_fields(answer);
}

// Registrars' own answers to the thin registries' referrals.
const Answer REGISTRARS[] = {
    {"a registrar with two-digit years", "example.com", R"x(
The data contained in GoDaddy.com, LLC's WhoIs database,
while believed by the company to be reliable, is provided "as is".

Registered through: GoDaddy.com, LLC (http://www.godaddy.com)
Domain Name: EXAMPLE.COM
   Created on: 22-Apr-96
   Expires on: 23-Apr-13
   Last Updated on: 24-Apr-12

   Registrant:
   Example Inc.
   1 Example Way
   Scottsdale, Arizona 85260
   United States

   Domain servers in listed order:
      NS1.EXAMPLE.NET
      NS2.EXAMPLE.NET
)x",
     R"x({"created": "1996-04-22", "expires": "2013-04-23", "updated": "2012-04-24",
         "registrar": "GoDaddy.com, LLC (http://www.godaddy.com)",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's sentences after the contacts", "example.com", R"x(
Registrant:
Example Inc.
   1 Example Street
   Herndon, VA 20171
   US

   Domain Name: EXAMPLE.COM

   ------------------------------------------------------------------------
   Promote your business to millions of viewers for only $1 a month
   ------------------------------------------------------------------------

   Administrative Contact, Technical Contact:
      Example Inc.		dns@example.com
      1 Example Street
      Herndon, VA 20171
      US
      +1.5555555555

   Record expires on 20-Feb-2026.
   Record created on 18-Feb-1995.
   Database last updated on 5-Jun-2024 22:44:00 EDT.

   Domain servers in listed order:

   NS1.EXAMPLE.NET              192.0.2.1
   NS2.EXAMPLE.NET              192.0.2.2
)x",
     R"x({"created": "1995-02-18", "expires": "2026-02-20", "updated": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar of record and a service provider's block", "example.com", R"x(
Registrant:
 Example Inc
 1 Example Road
 Toronto, ON M6K 3M1
 CA

 Domain name: EXAMPLE.COM

 Administrative Contact:
    Admin, Domain  dns@example.com
    +1.4165555555

 Registration Service Provider:
    Example Hosting, support@example-hosting.net
    +1.8005555555
    http://www.example-hosting.net

 Registrar of Record: TUCOWS, INC.
 Record last updated on 20-Jan-2024.
 Record expires on 21-Mar-2026.
 Record created on 21-Mar-2000.

 Domain servers in listed order:
    NS1.EXAMPLE.NET
    NS2.EXAMPLE.NET

 Domain status: clientTransferProhibited
)x",
     R"x({"created": "2000-03-21", "expires": "2026-03-21", "updated": "2024-01-20",
         "registrar": "TUCOWS, INC.", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's dotted leaders and indented blocks", "example.com", R"x(
Registrant:
        Example Inc.
        DNS Admin
        1 Example Parkway
        Mountain View CA 94043
        US
        dns-admin@example.com +1.6505555555

    Domain Name: example.com

        Registrar Name: Markmonitor.com
        Registrar Whois: whois.markmonitor.com
        Registrar Homepage: http://www.markmonitor.com

    Administrative Contact:
        DNS Admin
        Example Inc.

    Created on..............: 1997-09-15.
    Expires on..............: 2026-09-13.
    Record last updated on..: 2024-04-26.

    Domain servers in listed order:

    ns1.example.net
    ns2.example.net
)x",
     R"x({"created": "1997-09-15", "expires": "2026-09-13", "updated": "2024-04-26",
         "registrar": "Markmonitor.com", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's answer with day-first words", "example.com", R"x(
Domain name: example.com

Registrant Contact:
   Example Inc
   Domain Admin (dns@example.com)
   +1.5555555555
   1 Example Road
   Kirkland, WA 98033
   US

Status: Locked

Name Servers:
   ns1.example.net
   ns2.example.net

Creation date: 04 Oct 2000 09:17:00
Expiration date: 04 Oct 2026 09:17:00
)x",
     R"x({"created": "2000-10-04", "expires": "2026-10-04",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's hyphenated keys", "example.com", R"x(
domain: example.com
created-date: 2003-03-09T22:21:34Z
updated-date: 2024-02-01T10:11:12Z
registration-expiration-date: 2026-03-09T22:21:34Z
registrar: Example Registrar GmbH
nameserver: ns1.example.net
nameserver: ns2.example.net
)x",
     R"x({"created": "2003-03-09T22:21:34Z", "expires": "2026-03-09T22:21:34Z",
         "registrar": "Example Registrar GmbH",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's DNS servers heading", "example.com", R"x(
Domain Name: EXAMPLE.COM
Registrar: REGISTER.COM, INC.
Created on: 1999-05-01
Expires on: 2026-05-01
Last updated on: 2024-04-02

Registrant:
   Example Inc.
   1 Example Plaza

DNS Servers:
ns1.example.net
ns2.example.net
)x",
     R"x({"created": "1999-05-01", "expires": "2026-05-01", "registrar": "REGISTER.COM, INC.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's ISO dates with fractional seconds", "example.com", R"x(
Domain Name: example.com
Registry Domain ID: 2138514_DOMAIN_COM-VRSN
Registrar WHOIS Server: whois.example-registrar.com
Updated Date: 2024-08-14T07:01:44+0000
Creation Date: 1997-09-15T07:00:00.000+00:00
Registrar Registration Expiration Date: 2028-09-13T07:00:00+0000
Registrar: Example Registrar, Inc.
Registrar IANA ID: 292
Registrant Organization: Example LLC
Name Server: ns1.example.net
Name Server: ns2.example.net
)x",
     R"x({"created": "1997-09-15T07:00:00Z", "expires": "2028-09-13T07:00:00Z",
         "updated": "2024-08-14T07:01:44Z", "registrar": "Example Registrar, Inc.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's dotted leaders without colons", "example.com", R"x(
Domain Name.......... example.com
  Creation Date........ 1999-03-19
  Registration Date.... 2011-08-15
  Expiry Date.......... 2026-03-19
  Organisation Name.... Example Inc.
  Organisation Address. 1 Example Parkway
  Organisation Address. Mountain View

Admin Name........... DNS Admin
  Admin Address........ 1 Example Parkway

Name Server.......... ns1.example.net
Name Server.......... ns2.example.net
)x",
     R"x({"created": "1999-03-19", "expires": "2026-03-19",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's bracketed registrant and its expiry sentence", "example.com", R"x(
Domain Name: EXAMPLE.COM
Registrar: Moniker

Registrant [1234567]:
        Example Inc.
        1 Example Street
        Miami FL 33131
        US

Domain servers in listed order:

        NS1.EXAMPLE.NET
        NS2.EXAMPLE.NET

     Record created on: 2002-02-18 00:00:00.0
     Database last updated on: 2024-09-18 17:01:35.37
     Domain Expires on: 2026-02-18 00:00:00.0
)x",
     R"x({"created": "2002-02-18", "expires": "2026-02-18", "registrar": "Moniker",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's keyed lines in lower case", "example.com", R"x(
domain: example.com
status: lock
owner: Example GmbH
email: dns@example.com
address: Example Strasse 1
city: Berlin
country: DE
nserver: ns1.example.net
nserver: ns2.example.net
created: 2003-05-06 10:11:12
expires: 2026-05-06 10:11:12
modified: 2024-05-01 09:00:00
)x",
     R"x({"created": "2003-05-06", "expires": "2026-05-06",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's upper-case month names and a last-updated sentence", "example.com", R"x(
Registrant:
   Example Inc.
   1 Example Way

   Domain Name: EXAMPLE.COM
   Created on: 16-MAR-1998
   Expires on: 15-MAR-2026
   Last Updated on: 14-FEB-2025

   Administrative Contact:
      Example Inc.

   Domain servers in listed order:
      NS1.EXAMPLE.NET
      NS2.EXAMPLE.NET
)x",
     R"x({"created": "1998-03-16", "expires": "2026-03-15", "updated": "2025-02-14",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's weekday names and ordinals", "example.com", R"x(
Domain Name: example.com
Registrar: Example Registrar Pty Ltd
Created: Thursday, 4 January 2002
Expires: November 9th, 2026
Name Servers: ns1.example.net, ns2.example.net
)x",
     R"x({"created": "2002-01-04", "expires": "2026-11-09",
         "registrar": "Example Registrar Pty Ltd",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a registrar's 12-hour clock", "example.com", R"x(
Domain Name: EXAMPLE.COM
Registrar: Example Registrar LLC
Creation Date: May 17, 2002 12:00:00 AM
Expiration Date: May 17, 2026 11:59:59 PM
Name Server: ns1.example.net
Name Server: ns2.example.net
)x",
     R"x({"created": "2002-05-17", "expires": "2026-05-17",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
};

// These answers often carry a time but no zone, and then only the day is expected: `04 Oct 2000
// 09:17:00` gives `2000-10-04`, since a UTC instant cannot be known. With an offset the instant is
// kept, so `1997-09-15T07:00:00.000+00:00` gives `1997-09-15T07:00:00Z`, without its fraction. A
// two-digit year is accepted beside a month name: `22-Apr-96` gives 1996 and `23-Apr-13` gives
// 2013. The full stop that ends a sentence such as `Record created on 18-Feb-1995.` must not spoil
// the date before it.
TEST(RegistryLayouts, Registrars) {
  // Several rows set a right value beside a tempting wrong one. `Database last updated on` speaks
  // of the database, so `updated` is null there, while `Record last updated on 20-Jan-2024` does
  // count. `Registrar of Record` wins over the hosting firm under `Registration Service Provider`.
  // With a creation date of 1999-03-19 and a registration date of 2011-08-15, the creation date is
  // taken. The weekday has no say: `Thursday, 4 January 2002` is expected as `2002-01-04`, though
  // that day was a Friday. Two servers on one line are split at the comma, and an address after a
  // server name is dropped.
  for (const Answer& answer : REGISTRARS) expect_fields(answer);
}

// The ccTLD registries' formats, from Europe.
const Answer EUROPE[] = {
    {".it, headings over indented keys", "example.it", R"x(
*********************************************************************
* Please note that the following result could be a subgroup of      *
* the data contained in the database.                               *
*********************************************************************

Domain:             example.it
Status:             ok
Signed:             no
Created:            1999-12-10 00:00:00
Last Update:        2024-05-21 00:55:53
Expire Date:        2025-04-21

Registrant
  Organization:     Example Italia S.r.l.
  Address:          Via Example 1
                    Milano
                    20121
                    MI
                    IT
  Created:          2018-03-02 18:03:31
  Last Update:      2018-03-02 18:03:31

Admin Contact
  Name:             Domain Administrator
  Organization:     Example Italia S.r.l.

Registrar
  Organization:     MarkMonitor International Limited
  Name:             MARKMONITOR-REG
  Web:              https://www.markmonitor.com/
  DNSSEC:           no

Nameservers
  ns1.example.net
  ns2.example.net
)x",
     R"x({"created": "1999-12-10", "expires": "2025-04-21",
         "registrar": "MarkMonitor International Limited",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".si, tabs after the colons", "example.si",
     "% Copyright (c) ARNES, all rights reserved.\n\n"
     "domain:\t\texample.si\nregistrar:\tMarkMonitor\n"
     "registrar-url:\thttp://www.markmonitor.com\n"
     "nameserver:\tns1.example.net\nnameserver:\tns2.example.net\n"
     "registrant:\tG830057\nstatus:\t\tok\ncreated:\t2005-04-04\n"
     "expire:\t\t2026-04-06\nsource:\t\tARNES\n",
     R"x({"created": "2005-04-04", "expires": "2026-04-06", "registrar": "MarkMonitor",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".fi, dotted leaders, days and months without a leading zero", "example.fi", R"x(

domain.............: example.fi
status.............: Registered
created............: 30.6.2006 00:00:00
expires............: 4.7.2025 10:15:55
available..........: 4.8.2025 10:15:55
modified...........: 4.6.2024 11:08:31
RegistryLock.......: no

Nameservers

nserver............: ns1.example.net [OK]
nserver............: ns2.example.net [Technical Error]

DNSSEC

dnssec.............: no

Holder

name...............: Example Finland Oy
register number....: 1234567-8
country............: Finland

Registrar

registrar..........: MarkMonitor Inc.
www................: www.markmonitor.com

>>> Last update of WHOIS database: 29.6.2024 8:15:18 (EET) <<<
)x",
     R"x({"created": "2006-06-30", "expires": "2025-07-04", "registrar": "MarkMonitor Inc.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".fi before its dotted leaders", "example.fi", R"x(
domain:           example.fi
status:           Granted
created:          30.6.2006
modified:         4.6.2012
expires:          4.7.2013
nserver:          ns1.example.net [Technical Error]
nserver:          ns2.example.net [Technical Error]
dnssec:           no
descr:            Example Finland Oy
descr:            1234567-8
address:          Example Street 1
)x",
     R"x({"created": "2006-06-30", "expires": "2013-07-04",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".nu, as .se writes it", "example.nu", R"x(
# Copyright (c) 1997- The Swedish Internet Foundation.
# All rights reserved.
state:            active
domain:           example.nu
holder:           example4711-00001
admin-c:          -
tech-c:           -
billing-c:        -
created:          1999-06-29
modified:         2024-05-14
expires:          2025-06-29
nserver:          ns1.example.net
nserver:          ns2.example.net
dnssec:           unsigned delegation
status:           serverUpdateProhibited
registrar:        MarkMonitor Inc
)x",
     R"x({"created": "1999-06-29", "expires": "2025-06-29", "registrar": "MarkMonitor Inc",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".no, handles only", "example.no", R"x(
% By looking up information in the domain registration directory
% service, you confirm that you accept the terms and conditions of the
% service:
% https://www.norid.no/en/domeneoppslag/vilkar/

Domain Information

NORID Handle...............: EXA371D-NORID
Domain Name................: example.no
Registrar Handle...........: REG466-NORID
Tech-c Handle..............: EL1R-NORID
Name Server Handle.........: NSEX82H-NORID
Name Server Handle.........: NSEX83H-NORID

Additional information:
Created:         2001-02-26
Last updated:    2024-01-25
)x",
     R"x({"name": "example.no", "created": "2001-02-26", "updated": "2024-01-25",
         "expires": null, "registrar": null, "nameservers": null})x"},
    {".ie before the common format, day-first month names", "example.ie", R"x(
% Rights restricted by copyright; http://iedr.ie/index.php/mnudomregandpol/mnutermsconditions

domain:       example.ie
descr:        Example Ireland Ltd
descr:        Body Corporate (Ltd,PLC,Company)
descr:        Corporate Name
admin-c:      AHH410-IEDR
tech-c:       JBC246-IEDR
account:      Markmonitor Inc
nserver:      ns1.example.net
nserver:      ns2.example.net
registration: 28-January-2002
renewal:      28-January-2026
status:       Active
source:       IEDR

person:       Domain Administrator
nic-hdl:      AHH410-IEDR
source:       IEDR
)x",
     R"x({"created": "2002-01-28", "expires": "2026-01-28",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ie in the common format", "example.ie", R"x(
Domain Name: example.ie
Registry Domain ID: 1234567-IEDR
Registrar WHOIS Server: whois.weare.ie
Registrar URL: https://www.markmonitor.com
Updated Date: 2024-02-13T11:25:44Z
Creation Date: 2002-03-21T00:00:00Z
Registry Expiry Date: 2026-03-21T14:13:27Z
Registrar: Markmonitor Inc
Registrar IANA ID: not applicable
Registrar Abuse Contact Email: abusecomplaints@markmonitor.com
Domain Status: serverDeleteProhibited https://icann.org/epp#serverDeleteProhibited
Registry Registrant ID: REDACTED FOR PRIVACY
Registrant Name: REDACTED FOR PRIVACY
Name Server: ns1.example.net
Name Server: ns2.example.net
DNSSEC: unsigned
)x",
     R"x({"created": "2002-03-21T00:00:00Z", "expires": "2026-03-21T14:13:27Z",
         "registrar": "Markmonitor Inc", "registrar_iana_id": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".uk before 2013, a renewal date and the registrant's type", "example.co.uk", R"x(
    Domain name:
        example.co.uk

    Registrant type:
        UK Limited Company, (Company number: 3977902)

    Registrant's address:
        1 Example Street
        London

    Relevant dates:
        Registered on: 14-Feb-1999
        Renewal date:  14-Feb-2013

    Name servers:
        ns1.example.net
)x",
     R"x({"created": "1999-02-14", "expires": "2013-02-14", "nameservers": ["ns1.example.net"]})x"},
    {".uk registered before the registry's records", "example.co.uk", R"x(
    Domain name:
        example.co.uk

    Registrar:
        Example Ltd [Tag = EXAMPLE]

    Relevant dates:
        Registered on: before Aug-1996
        Expiry date:  10-Dec-2025
        Last updated:  08-Nov-2024

    Name servers:
        ns1.example.net   192.0.2.1
        ns2.example.net
)x",
     R"x({"created": null, "expires": "2025-12-10", "registrar": "Example Ltd [Tag = EXAMPLE]",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".be before its registrar heading, an agent", "example.be",
     "% .be Whois Server 6.1\n%\n% The WHOIS service offered by DNS Belgium\n\n"
     "Domain:\texample.be\nStatus:\tREGISTERED\nRegistered:\tTue Dec 12 2000\n\n"
     "Licensee:\n\tNot shown, please visit www.dns.be for webbased whois.\n\n"
     "Onsite Contacts:\n\tNot shown, please visit www.dns.be for webbased whois.\n\n"
     "Agent Technical Contacts:\n\tName:\tTechnical Contact\n"
     "\tOrganisation:\tExample Hosting NV\n\tLanguage:\ten\n\n"
     "Agent:\n\tName:\t MarkMonitor Inc.\n\tWebsite:\twww.markmonitor.com\n\n"
     "Nameservers:\n\tns1.example.net\n\tns2.example.net\n\n"
     "Keys:\n\nFlags:\n\tclientTransferProhibited\n",
     R"x({"created": "2000-12-12", "registrar": "MarkMonitor Inc.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".de before 2012, keyed contacts in brackets", "example.de", R"x(
% Copyright (c) 2010 by DENIC
% Version: 2.0
%
% Restricted rights.

Domain: example.de
Nserver: ns1.example.net
Nserver: ns2.example.net
Status: connect
Changed: 2011-03-30T19:36:27+02:00

[Holder]
Type: ORG
Name: Example GmbH
Address: Example Strasse 1
Changed: 2009-02-18T14:46:20+01:00

[Tech-C]
Type: ROLE
Name: Example Hostmaster
Changed: 2010-10-01T00:00:00+02:00
)x",
     R"x({"updated": "2011-03-30T17:36:27Z", "created": null, "expires": null,
         "registrar": null, "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".li, values on the line after their label", "example.li", R"x(
Domain name:
example.li

Holder of domain name:
Example AG
Example Strasse 1
LI-9490 Vaduz
Liechtenstein

Registrar:
Example Registrar AG

First registration date:
30.09.1996

DNSSEC:N

Name servers:
ns1.example.net
ns2.example.net
)x",
     R"x({"created": "1996-09-30", "registrar": "Example Registrar AG",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".fr before ISO dates, declared day-first", "example.fr", R"x(
%%
%% This is the AFNIC Whois server.
%%
%% complete date format : DD/MM/YYYY
%% short date format    : DD/MM
%% version              : FRNIC-2.5
%%

domain:      example.fr
status:      ACTIVE
hold:        NO
holder-c:    GIH5-FRNIC
admin-c:     GIH6-FRNIC
tech-c:      MI3669-FRNIC
zone-c:      NFC1-FRNIC
nsl-id:      NSL4386-FRNIC
registrar:   MARKMONITOR Inc.
anniversary: 12/04
created:     07/03/2000
last-update: 02/04/2012
source:      FRNIC

ns-list:     NSL4386-FRNIC
nserver:     ns1.example.net
nserver:     ns2.example.net
source:      FRNIC

registrar:   MARKMONITOR Inc.
type:        Isp Option 1
address:     391 N. Ancestor Place
address:     BOISE
country:     US
registered:  11/12/2002
source:      FRNIC

nic-hdl:     GIH5-FRNIC
type:        ORGANIZATION
contact:     Example France
changed:     08/12/2009 nic@nic.fr
source:      FRNIC
)x",
     R"x({"created": "2000-03-07", "updated": "2012-04-02", "expires": null,
         "registrar": "MARKMONITOR Inc.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".re, AFNIC's current format", "example.re", R"x(
%%
%% This is the AFNIC Whois server.
%%

domain:                        example.re
status:                        ACTIVE
eppstatus:                     active
hold:                          NO
holder-c:                      EI1-FRNIC
registrar:                     MARKMONITOR Inc.
Expiry Date:                   2025-10-20T07:44:35Z
created:                       2004-10-20T07:44:35Z
last-update:                   2024-09-20T08:54:57.862208Z
source:                        FRNIC

nserver:                       ns1.example.net
nserver:                       ns2.example.net
source:                        FRNIC
)x",
     R"x({"created": "2004-10-20T07:44:35Z", "expires": "2025-10-20T07:44:35Z",
         "registrar": "MARKMONITOR Inc.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".hr in the common format", "example.hr", R"x(
Domain Name: example.hr
Registrar WHOIS Server: whois.dns.hr
Registrar URL: https://domene.hr
Updated Date: 2024-05-04T11:15:23Z
Creation Date: 1999-11-09T00:00:00Z
Registrar Registration Expiration Date: 2026-05-04T00:00:00Z
Registrar: Example Registrar d.o.o.
Registrant Name: Example d.o.o.
Name Server: ns1.example.net
Name Server: ns2.example.net
)x",
     R"x({"created": "1999-11-09T00:00:00Z", "expires": "2026-05-04T00:00:00Z",
         "registrar": "Example Registrar d.o.o.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".sk before 2016, keys apart by blanks", "example.sk", R"x(
Domain-name                   example.sk
Admin-id                      EXAMPLE-0001
Admin-name                    Example s.r.o.
Tech-id                       FAJN-0002
Tech-name                     FAJNOR IT s.r.o.
dns_name                      ns1.example.net
dns_IPv4
dns_name                      ns2.example.net
dns_IPv4
Last-update                   2012-09-07
Valid-date                    2013-09-07
Domain-status                 DOM_OK
)x",
     R"x({"name": "example.sk", "expires": "2013-09-07", "updated": "2012-09-07",
         "created": null, "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".su, as .ru writes it", "example.su", R"x(
% TCI Whois Service. Terms of use:
% https://tcinet.ru/documents/whois_ru_rf.pdf (in Russian)
% https://tcinet.ru/documents/whois_su.pdf (in Russian)

domain:        EXAMPLE.SU
nserver:       ns1.example.net.
nserver:       ns2.example.net.
state:         REGISTERED, DELEGATED
person:        Private Person
e-mail:        dns@example.su
registrar:     RUCENTER-SU
created:       2005-10-16T20:00:00Z
paid-till:     2025-10-16T21:00:00Z
free-date:     2025-11-17
source:        TCI

Last updated on 2025-01-01T12:00:00Z
)x",
     R"x({"created": "2005-10-16T20:00:00Z", "expires": "2025-10-16T21:00:00Z",
         "registrar": "RUCENTER-SU", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ru before ISO dates, dotted", "example.ru", R"x(
% By submitting a query to RIPN's Whois Service
% you agree to abide by the following terms of use:

domain:     EXAMPLE.RU
nserver:    ns1.example.net.
nserver:    ns2.example.net.
state:      REGISTERED, DELEGATED, VERIFIED
org:        Example LLC
registrar:  RU-CENTER-REG-RIPN
admin-contact:  https://www.nic.ru/whois
created:    2004.03.04
paid-till:  2013.03.05
free-date:  2013.04.05
source:     TCI

Last updated on 2012.05.24 06:12:32 MSK
)x",
     R"x({"created": "2004-03-04", "expires": "2013-03-05", "registrar": "RU-CENTER-REG-RIPN",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".by", "example.by", R"x(
Domain Name: example.by
Registrar: Reliable Software, Ltd
Org: Example LLC
Country: US
Address: 1 Example Parkway
Name Server: ns1.example.net
Name Server: ns2.example.net
Creation Date: 2008-04-24
Expiration Date: 2026-05-04
Updated Date: 2025-04-05
)x",
     R"x({"created": "2008-04-24", "expires": "2026-05-04", "registrar": "Reliable Software, Ltd",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".mk, as FRED writes it", "example.mk", R"x(
%  (c) 2008-2025 MARnet

domain:       example.mk
registrant:   EXAMPLE-R11
admin-c:      EXAMPLE-C12
nsset:        EXAMPLE-NS191
registrar:    Example Registrar DOOEL
registered:   13.05.2008 14:00:00
changed:      17.05.2024 02:00:00
expire:       13.05.2026

contact:      EXAMPLE-R11
org:          Example DOOEL
registrar:    Example Registrar DOOEL
created:      01.02.2008 10:00:00

nsset:        EXAMPLE-NS191
nserver:      ns1.example.net
nserver:      ns2.example.net
registrar:    Example Registrar DOOEL
created:      02.03.2008 10:00:00
)x",
     R"x({"created": "2008-05-13", "expires": "2026-05-13", "registrar": "Example Registrar DOOEL",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ee before 2015, a registrar in its section", "example.ee", R"x(
Estonia .ee Top Level Domain WHOIS server

Domain:
name:       example.ee
status:     paid and in zone
registered: 2010-07-04 00:00:00 +03:00
changed:    2014-07-05 10:11:12 +03:00
expire:     2015-07-04

Registrant:
name:       Example OÜ
email:      Not Disclosed

Registrar:
name:       Example Registrar OÜ
phone:      +372 5555555
changed:    2014-01-01 00:00:00 +02:00

Name servers:
nserver:    ns1.example.net
nserver:    ns2.example.net
)x",
     R"x({"created": "2010-07-03T21:00:00Z", "expires": "2015-07-04",
         "registrar": "Example Registrar OÜ",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".lv before 2018, headings in brackets over flat keys", "example.lv", R"x(
[Domain]
Domain: example.lv
Status: active

[Holder]
Type: Legal person
Country: US
Name: Example LLC

[Registrar]
Type: Legal person
Name: Example Registrar SIA
Address: Example iela 1, Riga, LV-1050, Latvia

[Nservers]
Nserver: ns1.example.net
Nserver: ns2.example.net
)x",
     R"x({"registrar": "Example Registrar SIA",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".eu before its registrar heading's keys", "example.eu",
     "% The WHOIS service offered by EURid\n\n"
     "Domain:\texample.eu\n\nRegistrant:\n\tNOT DISCLOSED!\n"
     "\tVisit www.eurid.eu for webbased whois.\n\n"
     "Onsite(s):\n\tNOT DISCLOSED!\n\n"
     "Registrar:\n\tName: \t\tMarkMonitor Inc.\n\tWebsite: \twww.markmonitor.com\n\n"
     "Nameservers:\n\tns1.example.net\n\tns2.example.net\n",
     R"x({"registrar": "MarkMonitor Inc.", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".gr has no public WHOIS: a notice, no fields", "example.gr", R"x(
The .gr registry does not offer a WHOIS service on port 43.
Please visit https://grweb.ics.forth.gr/public/whois for a search.
)x",
     R"x({"created": null, "expires": null, "registrar": null, "nameservers": null})x"},
    {".fo, RPSL keys", "example.fo", R"x(
% Whois for .fo

domain:           example.fo
registrant:       EXAMPLE-FO
registrar:        Example Registrar P/F
nserver:          ns1.example.net
nserver:          ns2.example.net
created:          2004-05-06
expire:           2026-05-06
source:           FO
)x",
     R"x({"created": "2004-05-06", "expires": "2026-05-06", "registrar": "Example Registrar P/F",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ua with the registrar's block before the domain's", "example.ua", R"x(
% This is the Ukrainian Whois query server #I.

% Registrar:
% ==========
registrar:        ua.example
organization:     Example Registrar LLC
created:          2010-01-01 00:00:00+02
source:           UAEPP

domain:           example.ua
nserver:          ns1.example.net
nserver:          ns2.example.net
status:           ok
created:          2011-05-05 10:00:00+03
expires:          2026-05-05 10:00:00+03
registrar:        ua.example
source:           UAEPP
)x",
     R"x({"created": "2011-05-05T07:00:00Z", "expires": "2026-05-05T07:00:00Z",
         "registrar": "Example Registrar LLC",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".bg before 2015, activation and expiry sentences", "example.bg", R"x(
DOMAIN NAME: example.bg (example.bg)
requested on: 28.08.2002 11:00:00
processed from: 28.08.2002 11:00:00
activated on: 10.09.2002 12:00:00
expires at: 10.09.2013 12:00:00
registration status: Registered

REGISTRANT:
    Example Bulgaria EOOD
    1 Example Street
    Sofia

NAME SERVER INFORMATION:
ns1.example.net
ns2.example.net

DNSSEC: Inactive
)x",
     R"x({"created": "2002-09-10", "expires": "2013-09-10",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
};

// Times with an offset are expected in UTC, which can move the day: the .ee row's `2010-07-04
// 00:00:00 +03:00` becomes `2010-07-03T21:00:00Z`. The short offset of the .ua row works alike,
// `10:00:00+03` giving `07:00:00Z`. Dates of numbers alone need their order from somewhere: the
// .fr answer declares DD/MM/YYYY in its header, so `07/03/2000` is 7 March, and dotted dates such
// as `4.7.2025` read as 4 July, though `2004.03.04` starts with the year. The .uk row's `before
// Aug-1996` names no day, so `created` stays null.
TEST(RegistryLayouts, Europe) {
  // Many of these answers hold several records, and the domain's own must win. In the .mk row the
  // domain was registered on 13.05.2008, yet its contact and its name server set carry earlier
  // `created` lines, so taking the first or the oldest `created` would fail. The .it row likewise
  // has a registrant created in 2018. The .ua row goes the other way: the domain names only the
  // handle `ua.example`, and the name comes from the registrar block above it, whose own 2010
  // creation date must be left alone. The .no row has handles only, so registrar and servers are
  // null.
  for (const Answer& answer : EUROPE) expect_fields(answer);
}

// The ccTLD registries' formats, from Asia, Oceania and the Middle East.
const Answer ASIA_PACIFIC[] = {
    {".kr, Korean before English", "example.co.kr", R"x(
query : example.co.kr


# KOREAN(UTF8)

도메인이름                  : example.co.kr
등록인                      : 예시코리아 유한회사
책임자                      : 도메인 관리자
등록일                      : 1999. 08. 23.
최근 정보 변경일            : 2024. 03. 18.
사용 종료일                 : 2026. 08. 23.
정보공개여부                : Y
등록대행자                  : (주)가비아(http://www.gabia.co.kr)
DNSSEC                      : 미서명

1차 네임서버 정보
   호스트이름               : ns1.example.net

2차 네임서버 정보
   호스트이름               : ns2.example.net

네임서버 이름이 .kr이 아닌 경우는 IP주소가 보이지 않습니다.


# ENGLISH

Domain Name                 : example.co.kr
Registrant                  : Example Korea, LLC
Administrative Contact(AC)  : Domain Administrator
Registered Date             : 1999. 08. 23.
Last Updated Date           : 2024. 03. 18.
Expiration Date             : 2026. 08. 23.
Publishes                   : Y
Authorized Agency           : Gabia, Inc.(http://www.gabia.co.kr)
DNSSEC                      : unsigned

Primary Name Server
   Host Name                : ns1.example.net

Secondary Name Server
   Host Name                : ns2.example.net
)x",
     R"x({"created": "1999-08-23", "expires": "2026-08-23",
         "registrar": "Gabia, Inc.(http://www.gabia.co.kr)",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".cn before its seconds", "example.cn", R"x(
Domain Name: example.cn
ROID: 20030311s10001s00033735-cn
Domain Status: clientDeleteProhibited
Registrant ID: ex-1234
Registrant Organization: 示例信息技术有限公司
Sponsoring Registrar: 北京新网数码信息技术有限公司
Name Server:ns1.example.net
Name Server:ns2.example.net
Registration Date: 2003-03-17 12:20
Expiration Date: 2017-03-17 12:48
)x",
     R"x({"created": "2003-03-17", "expires": "2017-03-17",
         "registrar": "北京新网数码信息技术有限公司",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".tw, a date with its format in words", "example.com.tw", R"x(
Domain Name: example.com.tw
   Registrant:
   Example Taiwan Ltd.
   dns-admin@example.com
   +886.2.12345678

   Record expires on 2012-11-09 (YYYY-MM-DD)
   Record created on 2000-08-29 (YYYY-MM-DD)

   Domain servers in listed order:
      ns1.example.net
      ns2.example.net

Registration Service Provider: Markmonitor
)x",
     R"x({"created": "2000-08-29", "expires": "2012-11-09", "registrar": "Markmonitor",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".jp before 2013, lettered English lines", "example.co.jp", R"x(
[ JPRS database provides information on network administration. Its use is    ]
[ restricted to network administration purposes.                               ]

Domain Information:
a. [Domain Name]                EXAMPLE.CO.JP
g. [Organization]               Example Japan K.K.
l. [Organization Type]          Corporation
m. [Administrative Contact]     DL152JP
n. [Technical Contact]          TW124137JP
p. [Name Server]                ns1.example.net
p. [Name Server]                ns2.example.net
s. [Signing Key]
[State]                         Connected (2013/03/31)
[Registered Date]               2001/03/22
[Connected Date]                2001/03/22
[Last Update]                   2012/04/01 01:05:08 (JST)
)x",
     R"x({"created": "2001-03-22", "expires": "2013-03-31",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".in, Afilias before the common format", "example.in", R"x(
Access to .IN WHOIS information is provided to assist persons in determining
the contents of a domain name registration record in the .IN registry database.

Domain ID:D8642-AFIN
Domain Name:EXAMPLE.IN
Created On:14-Feb-2005 20:35:14 UTC
Last Updated On:13-Jan-2012 18:19:13 UTC
Expiration Date:14-Feb-2013 20:35:14 UTC
Sponsoring Registrar:Mark Monitor (R84-AFIN)
Status:CLIENT DELETE PROHIBITED
Registrant ID:mmr-108695
Registrant Name:Domain Administrator
Name Server:NS1.EXAMPLE.NET
Name Server:NS2.EXAMPLE.NET
)x",
     R"x({"created": "2005-02-14T20:35:14Z", "expires": "2013-02-14T20:35:14Z",
         "registrar": "Mark Monitor (R84-AFIN)",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".id, a registrar organisation", "example.co.id", R"x(
Domain ID: PANDI-DO123456
Domain Name: example.co.id
Created On: 2004-12-13 17:00:00
Last Updated On: 2024-11-16 17:00:00
Expiration Date: 2025-12-31 23:59:59
Status: clientTransferProhibited
Sponsoring Registrar Organization: PT Example Registrar Indonesia
Sponsoring Registrar URL: www.example-registrar.co.id
Name Server: ns1.example.net
Name Server: ns2.example.net
DNSSEC: Unsigned
)x",
     R"x({"created": "2004-12-13", "expires": "2025-12-31",
         "registrar": "PT Example Registrar Indonesia",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".sa, headings flat with their members", "example.com.sa", R"x(
% SaudiNIC Whois server.
% Rights restricted by copyright.
% http://nic.sa/en/view/whois-cmd-copyright

Domain Name: example.com.sa

 Registrant:
 Example Saudi Ltd
 Address: Riyadh
 Saudi Arabia

 Administrative Contact:
 Domain Admin
 Address: Riyadh

 Name Servers:
 ns1.example.net
 ns2.example.net

 Created on: 2004-11-29
 Last Updated on: 2024-02-21
)x",
     R"x({"created": "2004-11-29", "expires": null, "registrar": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ae, no dates", "example.ae", R"x(
Domain Name:                     example.ae
Registrar ID:                    MarkMonitor
Registrar Name:                  MarkMonitor
Status:                          clientUpdateProhibited
Registrant Contact ID:           EX-1
Registrant Contact Name:         Example LLC
Tech Contact ID:                 EX-2
Tech Contact Name:               Domain Administrator
Name Server:                     ns1.example.net
Name Server:                     ns2.example.net
)x",
     R"x({"created": null, "expires": null, "registrar": "MarkMonitor",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".qa, a last modified date only", "example.com.qa", R"x(
Domain Name:                     example.com.qa
Last Modified:                   21-Oct-2023 10:27:19 UTC
Registrar Name:                  Example Registrar W.L.L.
Status:                          ok
Registrant Contact ID:           EX-1
Registrant Contact Name:         Example Qatar
Name Server:                     ns1.example.net
Name Server:                     ns2.example.net
)x",
     R"x({"created": null, "expires": null, "updated": "2023-10-21T10:27:19Z",
         "registrar": "Example Registrar W.L.L.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".io before the common format, numbered servers apart from the colons", "example.io",
     R"x(
Domain : example.io
Status : Live
Expiry : 2014-08-02

NS 1   : ns1.example.net
NS 2   : ns2.example.net

Owner  : Example Inc
       : 1 Example Parkway
       : Mountain View
       : CA
       : United States

Check for 'example.sh' --- http://www.nic.sh/go/whois/example.sh
)x",
     R"x({"name": "example.io", "expires": "2014-08-02", "created": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".au before 2015, a registrar handle beside its name", "example.com.au", R"x(
Domain Name:             example.com.au
Last Modified:           10-Apr-2012 04:28:40 UTC
Registrar ID:            MarkMonitor
Registrar Name:          MarkMonitor Inc.
Status:                  serverRenewProhibited (Not Currently Eligible For Renewal)

Registrant:              Example Australia Pty Ltd
Registrant ID:           ABN 33102417032
Eligibility Type:        Registered Business

Name Server:             ns1.example.net
Name Server:             ns2.example.net
)x",
     R"x({"registrar": "MarkMonitor Inc.", "created": null, "expires": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".nz before 2013, an offset on every date", "example.co.nz", R"x(
query_status: 200 Active
domain_name: example.co.nz
domain_dateregistered: 1999-07-25T12:00:00+12:00
domain_datebilleduntil: 2013-07-25T12:00:00+12:00
domain_datelastmodified: 2012-06-22T09:23:31+12:00
domain_delegaterequested: yes
registrar_name: MarkMonitor
registrar_email: ccops@markmonitor.com
ns_name_01: ns1.example.net
ns_name_02: ns2.example.net
)x",
     R"x({"created": "1999-07-25T00:00:00Z", "expires": "2013-07-25T00:00:00Z",
         "registrar": "MarkMonitor", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".pf, a French date format in the label", "example.pf", R"x(
Informations about 'example.pf' :

Status : ACTIVE
Created (JJ/MM/AAAA) : 02/03/2010
Last renewed (JJ/MM/AAAA) : 01/02/2024
Expire (JJ/MM/AAAA) : 02/03/2026
Name server 1 : ns1.example.net
Name server 2 : ns2.example.net
Registrar Company Name : Example Registrar SARL
)x",
     R"x({"created": "2010-03-02", "expires": "2026-03-02", "registrar": "Example Registrar SARL",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".nc, numbered domain servers", "example.nc", R"x(
Domain                     : example.nc
Created on                 : 15/05/2006
Expires on                 : 15/05/2026
Last updated on            : 03/05/2024

Domain server 1            : ns1.example.net
Domain server 2            : ns2.example.net

Registrant name            : EXAMPLE SARL
Registrant address 1       : 1 rue Example
)x",
     R"x({"created": "2006-05-15", "expires": "2026-05-15",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ws before the common format, servers after a blank", "example.ws", R"x(
Welcome to the .WS Whois Server

Use of this service for any purpose other than determining the
availability of a domain in the .WS TLD is strictly prohibited.

  Domain Name: example.ws

  Creation Date: 2002-07-15
  Registrar Registration Expiration Date: 2013-07-15
  Updated Date: 2012-06-26
  Registrar: MarkMonitor
  Domain Status: clientDeleteProhibited

  Current Nameservers:

    ns1.example.net
    ns2.example.net
)x",
     R"x({"created": "2002-07-15", "expires": "2013-07-15", "registrar": "MarkMonitor",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ir with an expiry only", "example.ir", R"x(
% This is the IRNIC Whois server v1.6.2.

domain:		example.ir
ascii:		example.ir
holder-c:	ex438-irnic
nserver:	ns1.example.net
nserver:	ns2.example.net
last-updated:	2024-06-07
expire-date:	2025-07-16
source:		IRNIC # Filtered
)x",
     R"x({"created": null, "expires": "2025-07-16",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".kz before 2015, titled paragraphs", "example.kz", R"x(
Domain Name............: example.kz

Organization Using Domain Name
Name...................: Example LLC

Nameserver in listed order

Primary server.........: ns1.example.net

Secondary server.......: ns2.example.net

Domain created: 1999-06-07 05:59:54 (GMT+0:00)
Current Registar: KAZNIC
)x",
     R"x({"created": "1999-06-07T05:59:54Z", "registrar": "KAZNIC", "expires": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".mn, .la and CoCCA's common format", "example.mn", R"x(
Domain Name: example.mn
Registry Domain ID: D1234-MN
Registrar WHOIS Server: whois.nic.mn
Updated Date: 2024-08-08T08:08:08.843Z
Creation Date: 2009-02-06T12:21:55.000Z
Registry Expiry Date: 2026-02-06T12:21:55.000Z
Registrar Registration Expiration Date:
Registrar: Example Registrar LLC
Registrar IANA ID:
Domain Status: ok https://icann.org/epp#ok
Name Server: ns1.example.net
Name Server: ns2.example.net
)x",
     R"x({"created": "2009-02-06T12:21:55Z", "expires": "2026-02-06T12:21:55Z",
         "registrar": "Example Registrar LLC", "registrar_iana_id": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".hk before 2015, the servers after a blank", "example.com.hk", R"x(
Domain Name:  EXAMPLE.COM.HK

Contract Version:   HKDNR latest version

Registrar Name: Hong Kong Domain Name Registration Company Limited

Registrar Contact Information: Email: enquiry@hkdnr.hk Hotline: +852 2319 1313

Domain Status: Active

Registrant Contact Information:

Company English Name (It should be the same as the registered/corporation name on your Business Register Certificate or relevant documents): Example Hong Kong Limited
Address: 1 Example Road

Domain Name Commencement Date: 02-05-1999
Expiry Date: 01-04-2013

Name Servers Information:

NS1.EXAMPLE.NET
NS2.EXAMPLE.NET
)x",
     R"x({"created": "1999-05-02", "expires": "2013-04-01",
         "registrar": "Hong Kong Domain Name Registration Company Limited",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".kz-style title over numbered servers in listed order", "example.xx", R"x(
Domain Name: example.xx
Registrar: Example Registrar
Created: 2005-03-04
Expires: 2026-03-04

Name servers in listed order:
ns1.example.net
ns2.example.net
)x",
     R"x({"created": "2005-03-04", "expires": "2026-03-04",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ge, the common labels", "example.ge", R"x(
Domain Name: example.ge
Registrar: Example Registrar LLC
Registrant: Example Georgia LLC
Creation Date: 2006-08-14
Expiration Date: 2026-08-14
Domain Status: active
Name Server: ns1.example.net
Name Server: ns2.example.net
)x",
     R"x({"created": "2006-08-14", "expires": "2026-08-14", "registrar": "Example Registrar LLC",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
};

// The day and month order comes from different places here. The .pf labels say `JJ/MM/AAAA`, so
// `02/03/2010` is 2 March. The .nc row's `15/05/2006` can only be day-first, as there is no month
// 15. The .hk row's `02-05-1999` could be read both ways and nothing in its text settles it, yet 2
// May is expected. Zones matter too: the .kz row's `(GMT+0:00)` keeps the time as `05:59:54Z`, the
// .nz row's noon at `+12:00` becomes midnight UTC, and the .id row, with no zone, keeps only the
// day.
TEST(RegistryLayouts, AsiaPacific) {
  // The name is preferred to the handle: in the .au row `Registrar Name` wins over `Registrar ID`,
  // and the two differ by one word so that a mix-up shows. The .kr answer says everything twice,
  // and the registrar is expected in its English form, with each server listed once. In the .tw
  // row `Registration Service Provider` does serve as the registrar, as no better label stands
  // beside it. The .jp expiry comes from the brackets after the state, `Connected (2013/03/31)`. A
  // last-modified date alone, as in the .qa row, must not turn into `created`.
  for (const Answer& answer : ASIA_PACIFIC) expect_fields(answer);
}

// The ccTLD registries' formats, from the Americas and Africa.
const Answer AMERICAS_AFRICA[] = {
    {".ca before 2018, a registrar heading with a number", "example.ca", R"x(
Domain name:           example.ca
Domain status:         registered
Creation date:         2000/10/03
Expiry date:           2012/04/28
Updated date:          2011/04/05
DNSSEC:                Unsigned

Registrar:
    Name:              Webnames.ca Inc.
    Number:            70

Registrant:
    Name:              Example Canada Inc.

Administrative contact:
    Name:              Domain Administrator
    Postal address:    1 Example Street
                       Toronto ON M5H 2G4 Canada

Name servers:
    ns1.example.net               192.0.2.10
    ns2.example.net               192.0.2.11

% WHOIS look-up made at 2012-03-26 14:33:05 (GMT)
)x",
     R"x({"created": "2000-10-03", "expires": "2012-04-28", "registrar": "Webnames.ca Inc.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ca in the common format", "example.ca", R"x(
Domain Name: example.ca
Registry Domain ID: D345334-CIRA
Registrar WHOIS Server: whois.ca.fury.ca
Registrar URL: markmonitor.com
Updated Date: 2024-04-08T04:26:14Z
Creation Date: 2000-10-03T19:59:33Z
Registry Expiry Date: 2025-04-28T04:00:00Z
Registrar: MarkMonitor International Canada Ltd.
Registrar IANA ID: not applicable
Domain Status: clientTransferProhibited https://icann.org/epp#clientTransferProhibited
Registrant Name: REDACTED FOR PRIVACY
Name Server: ns1.example.net
Name Server: ns2.example.net
DNSSEC: unsigned
)x",
     R"x({"created": "2000-10-03T19:59:33Z", "expires": "2025-04-28T04:00:00Z",
         "registrar": "MarkMonitor International Canada Ltd.", "registrar_iana_id": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".co, Neustar labels before the common format", "example.co", R"x(
Domain Name:                                 EXAMPLE.CO
Domain ID:                                   D1234567-CO
Sponsoring Registrar:                        MARKMONITOR INC.
Sponsoring Registrar IANA ID:                292
Registrar URL (registration services):       www.markmonitor.com
Domain Status:                               clientDeleteProhibited
Registrant ID:                               MMR-2383
Name Server:                                 NS1.EXAMPLE.NET
Name Server:                                 NS2.EXAMPLE.NET
Created by Registrar:                        MARKMONITOR INC.
Domain Registration Date:                    Fri Feb 26 00:00:00 GMT 2010
Domain Expiration Date:                      Sun Feb 25 23:59:59 GMT 2024
Domain Last Updated Date:                    Sat Jan 28 09:03:37 GMT 2023
)x",
     R"x({"created": "2010-02-26T00:00:00Z", "expires": "2024-02-25T23:59:59Z",
         "registrar": "MARKMONITOR INC.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".pe", "example.com.pe", R"x(
Domain Name: example.com.pe
WHOIS Server: NIC .PE
Sponsoring Registrar: Example Registrar S.A.C.
Domain Status: clientTransferProhibited
Registrant Name: Example Peru S.R.L.
Admin Name: Domain Administrator
Name Server: ns1.example.net
Name Server: ns2.example.net
DNSSEC: unsigned
)x",
     R"x({"created": null, "expires": null, "registrar": "Example Registrar S.A.C.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".tn, keyed lines under paragraph titles", "example.tn", R"x(
NIC Whois server for cTLDs : .tn , .تونس
All rights reserved
Copyright "Tunisian Internet Agency - http://whois.tn"

Domain name.........: example.tn
Details:
Creation date.......: 30-11-2009 16:30:50 GMT+1
Domain status.......: Active
Registrar...........: Example Registrar SARL

Owner Contact
Name................: Example Tunisie
Address.............: 1 rue Example

dns servers
Name................: ns1.example.net.
IP..................:
Name................: ns2.example.net.
IP..................:
)x",
     R"x({"created": "2009-11-30T15:30:50Z", "registrar": "Example Registrar SARL",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ml and Freenom's headings over indented lines", "example.ml", R"x(

   Domain name:
      EXAMPLE.ML

   Organisation:
      Example Inc
      Domain Administrator
      1 Example Parkway
      Mountain View
      94043
      U.S.A.

   Domain Nameservers:
      NS1.EXAMPLE.NET
      NS2.EXAMPLE.NET

   Your selected domain name is a domain name that has been
   cancelled, suspended, refused or reserved.

   Record maintained by: Point ML Domain Registry
)x",
     R"x({"name": "example.ml", "created": null, "expires": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ke, .ng, .ma: the common format with a registrar's expiry", "example.co.ke", R"x(
Domain Name: example.co.ke
Registry Domain ID: 12345-KENIC
Registrar WHOIS Server: whois.kenic.or.ke
Updated Date: 2024-03-05T08:08:08.000Z
Creation Date: 2002-03-05T00:00:00.000Z
Registry Expiry Date: 2026-03-05T00:00:00.000Z
Registrar: Example Registrar Ltd
Domain Status: ok
Name Server: ns1.example.net
Name Server: ns2.example.net
)x",
     R"x({"created": "2002-03-05T00:00:00Z", "expires": "2026-03-05T00:00:00Z",
         "registrar": "Example Registrar Ltd",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".tz, RPSL keys with a registrar", "example.co.tz", R"x(
% tzNIC Whois Server

domain:       example.co.tz
registrant:   EX1-TZNIC
registrar:    Example Registrar Ltd
nserver:      ns1.example.net
nserver:      ns2.example.net
registered:   2008-09-30
expire:       2026-09-30
changed:      2024-09-01
)x",
     R"x({"created": "2008-09-30", "expires": "2026-09-30", "registrar": "Example Registrar Ltd",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ug, Expires On and Registered On", "example.co.ug", R"x(
**********************************************************
*            The UG ccTLD Registry WHOIS Server           *
**********************************************************

Domain name:                  example.co.ug
Status:                       ACTIVE
Expires On:                   2026-11-03
Registered On:                2002-11-03
Renewed On:                   2024-10-29
Nameserver:                   ns1.example.net
Nameserver:                   ns2.example.net
)x",
     R"x({"created": "2002-11-03", "expires": "2026-11-03",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ly, a domain servers heading", "example.com.ly", R"x(
Domain Name: example.com.ly
Domain Status: Active
Registrar: Example Libya
Created: 2009-12-14 10:00:00
Updated: 2024-12-01 12:00:00
Expired: 2025-12-14 10:00:00

Domain servers in listed order:
    ns1.example.net
    ns2.example.net
)x",
     R"x({"created": "2009-12-14", "expires": "2025-12-14", "registrar": "Example Libya",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".sm, a day-first date and servers under a heading", "example.sm", R"x(
Domain Name: example.sm
Registration date: 20/02/2003
Status: Active

Owner:
      Example Inc.
      1 Example Parkway
      Mountain View
      US

Technical Contact:
      Example Hosting
      Via Example 1

DNS Servers:
      ns1.example.net
      ns2.example.net
)x",
     R"x({"created": "2003-02-20", "expires": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"French labels", "example.sn", R"x(
Nom de domaine:                     example.sn
Date de création:                   2008-05-08T00:00:00.000Z
Dernière modification:              2024-05-08T10:11:12.000Z
Date d'expiration:                  2026-05-08T00:00:00.000Z
Registrar:                          Example Registrar SARL

Serveurs de noms:
ns1.example.net
ns2.example.net
)x",
     R"x({"name": "example.sn", "created": "2008-05-08T00:00:00Z", "expires": "2026-05-08T00:00:00Z",
         "updated": "2024-05-08T10:11:12Z", "registrar": "Example Registrar SARL",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"dotted leaders after the colons", "example.tg", R"x(
domain:...............example.tg
Owner:................Example Togo SARL
Activation:...........2008-05-08
Expiration:...........2026-05-08
Status:...............ACTIF
NameServer:...........ns1.example.net
NameServer:...........ns2.example.net
)x",
     R"x({"name": "example.tg", "expires": "2026-05-08",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ai before the common format, server hostnames under a heading", "example.ai", R"x(
DOMAIN INFORMATION

Complete Domain Name........: example.ai
Owner:
  Organization...: Example Inc.
  Address........: 1 Example Parkway
  Country........: US

Nameservers:
  Server Hostname..........: ns1.example.net
  Server Netaddress........: 192.0.2.10
  Server Hostname..........: ns2.example.net
  Server Netaddress........: 192.0.2.11
)x",
     R"x({"created": null, "expires": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
};

// The .tn row joins three cases: `30-11-2009 16:30:50 GMT+1` is day-first, its offset takes an
// hour off to give `15:30:50Z`, and its servers stand under the plain key `Name`. That key also
// holds the owner's name further up, so its meaning depends on the title above it, here `dns
// servers`. The closing dot of `ns1.example.net.` is dropped. The .ca row before 2018 needs the
// same care, since `Name` occurs under the registrar, the registrant and the administrative
// contact, and only the first gives the registrar.
TEST(RegistryLayouts, AmericasAfrica) {
  // Some rows pin down wording that is easily lost when labels are tidied: `Expired` in the .ly
  // row is still the expiry date, even for a day ahead, and the accented French labels must match
  // as they are written. The .ug row has `Renewed On` beside `Registered On`, and only the latter
  // is `created`. In the .ai row the server addresses alternate with the host names and must not
  // enter the list. `not applicable` as an IANA ID gives null. The dots after the colon in the .tg
  // row are filler, so `...........2026-05-08` gives `2026-05-08`.
  for (const Answer& answer : AMERICAS_AFRICA) expect_fields(answer);
}

// Values the rules above must not read where they do not stand.
const Answer NOT_TAKEN[] = {
    {"two-digit years with numbers only", "example.xx", R"x(
Domain Name: example.xx
Created on: 01/02/03
Expires on: 04-05-06
)x",
     R"x({"created": null, "expires": null})x"},
    {"a paragraph title over a contact's name and dates", "example.xx", R"x(
Domain Name: example.xx
Created: sometime in 1998

Registrant
Name: Example Holder
Created: 2008-01-01

Technical Contact
Organization: Example Hosting
)x",
     R"x({"registrar": null, "created": null})x"},
    {"a title of many words is prose, not a heading", "example.xx", R"x(
Domain Name: example.xx

The registrar of this domain is listed below
Name: Example Registrar
)x",
     R"x({"registrar": null})x"},
};

// The nulls are the point of this table: a key left out of the JSON would not state that the field
// must stay empty. `01/02/03` could put day, month and year in several orders, so no date is
// expected, whereas `22-Apr-96` in the registrars' table is accepted because the month is spelt
// out. `Created: sometime in 1998` names no day, and the holder's `2008-01-01` further down must
// not step in for it. The contact's organization must not become the registrar either.
TEST(RegistryLayouts, NotTaken) {
  // The last row marks how far headings reach. A short title such as `Registrar` in the .it row
  // gives the keys below it their meaning, but the eight-word sentence here mentions a registrar
  // without being a title, so the `Name` under it is not taken. Loosening the heading rule for a
  // new layout is likely to show up in this row first. A failed check inside the helper, even a
  // fatal one, ends only that call under GoogleTest, so the loop still reaches the later rows; the
  // same holds for the other tables' loops.
  for (const Answer& answer : NOT_TAKEN) expect_fields(answer);
}

}  // namespace
}  // namespace regscope
