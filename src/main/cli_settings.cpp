/*
 * Translates the parsed command line and the environment into separate settings for the session,
 * the WHOIS lookup, the RDAP lookup and the output stages. The functions share no state, so they
 * can be called in any order. Only session_settings can report an error, when no proxy route can
 * be chosen. The environment comes in as a function, so a caller can supply its own values.
 */
#include "main/cli_settings.hpp"

#include "protocol/proxy_route.hpp"
#include "rdap/bootstrap.hpp"

namespace regscope {
namespace {

// The plain exchange only when the user turned server colour off and asked
// for neither Markdown nor images.
bool use_plain_path(const Cli& cli) {
  return cli.no_server_color && !cli.markdown && !cli.images;
}

}  // namespace

ObjectForm object_form(RdapType type) {
  switch (type) {
    case RdapType::Any:
      return ObjectForm::ByForm;
    case RdapType::Domain:
    case RdapType::Nameserver:
      return ObjectForm::Name;
    case RdapType::Entity:
    case RdapType::Ip:
    case RdapType::Autnum:
      return ObjectForm::AsTyped;
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when RdapType gains a member.
  return ObjectForm::ByForm;
}

Result<SessionSettings> session_settings(const Cli& cli, const EnvLookup& env) {
  auto routes = choose_proxy_routes({cli.proxy, cli.no_proxy}, env);
  if (!routes) return routes.error();
  return SessionSettings{.lookup_timeout = cli.timeout,
                         .use_cache = !cli.no_cache,
                         .routes = std::move(routes).value(),
                         .user_agent = std::string(PROGRAM_NAME) + "/" + PROGRAM_VERSION};
}

WhoisLookupSettings whois_lookup_settings(const Cli& cli, const BuiltinServers& servers,
                                          const EnvLookup& env) {
  WhoisLookupSettings settings;
  settings.servers = servers;
  settings.dn42 = cli.dn42;
  settings.bgptools = cli.bgptools;
  settings.server = cli.server;
  // Passed on unfiltered, so the lookup can still tell unset from empty.
  settings.environment_server = env("WHOIS_SERVER");
  settings.port = cli.port;
  settings.exchange.default_referral_host = servers.default_referral_host;
  settings.exchange.default_referral_port = servers.default_referral_port;
  settings.exchange.plain = use_plain_path(cli);
  // Otherwise the scheme stays unset, which is not the same as naming a default one.
  if (cli.mtf) settings.exchange.rendering.preferred_scheme = "mtf";
  settings.exchange.rendering.markdown = cli.markdown;
  settings.exchange.rendering.images = cli.images;
  settings.follow = cli.follow;
  return settings;
}

std::string rdap_bootstrap_base(const EnvLookup& env) {
  auto value = env("REGSCOPE_RDAP_BOOTSTRAP");
  return value && !value->empty() ? *value : std::string(DEFAULT_RDAP_BOOTSTRAP);
}

RdapSettings rdap_settings(const Cli& cli, const EnvLookup& env) {
  RdapSettings settings;
  settings.bootstrap_base = rdap_bootstrap_base(env);
  settings.server = cli.server;
  // With a `Cli` from parse_cli the word is known to be valid, so Any arises only when the option
  // is absent.
  settings.type = cli.rdap_type ? rdap_type_named(*cli.rdap_type) : RdapType::Any;
  return settings;
}

OutputOptions output_options(const Cli& cli) {
  return {.markdown = cli.markdown,
          .images = cli.images,
          .no_hyperlinks = cli.no_hyperlinks,
          .hide_legal = cli.hide_legal,
          .no_color = cli.no_color,
          .no_server_color = cli.no_server_color,
          .mtf = cli.mtf};
}

}  // namespace regscope
