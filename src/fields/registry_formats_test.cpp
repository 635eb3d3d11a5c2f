// The answers of registries whose formats the shared fixtures do not
// hold, each cut down to the lines that matter, through the field
// extraction: the facts scripts read (creation and expiry dates, the
// registrar, the name servers) and none taken from the wrong line.

#include <gtest/gtest.h>

#include <string>

#include "fields/registry_answers_test.hpp"

namespace regscope {
namespace {

using Answer = test_support::RegistryAnswer;
using test_support::expect_fields;

// Each row holds what it covers, the domain name, the raw answer and the expected fields as JSON.
// The JSON need not list everything the answer holds: ".jp in English" has a [Last Updated] line
// but no "updated" key. A null states that the field must stay empty, as for .ru, whose "Last
// updated on" line stands apart from the domain's record. The x in R"x( is needed because some
// values end in a parenthesis and a quote, as .am's registrar does, which would close a plain raw
// string. Some raw texts hold real tabs (.ir, .tr), so reindenting them changes the input.
const Answer REGISTRY_ANSWERS[] = {
    {".uk, values under indented labels", "example.co.uk", R"x(
    Domain name:
        example.co.uk

    Data validation:
        Nominet was able to match the registrant's name and address against a 3rd party data source on 10-Dec-2012

    Registrar:
        Markmonitor Inc. t/a MarkMonitor Inc. [Tag = MARKMONITOR]
        URL: http://www.markmonitor.com

    Relevant dates:
        Registered on: 14-Feb-1999
        Expiry date:  14-Feb-2026
        Last updated:  13-Jan-2025

    Registration status:
        Registered until expiry date.

    Name servers:
        ns1.example.net
        ns2.example.net

    WHOIS lookup made at 10:00:00 01-Jan-2025
)x",
     R"x({"name": "example.co.uk", "created": "1999-02-14", "expires": "2026-02-14",
         "updated": "2025-01-13",
         "registrar": "Markmonitor Inc. t/a MarkMonitor Inc. [Tag = MARKMONITOR]",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".jp, lettered lines in Japanese, the expiry in the state", "example.co.jp", R"x(
[ JPRS database provides information on network administration. Its use is    ]
[ restricted to network administration purposes. For further information,     ]
[ use 'whois -h whois.jprs.jp help'. To suppress Japanese output, add'/e'      ]
[ at the end of command, e.g. 'whois -h whois.jprs.jp xxx/e'.                  ]

Domain Information: [ドメイン情報]
a. [ドメイン名]                 EXAMPLE.CO.JP
g. [Organization]               Example Japan G.K.
l. [Organization Type]          Limited Liability Company
m. [登録担当者]                 DL152JP
p. [ネームサーバ]               ns1.example.net
p. [ネームサーバ]               ns2.example.net
s. [署名鍵]
[状態]                          Connected (2026/03/31)
[登録年月日]                    2001/03/22
[接続年月日]                    2001/03/22
[最終更新]                      2025/04/01 01:05:08 (JST)
)x",
     R"x({"name": "example.co.jp", "created": "2001-03-22", "expires": "2026-03-31",
         "updated": "2025-04-01", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".jp in English", "example.jp", R"x(
Domain Information:
[Domain Name]                   EXAMPLE.JP

[Registrant]                    Example Japan G.K.

[Name Server]                   ns1.example.net
[Name Server]                   ns2.example.net
[Signing Key]

[Created on]                    2005/05/30
[Expires on]                    2026/05/31
[Status]                        Active
[Last Updated]                  2025/06/01 01:05:07 (JST)
)x",
     R"x({"created": "2005-05-30", "expires": "2026-05-31",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".br, dates in one run of digits", "example.com.br", R"x(
% Copyright (c) Nic.br
%  The use of the data below is only permitted as described in
%  full by the Use and Privacy Policy at https://registro.br/upp ,
%  being prohibited its distribution, commercialization or
%  reproduction, in particular, to use it for advertising or
%  any similar purpose.

domain:      example.com.br
owner:       Example Brasil Internet Ltda
owner-c:     DOADM17
tech-c:      DOTEC32
nserver:     ns1.example.net
nsstat:      20241231 AA
nslastaa:    20241231
nserver:     ns2.example.net
nsstat:      20241231 AA
nslastaa:    20241231
created:     19990518 #1376
changed:     20230517
expires:     20250519
status:      published

nic-hdl-br:  DOADM17
person:      Domain Administrator
created:     20100520
changed:     20220519
)x",
     R"x({"created": "1999-05-18", "expires": "2025-05-19", "updated": "2023-05-17",
         "nameservers": ["ns1.example.net", "ns2.example.net"], "registrar": null})x"},
    {".pt, day first by the registry's convention", "example.pt", R"x(
Domain: example.pt
Domain Status: Registered
Creation Date: 09/11/2002 00:00:00
Expiration Date: 08/11/2025 23:59:00
Owner Name: Example, Inc.
Owner Address: 1600 Example Parkway
Owner Email: dns-admin@example.com
Admin Name: Example, Inc.
Name Server: ns1.example.net | IPv4:  and IPv6:
Name Server: ns2.example.net | IPv4:  and IPv6:
)x",
     R"x({"name": "example.pt", "created": "2002-11-09", "expires": "2025-11-08",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".pt, bilingual labels that name the date format, zone-file lines", "example.pt", R"x(
Nome de domínio / Domain Name: example.pt
Data de registo / Creation Date (dd/mm/yyyy): 09/11/2002
Data de expiração / Expiration Date (dd/mm/yyyy): 08/11/2025
Estado / Status: ACTIVE

Titular / Registrant
     Example, Inc.

Informação de nameserver / Nameserver Information

Nameserver: example.pt NS ns1.example.net.
Nameserver: example.pt NS ns2.example.net.
)x",
     R"x({"name": "example.pt", "created": "2002-11-09", "expires": "2025-11-08",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".dk, the domain's own name under DNS", "example.dk", R"x(
# Hello 192.0.2.1. Your session has been logged.
#
# Copyright (c) 2002 - 2025 by Punktum dk A/S
#

Domain:               example.dk
DNS:                  example.dk
Registered:           1999-01-10
Expires:              2026-03-31
Registration period:  1 year
VID:                  no
Dnssec:               Unsigned delegation
Status:               Active

Registrant
Handle:               ***N/A***
Name:                 Example ApS
Address:              Example Street 1
City:                 Copenhagen
Country:              DK

Nameservers
Hostname:             ns1.example.net
Hostname:             ns2.example.net
)x",
     R"x({"created": "1999-01-10", "expires": "2026-03-31", "dnssec": false,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ua, a registrar handle and its organisation", "example.com.ua", R"x(
% Request from 192.0.2.1
% This is the Ukrainian Whois query server #I.
% The Whois is subject to Terms of use
% See https://hostmaster.ua/services/
%

% The object shown below is NOT in the UANIC database.
% It has been obtained directly from the UA EPP server.

