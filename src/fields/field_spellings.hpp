#pragma once

// Where each field stands in a WHOIS answer: one table of key spellings per
// field, for every registry format at once (ICANN's labels, the regional
// registries' RPSL keys, the ccTLD registries' own), and the tables of the
// rules that go with them: which paragraphs of an answer are another
// object's, which keys name a registrar whose handle the answer gives.
//
// A spelling is matched against the answer's entries (whois_entries.hpp),
// whose keys are normalised ("Created on......" is "created on",
// "[Name Server]" is "name server", "ns_name_01" is "ns name",
// "Servidores de nombre (Domain servers)" is "servidores de nombre" with
// the note "domain servers", which matches as well):
//   "key"          a "key: value" line, under any heading, or a line without
//                  a colon that reads "key<TAB>value";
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
  Registrar,     // text_value; a handle gives way to the name its own block gives
  DomainName,    // domain_value
  Date,          // parse_registry_date
  Host,          // host_values; the field is a list
  Status,        // whois_statuses; the field is a list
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

// Which lines a field may be read from.
enum class Scope {
  Any,
  // The paragraph of the network or AS number object, so that a route or a
  // contact after it lends it nothing.
  ObjectParagraph,
  // The domain's own lines: not those of a contact, a registrar or a set of
  // name servers in a paragraph of its own (OBJECT_KEYS, or a heading of
  // OBJECT_HEADING_WORDS over it), whose dates are not the domain's.
  Domain,
};

struct FieldSpellings {
  std::string_view path;  // the member of "fields": "expires", "network/name"
  ObjectKind kind;        // asked for when the query names such an object
  bool every_kind;        // asked for whatever the query names
  Scope scope;
  ValueKind value;
  Pick pick;
  std::span<const std::string_view> spellings;
};

