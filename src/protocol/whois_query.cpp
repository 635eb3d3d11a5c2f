#include "protocol/whois_query.hpp"

#include <algorithm>
#include <optional>

#include "protocol/server_charsets.hpp"
#include "text/charset.hpp"
#include "text/text.hpp"

namespace regscope {

std::string_view answer_head(std::string_view answer) {
  if (answer.size() <= ANSWER_HEAD_BYTES) return answer;
  const size_t newline = answer.find('\n', ANSWER_HEAD_BYTES - 1);
  return newline == std::string_view::npos ? answer : answer.substr(0, newline + 1);
}

Error deadline_failure(std::string_view endpoint, const LookupDeadline& deadline) {
  const std::string within = "within " + duration_text(deadline.bound());
  return Error{std::string(READ_FAILED) + ": " + std::string(endpoint) +
                   " gave no complete answer " + within,
               "no complete answer " + within, ErrorKind::TimedOut};
}

namespace {

Result<TcpStream> with_time_outs(Result<TcpStream> stream, const WhoisServer& server,
                                 std::chrono::milliseconds timeout) {
  if (!stream) {
    // A proxy's failure names the hop that failed itself.
    if (is_proxy_failure(stream.error().kind)) return stream.error();
    return wrap_error(std::string(CANNOT_CONNECT) + server.endpoint(), stream.error());
  }
  if (auto set = stream.value().set_read_timeout(timeout); !set) {
    return wrap_error(std::string(READ_TIMEOUT_FAILED), set.error());
  }
  if (auto set = stream.value().set_write_timeout(timeout); !set) {
    return wrap_error(std::string(WRITE_TIMEOUT_FAILED), set.error());
  }
  return stream;
}

}  // namespace

Result<TcpStream> open_query_connection(const WhoisServer& server,
                                        std::chrono::milliseconds timeout, ConnectBudget& budget,
                                        const LookupDeadline& deadline, const VerboseLog& log) {
  // Earlier steps of the lookup (IANA, the probe) may have used it all.
  if (deadline.passed()) return deadline_failure(server.endpoint(), deadline);
  return with_time_outs(budget.connect(server.host, server.port, deadline, log), server, timeout);
}

Result<TcpStream> open_query_connection(const std::vector<SocketAddress>& addresses,
                                        const WhoisServer& server,
                                        std::chrono::milliseconds timeout, ConnectBudget& budget,
                                        const LookupDeadline& deadline) {
  if (deadline.passed()) return deadline_failure(server.endpoint(), deadline);
  return with_time_outs(budget.connect(addresses, deadline), server, timeout);
}

Result<TcpStream> open_query_connection(const TunnelTarget& target, const ProxyUrl& proxy,
                                        const WhoisServer& server,
                                        std::chrono::milliseconds timeout,
                                        const LookupDeadline& deadline) {
  if (deadline.passed()) return deadline_failure(server.endpoint(), deadline);
  const auto within = deadline.within(HOST_CONNECT_BUDGET).left();
  return with_time_outs(open_tunnel(proxy, target, within), server, timeout);
}

Result<std::string> answer_text(std::string bytes, std::string_view host, const VerboseLog& log) {
  if (is_valid_utf8(bytes)) return bytes;
  const std::string_view charset = answer_charset(host);
  auto decoded = decode_non_utf8_lines(bytes, charset);
  if (!decoded) {
    Error failure = wrap_error(std::string(READ_FAILED), decoded.error());
    failure.kind = ErrorKind::InvalidAnswer;
    return failure;
  }
  log.line("Answer was not UTF-8, decoded as " + std::string(charset));
  return decoded;
}

namespace {

// What a failed read of `server`'s answer tells the user.
Error read_failure(const Error& error, const WhoisServer& server, const LookupDeadline& deadline) {
  if (deadline.passed()) {
    // The read says whether anything came at all.
    Error failure = deadline_failure(server.endpoint(), deadline);
    if (error.kind == ErrorKind::TimedOut) failure.cause = error.cause;
    return failure;
  }
  return wrap_error(std::string(READ_FAILED), error);
}

// An answer read into a sink: its head held until it may go on, then its
// lines handed on as they come, each piece made text as answer_text makes
// a whole answer (lines are decoded one by one, so a piece of whole lines
// decodes as it would within the whole).
class SunkAnswer {
 public:
  SunkAnswer(AnswerSink& sink, const WhoisServer& server, const VerboseLog& log)
      : sink_(sink), server_(server), log_(log) {}