domain:           example.com.ua
dom-public:       NO
mnt-by:           ua.markmonitor
nserver:          ns1.example.net
nserver:          ns2.example.net
status:           clientDeleteProhibited
status:           clientTransferProhibited
created:          2002-12-04 00:00:00+02
modified:         2024-11-02 13:45:13+02
expires:          2025-12-04 00:00:00+02
source:           UAEPP

% Registrar:
% ==========
registrar:        ua.markmonitor
organization:     MarkMonitor Inc.
organization-loc: MarkMonitor Inc.
url:              http://markmonitor.com
city:             Meridian
country:          US
abuse-email:      abuse@markmonitor.com
source:           UAEPP

% Registrant:
% ===========
person:           Domain Administrator
organization:     Example LLC
created:          2019-01-01 00:00:00+02
source:           UAEPP
)x",
     R"x({"registrar": "MarkMonitor Inc.", "created": "2002-12-03T22:00:00Z",
         "expires": "2025-12-03T22:00:00Z",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".tw, sentence labels with an offset, statuses in one line", "example.com.tw", R"x(
Domain Name: example.com.tw
   Domain Status: clientUpdateProhibited,clientTransferProhibited,clientDeleteProhibited
   Registrant:
      Example Taiwan Ltd.
      example@example.com
      +886.2.12345678
      TW

   Administrative Contact:
      Domain Admin
      admin@example.com

   Record expires on 2025-11-08 23:59:59 (UTC+8)
   Record created on 2000-08-29 00:00:00 (UTC+8)

   Domain servers in listed order:
      ns1.example.net
      ns2.example.net

Registration Service Provider: Markmonitor, Inc.
Registration Service URL: http://www.markmonitor.com/
)x",
     R"x({"created": "2000-08-28T16:00:00Z", "expires": "2025-11-08T15:59:59Z",
         "registrar": "Markmonitor, Inc.",
         "status": ["clientUpdateProhibited", "clientTransferProhibited", "clientDeleteProhibited"],
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".cn", "example.cn", R"x(
Domain Name: example.cn
ROID: 20030311s10001s00033735-cn
Domain Status: clientDeleteProhibited
Registrant: 示例科技有限公司
Registrant Contact Email: dns-admin@example.com
Sponsoring Registrar: 厦门易名科技股份有限公司
Name Server: ns1.example.net
Name Server: ns2.example.net
Registration Time: 2003-03-17 12:20:05
Expiration Time: 2026-03-17 12:48:36
DNSSEC: unsigned
)x",
     R"x({"created": "2003-03-17", "expires": "2026-03-17",
         "registrar": "厦门易名科技股份有限公司",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ru, a registrar known by its handle only", "example.ru", R"x(
% TCI Whois Service. Terms of use:
% https://tcinet.ru/documents/whois_ru_rf.pdf (in Russian)
% https://tcinet.ru/documents/whois_ru_rf_en.pdf (in English)

domain:        EXAMPLE.RU
nserver:       ns1.example.net.
nserver:       ns2.example.net.
state:         REGISTERED, DELEGATED, VERIFIED
org:           Example LLC
taxpayer-id:   7701107259
registrar:     RU-CENTER-RU
admin-contact: https://www.nic.ru/whois
created:       2004-03-03T21:00:00Z
paid-till:     2026-03-04T21:00:00Z
free-date:     2026-04-05
source:        TCI

Last updated on 2025-06-01T12:00:00Z
)x",
     R"x({"registrar": "RU-CENTER-RU", "created": "2004-03-03T21:00:00Z",
         "expires": "2026-03-04T21:00:00Z", "updated": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".fr, ISO dates and the registrar's own paragraph", "example.fr", R"x(
%%
%% This is the AFNIC Whois server.
%%
%% complete date format: YYYY-MM-DDThh:mm:ssZ
%%

domain:                        example.fr
status:                        ACTIVE
eppstatus:                     serverTransferProhibited
hold:                          NO
holder-c:                      EI1-FRNIC
admin-c:                       EI2-FRNIC
registrar:                     MARKMONITOR Inc.
Expiry Date:                   2025-12-30T17:16:48Z
created:                       2000-07-26T22:00:00Z
last-update:                   2024-11-28T16:38:32.181722Z
source:                        FRNIC

nserver:                       ns1.example.net
nserver:                       ns2.example.net
source:                        FRNIC

registrar:                     MARKMONITOR Inc.
address:                       2150 S. Bonito Way, Suite 150
address:                       83642 MERIDIAN
country:                       US
registered:                    2002-01-10T12:00:00Z
source:                        FRNIC
)x",
     R"x({"registrar": "MARKMONITOR Inc.", "created": "2000-07-26T22:00:00Z",
         "expires": "2025-12-30T17:16:48Z", "updated": "2024-11-28T16:38:32Z",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".nl, a registrar heading over its address", "example.nl", R"x(
Domain name: example.nl
Status:      active

Registrar:
   MarkMonitor Inc.
   3540 East Longwing Lane
   Suite 300
   Meridian Idaho 83646
   United States of America

Abuse Contact:

DNSSEC:      no

Domain nameservers:
   ns3.example.net
   ns2.example.net
   ns1.example.net

Creation Date: 1999-05-27

Updated Date: 2024-01-05

Record maintained by: NL Domain Registry
)x",
     R"x({"registrar": "MarkMonitor Inc.", "created": "1999-05-27", "updated": "2024-01-05",
         "nameservers": ["ns3.example.net", "ns2.example.net", "ns1.example.net"]})x"},
    {".be, tabs and a weekday", "example.be",
     "Domain:\texample.be\nStatus:\tNOT AVAILABLE\n"
     "Registered:\tTue Dec 12 2000\n\nRegistrant:\n"
     "\tNot shown, please visit www.dnsbelgium.be for "
     "webbased whois.\n\nRegistrar Technical Contacts:\n"
     "\tOrganisation:\tMarkMonitor Inc.\n\tLanguage:\ten\n"
     "\tEmail:\tccops@markmonitor.com\n\nRegistrar:\n"
     "\tName:\t MarkMonitor Inc.\n"
     "\tWebsite: http://www.markmonitor.com\n\n"
     "Nameservers:\n\tns2.example.net\n\tns1.example.net\n"
     "\nKeys:\n\nFlags:\n\tclientTransferProhibited\n",
     R"x({"created": "2000-12-12", "registrar": "MarkMonitor Inc.",
         "nameservers": ["ns2.example.net", "ns1.example.net"]})x"},
    {".eu, no dates", "example.eu", R"x(
% The WHOIS service offered by EURid and the access to the records
% in the EURid WHOIS database are provided for information purposes only.

Domain: example.eu
Script: LATIN

Registrant:
        NOT DISCLOSED!
        Visit www.eurid.eu for webbased WHOIS.

Technical:
        Organisation: MarkMonitor Inc.
        Language: en
        Email: ccops@markmonitor.com

Registrar:
        Name: MarkMonitor Inc.
        Website: https://www.markmonitor.com/

Name servers:
        ns2.example.net
        ns1.example.net

Please visit www.eurid.eu for more info.
)x",
     R"x({"registrar": "MarkMonitor Inc.", "created": null, "expires": null,
         "registrant_organization": null,
         "nameservers": ["ns2.example.net", "ns1.example.net"]})x"},
    {".au", "example.com.au", R"x(
Domain Name:                     example.com.au
Registry Domain ID:              D407400000000000101-AU
Last Modified:                   2024-05-20T04:13:34Z
Registrar Name:                  MarkMonitor Corporate Services Inc
Registrar URL:                   https://www.markmonitor.com
Status:                          serverRenewProhibited https://identitydigital.au/get-au/whois-status-codes#serverRenewProhibited
Registrant Contact ID:           REDACTED
Registrant:                      Example Australia Pty Ltd
Eligibility Type:                Company
Name Server:                     ns1.example.net
Name Server:                     ns2.example.net
DNSSEC:                          unsigned
)x",
     R"x({"registrar": "MarkMonitor Corporate Services Inc", "updated": "2024-05-20T04:13:34Z",
         "status": ["serverRenewProhibited"], "created": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".nz, underscore keys and numbered name servers", "example.co.nz", R"x(