namespace spellings {

inline constexpr std::string_view NAME[] = {
    "domain name",
    "domain",
    "domainname",
    "domain name/",
    "domain/",
    "domain/name",
    "domain information/domain name",
    "nombre de dominio",
    "nom de domaine",
    "nome de domínio",
    "ドメイン名",
    "도메인이름",
    "域名",
};

// Lines that start another record than the domain's, as old thin
// registries put before it ("Server Name: EXAMPLE.COM.SPAM.NET"): with the
// NAME spellings, they divide an answer into records.
inline constexpr std::string_view RECORD_START[] = {"server name"};

inline constexpr std::string_view REGISTRAR[] = {
    "registrar",
    "registrar name",
    "sponsoring registrar",
    "registrar organization",
    "registrar organisation",
    "registrar organization name",
    "sponsoring registrar organization",
    "registrar company",
    "registrar company name",
    "registrar/organization",
    "registrar/organisation",
    "registrar/organization name",
    "registrar/organisation name",
    "registrar/org",
    "registrar/name",
    "registrar/registrar name",
    "agent/name",
    "registrar/",
    "current registrar",
    "current registar",
    "authorized agency",
    "registration service provider",
    "registration service provider/name",
    "registration service provided by",
    "registrar of record",
    "registered through",
    "record maintained by",
    "registrador",
    "agente registrador",
    "注册商",
    "注册服务机构",
};

// Under a registrar's own paragraph ("registrar: FAJN-0002" then "Name:
// ..."), the keys that give its name, best first.
inline constexpr std::string_view REGISTRAR_NAME[] = {
    "organization", "organisation", "organization name", "org name",
    "org",          "name",         "registrar name",
};

inline constexpr std::string_view REGISTRAR_IANA_ID[] = {
    "registrar iana id", "sponsoring registrar iana id", "registrar/iana id"};

inline constexpr std::string_view CREATED[] = {
    "creation date",
    "created",
    "created on",
    "created date",
    "created at",
    "create date",
    "creation",
    "creation time",
    "date created",
    "date registered",
    "registered",
    "registered on",
    "registered at",
    "registered date",
    "registration date",
    "registration",
    "registration time",
    "record created",
    "record created on",
    "record creation date",
    "domain record activated",
    "domain registration date",
    "domain registered",
    "domain create date",
    "domain created",
    "domain created on",
    "domain dateregistered",
    "domain name commencement date",
    "commencement date",
    "activated on",
    "activation date",
    "first registration date",
    "first registration date/",
    "registration date/",
    "relevant dates/registered on",
    "relevant dates/registered",
    "date de création",
    "date de creation",
    "fecha de creacion",
    "fecha de creación",
    "fecha de registro",
    "fecha de alta",
    "data de criação",
    "data de registo",
    "登録年月日",
    "등록일",
    "注册时间",
    "注册日期",
    "~record created on",
    "~record created",
    "~created on",
    "~registered on",
};

inline constexpr std::string_view UPDATED[] = {
    "updated date",
    "updated",
    "updated on",
    "last updated",
    "last updated on",
    "last updated date",
    "last update",
    "last modified",
    "last modified date",
    "modified",
    "modified date",
    "modification date",
    "changed",
    "last changed",
    "update date",
    "domain last updated date",
    "domain datelastmodified",
    "record last updated on",
    "record last updated",
    "record last modified",
    "domain record last updated",
    "relevant dates/last updated",
    "ultima actualizacion",
    "dernière modification",
    "derniere modification",
    "última actualización",
    "最終更新",
    "更新时间",
    "최근 정보 변경일",
    "~record last updated on",
};

inline constexpr std::string_view EXPIRES[] = {
    "registry expiry date",
    "registrar registration expiration date",
    "expiration date",
    "expiry date",
    "registration expiration date",
    "valid date",
    "expiration time",
    "expiration",
    "expires",
    "expires on",
    "expire",
    "expire date",
    "expires at",
    "expiry",
    "expired",
    "paid till",
    "paid until",
    "billed until",
    "domain datebilleduntil",
    "renewal date",
    "renewal",
    "valid until",
    "validity",
    "domain expiration date",
    "domain expires",
    "domain expires on",
    "domain expiry date",
    "record expires on",
    "record expires",
    "record expired",
    "record expiration date",
    "record will expire on",
    "date of expiry",
    "date of expiration",
    "exp date",
    "relevant dates/expiry date",
    "relevant dates/renewal date",
    "date d'expiration",
    "fecha de vencimiento",
    "fecha de expiracion",
    "fecha de expiración",
    "vencimiento",
    "data de expiração",
    "data de validade",
    "有効期限",
    "사용 종료일",
    "到期时间",
    "到期日期",
    "过期时间",
    // JPRS: "[State] Connected (2025/05/31)" says until when.
    "state",
    "状態",
    "~record expires on",
    "~record expires",
    "~expires on",
};

inline constexpr std::string_view STATUS[] = {
    "domain status", "status",       "registration status", "registration status/",
    "state",         "domain state", "epp status",          "flags/",
};

inline constexpr std::string_view NAMESERVERS[] = {
    "name server",
    "name servers",
    "nameserver",
    "nameservers",
    "nserver",
    "ns",
    "ns name",
    "dns name",
    "dns",
    "dns server",
    "dns servers",
    "host name",
    "hostname",
    "name server hostname",
    "name server host",
    "name server name",
    "domain nameservers",
    "domain name servers",
    "domain name server",
    "domain servers",
    "domain server",
    "primary server",
    "secondary server",
    "primary server hostname",
    "server hostname",
    "secondary server hostname",
    "primary name server",
    "secondary name server",
    "servidores de nombre",
    "servidor de nombres",
    "servidores de nombres",
    "serveur de noms",
    "serveurs de noms",
    "serveur dns",
    "serveurs dns",
    "servidores dns",
    "name server/",
    "name servers/",
    "nameserver/",
    "nameservers/",
    "nameservers/hostname",
    "current nameservers/",
    "nservers/",
    "nservers/nserver",
    "domain nameservers/",
    "domain name servers/",
    "domain servers/",
    "domain servers in listed order/",
    "name servers information/",
    "name server information/",
    "nameserver information/",
    "name servers in the listed order/",
    "name servers in listed order/",
    "nameservers in listed order/",
    "dns/",
    "dns servers/",
    "dns servers/name",
    "servidores de nombre/",
    "servidores de nombres/",
    "serveurs de noms/",
    "serveur de noms/",
    "serveurs dns/",
    "servidor(es) de nombres de dominio/",
    "servidores dns/",
    "primary name server/",
    "secondary name server/",
    "primary name server/host name",
    "secondary name server/host name",
    "ネームサーバ",
    "네임서버",
    "域名服务器",
};

inline constexpr std::string_view DNSSEC[] = {"dnssec", "dnssec status", "dnssec/",
                                              "domain signed"};
inline constexpr std::string_view ABUSE_EMAIL[] = {
    "registrar abuse contact email", "abuse mailbox",        "orgabuseemail", "abuse email",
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
inline constexpr std::string_view ORGANIZATION[] = {"org name", "orgname", "owner"};
inline constexpr std::string_view AUTNUM_RANGE[] = {"aut num", "asnumber"};
inline constexpr std::string_view AUTNUM_NAME[] = {"as name", "asname"};

}  // namespace spellings

// The first key of a paragraph that is another object than the domain: a
// contact, a registrar, a set of name servers or keys.
inline constexpr std::string_view OBJECT_KEYS[] = {
    "contact", "person", "role",          "nic hdl",      "nsset",        "keyset", "registrar",
    "holder",  "mntner", "domain holder", "organisation", "organization", "org",
};

// The words of a heading over such a paragraph ("Registrant", "Technical
// Contact", "[Holder]"), matched as whole words of its normalised name.
inline constexpr std::string_view OBJECT_HEADING_WORDS[] = {
    "contact", "contacts", "registrant", "holder", "owner", "registrar", "person",
};

// Every field of a WHOIS answer. The range rows come first: the other
// network and AS number fields look in the paragraph they were found in.
inline constexpr FieldSpellings WHOIS_FIELD_SPELLINGS[] = {
    {"network", ObjectKind::Network, false, Scope::Any, ValueKind::AddressRange, Pick::LastLine,
     spellings::NETWORK_RANGE},
    {"network/cidr", ObjectKind::Network, false, Scope::ObjectParagraph, ValueKind::Cidr,
     Pick::FirstLine, spellings::NETWORK_CIDR},
    {"network/name", ObjectKind::Network, false, Scope::ObjectParagraph, ValueKind::Text,
     Pick::FirstLine, spellings::NETWORK_NAME},
    {"network/type", ObjectKind::Network, false, Scope::ObjectParagraph, ValueKind::Text,
     Pick::FirstLine, spellings::NETWORK_TYPE},
    {"network/country", ObjectKind::Network, false, Scope::ObjectParagraph, ValueKind::Text,
     Pick::FirstLine, spellings::COUNTRY},
    {"network/parent", ObjectKind::Network, false, Scope::ObjectParagraph, ValueKind::Text,
     Pick::FirstLine, spellings::NETWORK_PARENT},
    {"network/organization", ObjectKind::Network, false, Scope::Any, ValueKind::Text,
     Pick::FirstSpelling, spellings::ORGANIZATION},
    {"autnum", ObjectKind::Autnum, false, Scope::Any, ValueKind::AsRange, Pick::FirstSpelling,
     spellings::AUTNUM_RANGE},
    {"autnum/name", ObjectKind::Autnum, false, Scope::ObjectParagraph, ValueKind::Text,
     Pick::FirstLine, spellings::AUTNUM_NAME},
    {"autnum/country", ObjectKind::Autnum, false, Scope::ObjectParagraph, ValueKind::Text,
     Pick::FirstLine, spellings::COUNTRY},
    {"autnum/organization", ObjectKind::Autnum, false, Scope::Any, ValueKind::Text,
     Pick::FirstSpelling, spellings::ORGANIZATION},
    {"name", ObjectKind::Domain, false, Scope::Any, ValueKind::DomainName, Pick::FirstLine,
     spellings::NAME},
    {"registrar", ObjectKind::Domain, false, Scope::Any, ValueKind::Registrar, Pick::FirstLine,
     spellings::REGISTRAR},
    {"registrar_iana_id", ObjectKind::Domain, false, Scope::Any, ValueKind::Text, Pick::FirstLine,
     spellings::REGISTRAR_IANA_ID},
    {"created", ObjectKind::Domain, false, Scope::Domain, ValueKind::Date, Pick::FirstLine,
     spellings::CREATED},
    {"updated", ObjectKind::Domain, false, Scope::Domain, ValueKind::Date, Pick::FirstLine,
     spellings::UPDATED},
    {"expires", ObjectKind::Domain, false, Scope::Domain, ValueKind::Date, Pick::FirstLine,
     spellings::EXPIRES},
    {"status", ObjectKind::Domain, false, Scope::Any, ValueKind::Status, Pick::FirstLine,
     spellings::STATUS},
    {"nameservers", ObjectKind::Domain, false, Scope::Any, ValueKind::Host, Pick::FirstLine,
     spellings::NAMESERVERS},
    {"dnssec", ObjectKind::Domain, false, Scope::Any, ValueKind::Dnssec, Pick::FirstLine,
     spellings::DNSSEC},
    {"registrant_organization", ObjectKind::Domain, false, Scope::Any, ValueKind::Text,
     Pick::FirstLine, spellings::REGISTRANT_ORGANIZATION},
    {"registrant_country", ObjectKind::Domain, false, Scope::Any, ValueKind::Text, Pick::FirstLine,
     spellings::REGISTRANT_COUNTRY},
    {"abuse_email", ObjectKind::Domain, true, Scope::Any, ValueKind::Email, Pick::FirstLine,
     spellings::ABUSE_EMAIL},
    {"abuse_phone", ObjectKind::Domain, true, Scope::Any, ValueKind::Phone, Pick::FirstLine,
     spellings::ABUSE_PHONE},
};

}  // namespace regscope