  // False: nothing more is to be read.
  bool take(std::string_view bytes) {
    if (!started_) return hold(bytes);
    // Whole lines go on from the bytes received, without a copy.
    if (!line_.empty()) {
      const size_t newline = bytes.find('\n');
      if (newline == std::string_view::npos) {
        line_ += bytes;
        return true;
      }
      line_.append(bytes, 0, newline + 1);
      bytes.remove_prefix(newline + 1);
      if (!hand_on(line_)) return false;
      line_.clear();
    }
    const size_t last = bytes.rfind('\n');
    if (last == std::string_view::npos) {
      line_ = bytes;
      return true;
    }
    if (!hand_on(bytes.substr(0, last + 1))) return false;
    line_.assign(bytes, last + 1);
    return true;
  }

  // After the read: the answer, whole when it never went on; else its head.
  Result<std::string> finish(const Result<void>& read, const WhoisServer& server,
                             const LookupDeadline& deadline) {
    if (read && !failure_ && started_ && !line_.empty()) hand_on(line_);
    if (started_) sink_.end();
    if (failure_) return *failure_;
    if (!read) return read_failure(read.error(), server, deadline);
    if (!started_ && !stopped_) return answer_text(std::move(head_), server_.host, log_);
    return std::move(head_);
  }

 private:
  bool hold(std::string_view bytes) {
    head_ += bytes;
    if (head_.size() < ANSWER_HEAD_BYTES) return true;
    const size_t last = head_.rfind('\n');
    if (last == std::string::npos) return true;
    // Characters never span a line end: the lines checked so far are whole.
    if (!content_) {
      content_ = !trim(std::string_view(head_).substr(checked_, last + 1 - checked_)).empty();
      checked_ = last + 1;
      if (!content_) return true;
    }
    std::string rest = head_.substr(last + 1);
    head_.resize(last + 1);
    auto text = answer_text(std::move(head_), server_.host, log_);
    if (!text) {
      failure_ = text.error();
      return false;
    }
    head_ = std::move(text).value();
    if (!sink_.start(server_, head_)) {
      stopped_ = true;
      return false;
    }
    started_ = true;
    line_ = std::move(rest);
    return true;
  }

  bool hand_on(std::string_view lines) {
    if (is_valid_utf8(lines)) return sink_.add(lines);
    auto text = answer_text(std::string(lines), server_.host, log_);
    if (!text) {
      failure_ = text.error();
      return false;
    }
    return sink_.add(text.value());
  }

  AnswerSink& sink_;
  const WhoisServer& server_;
  const VerboseLog& log_;
  std::string head_;  // held until it may go on; then what went first
  size_t checked_ = 0;
  bool content_ = false;
  bool started_ = false;
  bool stopped_ = false;
  std::string line_;  // after the start: the line being received
  std::optional<Error> failure_;
};

}  // namespace

Result<std::string> exchange(TcpStream stream, std::string_view request, const WhoisServer& server,
                             const VerboseLog& log, const LookupDeadline& deadline, size_t limit,
                             AnswerSink* sink) {
  // Owning the stream by value closes it on every return path.
  // The sending side stays open: servers end the exchange by closing.
  if (auto sent = stream.write_all(request); !sent) {
    return wrap_error(std::string(WRITE_FAILED), sent.error());
  }
  // Each receive waits at most the read time-out; the deadline bounds the
  // whole, against a server that trickles or never closes.
  if (sink) {
    SunkAnswer answer(*sink, server, log);
    const auto read = stream.read_in_pieces(
        limit, deadline, [&answer](std::string_view bytes) { return answer.take(bytes); });
    return answer.finish(read, server, deadline);
  }
  auto answer = stream.read_to_end(limit, deadline);
  if (!answer) return read_failure(answer.error(), server, deadline);
  return answer_text(std::move(answer).value(), server.host, log);
}

ReachedServer reached_by(const TcpStream& stream, const WhoisServer& server) {
  if (stream.peer().length != 0) return ReachedServer::at(stream.peer());
  return ReachedServer::named(server.host, server.port);
}

std::string query_line(std::string_view query) {
  std::string line(query);
  line += "\r\n";
  return line;
}

Result<WhoisReply> query_whois(WhoisTransport& transport, const WhoisServer& server,
                               std::string_view query, const VerboseLog& log,
                               const LookupDeadline& deadline, AnswerSink* sink) {
  log.line("Connecting to: " + server.endpoint());
  ConnectBudget budget(transport);
  auto stream = open_query_connection(server, QUERY_TIMEOUT, budget, deadline, log);
  if (!stream) return stream.error();
  const ReachedServer reached = reached_by(stream.value(), server);
  auto answer = exchange(std::move(stream).value(), query_line(query), server, log, deadline,
                         MAX_ANSWER_BYTES, sink);
  if (!answer) return answer.error();
  return WhoisReply{std::move(answer).value(), server, false, {reached}};
}

}  // namespace regscope
