#pragma once

// Where each field stands in a WHOIS answer: one table of key spellings per
// field, for every registry format at once (ICANN's labels, the regional
// registries' RPSL keys, the ccTLD registries' own).
//
// A spelling is matched against the answer's entries (whois_entries.hpp),
// whose keys are normalised ("Created on......" is "created on",
// "[Name Server]" is "name server"):
//   "key"          a "key: value" line, under any heading;
//   "heading/key"  a "key: value" line under that heading;
//   "heading/"     a line without a key under that heading;
//   "~phrase"      a line (comments too) starting with the phrase, in any
//                  letter case; the rest of the line is the value.

#include <array>
#include <span>
#include <string_view>

#include "fields/found_fields.hpp"

namespace regscope {

// How a value becomes the field's value (field_values.hpp).
enum class ValueKind {
  Text,          // text_value
  DomainName,    // domain_value
  Date,          // parse_registry_date
  Host,          // host_value; the field is a list
  Status,        // whois_status; the field is a list
  Dnssec,        // dnssec_value
  Email,         // email_value
  Phone,         // phone_value
  AddressRange,  // address_range_value: the "start", "end" and "cidr" of the field
  Cidr,          // cidr_values; the field is a list
  AsRange,       // as_range_value: the "start" and "end" of the field
};

// Which entry wins when several match.
enum class Pick {
  FirstLine,      // the first line of the answer that any spelling matches
  FirstSpelling,  // the first spelling, in table order, that matches any line
  LastLine,       // the last line: ARIN lists the most specific network last
};

struct FieldSpellings {
  std::string_view path;  // the member of "fields": "expires", "network/name"
  ObjectKind kind;        // asked for when the query names such an object
  bool every_kind;        // asked for whatever the query names
  // Only from the paragraph of the network or AS number object, so that a
  // route or a contact after it lends it nothing.
  bool object_paragraph;
  ValueKind value;
  Pick pick;
  std::span<const std::string_view> spellings;
};

namespace spellings {

inline constexpr std::string_view NAME[] = {"domain name",  "domain",  "domainname",
                                            "domain name/", "domain/", "domain name (ascii)"};
inline constexpr std::string_view REGISTRAR[] = {
    "registrar",
    "registrar name",
    "sponsoring registrar",
    "registrar organization",
    "sponsoring registrar organization",
    "registrar/organization",
    "registrar/organisation",
    "registrar/name",
    "registrar/",
    "current registrar",
    "current registar",
    "authorized agency",
    "registration service provider",
    "registration service provided by",
    "registrar of record",
    "record maintained by",
};
inline constexpr std::string_view REGISTRAR_IANA_ID[] = {
    "registrar iana id", "sponsoring registrar iana id", "registrar/iana id"};
inline constexpr std::string_view CREATED[] = {
    "creation date",
    "created",
    "created on",
    "created date",
    "create date",
    "created at",
    "creation time",
    "registered",
    "registered on",
    "registered date",
    "registration date",
    "registration time",
    "record created",
    "record created on",
    "domain record activated",
    "domain registration date",
    "domain create date",
    "domain created",
    "domain name commencement date",
    "commencement date",
    "activated on",
    "activation date",
    "first registration date",
    "first registration date/",
    "fecha de creacion",
    "fecha de creación",
    "fecha de registro",
    "登録年月日",
    "relevant dates/registered on",
    "~record created on",
    "~created on",
};
inline constexpr std::string_view UPDATED[] = {
    "updated date",
    "updated",
    "last updated",
    "last updated on",
    "last updated date",
    "last update",
    "last-update",
    "last-updated",
    "last modified",
    "last-modified",
    "modified",
    "modified date",
    "changed",
    "last changed",
    "update date",
    "domain last updated date",
    "record last updated on",
    "ultima actualizacion",
    "última actualización",
    "最終更新",
    "~record last updated on",
};
inline constexpr std::string_view EXPIRES[] = {
    "registry expiry date",
    "registrar registration expiration date",
    "expiration date",
    "expiry date",
    "expiration time",
    "expires",
    "expires on",
    "expire",
    "expire date",
    "expire-date",
    "expires at",
    "expiry",
    "paid-till",
    "renewal date",
    "renewal",
    "valid until",
    "validity",
    "domain expiration date",
    "domain expires",
    "record expires on",
    "date of expiry",
    "exp date",
    "fecha de vencimiento",
    "fecha de expiracion",
    "fecha de expiración",
    "有効期限",
    "~record expires on",
    "~expires on",
};
inline constexpr std::string_view STATUS[] = {
    "domain status",        "status", "registration status",
    "registration status/", "state",  "domain state"};
inline constexpr std::string_view NAMESERVERS[] = {
    "name server",
    "name servers",
    "nameserver",
    "nameservers",
    "nserver",
    "ns",
    "dns",
    "host name",
    "hostname",
    "domain nameservers",
    "domain servers",
    "primary server",
    "secondary server",
    "name server/",
    "name servers/",
    "nameserver/",
    "nameservers/",
    "nameservers/hostname",
    "domain nameservers/",
    "domain servers/",
    "domain servers in listed order/",
    "name servers information/",
    "dns/",
    "dns servers/",
    "name servers in the listed order/",
    "ネームサーバ",
    "primary name server/host name",
    "secondary name server/host name",
};
inline constexpr std::string_view DNSSEC[] = {"dnssec", "dnssec status", "dnssec/"};
inline constexpr std::string_view ABUSE_EMAIL[] = {
    "registrar abuse contact email", "abuse-mailbox",        "orgabuseemail", "abuse email",
    "abuse contact email",           "~% abuse contact for",
};
inline constexpr std::string_view ABUSE_PHONE[] = {"registrar abuse contact phone", "orgabusephone",
                                                   "abuse phone", "abuse contact phone"};
inline constexpr std::string_view REGISTRANT_ORGANIZATION[] = {
    "registrant organization",
    "registrant organisation",
    "registrant",
    "registrant/",
    "registrant/organization",
    "registrant/organisation",
    "registrant contact organisation",
    "owner",
};
inline constexpr std::string_view REGISTRANT_COUNTRY[] = {
    "registrant country", "registrant country code", "registrant/country"};

inline constexpr std::string_view NETWORK_RANGE[] = {"inetnum", "inet6num", "netrange"};
inline constexpr std::string_view NETWORK_CIDR[] = {"cidr"};
inline constexpr std::string_view NETWORK_NAME[] = {"netname"};
inline constexpr std::string_view NETWORK_TYPE[] = {"nettype", "status"};
inline constexpr std::string_view COUNTRY[] = {"country"};
inline constexpr std::string_view NETWORK_PARENT[] = {"parent"};
inline constexpr std::string_view ORGANIZATION[] = {"org-name", "orgname", "owner"};
inline constexpr std::string_view AUTNUM_RANGE[] = {"aut-num", "asnumber"};
inline constexpr std::string_view AUTNUM_NAME[] = {"as-name", "asname"};

}  // namespace spellings

// Every field of a WHOIS answer. The range rows come first: the other
// network and AS number fields look in the paragraph they were found in.
inline constexpr FieldSpellings WHOIS_FIELD_SPELLINGS[] = {
    {"network", ObjectKind::Network, false, false, ValueKind::AddressRange, Pick::LastLine,
     spellings::NETWORK_RANGE},
    {"network/cidr", ObjectKind::Network, false, true, ValueKind::Cidr, Pick::FirstLine,
     spellings::NETWORK_CIDR},
    {"network/name", ObjectKind::Network, false, true, ValueKind::Text, Pick::FirstLine,
     spellings::NETWORK_NAME},
    {"network/type", ObjectKind::Network, false, true, ValueKind::Text, Pick::FirstLine,
     spellings::NETWORK_TYPE},
    {"network/country", ObjectKind::Network, false, true, ValueKind::Text, Pick::FirstLine,
     spellings::COUNTRY},
    {"network/parent", ObjectKind::Network, false, true, ValueKind::Text, Pick::FirstLine,
     spellings::NETWORK_PARENT},
    {"network/organization", ObjectKind::Network, false, false, ValueKind::Text,
     Pick::FirstSpelling, spellings::ORGANIZATION},
    {"autnum", ObjectKind::Autnum, false, false, ValueKind::AsRange, Pick::FirstSpelling,
     spellings::AUTNUM_RANGE},
    {"autnum/name", ObjectKind::Autnum, false, true, ValueKind::Text, Pick::FirstLine,
     spellings::AUTNUM_NAME},
    {"autnum/country", ObjectKind::Autnum, false, true, ValueKind::Text, Pick::FirstLine,
     spellings::COUNTRY},
    {"autnum/organization", ObjectKind::Autnum, false, false, ValueKind::Text, Pick::FirstSpelling,
     spellings::ORGANIZATION},
    {"name", ObjectKind::Domain, false, false, ValueKind::DomainName, Pick::FirstLine,
     spellings::NAME},
    {"registrar", ObjectKind::Domain, false, false, ValueKind::Text, Pick::FirstLine,
     spellings::REGISTRAR},
    {"registrar_iana_id", ObjectKind::Domain, false, false, ValueKind::Text, Pick::FirstLine,
     spellings::REGISTRAR_IANA_ID},
    {"created", ObjectKind::Domain, false, false, ValueKind::Date, Pick::FirstLine,
     spellings::CREATED},
    {"updated", ObjectKind::Domain, false, false, ValueKind::Date, Pick::FirstLine,
     spellings::UPDATED},
    {"expires", ObjectKind::Domain, false, false, ValueKind::Date, Pick::FirstLine,
     spellings::EXPIRES},
    {"status", ObjectKind::Domain, false, false, ValueKind::Status, Pick::FirstLine,
     spellings::STATUS},
    {"nameservers", ObjectKind::Domain, false, false, ValueKind::Host, Pick::FirstLine,
     spellings::NAMESERVERS},
    {"dnssec", ObjectKind::Domain, false, false, ValueKind::Dnssec, Pick::FirstLine,
     spellings::DNSSEC},
    {"registrant_organization", ObjectKind::Domain, false, false, ValueKind::Text, Pick::FirstLine,
     spellings::REGISTRANT_ORGANIZATION},
    {"registrant_country", ObjectKind::Domain, false, false, ValueKind::Text, Pick::FirstLine,
     spellings::REGISTRANT_COUNTRY},
    {"abuse_email", ObjectKind::Domain, true, false, ValueKind::Email, Pick::FirstLine,
     spellings::ABUSE_EMAIL},
    {"abuse_phone", ObjectKind::Domain, true, false, ValueKind::Phone, Pick::FirstLine,
     spellings::ABUSE_PHONE},
};

}  // namespace regscope
