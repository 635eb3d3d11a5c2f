/*
 * Runs one case against an HTTP server of its own. The case's routes are laid over the shared
 * ones, the server is started on the result, and its base URL, known only from then on, takes the
 * place of ${base} in expected texts, arguments and environment. After the program has run, the
 * requests the server recorded are compared with the expected paths and checked for method and
 * headers.
 */
#include "e2e/rdap_scenario.hpp"

#include <gtest/gtest.h>

#include "main/cli.hpp"

namespace regscope::test_support {
namespace {

std::string header(const HttpRequestRecord& request, const std::string& name) {
  const auto found = request.headers.find(name);
  return found == request.headers.end() ? "(none)" : found->second;
}

}  // namespace

std::string rdap_scenario_name(const ::testing::TestParamInfo<RdapScenario>& info) {
  return scenario_name({info.param.scenario, info.index});
}

void run_rdap_scenario(const RdapScenario& c, const Routes& underneath) {
  Routes routes = underneath;
  for (const auto& [path, reply] : c.routes) routes[path] = reply;
  HttpFixtureServer http(std::move(routes));
  ASSERT_TRUE(http.listening());
  const std::string base = http.base_url();

  Scenario scenario = c.scenario;
  scenario.out = with_base(scenario.out, base);
  scenario.err = with_base(scenario.err, base);
  for (auto& arg : scenario.args) arg = with_base(arg, base);
  for (auto& [name, value] : scenario.env) value = with_base(value, base);
  // Set after the substitution and by assignment, so it also replaces a value the case gave under
  // this name.
  scenario.env["REGSCOPE_RDAP_BOOTSTRAP"] = base + "/bootstrap/";
  run_scenario(scenario);

  EXPECT_EQ(http.paths(), c.paths);
  for (const auto& request : http.requests()) {
    EXPECT_EQ(request.method, "GET") << request.path;
    EXPECT_EQ(header(request, "accept"), "application/rdap+json") << request.path;
    EXPECT_EQ(header(request, "user-agent"), std::string(PROGRAM_NAME) + "/" + PROGRAM_VERSION)
        << request.path;
  }
}

}  // namespace regscope::test_support
