#include "main/batch_run.hpp"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

#include "batch/batch_lines.hpp"
#include "batch/batch_scheduler.hpp"
#include "batch/ordered_output.hpp"
#include "batch/progress_line.hpp"
#include "batch/resume_list.hpp"
#include "fields/error_document.hpp"
#include "json/json_lines.hpp"
#include "main/cli_settings.hpp"
#include "main/exit_status.hpp"
#include "main/road_choice.hpp"
#include "query/idn_query.hpp"
#include "rdap/paced_http_client.hpp"
#include "style/text_style.hpp"
#include "text/stop_signal.hpp"
#include "text/terminal_safety.hpp"
#include "whois/referral_scope.hpp"

namespace regscope {
namespace {

const TextStyle FRAME_STYLE = TextStyle::fg(AnsiColor::BrightCyan);
const TextStyle FAILURE_STYLE = TextStyle::fg(AnsiColor::BrightRed);

// Finished objects that may wait, written, for an earlier slow one, for
// each lookup that runs at once: enough that a slow server rarely stalls
// the others, few enough that memory stays flat.
constexpr size_t WINDOW_PER_LOOKUP = 4;
// Objects read ahead of the lookups, for each lookup that runs at once:
// the scheduler finds among them lookups to servers that have room.
constexpr size_t PENDING_PER_LOOKUP = 8;

// Ctrl-C: the run's stop, from the signal handler.
std::atomic<StopSignal*> interrupted_run{nullptr};

extern "C" void on_interrupt(int) {
  // A second Ctrl-C ends the process at once.
  std::signal(SIGINT, SIG_DFL);
  if (StopSignal* stop = interrupted_run.load()) stop->stop();
}

// Ctrl-C stops `stop` while this lives; the handler before it is put back.
class InterruptStops {
 public:
  explicit InterruptStops(StopSignal& stop) {
    interrupted_run.store(&stop);
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
  }
  ~InterruptStops() {
    sigaction(SIGINT, &previous_, nullptr);
    interrupted_run.store(nullptr);
  }
  InterruptStops(const InterruptStops&) = delete;
  InterruptStops& operator=(const InterruptStops&) = delete;

