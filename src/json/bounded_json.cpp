#include "json/bounded_json.hpp"

#include <new>
#include <string>
#include <utility>
#include <vector>

namespace regscope {
namespace {

using Json = nlohmann::json;

// Builds the document from the parser's events, refusing the event that
// would go past a limit, which ends the parse there. nlohmann's own builder
// takes any depth and any number of values; this one keeps its open
// containers on a stack of at most `max_depth` entries.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
 public:
  explicit BoundedBuilder(const JsonLimits& limits) : limits_(limits) {}

  bool null() override { return add(Json(nullptr)) != nullptr; }
  bool boolean(bool value) override { return add(Json(value)) != nullptr; }
  bool number_integer(number_integer_t value) override { return add(Json(value)) != nullptr; }
  bool number_unsigned(number_unsigned_t value) override { return add(Json(value)) != nullptr; }
  bool number_float(number_float_t value, const string_t&) override {
    return add(Json(value)) != nullptr;
  }
  bool string(string_t& value) override { return add(Json(std::move(value))) != nullptr; }
  // Only the binary formats have these; JSON text never does.
  bool binary(binary_t&) override { return fail("not JSON"); }

  bool start_object(std::size_t) override { return open(Json::object()); }
  bool key(string_t& name) override {
    key_ = std::move(name);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return fail("not JSON");
  }

  Json& document() { return document_; }
  const std::string& failure() const { return failure_; }

 private:
  bool fail(std::string why) {
    if (failure_.empty()) failure_ = std::move(why);
    return false;
  }

  // Puts `value` where the parse is: the document itself, the next item of
  // the innermost open array, or the member of the innermost open object
  // named by the last key (a repeated name keeps the last value, as
  // nlohmann's parser does). The innermost container is the only one that
  // changes, so the pointers to the open ones stay valid.
  Json* add(Json value) {
    if (++values_ > limits_.max_values) {
      fail("more than " + std::to_string(limits_.max_values) + " values");
      return nullptr;
    }
    if (open_.empty()) {
      document_ = std::move(value);
      return &document_;
    }
    Json& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    Json& member = container[key_];
    member = std::move(value);
    return &member;
  }

  bool open(Json container) {
    if (open_.size() >= limits_.max_depth) {
      return fail("nested deeper than " + std::to_string(limits_.max_depth) + " levels");
    }
    Json* added = add(std::move(container));
    if (!added) return false;
    open_.push_back(added);
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  const JsonLimits limits_;
  Json document_;
  std::vector<Json*> open_;
  std::string key_;
  size_t values_ = 0;
  std::string failure_;
};

}  // namespace

Result<Json> parse_bounded_json(std::string_view text, const JsonLimits& limits) {
  try {
    BoundedBuilder builder(limits);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    if (!parsed)
      return Error{"Invalid JSON", builder.failure().empty() ? "not JSON" : builder.failure()};
    return std::move(builder.document());
  } catch (const std::bad_alloc&) {
    return Error{"Invalid JSON", "out of memory"};
  } catch (const std::exception& error) {
    // The parser reports bad text as events; this keeps any other slip of
    // the library from escaping as an exception.
    return Error{"Invalid JSON", error.what()};
  }
}

}  // namespace regscope
