#include "platform/engine/web_address.h"

#include <cctype>

namespace eng {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

bool isAllowedWebAddress(std::string_view url) {
    // Long enough for any real page; a megabyte of "address" is not one.
    if (url.size() > 2048)
        return false;
    std::string_view rest;
    if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes of UTF-8 text (>= 0x80) are fine; control bytes, space, quotes and the characters an
        // address may not hold unescaped are not.
        if (c < 0x20 || c == 0x7f)
            return false;
        if (std::string_view(" \"'\\`<>{}|^").find(ch) != std::string_view::npos)
            return false;
    }
    // A host must follow the scheme: "https://" or "https:///path" open nothing sensible.
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, hostEnd);
    const std::size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

} // namespace eng
