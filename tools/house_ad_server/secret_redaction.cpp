/*
 * Masks known secrets and token values in text that may be percent-encoded several times over.
 * RedactSecrets decodes the text one layer at a time and runs MaskSecrets on each layer to see
 * whether anything shows; if so, it returns the last layer masked. MaskSecrets replaces the given
 * secrets first, then MaskTokenValues finds token values by their parameter name, even when the
 * key itself is unknown.
 */
#include "tools/house_ad_server/secret_redaction.h"

#include <algorithm>
#include <cctype>

namespace Tools {
namespace {

constexpr int kDecodeLevels = 3;
constexpr const char* kMask = "****";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

size_t FindNoCase(const std::string& text, const std::string& word, size_t from) {
    const auto at = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                word.begin(), word.end(), [](char a, char b) {
                                    // tolower is undefined for negative values, which a plain char
                                    // above 127 may have.
                                    return std::tolower(static_cast<unsigned char>(a)) ==
                                           std::tolower(static_cast<unsigned char>(b));
                                });
    return at == text.end() ? std::string::npos : static_cast<size_t>(at - text.begin());
}

// Masks every "access_token=VALUE" up to the next '&'.
std::string MaskTokenValues(std::string text) {
    const std::string name = "access_token=";
    for (size_t at = FindNoCase(text, name, 0); at != std::string::npos;
         at = FindNoCase(text, name, at + 1)) {
        const size_t value = at + name.size();
        const size_t end = std::min(text.find('&', value), text.size());
        // An empty value is left alone, so "access_token=&a=1" does not count as a find.
        if (end > value) text.replace(value, end - value, kMask);
    }
    return text;
}

std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets) {
    for (const std::string& secret : secrets) {
        if (secret.empty()) continue;
        for (size_t at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at + 1)) {
            text.replace(at, secret.size(), kMask);
        }
    }
    return MaskTokenValues(std::move(text));
}

}  // namespace

std::string PercentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An incomplete or invalid escape is kept as text. The result is not read again: "%2541"
        // becomes "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string RedactSecrets(const std::string& text, const std::vector<std::string>& secrets) {
    // A secret may itself hold escapes that decoding changes: mask its decoded forms too.
    std::vector<std::string> forms;
    for (const std::string& secret : secrets) {
        std::string form = secret;
        for (int level = 0; level <= kDecodeLevels && !form.empty(); ++level) {
            forms.push_back(form);
            form = PercentDecode(form);
        }
    }
    bool revealed = false;
    std::string decoded = text;
    for (int level = 0; level <= kDecodeLevels; ++level) {
        // A change made by masking at any layer is enough. Four layers are checked with three
        // decodes between them: "%253F" is seen as it is, then as "%3F", then as "?", where
        // decoding changes nothing more and the loop ends.
        revealed = revealed || MaskSecrets(decoded, forms) != decoded;
        if (level == kDecodeLevels) break;
        const std::string next = PercentDecode(decoded);
        if (next == decoded) break;
        decoded = next;
    }
    return revealed ? MaskSecrets(decoded, forms) : text;
}

}  // namespace Tools
