#include "session/session.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "fixture/http_fixture_server.hpp"
#include "fixture/rdap_documents.hpp"
#include "fixture/run_in_process.hpp"
#include "main/cli.hpp"
#include "main/output_format.hpp"
#include "main/road_choice.hpp"
#include "query/parsed_query.hpp"
#include "support/fake_whois_network.hpp"
#include "support/test_clock.hpp"

namespace regscope {
namespace {

using test_support::FakeWhoisNetwork;
using test_support::FrozenClock;

const std::string IANA = "192.0.2.1";
const std::string REGISTRY = "192.0.2.2";  // .com, as an earlier run remembered
const std::string OTHER = "192.0.2.3";     // .net, as IANA names it; .com, as another run says

class CacheRoot {
 public:
  CacheRoot() {
    char pattern[] = "/tmp/regscope-session-XXXXXX";
    if (::mkdtemp(pattern)) path_ = pattern;
  }
  ~CacheRoot() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

EnvLookup environment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

// One run's lookups of `queries`, each as `regscope OPTIONS QUERY` would
// look it up, on the session given: their output, one after another.
struct Lookups {
  Session& session;
  EnvLookup env;
  std::vector<std::string> options;

  std::string run(const std::string& query) {
    const BuiltinServers servers = BuiltinServers::from_environment(env);
    std::vector<std::string> args{"regscope"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(query);
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    auto parsed = parse_cli(static_cast<int>(argv.size()), argv.data(), servers);
    EXPECT_TRUE(std::holds_alternative<Cli>(parsed)) << query;
    if (!std::holds_alternative<Cli>(parsed)) return {};
    const Cli& cli = std::get<Cli>(parsed);
    auto ascii = parse_query(cli.query);
    EXPECT_TRUE(ascii.ok()) << query;
    std::ostringstream out;
    std::ostringstream err;
    const VerboseLog log;
    const OutputFormat& format = output_format(cli);
    const auto writer = format.writer({cli, env, log, out, err});
    const int status =
        run_lookup(session, ascii.value(), cli, servers, env, log, format, *writer, err);
    EXPECT_EQ(status, 0) << query << ": " << err.str();
    return out.str();
  }
};

SessionSettings settings(bool use_cache) {
  SessionSettings chosen;
  chosen.use_cache = use_cache;
  chosen.user_agent = "regscope/test";
  return chosen;
}

std::string memory_file(const std::string& folder) {
  const auto opened = CacheFolder::open_at(folder);
  if (!opened) return {};
  return opened->read(MEMORY_FILE_NAME, MAX_MEMORY_BYTES).value_or("");
}

void write_memory(const std::string& folder, const std::string& registry, SystemTime stored) {
  ServerMemory memory;
  memory.remember(RememberedReferral{IANA + ":43", "com", std::nullopt, registry, 43, stored});
  const auto opened = CacheFolder::open_at(folder);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(opened->write(MEMORY_FILE_NAME, memory.serialize(stored)));
}

// The folder is opened once, when the session is made: a run that finds
// it moved between two lookups still writes where it began. The memory is
// read once, before the first lookup that needs it, and written once, when
// the session ends, with what both lookups learnt.
TEST(Session, TwoLookupsShareOneFolderAndOneMemory) {
  const CacheRoot root;
  ASSERT_FALSE(root.path().empty());
  const std::string folder = root.path() + "/regscope";
  const SystemTime started = std::chrono::system_clock::now();
  ASSERT_TRUE(CacheFolder::open_at(folder));
  write_memory(folder, REGISTRY, started - std::chrono::hours(1));

  FrozenClock clock;
  FakeWhoisNetwork network(clock);
  network.serve(IANA, 43, test_support::standard_server("refer: " + OTHER + "\n"));
  network.serve(REGISTRY, 43, test_support::standard_server("domain: REMEMBERED.COM\n"));
  network.serve(OTHER, 43, test_support::standard_server("domain: ASKED.NET\n"));
  test_support::RefusingHttpClient http;
  const EnvLookup env = environment({{"XDG_CACHE_HOME", root.path()},
                                     {"REGSCOPE_IANA_HOST", IANA},
                                     {"REGSCOPE_RADB_HOST", test_support::NOWHERE}});
  {
    Session session(settings(true), env,
                    {.clock = &clock, .whois_transport = &network, .http = &http});
    Lookups lookups{session, env, {"--no-server-color", "--no-rdap", "--no-color"}};
    EXPECT_EQ(lookups.run("example.com"), "domain: REMEMBERED.COM\n\n");

    // Meanwhile the folder moves, and another run writes another registry
    // for .com into it.
    std::filesystem::rename(folder, root.path() + "/moved");
    write_memory(root.path() + "/moved", OTHER, started);
    const std::string theirs = memory_file(root.path() + "/moved");

    EXPECT_EQ(lookups.run("other.com"), "domain: REMEMBERED.COM\n\n");
    EXPECT_EQ(lookups.run("example.net"), "domain: ASKED.NET\n\n");
    EXPECT_EQ(memory_file(root.path() + "/moved"), theirs) << "written before the session ended";
    EXPECT_EQ(network.requests(IANA, 43), std::vector<std::string>{"example.net\r\n"});
    EXPECT_EQ(network.requests(REGISTRY, 43),
              (std::vector<std::string>{"example.com\r\n", "other.com\r\n"}));
  }
  EXPECT_FALSE(std::filesystem::exists(folder)) << "the folder was opened again";
  const ServerMemory kept = ServerMemory::parse(memory_file(root.path() + "/moved"));
  const auto net = kept.referral_for(IANA + ":43", QueryScope{"net", std::nullopt}, started);
  ASSERT_TRUE(net);
  EXPECT_EQ(net->host, OTHER);
  // The other run's entry is newer than the one this run loaded.
  const auto com = kept.referral_for(IANA + ":43", QueryScope{"com", std::nullopt}, started);
  ASSERT_TRUE(com);
  EXPECT_EQ(com->host, OTHER);
}

// A lookup that needs no memory of servers reads none.
TEST(Session, WithoutACacheThereIsNoMemory) {
  const CacheRoot root;
  Session without(settings(false), environment({{"XDG_CACHE_HOME", root.path()}}));
  EXPECT_EQ(without.cache(), nullptr);
  EXPECT_EQ(without.server_memory(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(root.path() + "/regscope"));
}

// The session's one HTTP client keeps its connection to an RDAP host from
// one lookup to the next: two lookups, each with the registrar's record
// after the registry's, cost one connection.
TEST(Session, TwoRdapLookupsShareOneConnection) {
  test_support::HttpFixtureServer server(
      {{"/domain/example.com", {200, test_support::DOMAIN_ANSWER}},
       {"/registrar/domain/EXAMPLE.COM", {200, test_support::REGISTRAR_ANSWER}}});
  ASSERT_TRUE(server.listening());
  server.keep_alive(true);
  const EnvLookup env = environment({});
  {
    Session session(settings(false), env);
    Lookups lookups{session, env, {"--rdap", "--no-color", "-s", server.base_url() + "/"}};
    const std::string first = lookups.run("example.com");
    EXPECT_NE(first.find("EXAMPLE.COM"), std::string::npos) << first;
    EXPECT_EQ(lookups.run("example.com"), first);
  }
  EXPECT_EQ(server.paths(),
            (std::vector<std::string>{"/domain/example.com", "/registrar/domain/EXAMPLE.COM",
                                      "/domain/example.com", "/registrar/domain/EXAMPLE.COM"}));
  EXPECT_EQ(server.connections(), 1);
}

}  // namespace
}  // namespace regscope