query_datetime: 2020-01-01T10:00:00+13:00
query_status: 200 Active
domain_name: example.co.nz
domain_dateregistered: 2002-11-22T00:00:00+13:00
domain_datebilleduntil: 2025-11-22T00:00:00+13:00
domain_datelastmodified: 2024-10-23T09:33:46+13:00
domain_delegaterequested: yes
domain_signed: no
registrar_name: MarkMonitor
registrar_address1: 2150 S Bonito Way
registrar_country: US (UNITED STATES)
registrar_email: ccops@markmonitor.com
registrant_contact_name: Example Ltd
ns_name_01: ns1.example.net
ns_name_02: ns2.example.net
)x",
     R"x({"name": "example.co.nz", "registrar": "MarkMonitor", "created": "2002-11-21T11:00:00Z",
         "expires": "2025-11-21T11:00:00Z", "dnssec": false,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".pl, dotted dates, a registrar heading", "example.pl", R"x(
DOMAIN NAME:           example.pl
registrant type:       organization
nameservers:           ns1.example.net.
                       ns2.example.net.
created:               2002.09.19 13:00:00
last modified:         2024.08.20 11:52:41
renewal date:          2025.09.18 14:00:00

option created:        2013.09.19 13:21:42

dnssec:                Unsigned

REGISTRAR:
MarkMonitor Inc.
3540 East Longwing Lane
Suite 300
Meridian, Idaho 83646
United States
+1.2083895740
ccops@markmonitor.com

WHOIS database responses: http://www.dns.pl/english/opiskomunikatow_en.html
)x",
     R"x({"created": "2002-09-19", "expires": "2025-09-18", "updated": "2024-08-20",
         "registrar": "MarkMonitor Inc.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".cz, objects of their own after the domain's", "example.cz", R"x(
%  (c) 2006-2025 CZ.NIC, z.s.p.o.
%
% Intended use of supplied data and information
%

domain:       example.cz
registrant:   EXAMPLE-INC
admin-c:      EXAMPLE-ADMIN
nsset:        NSS:EXAMPLE:2
registrar:    REG-MARKMONITOR
registered:   14.07.2000 18:14:00
changed:      05.06.2024 13:41:32
expire:       15.07.2025

contact:      EXAMPLE-INC
org:          Example LLC
name:         Domain Administrator
registrar:    REG-MARKMONITOR
created:      08.01.2008 12:00:00

nsset:        NSS:EXAMPLE:2
nserver:      ns1.example.net
nserver:      ns2.example.net
tech-c:       EXAMPLE-ADMIN
registrar:    REG-MARKMONITOR
created:      05.03.2010 16:16:38
)x",
     R"x({"registrar": "REG-MARKMONITOR", "created": "2000-07-14", "expires": "2025-07-15",
         "updated": "2024-06-05", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".se, the state before the domain", "example.se", R"x(
# Copyright (c) 1997- The Swedish Internet Foundation.
# All rights reserved.

state:            active
domain:           example.se
holder:           example1234-00001
created:          2008-10-20
modified:         2024-09-18
expires:          2025-10-20
transferred:      2009-03-06
nserver:          ns1.example.net
nserver:          ns2.example.net
dnssec:           unsigned delegation
registry-lock:    unlocked
status:           serverUpdateProhibited
registrar:        MarkMonitor Inc
)x",
     R"x({"created": "2008-10-20", "expires": "2025-10-20", "registrar": "MarkMonitor Inc",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ee, sections of keyed lines", "example.ee", R"x(
Search results may not be used for commercial, advertising, recompilation,
repackaging, redistribution, reuse, obscuring or other similar activities.

Estonia .ee Top Level Domain WHOIS server

Domain:
name:       example.ee
status:     ok (paid and in zone)
registered: 2010-07-04 02:24:30 +03:00
changed:    2024-07-05 02:24:33 +03:00
expire:     2025-07-04
outzone:
delete:

Registrant:
name:       Example LLC
org id:     3582817
country:    US
changed:    2023-01-01 00:00:00 +02:00

Registrar:
name:       Zone Media OÜ
url:        http://www.zone.ee
phone:      +372 6886886
changed:    2020-09-28 14:57:56 +03:00

Name servers:
nserver:   ns1.example.net
nserver:   ns2.example.net
changed:   2015-01-01 00:00:00 +02:00
)x",
     R"x({"name": "example.ee", "created": "2010-07-03T23:24:30Z", "expires": "2025-07-04",
         "registrar": "Zone Media OÜ", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".lv, headings in brackets", "example.lv", R"x(
[Domain]
Domain: example.lv
Status: active

[Holder]
    Type: Legal person
    Name: Example LLC
    Address: 1600 Example Parkway, Mountain View, CA, 94043, USA
    RegNr: None

[Tech]
    Type: Natural person
    Visit: https://www.nic.lv/whois/contact/example.lv to contact.

[Registrar]
    Type: Legal person
    Name: MarkMonitor Inc.
    Address: 3540 E. Longwing Lane, Suite 300, Meridian, ID, 83646, USA
    RegNr: 82-0513468

[Nservers]
    Nserver: ns1.example.net
    Nserver: ns2.example.net

