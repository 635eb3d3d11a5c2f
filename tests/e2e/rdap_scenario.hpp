#pragma once

// End-to-end cases that reach an HTTP fixture server as well: the
// scenario of the WHOIS roles, the routes of the HTTP server that plays
// IANA's RDAP bootstrap registry and the RDAP services, and the paths it
// must have been asked for. The program finds the bootstrap registry under
// ${base}/bootstrap/; texts, arguments and the environment may name the
// HTTP server's base URL as ${base}.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/scenario.hpp"
#include "fixture/http_fixture_server.hpp"

namespace regscope::test_support {

using Routes = std::map<std::string, HttpFixtureReply>;

struct RdapScenario {
  Scenario scenario;
  Routes routes;                   // on top of the routes the run is given
  std::vector<std::string> paths;  // requested, in order; none: no HTTP request
};

inline void PrintTo(const RdapScenario& c, std::ostream* out) {
  *out << c.scenario.name;
}

// A test name made of the scenario's name.
std::string rdap_scenario_name(const ::testing::TestParamInfo<RdapScenario>& info);

// Starts the HTTP server with the case's routes on top of `underneath`,
// runs the scenario and checks every expectation, the paths asked for and
// how each request was made.
void run_rdap_scenario(const RdapScenario& c, const Routes& underneath = {});

}  // namespace regscope::test_support
