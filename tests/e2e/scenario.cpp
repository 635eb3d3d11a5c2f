/*
 * Runs one table-driven end-to-end case: it starts a fixture server per scripted role, runs the
 * binary against them, then compares output, exit status and received requests with the case.
 * Servers start with an empty script, because replies may hold addresses and ports that are known
 * only once all of them listen. The collected placeholders then fill in scripts, environment,
 * arguments and expectations alike, through the expand overloads for text, replies and scripts.
 */
#include "e2e/scenario.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "support/case_name.hpp"

namespace regscope::test_support {
namespace {

const std::map<std::string, std::string> BUILTIN_ROLE_VARIABLES = {
    {"iana", "REGSCOPE_IANA_HOST"},         {"ripe", "REGSCOPE_DEFAULT_REFERRAL_HOST"},
    {"radb", "REGSCOPE_RADB_HOST"},         {"dn42", "REGSCOPE_DN42_HOST"},
    {"bgptools", "REGSCOPE_BGPTOOLS_HOST"},
};

}  // namespace

std::string expand(std::string text, const std::map<std::string, std::string>& addresses) {
  for (const auto& [role, address] : addresses) {
    const std::string placeholder = "${" + role + "}";
    // The search resumes behind the inserted address, so a value that contains its own placeholder
    // cannot loop forever.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + address.size())) {
      text.replace(at, placeholder.size(), address);
    }
  }
  return text;
}

namespace {

FixtureReply expand(FixtureReply reply, const std::map<std::string, std::string>& addresses) {
  // The qualification is needed: inside the unnamed namespace the plain name finds this reply
  // overload first and hides the one for text.
  reply.bytes = test_support::expand(std::move(reply.bytes), addresses);
  return reply;
}

}  // namespace

FixtureScript expand(FixtureScript script, const std::map<std::string, std::string>& addresses) {
  script.reply = expand(std::move(script.reply), addresses);
  // Replies are rewritten in place; the queries that select them are keys and stay as written.
  for (auto& [query, reply] : script.by_query) reply = expand(std::move(reply), addresses);
  if (script.probe) script.probe = expand(std::move(*script.probe), addresses);
  if (script.with_headers) script.with_headers = expand(std::move(*script.with_headers), addresses);
  return script;
}

std::string scenario_name(const ::testing::TestParamInfo<Scenario>& info) {
  return case_name(info);
}

std::vector<std::string> asking(const FixtureServer& server, std::vector<std::string> args) {
  args.insert(args.end(), {"-s", server.address(), "-p", std::to_string(server.port())});
  return args;
}

void run_scenario(const Scenario& scenario) {
  SCOPED_TRACE(scenario.name);
  // The roles of a run share one port, unless they have their own: a
  // referred registry is asked on the port of the IANA server that named it.
  uint16_t port = 0;
  std::map<std::string, std::unique_ptr<FixtureServer>> servers;
  std::map<std::string, std::string> addresses;
  for (const auto& role : scenario.roles) {
    if (!role.script) continue;
    // Port 0 leaves the choice to the system. The first sharing role gets, say, 40001; later ones
    // ask for 40001 too and differ by address.
    auto server = std::make_unique<FixtureServer>(FixtureScript{}, role.own_port ? 0 : port);
    ASSERT_TRUE(server->listening());
    if (!role.own_port) port = server->port();
    addresses[role.name] = server->address();
    servers[role.name] = std::move(server);
  }
  // No role listens on a shared port here, yet ${port} and the refusing addresses still need a
  // number.
  if (port == 0) port = free_port();
  for (const auto& role : scenario.roles) {
    if (!role.script) addresses[role.name] = refusing_address(port);
  }
  std::map<std::string, std::string> placeholders = addresses;
  placeholders["port"] = std::to_string(port);
  std::map<std::string, uint16_t> ports;  // where each listening role listens
  for (const auto& role : scenario.roles) {
    if (!role.script) continue;
    ports[role.name] = servers[role.name]->port();
    // A role "registry" with its own port yields ${registry_port}.
    if (role.own_port) placeholders[role.name + "_port"] = std::to_string(ports[role.name]);
  }
  // Scripts may name any role, so they are set once every address is known.
  for (const auto& role : scenario.roles) {
    if (role.script) servers[role.name]->set_script(expand(*role.script, placeholders));
  }

  std::map<std::string, std::string> env;
  for (const auto& [name, value] : scenario.env) env[name] = expand(value, placeholders);
  for (const auto& [role, address] : addresses) {
    if (auto variable = BUILTIN_ROLE_VARIABLES.find(role);
        variable != BUILTIN_ROLE_VARIABLES.end()) {
      const auto listening = ports.find(role);
      // This comes after the scenario's own environment, so it wins over an entry of the same
      // name. A role without a script has no entry in `ports` and gets the shared port, where its
      // address refuses.
      env[variable->second] =
          address + ":" + std::to_string(listening == ports.end() ? port : listening->second);
    }
  }
  std::vector<std::string> args;
  for (const auto& arg : scenario.args) args.push_back(expand(arg, placeholders));

  const ProgramRun run = run_binary(args, env);

  EXPECT_EQ(run.out, expand(scenario.out, placeholders));
  EXPECT_EQ(run.err, expand(scenario.err, placeholders));
  EXPECT_EQ(run.status, scenario.status);
  for (const auto& [role, server] : servers) {
    std::vector<std::string> expected;
    if (auto wire = scenario.wire.find(role); wire != scenario.wire.end()) {
      for (const auto& request : wire->second) {
        expected.push_back(expand(request, placeholders));
      }
    }
    EXPECT_EQ(server->requests(), expected) << "requests received by " << role;
  }
}

}  // namespace regscope::test_support