[Whois]
    Updated: 2025-01-01T10:00:00.000000+00:00
)x",
     R"x({"registrar": "MarkMonitor Inc.", "nameservers": ["ns1.example.net", "ns2.example.net"],
         "created": null})x"},
    {".lt", "example.lt",
     "Domain:\t\t\texample.lt\nStatus:\t\t\tregistered\n"
     "Registered:\t\t2002-02-18\nExpires:\t\t2026-03-01\n%\n"
     "Registrar:\t\tUAB \"Interneto vizija\"\n"
     "Registrar website:\thttp://www.iv.lt\n%\n"
     "Contact organization:\tExample LLC\n%\n"
     "Nameserver:\t\tns1.example.net\nNameserver:\t\tns2.example.net\n",
     R"x({"created": "2002-02-18", "expires": "2026-03-01", "registrar": "UAB \"Interneto vizija\"",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".hu", "example.hu", R"x(
% Whois server 3.0 serving the hu ccTLD

domain:         example.hu
record created: 2000-03-03
Tovabbi adatokert ld.:
https://www.domain.hu/domain-kereses/
For further data see:
https://www.domain.hu/domain-search/
)x",
     R"x({"name": "example.hu", "created": "2000-03-03", "expires": null})x"},
    {".ir", "example.ir", R"x(
% This is the IRNIC Whois server v1.6.2.
% Available on web at http://whois.nic.ir/
% Find the terms and conditions of use on http://www.nic.ir/
%
% This server uses UTF-8 as the encoding for requests and responses.

% NOTE: This output has been filtered.

% Information related to 'example.ir'


domain:		example.ir
ascii:		example.ir
remarks:	(Domain Holder) Example LLC
remarks:	(Domain Holder Address) 1600 Example Parkway, Mountain View, CA, US
holder-c:	ex438-irnic
admin-c:	ex438-irnic
tech-c:		ma110-irnic
nserver:	ns1.example.net
nserver:	ns2.example.net
last-updated:	2024-06-07
expire-date:	2025-07-16
source:		IRNIC # Filtered

nic-hdl:	ex438-irnic
org:		Example LLC
e-mail:		dns-admin@example.com
source:		IRNIC # Filtered
)x",
     R"x({"expires": "2025-07-16", "updated": "2024-06-07",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".tr, a registrar block under stars", "example.com.tr", R"x(
** Domain Name: example.com.tr
Frozen Status: -
Transfer Status: The domain is LOCKED to transfer.

** Registrant:
   Example Ltd.
   Hidden upon user request
   Hidden upon user request


** Registrar:
NIC Handle		: tyh14-metu
Organization Name	: Turkticaret.Net Yazilim Hizmetleri Sanayi ve Ticaret A.S.
Address			: Hidden upon user request
Phone			: Hidden upon user request
Fax			: Hidden upon user request


** Domain Servers:
ns1.example.net
ns2.example.net

** Additional Info:
Created on..............: 2001-Aug-23.
Expires on..............: 2025-Aug-22.
)x",
     R"x({"registrar": "Turkticaret.Net Yazilim Hizmetleri Sanayi ve Ticaret A.S.",
         "created": "2001-08-23", "expires": "2025-08-22",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".tr, a registrar block of bare lines", "example.com.tr", R"x(
** Domain Name: example.com.tr

** Registrar:
   Example Registrar A.S.
   Example Mah. 1
   Istanbul
   Turkiye

** Domain Servers:
ns1.example.net

** Additional Info:
Created on..............: 2001-Aug-23.
)x",
     R"x({"registrar": "Example Registrar A.S.", "nameservers": ["ns1.example.net"]})x"},
    {".il, day first by the registry's convention", "example.co.il", R"x(
% The data in the WHOIS database of the .il registry is provided
% by ISOC-IL for information purposes.

query:        example.co.il

reg-name:     example
domain:       example.co.il

descr:        Example Israel LTD
nserver:      ns1.example.net
nserver:      ns2.example.net
validity:     05-09-2025
DNSSEC:       unsigned
status:       Transfer Locked
changed:      domain-registrar AT isoc.org.il 19990609 (Assigned)
changed:      domain-registrar AT isoc.org.il 20240825 (Changed)

person:       Domain Admin
address      Example Israel LTD
changed:      Managing Registrar 20210826

registrar name: Domain The Net Technologies Ltd
registrar info: https://www.domainthenet.com
)x",
     R"x({"expires": "2025-09-05", "registrar": "Domain The Net Technologies Ltd",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".co.za, relevant dates under a heading", "example.co.za", R"x(
    Domain Name:
        example.co.za

    Registrant:
        Example Ltd
        Email: dns-admin@example.com

    Registrar:
        MarkMonitor

    Relevant Dates:
        Registration Date: 2001-01-01
        Renewal Date:      2026-01-01

    Domain Status:
        Registered until renewal date.

    Name Servers:
        ns1.example.net
        ns2.example.net
)x",
     R"x({"name": "example.co.za", "registrar": "MarkMonitor", "created": "2001-01-01",
         "expires": "2026-01-01", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".mx, name servers under DNS", "example.com.mx", R"x(
Domain Name:       example.com.mx

Created On:        2009-05-12
Expiration Date:   2025-05-11
Last Updated On:   2024-04-11
Registrar:         MarkMonitor
URL:               http://www.markmonitor.com/

Registrant:
   Name:           Example LLC
   City:           Mountain View
   Country:        United States

DNS:
   ns1.example.net
   ns2.example.net

% NOTICE: The expiration date displayed in this record is the date the
% registrar's sponsorship of the domain name registration in the registry is
% currently set to expire.
)x",
     R"x({"created": "2009-05-12", "expires": "2025-05-11", "registrar": "MarkMonitor",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ar, tabs after the colons", "example.com.ar",
     "% La información a la que estás "
     "accediendo se provee exclusivamente\n\n"
     "domain:\t\texample.com.ar\nregistrant:\t"
     "50023346485\nregistrar:\tnicar\n"
     "registered:\t2013-08-05 00:00:00\n"
     "changed:\t2024-07-21 17:09:59.812521\n"
     "expire:\t\t2025-08-05 00:00:00\n\n"
     "contact:\t50023346485\nname:\t\tEXAMPLE "
     "ARGENTINA SRL\nregistrar:\tnicar\n"
     "created:\t2013-01-01 00:00:00\n\n"
     "nserver:\tns1.example.net ()\n"
     "nserver:\tns2.example.net ()\n",
     R"x({"created": "2013-08-05", "expires": "2025-08-05", "registrar": "nicar",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".cl, a zone name after the time", "example.cl", R"x(
%%
%% This is the NIC Chile Whois server (whois.nic.cl).
%%
%% Rights restricted by copyright.
%% See https://www.nic.cl/normativa/politica-publicacion-de-datos-cl.pdf
%%

Domain name: example.cl
Registrant name: Example LLC
Registrant organisation:
Registrar name: MarkMonitor Inc.
Registrar URL: https://markmonitor.com/
Creation date: 2002-10-22 17:48:23 CLST
Expiration date: 2025-11-20 14:48:02 CLST
Name server: ns1.example.net
Name server: ns2.example.net
)x",
     R"x({"created": "2002-10-22", "expires": "2025-11-20", "registrar": "MarkMonitor Inc.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".hk, day first, hosts after a heading and a blank line", "example.com.hk", R"x(
 -------------------------------------------------------------------------------
 Whois server by HKIRC
 -------------------------------------------------------------------------------
 .hk top level Domain names can be registered via HKIRC-Accredited Registrars.
 -------------------------------------------------------------------------------

Domain Name:  EXAMPLE.COM.HK

Domain Status: Active

DNSSEC: unsigned

Registrar Name: Hong Kong Domain Name Registration Company Limited

Registrar Contact Information: Email: enquiry@hkdnr.hk Hotline: +852 2319 1313

Registrant Contact Information:

