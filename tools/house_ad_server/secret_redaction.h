#pragma once
// Keeps secrets out of what the server logs. Request paths and targets are outside input: a
// client may put its key into the path, escaped once or more ("/ad-get/%3Faccess_token=KEY").
// Thread safety: pure functions; any thread.

#include <string>
#include <vector>

namespace Tools {

/// The text with %XX escapes decoded once ('+' is kept).
std::string PercentDecode(const std::string& text);

/// The text as it may be logged. When the text, or the text percent-decoded up to three times,
/// holds one of the secrets (as given or decoded) or an "access_token" value, the fully decoded
/// text is returned with each of them replaced by "****"; otherwise the text unchanged.
std::string RedactSecrets(const std::string& text, const std::vector<std::string>& secrets);

}  // namespace Tools
