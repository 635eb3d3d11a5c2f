#pragma once

// Where a large answer goes as it arrives, instead of being held whole.
// Its first lines are held and handed over together, for the decisions
// made on an answer's start (whether it has data at all, whether its server
// coloured it); the rest follows as it is received.

#include <cstddef>
#include <string_view>

#include "protocol/whois_server.hpp"

namespace regscope {

// How much of an answer is held before the rest may go on as it comes: at
// least this, to the end of a line, and more while all of it is white
// space. An answer that ends before is handed back whole, as one without a
// sink is.
inline constexpr size_t ANSWER_HEAD_BYTES = size_t{1} << 20;

// What the decisions on an answer's start read of it, whether it is held
// whole or not: up to the end of the line that holds its
// ANSWER_HEAD_BYTES-th byte.
std::string_view answer_head(std::string_view answer);

class AnswerSink {
 public:
  virtual ~AnswerSink() = default;

  // The answer of `server` has outgrown its head: `head` (text) holds its
  // first ANSWER_HEAD_BYTES or more, whole lines, and more than white
  // space. True: the rest goes to add() as it comes; false: the rest is not
  // read, the head is all that is wanted of the answer.
  virtual bool start(const WhoisServer& server, std::string_view head) = 0;
  // More text: whole lines, but for the last. False: no more is wanted
  // (what is made of the answer can no longer be written), and the rest
  // is not read.
  virtual bool add(std::string_view text) = 0;
  // After a start that took the rest: no more comes, the answer being
  // complete or its read failed (which the exchange then returns).
  virtual void end() = 0;
  // Whether an answer went on to it: its start may be written already, so
  // the query cannot be asked again.
  virtual bool started() const = 0;
};

}  // namespace regscope
