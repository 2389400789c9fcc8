#pragma once
// The rich-text tags of log lines (<color=...>, <b>, <i>, <size=...>): removed, or turned into
// terminal colours.
// Thread safety: pure functions.

#include <string>
#include <string_view>

namespace Engine {

/// Removes <color=...>, </color>, <b>, </b>, <i>, </i>, <size=...> and </size> tags.
std::string StripRichText(std::string_view text);
/// Turns <color=...> tags into ANSI colour escapes and strips the other tags.
std::string RichTextToAnsi(std::string_view text);

}  // namespace Engine