Company English Name (It should be the same as the registered/corporation name on your Business Register Certificate or relevant documents): Example Hong Kong Limited
Company Chinese name:
Address: 1 Example Road
Country: Hong Kong (HK)
Email: dns-admin@example.com
Domain Name Commencement Date: 06-04-1999
Expiry Date: 31-03-2026
Re-registration Status: Complete

Name Servers Information:

NS1.EXAMPLE.NET
NS2.EXAMPLE.NET

Status Information:

Domain Prohibit Status:
)x",
     R"x({"created": "1999-04-06", "expires": "2026-03-31",
         "registrar": "Hong Kong Domain Name Registration Company Limited",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".sg, the registrar before the domain", "example.sg", R"x(
----------------------------------------------------------------------
SGNIC WHOIS Server
----------------------------------------------------------------------

The following data is provided for information purposes only.

Registrar:                      MARKMONITOR INC.

    Domain Name:                    EXAMPLE.SG
    Creation Date:                  02-Jan-2002 00:00:00
    Modified Date:                  16-Dec-2024 09:51:37
    Expiration Date:                02-Jan-2026 00:00:00
    Domain Status:                  OK

    Registrant:

        Name:           EXAMPLE SINGAPORE PTE. LTD.

    Name Servers:
        NS1.EXAMPLE.NET
        NS2.EXAMPLE.NET

    DNSSEC:                         UNSIGNED
)x",
     R"x({"registrar": "MARKMONITOR INC.", "created": "2002-01-02", "expires": "2026-01-02",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".my, bracketed keys", "example.com.my", R"x(
[Domain Name]                       example.com.my
[Record Created]                    13-Dec-1999
[Record Expired]                    13-Dec-2025
[Record Last Modified]              14-Nov-2024
[Nameserver]                        ns1.example.net
[Nameserver]                        ns2.example.net
)x",
     R"x({"created": "1999-12-13", "expires": "2025-12-13", "updated": "2024-11-14",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".th", "example.co.th", R"x(
Whois Server Version 2.1.7

Domain Name:                EXAMPLE.CO.TH
Registrar:                  THNIC
Name Server:                NS1.EXAMPLE.NET
Name Server:                NS2.EXAMPLE.NET
DNSSEC:                     unsigned
Status:                     ACTIVE
Updated date:               22 Nov 2023
Created date:               08 Oct 2004
Exp date:                   07 Oct 2025
Domain Holder Organization: Example (Thailand) Co., Ltd.
)x",
     R"x({"registrar": "THNIC", "created": "2004-10-08", "expires": "2025-10-07",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".kg, ctime dates", "example.kg", R"x(
% This is the .kg ccTLD Whois server
% Register your own domain at http://www.cctld.kg

Domain EXAMPLE.KG (ACTIVE)

Administrative Contact:
   PID: 5472-KG
   Name: Domain Administrator
   Email: dns-admin@example.com

Record created: Wed Mar 10 12:12:12 2004
Record last updated on:  Mon Feb 24 07:04:15 2025
Record expires on: Mon Mar 31 23:59:00 2025

Name servers in the listed order:

NS1.EXAMPLE.NET
NS2.EXAMPLE.NET
)x",
     R"x({"created": "2004-03-10", "expires": "2025-03-31", "updated": "2025-02-24",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".is, month names first", "example.is", R"x(
% This is the ISNIC Whois server.

domain:       example.is
registrant:   EXAMPLE-IS
admin-c:      EXAMPLE-IS
nserver:      ns1.example.net
nserver:      ns2.example.net
dnssec:       unsigned delegation
created:      May 30 2002
expires:      May 30 2025
source:       ISNIC

role:         Example DNS
nic-hdl:      EXAMPLE-IS
created:      May 30 2001
source:       ISNIC
)x",
     R"x({"created": "2002-05-30", "expires": "2025-05-30",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".at", "example.at", R"x(
% Copyright (c)2025 by NIC.AT (1)
%
% Restricted rights.

domain:         example.at
registrar:      MarkMonitor Inc. ( https://nic.at/registrar/434 )
registrant:     HG8575647-NICAT
tech-c:         HG8575649-NICAT
nserver:        ns1.example.net
remarks:        192.0.2.10
nserver:        ns2.example.net
changed:        20110315 11:11:11
source:         AT-DOM

personname:     Domain Admin
organization:   Example LLC
changed:        20190101 10:00:00
source:         AT-DOM
)x",
     R"x({"registrar": "MarkMonitor Inc. ( https://nic.at/registrar/434 )",
         "updated": "2011-03-15", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".de", "example.de", R"x(
Domain: example.de
Nserver: ns1.example.net
Nserver: ns2.example.net
Status: connect
Changed: 2018-03-12T21:44:25+01:00
)x",
     R"x({"updated": "2018-03-12T20:44:25Z", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ch, values on the line after their label", "example.ch", R"x(
Domain name:
example.ch

Holder of domain name:
Example LLC
Domain Administrator
1600 Example Parkway
US-94043 Mountain View, CA
United States

Registrar:
MarkMonitor Inc.

First registration date:
31.01.1999

DNSSEC:N

Name servers:
ns1.example.net
ns2.example.net
)x",
     R"x({"name": "example.ch", "registrar": "MarkMonitor Inc.", "created": "1999-01-31",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".lu, hyphenated keys", "example.lu", R"x(
% Access to RESTENA DNS-LU WHOIS information is provided to assist persons
% in determining the content of a domain name registration record in the LU
% registration database.

domainname:     example.lu
domaintype:     ACTIVE
nserver:        ns1.example.net
nserver:        ns2.example.net
ownertype:      ORGANISATION
org-name:       Example LLC
org-country:    US
registrar-name:         Markmonitor
registrar-email:        ccops@markmonitor.com
registrar-url:          http://www.markmonitor.com/
registrar-country:      GB
)x",
     R"x({"name": "example.lu", "registrar": "Markmonitor",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".gg, ordinals and a sentence label", "example.gg", R"x(
Domain:
     example.gg

Domain Status:
     Active

Registrant:
     Example LLC

Registrar:
     MarkMonitor Inc. (http://www.markmonitor.com)

Relevant dates:
     Registered on 30th April 2003 at 00:00:00.000
     Registry fee due on 30th April each year

Registration status:
     Registered until cancelled

Name servers:
     ns1.example.net
     ns2.example.net

WHOIS lookup made on Tue, 1 Jan 2025 at 10:00:00 GMT
)x",
     R"x({"created": "2003-04-30", "expires": null,
         "registrar": "MarkMonitor Inc. (http://www.markmonitor.com)",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".kz, dotted leaders and numbered servers", "example.kz", R"x(
Whois Server for the KZ top level domain name.
This server is maintained by KazNIC Organization, a ccTLD manager for Kazakhstan Republic.

Domain Name............: example.kz

Organization Using Domain Name
Name...................: Example LLC
Organization Name......: Example LLC
Country................: US

Nameserver in listed order

Primary server.........: ns1.example.net
Primary ip address.....: 192.0.2.10

Secondary server.......: ns2.example.net
Secondary ip address...: 192.0.2.11

Domain created: 1999-06-07 05:59:54 (GMT+0:00)
Last modified : 2024-05-21 14:12:21 (GMT+0:00)
Domain status : clientTransferProhibited - status prohibits domain transfer
Registar created: HOSTER.KZ
Current Registar: HOSTER.KZ
)x",
     R"x({"created": "1999-06-07T05:59:54Z", "updated": "2024-05-21T14:12:21Z",
         "registrar": "HOSTER.KZ", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".uz, a placeholder among the servers", "example.uz", R"x(
