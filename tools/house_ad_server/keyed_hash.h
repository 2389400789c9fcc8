#pragma once
// Hashes the server keeps instead of secrets and identifiers: SHA-256 of the games' API keys
// (the configuration holds only those), and keyed hashes (HMAC-SHA-256 with the server's own
// secret) of device ids and push tokens, so the database never holds them in the clear and
// they cannot be recovered from it by hashing guesses without the secret.
// Thread safety: pure functions; any thread.

#include <string>

namespace Tools {

/// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string Sha256Hex(const std::string& bytes);
/// HMAC-SHA-256 of the bytes under the key, as 64 lower-case hex digits.
std::string KeyedHashHex(const std::string& key, const std::string& bytes);
/// Compares two texts in a time that does not depend on where they differ.
bool SameSecret(const std::string& a, const std::string& b);

}  // namespace Tools
