#pragma once

#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "api.h"

namespace scopa::services {

// Why a request was refused before it reached the services, beyond what
// the parser itself tells (a malformed request, a header or body over its
// bound).
enum class RequestFault { None, TooManyHeaders, BothLengths, UnknownEncoding };

// Beast's HTTP/1.1 request parser, reading straight into an ApiRequest: the
// method, the path and its decoded query, the headers the services read,
// and the body. Bounded as it reads: the header bytes and the body (chunked
// or not) by Beast's own limits, the count of header fields here.
class HttpRequestParser final : public boost::beast::http::basic_parser<true> {
public:
    HttpRequestParser(std::size_t maxHeaders, std::size_t maxHeaderBytes, std::size_t maxBodyBytes);

    ApiRequest& request() { return request_; }
    // What lies behind the error `ec` that parsing stopped with.
    RequestFault faultBehind(const boost::beast::error_code& ec) const;
    // The client waits for "100 Continue" before it sends the body.
    bool expectsContinue() const { return expectsContinue_; }
    // 10 for HTTP/1.0, 11 for HTTP/1.1.
    unsigned version() const { return version_; }

private:
    using error_code = boost::beast::error_code;
    using field = boost::beast::http::field;
    using verb = boost::beast::http::verb;
    using string_view = boost::beast::string_view;

    void on_request_impl(verb method, string_view methodText, string_view target, int version, error_code& ec) override;
    void on_response_impl(int code, string_view reason, int version, error_code& ec) override;
    void on_field_impl(field name, string_view nameText, string_view value, error_code& ec) override;
    void on_header_impl(error_code& ec) override;
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code& ec) override;
    std::size_t on_body_impl(string_view body, error_code& ec) override;
    void on_chunk_header_impl(std::uint64_t size, string_view extensions, error_code& ec) override;
    std::size_t on_chunk_body_impl(std::uint64_t remain, string_view body, error_code& ec) override;
    void on_finish_impl(error_code& ec) override;

    std::size_t maxHeaders_;
    std::size_t fields_ = 0;
    bool sawLength_ = false;
    bool sawEncoding_ = false;
    bool expectsContinue_ = false;
    unsigned version_ = 11;
    RequestFault fault_ = RequestFault::None;
    ApiRequest request_;
};

// "/path?a=1&b=x%20y" as the path and its query, both percent-decoded ('+'
// is a blank in the query). The first of two equal names holds.
void splitTarget(std::string_view target, std::string& path, std::map<std::string, std::string>& query);

}  // namespace scopa::services