Whois Server Version 1.0

   Domain Name: EXAMPLE.UZ
   Registrar: TOSHKENT INFORM TEXNIKA
   Whois Server: www.whois.uz
   Referral URL: http://www.cctld.uz/
   Name Server: ns1.example.net. 192.0.2.10
   Name Server: ns2.example.net. 192.0.2.11
   Name Server: not.defined.
   Status: ACTIVE
   Updated Date: 25-mar-2024
   Creation Date: 06-oct-2006
   Expiration Date: 06-oct-2025
)x",
     R"x({"registrar": "TOSHKENT INFORM TEXNIKA", "created": "2006-10-06",
         "expires": "2025-10-06", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".am, indented sections", "example.am", R"x(
%AM TLD whois server #2
%   More information on the AM TLD and its whois server can be found at
%   http://www.amnic.net/whois/

   Domain name: example.am
   Registrar:   abcdomain (ABCDomain LLC)
   Status:      active

   Registrant:
      Example LLC
      1600 Example Parkway
      Mountain View, CA 94043
      US

   DNS servers:
      ns1.example.net
      ns2.example.net

   Registered:    2008-03-12
   Last modified: 2024-02-05
   Expires:       2026-03-12
)x",
     R"x({"registrar": "abcdomain (ABCDomain LLC)", "created": "2008-03-12",
         "expires": "2026-03-12", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".md, keys and values apart without a colon", "example.md", R"x(
Domain  name    example.md
Domain state    OK
Registered on   2005-03-04
Expires    on   2026-03-04
Nameserver      ns1.example.net
Nameserver      ns2.example.net
)x",
     R"x({"name": "example.md", "created": "2005-03-04", "expires": "2026-03-04",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".rs, dotted dates with times", "example.rs", R"x(
%*********************************************************
%*
%* The WHOIS service is provided solely for informational purposes.
%*
%*********************************************************

Domain name: example.rs
Domain status: Active https://www.rnids.rs/en/domain-name-status-codes#Active
Registration date: 10.03.2008 12:31:19
Modification date: 14.02.2025 13:40:00
Expiration date: 10.03.2026 12:31:19
Registrar: Webglobe d.o.o.

Registrant: Example LLC
Address: 1600 Example Parkway, Mountain View, USA
DNS: ns1.example.net -
DNS: ns2.example.net -
)x",
     R"x({"created": "2008-03-10", "expires": "2026-03-10", "registrar": "Webglobe d.o.o.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ro", "example.ro", R"x(
% The WHOIS service offered by ROTLD and the access to the records in the ROTLD WHOIS database

  Domain Name: example.ro
  Registered On: 2000-07-17
  Expires On: 2025-09-17
  Registrar: MarkMonitor Inc.
  Referral URL: www.markmonitor.com

  DNSSEC: Inactive

  Nameserver: ns1.example.net
  Nameserver: ns2.example.net

  Domain Status: UpdateProhibited
)x",
     R"x({"created": "2000-07-17", "expires": "2025-09-17", "registrar": "MarkMonitor Inc.",
         "dnssec": false, "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".sk, the registrar's name in its own paragraph", "example.sk", R"x(
Domain:                       example.sk
Registrant:                   EXAMPLE-1
Admin Contact:                EXAMPLE-1
Tech Contact:                 EXAMPLE-2
Registrar:                    FAJN-0002
Created:                      2003-07-24
Valid Until:                  2025-07-24
Updated:                      2024-06-28
EPP Status:                   ok
Nameserver:                   ns1.example.net
Nameserver:                   ns2.example.net

Registrar:                    FAJN-0002
Name:                         FAJNOR IT s.r.o.
Organization:                 FAJNOR IT s.r.o.
Organization ID:              12345678
Phone:                        +421.212345678
City:                         Bratislava
Country Code:                 SK
Created:                      2017-09-01
Updated:                      2023-01-01
)x",
     R"x({"registrar": "FAJNOR IT s.r.o.", "created": "2003-07-24", "expires": "2025-07-24",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".bg, a heading in capitals over the servers", "example.bg", R"x(
DOMAIN NAME: example.bg (example.bg)
registration status: busy, active

NAME SERVER INFORMATION:
ns1.example.net
ns2.example.net

DNSSEC: inactive

activated on: 2003-08-11 00:00:00 EEST
expires at: 2025-08-11 00:00:00 EEST
)x",
     R"x({"name": "example.bg", "created": "2003-08-11", "expires": "2025-08-11",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".mo, servers under a rule", "example.com.mo", R"x(
Domain Name: example.com.mo
Registrar: Example Registrar Ltd
Record created on 2004-05-06 10:00:00
Record expires on 2025-05-06 10:00:00

Domain name servers:
------------------------------------------------
ns1.example.net
ns2.example.net
)x",
     R"x({"created": "2004-05-06", "expires": "2025-05-06", "registrar": "Example Registrar Ltd",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".tm, numbered keys apart from their colons", "example.tm", R"x(
Domain : example.tm
Status : Expired/Delegated
Expiry : 2026-01-01

NS 1   : ns1.example.net
NS 2   : ns2.example.net

Owner Name    : Example LLC
Owner OrgName : Example LLC
)x",
     R"x({"name": "example.tm", "expires": "2026-01-01",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ax, dotted leaders and dates", "example.ax", R"x(
domain..............: example.ax
state...............: active
created.............: 18.3.2007
expires.............: 18.3.2026
nserver.............: ns1.example.net
nserver.............: ns2.example.net
registrar...........: Example Registrar Ab
)x",
     R"x({"name": "example.ax", "created": "2007-03-18", "expires": "2026-03-18",
         "registrar": "Example Registrar Ab",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".edu", "example.edu",
     "Domain Name: EXAMPLE.EDU\n\nRegistrant:\n\tExample University\n"
     "\tExample City, XX 12345\n\tUSA\n\nName Servers:\n\tNS1.EXAMPLE.EDU\n"
     "\tNS2.EXAMPLE.EDU\n\nDomain record activated:    19-Mar-1987\n"
     "Domain record last updated: 13-Jul-2023\n"
     "Domain expires:             31-Jul-2025\n",
     R"x({"created": "1987-03-19", "updated": "2023-07-13", "expires": "2025-07-31",
         "nameservers": ["ns1.example.edu", "ns2.example.edu"]})x"},
    {".tk, month first shown by a day above 12", "example.tk", R"x(
   Domain name:
      EXAMPLE.TK

   Organisation:
      Example Org

   Domain Nameservers:
      NS1.EXAMPLE.NET
      NS2.EXAMPLE.NET

   Domain registered: 10/18/2012
   Record will expire on: 10/18/2025
   Record maintained by: Freenom.com
)x",
     R"x({"name": "example.tk", "created": "2012-10-18", "expires": "2025-10-18",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".ve, Spanish labels and list items", "example.com.ve", R"x(
Servidor Whois del Centro de Informacion de Red de Venezuela (NIC.VE)

   Nombre de Dominio: example.com.ve

   Fecha de Vencimiento: 2025-03-17 00:00:00
   Ultima Actualizacion: 2015-03-18 00:00:00
   Fecha de Creacion: 2005-03-17 00:00:00

   Estatus del dominio: ACTIVO

   Servidor(es) de Nombres de Dominio:

   - ns1.example.net
   - ns2.example.net
)x",
     R"x({"name": "example.com.ve", "created": "2005-03-17", "expires": "2025-03-17",
         "updated": "2015-03-18", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {".vu, numbers stuck to the keys", "example.vu", R"x(
Domain Name: example.vu
First Name: Example
Last Name: LLC
Date Created: 2005-01-01
Expiry date: 2026-01-01
DNS servers1: ns1.example.net
DNS servers2: ns2.example.net
)x",
     R"x({"created": "2005-01-01", "expires": "2026-01-01",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"an old registrar's answer, the registrant first", "example.com", R"x(
