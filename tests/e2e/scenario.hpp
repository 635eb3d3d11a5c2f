#pragma once

// End-to-end cases as data: the fixture servers of a run (by role), the
// arguments and environment, the exact bytes each server must receive and
// the exact output. Texts may name a role's address as ${role}, the port
// that the roles of the run share as ${port}, and the port of a role that
// listens on one of its own as ${role_port}.

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture/fixture_server.hpp"
#include "fixture/run_program.hpp"

namespace regscope::test_support {

// Roles that stand for built-in servers set their REGSCOPE_*_HOST variable
// to ADDRESS:PORT: "iana", "ripe" (the default referral), "radb", "dn42",
// "bgptools". Any other role ("registry", "custom") is only an address to
// refer to, or to name with -s and -p ${port}.
struct Role {
  std::string name;
  std::optional<FixtureScript> script;  // none: nothing listens there
  // A port of its own instead of the shared one, as a server that a
  // referral names with its port.
  bool own_port = false;
};

struct Scenario {
  std::string name;
  std::vector<Role> roles;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  // Requests each listening role must have received, in order; a role that
  // is not named here must have received none.
  std::map<std::string, std::vector<std::string>> wire;
  std::string out;
  std::string err;
  int status = 0;
};

inline const std::string PROBE = "X-WHOIS-COLOR-PROBE: v1.1\r\n\r\n";

inline void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

// The text with every ${name} of `placeholders` replaced by its value;
// for a script, in every reply.
std::string expand(std::string text, const std::map<std::string, std::string>& placeholders);
FixtureScript expand(FixtureScript script, const std::map<std::string, std::string>& placeholders);

// A test name made of the scenario's name.
std::string scenario_name(const ::testing::TestParamInfo<Scenario>& info);

// Starts the roles' servers, runs the binary and checks every expectation.
void run_scenario(const Scenario& scenario);

// The same run in process, its servers played on a FakeWhoisNetwork and
// its time on a FrozenClock: the same bytes out and on the wire, without
// the real seconds that its time-outs would wait. The roles' addresses are
// the run's own, and no HTTP request leaves the process (each is refused).
void run_scenario_on_the_clock(const Scenario& scenario);

// `args` followed by the options that send the query to `server`, wherever
// it listens.
std::vector<std::string> asking(const FixtureServer& server, std::vector<std::string> args);

}  // namespace regscope::test_support