 private:
  struct sigaction previous_ {};
};

size_t terminal_width(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// Whether `path` is the file that `fd` writes: a run appending to the
// file it resumes.
bool same_file(int fd, const std::string& path) {
  struct stat written {};
  struct stat resumed {};
  return fd >= 0 && ::fstat(fd, &written) == 0 && ::stat(path.c_str(), &resumed) == 0 &&
         S_ISREG(written.st_mode) && written.st_dev == resumed.st_dev &&
         written.st_ino == resumed.st_ino;
}

// The built-in servers that the environment points elsewhere keep their
// own pace at the address that stands in for them.
Politeness batch_politeness(const Cli& cli, const BuiltinServers& servers) {
  Politeness politeness(PolitenessSettings{cli.rate});
  const BuiltinServers defaults =
      BuiltinServers::from_environment([](const char*) { return std::optional<std::string>(); });
  const auto stands = [&](const WhoisServer& server, const WhoisServer& builtin) {
    if (server.host != builtin.host || server.port != builtin.port) {
      politeness.stands_for(whois_server_key(server.host, server.port), builtin.host);
    }
  };
  stands(servers.iana(), defaults.iana());
  stands(servers.radb(), defaults.radb());
  stands(WhoisServer::custom(servers.default_referral_host,
                             servers.default_referral_port.value_or(servers.iana_port)),
         WhoisServer::custom(defaults.default_referral_host, WHOIS_PORT));
  return politeness;
}

// One object's output, made whole before it is written.
struct ObjectOutput {
  std::string out;
  std::string err;
  bool failed = false;
};

class BatchRun {
 public:
  BatchRun(const Cli& cli, const BuiltinServers& servers, const ProcessSetting& process,
           Session& session, ServerGate& gate, StopSignal& stop, std::ostream& out,
           std::ostream& err)
      : cli_(cli),
        servers_(servers),
        env_(process.env),
        process_(process),
        session_(session),
        gate_(gate),
        stop_(stop),
        out_(out),
        err_(err),
        form_(object_form(cli.rdap_type ? rdap_type_named(*cli.rdap_type) : RdapType::Any)),
        whois_(whois_lookup_settings(cli, servers, process.env)),
        rdap_(rdap_settings(cli, process.env)),
        progress_(
            process.error_terminal && !cli.no_progress,
            process.error_terminal ? terminal_width(STDERR_FILENO) : 80,
            [this](std::string_view text) { err_ << text << std::flush; }, session.clock()) {
    rdap_.bootstrap_memory = session.bootstrap_memory();
  }

  int run(FileSource& list, const ResumeList& resume);

 private:
  ObjectOutput look_up(const BatchItem& item, const ParsedQuery& query);
  ObjectOutput look_up_safely(const BatchItem& item, const ParsedQuery& query);
  // An object that no server was asked for; its document's error is of
  // kind `kind`.
  ObjectOutput refused(const BatchItem& item, const Error& problem,
                       std::string_view kind = USAGE_ERROR_KIND) const;
  ServerKey first_server(const ParsedQuery& query);
  void write(const OrderedResult& result);
  void watch();
  ProgressCounts counts() const;

  const Cli& cli_;
  const BuiltinServers& servers_;
  const EnvLookup& env_;
  const ProcessSetting& process_;
  Session& session_;
  ServerGate& gate_;
  StopSignal& stop_;
  std::ostream& out_;
  std::ostream& err_;
  ObjectForm form_;
  WhoisLookupSettings whois_;
  RdapSettings rdap_;

  // Standard output and standard error are written under this lock only,
  // the progress line included.
  std::mutex terminal_;
  ProgressLine progress_;
  std::atomic<size_t> done_{0};
  std::atomic<size_t> failed_{0};
  std::atomic<size_t> total_{0};
  std::atomic<bool> listed_{false};  // the whole list is read
  bool written_any_ = false;
  bool lost_output_ = false;  // standard output could not be written

  std::mutex watching_;
  std::condition_variable watch_changed_;
  bool finished_ = false;
};

ProgressCounts BatchRun::counts() const {
  ProgressCounts counts{done_.load(), std::nullopt, failed_.load(), gate_.held_servers()};
  if (listed_.load()) counts.total = total_.load();
  return counts;
}

ServerKey BatchRun::first_server(const ParsedQuery& query) {
  const auto rdap_host = [&](const RdapSettings& settings) {
    const auto url = known_rdap_service(query, settings);
    const auto server = url ? rdap_server_of(*url) : std::nullopt;
    return server ? *server : rdap_server_key("", 0);
  };
  if (cli_.rdap || cli_.rdap_type) return rdap_host(rdap_);
  const WhoisServer first = select_server(query, whois_);
  RunMemory* memory = session_.server_memory();
  if (first.role == ServerRole::Iana && memory) {
    if (const auto scope = query_scope(query)) {
      if (const auto registry = memory->referral_for(first.endpoint(), *scope)) {
        return whois_server_key(registry->host, registry->port);
      }
      if (may_turn_to_rdap(cli_, query) && memory->names_no_server(first.endpoint(), *scope)) {
        return rdap_host(rdap_);
      }
    }
  }
  return whois_server_key(first.host, first.port);
}

// "% Query: OBJECT", the object as the list has it.
std::string frame_line(std::string_view object) {
  return neutralize_controls(styled(BATCH_QUERY_PREFIX + std::string(object), FRAME_STYLE)) + "\n";
}

ObjectOutput BatchRun::refused(const BatchItem& item, const Error& problem,
                               std::string_view kind) const {
  ObjectOutput output{{}, {}, true};
  const std::string message =
      neutralize_controls(styled("error", FAILURE_STYLE) + ": " + problem.message);
  if (cli_.json) {
    std::ostringstream document;
    JsonLineBuffer line(*document.rdbuf());
    std::ostream one_line(&line);
    write_error_document(one_line, item.object, std::nullopt, kind, problem.message);
    output.out = std::move(document).str() + "\n";
    output.err = message + "\n";
  } else {
    output.out = frame_line(item.object) + message + "\n";
  }
  return output;
}

ObjectOutput BatchRun::look_up(const BatchItem& item, const ParsedQuery& query) {
  std::ostringstream out;
  std::ostringstream err;
  ObjectOutput output;
  std::optional<Error> failure;
  int status = EXIT_OK;
  if (cli_.json) {
    // The document on one line; the log and the messages beside it.
    JsonLineBuffer line(*out.rdbuf());
    std::ostream document(&line);
    const VerboseLog log(cli_.verbose, err);
    status = run_lookup(session_, query, cli_, servers_, env_, log, document, err, &failure);
    document.flush();
    if (status != EXIT_OK) {
      const Error error = failure.value_or(Error{"the lookup failed", "", ErrorKind::Local});
      std::optional<std::string> ascii;
      if (query.converted()) ascii = query.sent;
      write_error_document(document, query.typed, ascii, error_kind_name(error.kind),
                           error.message);
    }
    output.out = std::move(out).str();
    output.out += '\n';
  } else {
    // Everything about the object within its frame: the log, the answer,
    // what failed.
    out << frame_line(item.object);
    const VerboseLog log(cli_.verbose, out);
    if (const auto note = mixed_script_note(query, form_))
      out << neutralize_controls(*note) << '\n';
    status = run_lookup(session_, query, cli_, servers_, env_, log, out, out, &failure);
    output.out = std::move(out).str();
  }
  output.err = std::move(err).str();
  output.failed = status != EXIT_OK;
  return output;
}

ObjectOutput BatchRun::look_up_safely(const BatchItem& item, const ParsedQuery& query) {
  // Memory running out in one lookup fails that object, not the run.
  try {
    return look_up(item, query);
  } catch (const std::exception&) {
    return refused(item, Error{"internal error while looking it up", "", ErrorKind::Local},
                   error_kind_name(ErrorKind::Local));
  }
}

void BatchRun::write(const OrderedResult& result) {
  const std::lock_guard lock(terminal_);
  progress_.erase();
  if (!result.err.empty()) err_ << result.err << std::flush;
  if (!cli_.json && written_any_) out_ << '\n';
  written_any_ = true;
  // Each object whole, at once: an interrupted run leaves no line torn.
  out_ << result.out << std::flush;
  if (!out_ && !lost_output_) {
    // Nobody reads any more (a closed pipe, a full disk): the rest of
    // the list would be looked up for nothing.
    lost_output_ = true;
    stop_.stop();
  }
  ++done_;
  progress_.update(counts());
}

void BatchRun::watch() {
  std::unique_lock lock(watching_);
  while (!finished_) {
    watch_changed_.wait_for(lock, PROGRESS_INTERVAL, [&] { return finished_ || stop_.stopped(); });
    if (finished_) return;
    if (stop_.stopped()) return;
    lock.unlock();
    {
      const std::lock_guard terminal(terminal_);
      progress_.update(counts());
    }
    lock.lock();
  }
}

int BatchRun::run(FileSource& list, const ResumeList& resume) {
  list.end_at(stop_);
  BatchLineReader reader(list);
  const unsigned parallel = cli_.parallel;
  OrderedOutput output(
      WINDOW_PER_LOOKUP * parallel, [this](const OrderedResult& result) { write(result); },
      session_.clock());
  BatchScheduler scheduler(
      gate_, {parallel, PENDING_PER_LOOKUP * parallel, std::chrono::milliseconds(cli_.timeout)},
      session_.clock());
  // Ctrl-C ends every wait of the run: the scheduler's, the gate's, the
  // output's; the watcher draws the progress line meanwhile.
  std::thread watcher([&] {
    watch();
    if (stop_.stopped()) {
      scheduler.stop();
      output.abandon();
    }
  });
  if (resume.ends_inside_a_line && cli_.resume && same_file(process_.out_fd, *cli_.resume)) {
    // The torn line of the interrupted run ends here; this run's first
    // document begins a line of its own.
    const std::lock_guard lock(terminal_);
    out_ << '\n' << std::flush;
  }
  std::optional<Error> unread;
  while (!stop_.stopped()) {
    auto next = reader.next();
    if (!next) {
      unread = next.error();
      break;
    }
    if (!next.value()) break;
    BatchItem item = std::move(*next.value());
    if (item.problem == std::nullopt && resume.was_answered(item.object)) continue;
    const auto place = output.reserve();
    if (!place) break;
    ++total_;
    const auto deliver = [&output, place = *place, this](ObjectOutput result) {
      if (result.failed) ++failed_;
      output.deliver(place, OrderedResult(std::move(result.out), std::move(result.err)));
    };
    if (item.problem) {
      deliver(refused(item, *item.problem));
      continue;
    }
    auto query = parse_query(item.object, form_);
    std::optional<Error> problem;
    if (!query) {
      problem = query.error();
    } else if (cli_.rdap || cli_.rdap_type) {
      problem = path_segment_error(query.value(), rdap_.type);
    }
    if (problem) {
      deliver(refused(item, *problem));
      continue;
    }
    auto shared = std::make_shared<ParsedQuery>(std::move(query).value());
    BatchJob job{first_server(*shared),
                 [this, shared, item, deliver] { deliver(look_up_safely(item, *shared)); },
                 [this, shared] { return first_server(*shared); }};
    if (!scheduler.submit(std::move(job))) break;
  }
  listed_ = true;
  if (!stop_.stopped()) {
    scheduler.finish();
    output.finish();
  }
  {
    const std::lock_guard lock(watching_);
    finished_ = true;
  }
  watch_changed_.notify_all();
  watcher.join();
  scheduler.stop();
  scheduler.finish();
  {
    const std::lock_guard lock(terminal_);
    progress_.finish();
  }
  if (unread) {
    err_ << neutralize_controls(styled("Batch failed", FAILURE_STYLE) + ": " + unread->message)
         << '\n';
    return EXIT_FAILURE_STATUS;
  }
  if (stop_.stopped() && !lost_output_) return EXIT_INTERRUPTED;
  return failed_.load() > 0 || lost_output_ ? EXIT_FAILURE_STATUS : EXIT_OK;
}

// The list, or why it cannot be read (said on `err`).
std::unique_ptr<FileSource> open_list(const std::string& path, std::ostream& err) {
  auto list = FileSource::open(path);
  if (!list) {
    err << neutralize_controls("error: " + list.error().message + ": " + list.error().cause)
        << '\n';
    return nullptr;
  }
  return std::move(list).value();
}

// What an earlier run answered; a file not there yet answered nothing.
std::optional<ResumeList> read_resume(const std::string& path, std::ostream& err) {
  struct stat file {};
  if (::stat(path.c_str(), &file) != 0 && errno == ENOENT) return ResumeList{};
  auto source = open_list(path, err);
  if (!source) return std::nullopt;
  auto resume = read_resume_list(*source);
  if (!resume) {
    err << neutralize_controls("error: " + resume.error().message + ": " + resume.error().cause)
        << '\n';
    return std::nullopt;
  }
  return std::move(resume).value();
}

}  // namespace

int run_batch(const Cli& cli, const BuiltinServers& servers, const ProcessSetting& process,
              std::ostream& out, std::ostream& err) {
  auto settings = session_settings(cli, process.env);
  if (!settings) {
    err << neutralize_controls("error: " + settings.error().message) << '\n';
    return EXIT_USAGE;
  }
  const bool rdap_only = cli.rdap || cli.rdap_type;
  if (auto problem = whois_route_problem(settings.value().routes.whois); problem && !rdap_only) {
    err << neutralize_controls("error: " + problem->message) << '\n';
    return EXIT_USAGE;
  }
  std::optional<ResumeList> resume = ResumeList{};
  if (cli.resume) resume = read_resume(*cli.resume, err);
  if (!resume) return EXIT_USAGE;
  auto list = open_list(*cli.batch, err);
  if (!list) return EXIT_USAGE;

  StopSignal stop;
  const InterruptStops interrupt(stop);
  settings.value().many_lookups = true;
  settings.value().stop = &stop;
  // Every wait for a server ends at a stop.
  const StoppableClock clock(process.services.clock ? *process.services.clock : steady_time(),
                             stop);
  SessionServices services = process.services;
  services.clock = &clock;
  Session session(std::move(settings).value(), process.env, services);
  ServerGate gate(batch_politeness(cli, servers), session.clock());
  session.pace_with(gate);
  BatchRun run(cli, servers, process, session, gate, stop, out, err);
  return run.run(*list, *resume);
}

}  // namespace regscope
