#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "api.h"

// Reading a request's JSON body and query, and answering in JSON: what
// every route of the services shares. Each reader throws a 400 ApiError
// naming the field that is missing or wrong.
namespace scopa::services::api_fields {

using Json = nlohmann::json;

// Invalid UTF-8 is replaced rather than thrown on.
std::string dump(const Json& json);
ApiResponse jsonAnswer(const Json& json);

// A JSON object nested at most 8 levels.
Json parseBody(const std::string& body);
std::string stringField(const Json& body, const char* name);
bool boolField(const Json& body, const char* name, bool otherwise);
// A whole number that fits 64 bits with a sign.
std::int64_t integerOf(const Json& value, const char* name);

// Null when the query has no such name.
const std::string* queryValue(const ApiRequest& request, const char* name);
std::string requiredQuery(const ApiRequest& request, const char* name);
std::int64_t integerQuery(const ApiRequest& request, const char* name, std::int64_t otherwise);

}  // namespace scopa::services::api_fields