Registrant:
        Example Inc.
        1600 Example Parkway
        Mountain View CA 94043
        US

    Domain Name: example.com

        Registrar Name: Markmonitor.com
        Registrar Whois: whois.markmonitor.com
        Registrar Homepage: http://www.markmonitor.com

    Administrative Contact:
        DNS Admin        dns-admin@example.com

    Created on..............: 1997-09-15.
    Expires on..............: 2020-09-13.
    Record last updated on..: 2011-07-20.

    Domain servers in listed order:

    ns4.example.net
    ns1.example.net
)x",
     R"x({"registrar": "Markmonitor.com", "created": "1997-09-15", "expires": "2020-09-13",
         "updated": "2011-07-20", "nameservers": ["ns4.example.net", "ns1.example.net"]})x"},
    {"an old registrar's sentences", "example.com", R"x(
Registrant:
Example Inc.

   Domain Name: EXAMPLE.COM

   Administrative Contact:
      Example Inc.
      dns-admin@example.com

   Record expires on 14-Sep-2020.
   Record created on 15-Sep-1997.
   Database last updated on 20-Jul-2011.

   Domain servers in listed order:

   NS1.EXAMPLE.NET
   NS2.EXAMPLE.NET
)x",
     R"x({"created": "1997-09-15", "expires": "2020-09-14", "updated": null,
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"Spanish labels with English notes", "example.com.xx", R"x(
Nombre de Dominio (Domain Name): example.com.xx
Fecha de Creación (Creation date): 2005-01-10
Fecha de Expiración (Expiration date): 2026-01-10
Agente Registrador (Registrar): Example Registrador S.A.

Servidores de nombre (Domain servers):
   ns1.example.net
   ns2.example.net
)x",
     R"x({"name": "example.com.xx", "created": "2005-01-10", "expires": "2026-01-10",
         "registrar": "Example Registrador S.A.",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"YAML-style, a tag, quoted values and list items", "example.xx", R"x(
---
domain: example.xx
registrar: !Registrar
  name: Example Registrar Ltd
  url: https://registrar.example
created: '2001-02-03'
expires: "2026-02-03"
nameservers:
  - ns1.example.net
  - ns2.example.net
...
)x",
     R"x({"name": "example.xx", "registrar": "Example Registrar Ltd", "created": "2001-02-03",
         "expires": "2026-02-03", "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"bracketed keys with the host on the next line", "example.xx", R"x(
[Domain Name]           EXAMPLE.XX
[Registrar]             Example Registrar Ltd
[Created]               2001-02-03
[Primary Name Server]
ns1.example.net
[Secondary Name Server]
ns2.example.net
)x",
     R"x({"registrar": "Example Registrar Ltd", "created": "2001-02-03",
         "nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a heading in capitals over hosts, numbered keys", "example.xx", R"x(
Domain Name: example.xx
Name Server 1: ns1.example.net
NS 2   : ns2.example.net
Domain server 3 : ns3.example.net
Primary Server Hostname....: ns4.example.net

NAME SERVER INFORMATION:
ns5.example.net
ns6.example.net
)x",
     R"x({"nameservers": ["ns1.example.net", "ns2.example.net", "ns3.example.net",
                         "ns4.example.net", "ns5.example.net", "ns6.example.net"]})x"},
    {"hosts under a rule and as list items", "example.xx", R"x(
Domain Name: example.xx
Registrar: Example Registrar Ltd

Domain name servers:
--------------------
ns1.example.net
- ns2.example.net
)x",
     R"x({"nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"keys and values apart by a tab", "example.xx",
     "Domain Name\texample.xx\nRegistrar\tExample Registrar Ltd\nCreated\t2001-02-03\n"
     "Expires\t2026-02-03\nName Server\tns1.example.net\n",
     R"x({"name": "example.xx", "registrar": "Example Registrar Ltd", "created": "2001-02-03",
         "expires": "2026-02-03", "nameservers": ["ns1.example.net"]})x"},
    {"sentence labels without a colon", "example.xx", R"x(
Domain Name: example.xx
Record created on 2003-09-29 (UTC+8)
Record expires on 2026-09-29 (UTC+8)
)x",
     R"x({"created": "2003-09-29", "expires": "2026-09-29"})x"},
};

// The expected dates follow parse_registry_date. A known offset moves the time to UTC and may
// change the day: .ua's "2002-12-04 00:00:00+02" becomes 2002-12-03T22:00:00Z. A zone of unknown
// offset (.cl's CLST, .bg's EEST) or none at all (.cn) leaves the date as written, without a time.
// For .gg, "30th April each year" fits no form because no four-digit year follows the month, so
// "expires" is null.
TEST(RegistryFormats, FieldsOfEachFormat) {
  // The domain in a row matters as much as its text, since registry_day_month_order chooses by the
  // top-level domain. In the .il row "05-09-2025" has no number above 12, and neither the label
  // nor the banner declares an order, so the "il" entry of REGISTRY_DAY_MONTH_ORDERS is what makes
  // it 2025-09-05. The first .pt row leans on its entry in the same way, while the second names
  // dd/mm/yyyy in its labels. The .tk dates need no entry: in 10/18/2012 the 18 can only be the
  // day.
  for (const Answer& answer : REGISTRY_ANSWERS) expect_fields(answer);
}

