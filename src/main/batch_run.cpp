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
#include "main/cli_settings.hpp"
#include "main/exit_status.hpp"
#include "main/failure_report.hpp"
#include "main/lookup_writer.hpp"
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
// A run started with SIGINT ignored (in the background of a script) keeps
// ignoring it, as its shell asked.
class InterruptStops {
 public:
  explicit InterruptStops(StopSignal& stop) {
    sigaction(SIGINT, nullptr, &previous_);
    if (previous_.sa_handler == SIG_IGN) return;
    interrupted_run.store(&stop);
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    installed_ = true;
  }
  ~InterruptStops() {
    if (!installed_) return;
    sigaction(SIGINT, &previous_, nullptr);
    interrupted_run.store(nullptr);
  }
  InterruptStops(const InterruptStops&) = delete;
  InterruptStops& operator=(const InterruptStops&) = delete;

 private:
  struct sigaction previous_ {};
  bool installed_ = false;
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
  BatchRun(const Cli& cli, const BuiltinServers& servers, const OutputFormat& format,
           const ProcessSetting& process, Session& session, ServerGate& gate, StopSignal& stop,
           std::ostream& out, std::ostream& err)
      : cli_(cli),
        servers_(servers),
        format_(format),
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
  // An object whose lookup could not be made, as `failure` says.
  ObjectOutput refused(const BatchItem& item, Failure failure, const Error& problem);
  ServerKey first_server(const ParsedQuery& query);
  // Hands the item's lookup to the scheduler, or its failure to the
  // output; false once nothing more may start.
  bool submit(BatchItem item, OrderedOutput& output, BatchScheduler& scheduler);
  void write(const OrderedResult& result);
  void watch();
  ProgressCounts counts() const;

  const Cli& cli_;
  const BuiltinServers& servers_;
  const OutputFormat& format_;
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

ObjectOutput BatchRun::refused(const BatchItem& item, Failure failure, const Error& problem) {
  // What the line says, as the writers name a query.
  ParsedQuery query;
  query.typed = item.object;
  query.sent = item.object;
  std::ostringstream out;
  std::ostringstream err;
  if (!format_.for_programs) {
    out << frame_line(item.object.empty() ? "(line " + std::to_string(item.line) + ")"
                                          : item.object);
  }
  const VerboseLog log(cli_.verbose, format_.for_programs ? err : out);
  const auto writer = format_.writer({cli_, env_, log, out, format_.for_programs ? err : out});
  write_failed_lookup(query, failure, problem, *writer);
  return {std::move(out).str(), std::move(err).str(), true};
}

ObjectOutput BatchRun::look_up(const BatchItem& item, const ParsedQuery& query) {
  std::ostringstream out;
  std::ostringstream err;
  // For a person, everything about the object within its frame: the log,
  // the answer, what failed. For a program, the output alone.
  std::ostream& said = format_.for_programs ? err : out;
  if (!format_.for_programs) out << frame_line(item.object);
  if (const auto note = mixed_script_note(query, form_)) {
    said << failure_line(Failure::Note, *note) << '\n';
  }
  const VerboseLog log(cli_.verbose, said);
  const auto writer = format_.writer({cli_, env_, log, out, said});
  const int status = run_lookup(session_, query, cli_, servers_, env_, log, format_, *writer, said);
  return {std::move(out).str(), std::move(err).str(), status != EXIT_OK};
}

ObjectOutput BatchRun::look_up_safely(const BatchItem& item, const ParsedQuery& query) {
  // Memory running out in one lookup fails that object, not the run.
  try {
    return look_up(item, query);
  } catch (const std::exception&) {
    return refused(item, Failure::Query,
                   Error{"internal error while looking it up", "", ErrorKind::Local});
  }
}

void BatchRun::write(const OrderedResult& result) {
  const std::lock_guard lock(terminal_);
  // After a stop, what comes is the lookups that the stop cut short: they
  // are abandoned, not written as failures.
  if (stop_.stopped()) return;
  // The line goes before anything shares its terminal.
  if (!result.err.empty() || process_.terminal) progress_.erase();
  if (!result.err.empty()) err_ << result.err << std::flush;
  if (!format_.for_programs && written_any_) out_ << '\n';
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

bool BatchRun::submit(BatchItem item, OrderedOutput& output, BatchScheduler& scheduler) {
  const auto place = output.reserve();
  if (!place) return false;
  ++total_;
  const auto deliver = [&output, place = *place, this](ObjectOutput result) {
    if (result.failed) ++failed_;
    output.deliver(place, OrderedResult(std::move(result.out), std::move(result.err)));
  };
  if (item.problem) {
    // No object to name: the line's number says which it is.
    Error problem = *item.problem;
    problem.message = "line " + std::to_string(item.line) + " of the list: " + problem.message;
    deliver(refused(item, Failure::Usage, problem));
    return true;
  }
  auto query = parse_query(item.object, form_);
  std::optional<Error> problem;
  if (!query) {
    problem = query.error();
  } else if (cli_.rdap || cli_.rdap_type) {
    problem = path_segment_error(query.value(), rdap_.type);
  }
  if (problem) {
    deliver(refused(item, Failure::Usage, *problem));
    return true;
  }
  auto shared = std::make_shared<ParsedQuery>(std::move(query).value());
  return scheduler.submit(
      {first_server(*shared),
       [this, shared, item = std::move(item), deliver] { deliver(look_up_safely(item, *shared)); },
       [this, shared] { return first_server(*shared); }});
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
    if (!submit(std::move(item), output, scheduler)) break;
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
    report_failure(err_, Failure::Query, *unread);
    return EXIT_FAILURE_STATUS;
  }
  if (stop_.stopped() && !lost_output_) return EXIT_INTERRUPTED;
  return failed_.load() > 0 || lost_output_ ? EXIT_FAILURE_STATUS : EXIT_OK;
}

// A file the run cannot read, as a wrong option is.
void report_unreadable(std::ostream& err, const Error& error) {
  report_failure(err, Failure::Usage,
                 Error{error.message + ": " + error.cause, error.cause, error.kind});
}

// The list, or why it cannot be read (said on `err`).
std::unique_ptr<FileSource> open_list(const std::string& path, std::ostream& err) {
  auto list = FileSource::open(path);
  if (!list) {
    report_unreadable(err, list.error());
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
    report_unreadable(err, resume.error());
    return std::nullopt;
  }
  return std::move(resume).value();
}

}  // namespace

int run_batch(const Cli& cli, const BuiltinServers& servers, const OutputFormat& format,
              const ProcessSetting& process, std::ostream& out, std::ostream& err) {
  auto settings = session_settings(cli, process.env);
  if (!settings) {
    report_failure(err, Failure::Usage, settings.error());
    return EXIT_USAGE;
  }
  // Said once for the run, rather than for each object.
  const bool rdap_only = cli.rdap || cli.rdap_type;
  if (auto problem = whois_route_problem(settings.value().routes.whois); problem && !rdap_only) {
    report_failure(err, Failure::Usage, *problem);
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
  BatchRun run(cli, servers, format, process, session, gate, stop, out, err);
  return run.run(*list, *resume);
}

}  // namespace regscope
