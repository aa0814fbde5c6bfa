/*
 * Turns the raw text of a request into typed values, and a JSON value into a response. The object
 * parseBody returns is what the body readers look their fields up in, while the query readers work
 * on the request's own map. Wrong input leaves by a thrown 400, so code after a reader can use the
 * result unchecked.
 */
#include "api_fields.h"

#include <charconv>
#include <limits>

#include "api_error.h"

namespace scopa::services::api_fields {
namespace {

// The message in parseBody spells this number out, so change both together.
constexpr int kMaxJsonDepth = 8;

}  // namespace

std::string dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

ApiResponse jsonAnswer(const Json& json) {
    ApiResponse response;
    response.body = dump(json);
    return response;
}

Json parseBody(const std::string& body) {
    bool tooDeep = false;
    // The callback drops values once the bound is passed, and the final false turns a syntax error
    // into a discarded value instead of an exception.
    Json parsed = Json::parse(
        body,
        [&](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxJsonDepth) tooDeep = true;
            return !tooDeep;
        },
        false);
    // Tested first, because a parse with its deep parts dropped can still look like a valid
    // object.
    if (tooDeep) throw badRequest("the body nests deeper than 8 levels");
    if (parsed.is_discarded() || !parsed.is_object()) throw badRequest("the body must be a JSON object");
    return parsed;
}

std::string stringField(const Json& body, const char* name) {
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string()) throw badRequest(std::string(name) + " must be a string");
    return it->get<std::string>();
}

bool boolField(const Json& body, const char* name, bool otherwise) {
    const auto it = body.find(name);
    // Only an absent field takes the default; an explicit null is refused.
    if (it == body.end()) return otherwise;
    if (!it->is_boolean()) throw badRequest(std::string(name) + " must be true or false");
    return it->get<bool>();
}

std::int64_t integerOf(const Json& value, const char* name) {
    // A number such as 5.0 is stored as floating point and refused. The unsigned test stops
    // 9223372036854775808, which would otherwise turn negative in the conversion.
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))) {
        throw badRequest(std::string(name) + " must be a whole number");
    }
    return value.get<std::int64_t>();
}

// The pointer leads into the request's map, so it must not outlive the request.
const std::string* queryValue(const ApiRequest& request, const char* name) {
    const auto it = request.query.find(name);
    return it == request.query.end() ? nullptr : &it->second;
}

std::string requiredQuery(const ApiRequest& request, const char* name) {
    const std::string* value = queryValue(request, name);
    if (value == nullptr || value->empty()) throw badRequest(std::string("the query needs ") + name);
    return *value;
}

std::int64_t integerQuery(const ApiRequest& request, const char* name, std::int64_t otherwise) {
    const std::string* text = queryValue(request, name);
    if (text == nullptr) return otherwise;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Comparing the end refuses "12x", where from_chars stops after 12 without an error.
    if (error != std::errc{} || end != text->data() + text->size() || text->empty()) {
        throw badRequest(std::string(name) + " must be a whole number");
    }
    return value;
}

}  // namespace scopa::services::api_fields
