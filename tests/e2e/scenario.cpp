/*
 * Runs one table-driven scenario of the program end to end and compares its output, status and
 * received requests with what the scenario expects. A runner first gives the roles addresses and
 * ports, then builds a Stage from them, whose placeholder texts are substituted into scripts,
 * arguments, environment and expectations alike. One runner starts the binary against listening
 * fixture servers; the other runs it in this process with a frozen clock and a fake network. Both
 * end in the same check, so a scenario is written once, without fixed addresses.
 */
#include "e2e/scenario.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "fixture/run_in_process.hpp"
#include "support/case_name.hpp"
#include "support/fake_whois_network.hpp"

namespace regscope::test_support {
namespace {

// A role missing from this table gets no variable, so the program learns of it only through
// placeholders in arguments, environment values or replies.
const std::map<std::string, std::string> BUILTIN_ROLE_VARIABLES = {
    {"iana", "REGSCOPE_IANA_HOST"},         {"ripe", "REGSCOPE_DEFAULT_REFERRAL_HOST"},
    {"radb", "REGSCOPE_RADB_HOST"},         {"dn42", "REGSCOPE_DN42_HOST"},
    {"bgptools", "REGSCOPE_BGPTOOLS_HOST"},
};

}  // namespace

std::string expand(std::string text, const std::map<std::string, std::string>& addresses) {
  for (const auto& [role, address] : addresses) {
    const std::string placeholder = "${" + role + "}";
    // The search resumes behind the inserted text, so a value that contains its own placeholder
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
  // The qualification is needed: inside the unnamed namespace this overload hides the one that
  // takes a string.
  reply.bytes = test_support::expand(std::move(reply.bytes), addresses);
  return reply;
}

}  // namespace

FixtureScript expand(FixtureScript script, const std::map<std::string, std::string>& addresses) {
  script.reply = expand(std::move(script.reply), addresses);
  // Only the replies are expanded; the queries they are keyed by must be written literally.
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

namespace {

// Where the roles of a run listen, and the texts that name them.
struct Stage {
  std::map<std::string, std::string> addresses;  // every role's, listening or not
  std::map<std::string, uint16_t> ports;         // where each listening role listens
  uint16_t port = 0;                             // the port the roles share
  std::map<std::string, std::string> placeholders;
};

// Both ports and addresses must be final here, because the placeholder texts are derived from them
// once and not updated later.
Stage stage(const Scenario& scenario, std::map<std::string, std::string> addresses,
            std::map<std::string, uint16_t> ports, uint16_t port) {
  Stage staged{std::move(addresses), std::move(ports), port, {}};
  staged.placeholders = staged.addresses;
  staged.placeholders["port"] = std::to_string(port);
  for (const auto& role : scenario.roles) {
    // Only a scripted role with its own port gets a placeholder such as ${ripe_port}; the others
    // are covered by ${port}.
    if (role.script && role.own_port) {
      staged.placeholders[role.name + "_port"] = std::to_string(staged.ports[role.name]);
    }
  }
  return staged;
}

// The run's environment: the scenario's, and each built-in role's host.
std::map<std::string, std::string> environment(const Scenario& scenario, const Stage& staged) {
  std::map<std::string, std::string> env;
  for (const auto& [name, value] : scenario.env)
    env[name] = test_support::expand(value, staged.placeholders);
  // Runs after the scenario's own variables, so a built-in role's host overrides a value the
  // scenario gave for the same name.
  for (const auto& [role, address] : staged.addresses) {
    if (auto variable = BUILTIN_ROLE_VARIABLES.find(role);
        variable != BUILTIN_ROLE_VARIABLES.end()) {
      // A role that does not listen has no entry in ports and is named with the shared port, so
      // the program still has a full host and port to try.
      const auto listening = staged.ports.find(role);
      env[variable->second] =
          address + ":" +
          std::to_string(listening == staged.ports.end() ? staged.port : listening->second);
    }
  }
  return env;
}

std::vector<std::string> arguments(const Scenario& scenario, const Stage& staged) {
  std::vector<std::string> args;
  for (const auto& arg : scenario.args)
    args.push_back(test_support::expand(arg, staged.placeholders));
  return args;
}

// Every expectation of the scenario: the output, the status, and what
// each listening role received (`requests` of the role).
void check(const Scenario& scenario, const Stage& staged, const ProgramRun& run,
           const std::function<std::vector<std::string>(const std::string&)>& requests) {
  EXPECT_EQ(run.out, test_support::expand(scenario.out, staged.placeholders));
  EXPECT_EQ(run.err, test_support::expand(scenario.err, staged.placeholders));
  EXPECT_EQ(run.status, scenario.status);
  for (const auto& role : scenario.roles) {
    if (!role.script) continue;
    // Stays empty when the scenario lists no requests for a scripted role, which then must have
    // received none. Otherwise number and order must match too.
    std::vector<std::string> expected;
    if (auto wire = scenario.wire.find(role.name); wire != scenario.wire.end()) {
      for (const auto& request : wire->second) {
        expected.push_back(test_support::expand(request, staged.placeholders));
      }
    }
    EXPECT_EQ(requests(role.name), expected) << "requests received by " << role.name;
  }
}

}  // namespace

void run_scenario(const Scenario& scenario) {
  // Adds the scenario's name to failures reported from the shared check, whose own line numbers
  // would not tell scenarios apart.
  SCOPED_TRACE(scenario.name);
  // The roles of a run share one port, unless they have their own: a
  // referred registry is asked on the port of the IANA server that named it.
  uint16_t port = 0;
  std::map<std::string, std::unique_ptr<FixtureServer>> servers;
  std::map<std::string, std::string> addresses;
  std::map<std::string, uint16_t> ports;
  for (const auto& role : scenario.roles) {
    if (!role.script) continue;
    // The first sharing role passes port 0 and the port it then reports is handed to the later
    // ones; a role with its own port passes 0 each time. The script is empty for now because its
    // placeholders cannot be resolved yet.
    auto server = std::make_unique<FixtureServer>(FixtureScript{}, role.own_port ? 0 : port);
    // A failed assertion returns from this function, so the program is not started with a role
    // missing.
    ASSERT_TRUE(server->listening());
    if (!role.own_port) port = server->port();
    addresses[role.name] = server->address();
    ports[role.name] = server->port();
    servers[role.name] = std::move(server);
  }
  // Still 0 when no scripted role uses the shared port; unscripted roles and ${port} need a number
  // all the same.
  if (port == 0) port = free_port();
  // A second pass, since a refusing address is requested for the shared port, which is settled
  // only after the servers are up.
  for (const auto& role : scenario.roles) {
    if (!role.script) addresses[role.name] = refusing_address(port);
  }
  const Stage staged = stage(scenario, std::move(addresses), std::move(ports), port);
  // Scripts may name any role, so they are set once every address is known.
  for (const auto& role : scenario.roles) {
    if (role.script) servers[role.name]->set_script(expand(*role.script, staged.placeholders));
  }
  const ProgramRun run = run_binary(arguments(scenario, staged), environment(scenario, staged));
  // The check asks only for scripted roles, and each of those has an entry in servers, so the
  // lookup with at does not throw.
  check(scenario, staged, run,
        [&](const std::string& role) { return servers.at(role)->requests(); });
}

// The in-process counterpart of run_scenario: addresses and ports are simply assigned, so they are
// known before any script is expanded and one pass over the roles is enough.
void run_scenario_on_the_clock(const Scenario& scenario) {
  SCOPED_TRACE(scenario.name);
  FrozenClock clock;
  FakeWhoisNetwork network(clock);
  // Addresses of the run's own, none of them reached: nothing leaves the
  // process. The roles share one port, as on loopback.
  constexpr uint16_t SHARED_PORT = 4343;
  std::map<std::string, std::string> addresses;
  std::map<std::string, uint16_t> ports;
  uint16_t own_port = SHARED_PORT;
  for (size_t i = 0; i < scenario.roles.size(); ++i) {
    const Role& role = scenario.roles[i];
    addresses[role.name] = "127.77.0." + std::to_string(i + 1);
    // Roles with their own port count up from the shared one: the first gets 4344, the second
    // 4345. Unscripted roles get an address but no port, and nothing is served there.
    if (role.script) ports[role.name] = role.own_port ? ++own_port : SHARED_PORT;
  }
  const Stage staged = stage(scenario, std::move(addresses), std::move(ports), SHARED_PORT);
  for (const auto& role : scenario.roles) {
    if (!role.script) continue;
    network.serve(staged.addresses.at(role.name), staged.ports.at(role.name),
                  expand(*role.script, staged.placeholders));
  }
  RefusingHttpClient http;
  // The session receives plain pointers to the clock, network and HTTP client, so these locals
  // must live until the run returns; the network is read again afterwards for its recorded
  // requests.
  const ProgramRun run =
      run_in_process(arguments(scenario, staged), environment(scenario, staged),
                     SessionServices{.clock = &clock, .whois_transport = &network, .http = &http});
  check(scenario, staged, run, [&](const std::string& role) {
    return network.requests(staged.addresses.at(role), staged.ports.at(role));
  });
}

}  // namespace regscope::test_support
