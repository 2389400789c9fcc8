#pragma once
// The media readers' optional error out-parameter.
#include <string>
#include <utility>

namespace Engine::Detail {

/// Writes text into *error when the caller asked for the reason (error is not null).
inline void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace Engine::Detail