// Values that are there to be read and are not the field's: each answer
// holds the wrong one where a careless reading finds it first.
const Answer WRONG_VALUES[] = {
    {"a registrar's handle, its name in its own paragraph", "example.xx", R"x(
Domain: example.xx
Registrar: FAJN-0002

Registrar: FAJN-0002
Name: Example Registrar s.r.o.
)x",
     R"x({"registrar": "Example Registrar s.r.o."})x"},
    {"a registrar's handle beside its organisation", "example.xx", R"x(
domain:       example.xx

registrar:    xx.example
organization: Example Registrar Inc.
)x",
     R"x({"registrar": "Example Registrar Inc."})x"},
    {"the last address line of a registrar block", "example.xx", R"x(
** Domain Name: example.xx

** Registrar:
NIC Handle		: ex1-metu
Organization Name	: Example Registrar A.S.
Address			: Example Mah. 1
			  Istanbul
			  Turkiye
)x",
     R"x({"registrar": "Example Registrar A.S."})x"},
    {"a YAML tag", "example.xx", R"x(
domain: example.xx
registrar: !Registrar
  name: Example Registrar Ltd
)x",
     R"x({"registrar": "Example Registrar Ltd"})x"},
    {"the domain itself under DNS", "example.xx", R"x(
Domain: example.xx
DNS: example.xx
Hostname: ns1.example.net
)x",
     R"x({"nameservers": ["ns1.example.net"]})x"},
    {"a zone-file line read from its start", "example.xx", R"x(
Domain: example.xx
Nameserver Information:
example.xx NS ns1.example.net.
example.xx. 86400 IN NS ns2.example.net.
)x",
     R"x({"nameservers": ["ns1.example.net", "ns2.example.net"]})x"},
    {"a contact's creation date when the domain's cannot be read", "example.xx", R"x(
domain:       example.xx
registered:   sometime in 1998

contact:      EXAMPLE-1
name:         Domain Administrator
created:      2008-01-01
)x",
     R"x({"created": null})x"},
    {"the registry's and the registrar's name servers", "example.com", R"x(
Domain Name: EXAMPLE.COM
Registrar: Example Registrar, Inc.
Name Server: NS1.EXAMPLE.NET
Name Server: NS2.EXAMPLE.NET
Creation Date: 2001-01-01T00:00:00Z
Registry Expiry Date: 2026-01-01T00:00:00Z

Domain Name: example.com
Registrar: Example Registrar, Inc.
Name Server: ns1.example.net
Name Server: ns3.other.example
Creation Date: 2001-01-01T00:00:00Z
Registrar Registration Expiration Date: 2027-01-01T00:00:00Z
Registrant Organization: Example Holdings
)x",
     R"x({"nameservers": ["ns1.example.net", "ns2.example.net"],
         "expires": "2026-01-01T00:00:00Z", "registrant_organization": "Example Holdings"})x"},
    {"another name's record first, as old thin registries put them", "example.com", R"x(
Whois Server Version 2.0

   Server Name: EXAMPLE.COM.SPAM.EXAMPLE.NET
   IP Address: 192.0.2.167
   Registrar: SPAMMY REGISTRAR, INC.
   Whois Server: whois.spammy.example
   Referral URL: http://www.spammy.example

   Domain Name: EXAMPLE.COM
   Registrar: MARKMONITOR INC.
   Sponsoring Registrar IANA ID: 292
   Name Server: NS1.EXAMPLE.NET
   Status: clientDeleteProhibited
   Updated Date: 20-jul-2011
   Creation Date: 15-sep-1997
   Expiration Date: 14-sep-2026
)x",
     R"x({"registrar": "MARKMONITOR INC.", "created": "1997-09-15", "expires": "2026-09-14",
         "registrar_iana_id": "292", "nameservers": ["ns1.example.net"]})x"},
    {"IANA's record of the TLD before the registry's", "example.xx", R"x(
domain:       XX
organisation: Example TLD Registry
nserver:      A.NIC.XX 192.0.2.1
created:      1995-01-01
source:       IANA

# whois.nic.xx

Domain Name: example.xx
Creation Date: 2010-05-06T07:08:09Z
Name Server: ns1.example.net
)x",
     R"x({"name": "example.xx", "created": "2010-05-06T07:08:09Z",
         "nameservers": ["ns1.example.net"]})x"},
    {"IANA's record of the TLD before an answer that names no record", "example.kg", R"x(
domain:       KG
organisation: Example TLD Registry
nserver:      A.NIC.KG 192.0.2.1
created:      1995-01-01
source:       IANA

# whois.cctld.kg

Domain EXAMPLE.KG (ACTIVE)

Record created: Wed Mar 10 12:12:12 2004
Record expires on: Mon Mar 31 23:59:00 2025

Name servers in the listed order:

NS1.EXAMPLE.NET
)x",
     R"x({"name": null, "created": "2004-03-10", "expires": "2025-03-31",
         "nameservers": ["ns1.example.net"]})x"},
    {"placeholders", "example.xx", R"x(
Domain Name: example.xx
Registrar: N/A
Registrar IANA ID: not applicable
Registrant Organization: REDACTED FOR PRIVACY
Registrant Country: -
Name Server: not.defined.
Name Server: ns1.example.net
)x",
     R"x({"registrar": null, "registrar_iana_id": null, "registrant_organization": null,
         "registrant_country": null, "nameservers": ["ns1.example.net"]})x"},
    {"an ambiguous date another date of the answer settles", "example.xx", R"x(
Domain Name: example.xx
Created: 03/04/2005
Expires: 03/04/2026
Changed: 25/12/2024
)x",
     R"x({"created": "2005-04-03", "expires": "2026-04-03", "updated": "2024-12-25"})x"},
    {"an ambiguous date nothing settles", "example.xx", R"x(
Domain Name: example.xx
Created: 03/04/2005
Expires: 03/04/2026
)x",
     R"x({"created": null, "expires": null})x"},
    {"an ambiguous date whose label names the order", "example.xx", R"x(
Domain Name: example.xx
Expiry Date (mm/dd/yyyy): 03/04/2026
Creation Date (DD-MM-YYYY): 03-04-2005
)x",
     R"x({"expires": "2026-03-04", "created": "2005-04-03"})x"},
    {"dates that contradict each other settle nothing", "example.xx", R"x(
Domain Name: example.xx
Created: 03/04/2005
Expires: 25/12/2026
Changed: 12/25/2024
)x",
     R"x({"created": null, "expires": "2026-12-25", "updated": "2024-12-25"})x"},
};

// Several rows expect null, because a missing value is preferred to one that belongs to something
// else. In the contact row "sometime in 1998" fits no date form, and the readable 2008-01-01
// further down is the contact's, so "created" must stay null instead of falling through to it.
// Where two records name the same domain, the first one's values are expected: the expiry is 2026
// and not 2027, and ns3.other.example is not added to the name servers, yet the registrant
// organization, which only the second record gives, is still taken.
TEST(RegistryFormats, WrongValuesAreNotTaken) {
  // The ambiguous dates use example.xx because REGISTRY_DAY_MONTH_ORDERS has no "xx" entry, so the
  // answer alone must settle them. With 25/12/2024 present, day_month_order_shown gives DayFirst
  // and 03/04/2005 reads as 2005-04-03. With 25/12/2026 and 12/25/2024 together it gives Unknown,
  // so 03/04/2005 is null while those two still read by their own values. In the row with two
  // labelled formats, declared_day_month_order finds dd-mm-yyyy first and gives DayFirst for the
  // whole answer, so 2026-03-04 comes out only if the label's own mm/dd/yyyy outranks it.
  for (const Answer& answer : WRONG_VALUES) expect_fields(answer);
}

}  // namespace
}  // namespace regscope
