/*
 * Turns the bytes of an HTTP request into an ApiRequest through callbacks that Beast's parser
 * makes in wire order: request line, fields, end of header, then the body in pieces. Each callback
 * writes into the same request_, so nothing is buffered a second time as a Beast message. A
 * callback refuses by setting its error code, which stops the parse; where that code is too
 * coarse, it also notes a RequestFault that faultBehind() reports afterwards. The counters and
 * flags cover one request and are not reset here, so the next request needs a new parser.
 */
#include "http_request_parser.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

namespace scopa::services {
namespace {

namespace http = boost::beast::http;

// Returns -1 for a non-hex character, which cannot be confused with the digits 0 to 15.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text, bool plusIsBlank) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The bound lets an escape end the text: in "%20" i is 0 and 2 < 3 holds, while "%2" is
        // copied as it stands.
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                // Skips both digits, so decoded output is not decoded again: "%2541" becomes
                // "%41", not "A".
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsBlank && c == '+' ? ' ' : c);
    }
    return out;
}

}  // namespace

// Splits at '?', '&' and '=' before decoding, so an escaped separator stays data: "a=1%262" gives
// a the value "1&2". Entries are added to query without clearing it.
void splitTarget(std::string_view target, std::string& path, std::map<std::string, std::string>& query) {
    const std::size_t mark = target.find('?');
    path = percentDecode(target.substr(0, mark), false);
    if (mark == std::string_view::npos) return;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        const std::string_view name = pair.substr(0, equals);
        // "a" and "a=" both give an empty value; only the first '=' separates, so "a=b=c" gives
        // "b=c".
        const std::string_view value = equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1);
        query.try_emplace(percentDecode(name, true), percentDecode(value, true));
    }
}

HttpRequestParser::HttpRequestParser(std::size_t maxHeaders, std::size_t maxHeaderBytes, std::size_t maxBodyBytes)
    : maxHeaders_(maxHeaders) {
    header_limit(static_cast<std::uint32_t>(maxHeaderBytes));
    body_limit(maxBodyBytes);
}

// A fault noted by a callback goes first; otherwise the error is matched with the framing field
// seen earlier. None means that ec alone tells the reason.
RequestFault HttpRequestParser::faultBehind(const error_code& ec) const {
    if (fault_ != RequestFault::None) return fault_;
    // Beast refuses the second framing as it meets it, before this parser
    // sees that field.
    const bool secondFraming = (ec == http::error::bad_transfer_encoding && sawLength_) ||
                               (ec == http::error::bad_content_length && sawEncoding_);
    return secondFraming ? RequestFault::BothLengths : RequestFault::None;
}

void HttpRequestParser::on_request_impl(verb, string_view methodText, string_view target, int version, error_code&) {
    version_ = static_cast<unsigned>(version);
    request_.method = std::string(methodText);
    splitTarget(std::string_view(target.data(), target.size()), request_.path, request_.query);
}

void HttpRequestParser::on_response_impl(int, string_view, int, error_code& ec) { ec = http::error::bad_method; }

void HttpRequestParser::on_field_impl(field name, string_view nameText, string_view value, error_code& ec) {
    // Counts repeated and unknown fields too; with a bound of 2, the third field is refused.
    if (++fields_ > maxHeaders_) {
        fault_ = RequestFault::TooManyHeaders;
        ec = http::error::header_limit;
        return;
    }
    switch (name) {
        case field::content_length: sawLength_ = true; break;
        case field::transfer_encoding: sawEncoding_ = true; break;
        case field::expect: expectsContinue_ = boost::beast::iequals(value, "100-continue"); break;
        case field::authorization:
            // The first non-empty value holds when the field is repeated, as for the fields below.
            if (request_.authorization.empty()) request_.authorization = std::string(value);
            break;
        case field::range:
            if (request_.range.empty()) request_.range = std::string(value);
            break;
        case field::if_range:
            if (request_.ifRange.empty()) request_.ifRange = std::string(value);
            break;
        case field::if_none_match:
            if (request_.ifNoneMatch.empty()) request_.ifNoneMatch = std::string(value);
            break;
        default:
            if (boost::beast::iequals(nameText, "X-Session-Ticket") && request_.sessionTicket.empty()) {
                request_.sessionTicket = std::string(value);
            }
    }
}

void HttpRequestParser::on_header_impl(error_code& ec) {
    // Anything but chunked would leave the end of the body unknown.
    if (sawEncoding_ && !chunked()) {
        fault_ = RequestFault::UnknownEncoding;
        ec = http::error::bad_transfer_encoding;
    }
}

void HttpRequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) {
    // A chunked body has no length up front, so its string grows as the chunks arrive.
    if (length) request_.body.reserve(static_cast<std::size_t>(*length));  // within the body limit, checked before
}

std::size_t HttpRequestParser::on_body_impl(string_view body, error_code&) {
    request_.body.append(body.data(), body.size());
    // Reports the whole piece as consumed, so Beast does not offer those bytes again.
    return body.size();
}

void HttpRequestParser::on_chunk_header_impl(std::uint64_t, string_view, error_code&) {}

std::size_t HttpRequestParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code&) {
    // Beast has already removed the chunk framing, so chunks join into the same plain body as an
    // unchunked request.
    request_.body.append(body.data(), body.size());
    return body.size();
}

void HttpRequestParser::on_finish_impl(error_code&) {}

}  // namespace scopa::services
