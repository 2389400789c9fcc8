#pragma once
// QOR::Common::Master: small shared utilities of the in-house library: duration texts for
// countdowns, rich-text colouring and the platform test.
// Thread safety: the text operations are pure and may run on any thread; the rest on the main
// thread.

#include <string>
#include <string_view>

namespace QOR::Common {

class Master {
public:
    /// "ss" below a minute, "mm:ss" below an hour, "hh:mm:ss" below a day, else "<days>d hh:mm:ss".
    static std::string ConvertSecond(int second);
    /// "mm:ss" of the minute and second parts; whole hours are dropped.
    static std::string ConvertSecond2(int second);
    /// "7s", "01m 15s", "01h 01m 01s", or "> 2 days" from one day on.
    static std::string ConvertSecondWithPara(int second);
    /// "45m", "2h 5m", "1d 1h 1m": only the non-zero parts after the largest.
    static std::string ConvertMinute(int minute);
    /// Wraps the text in a rich-text colour tag: "<color=#" + hexaColor + ">" + st + "</color>".
    static std::string ColorRichText(std::string_view st, std::string_view hexaColor);
    /// True when the application runs on Android (the configuration for Android is chosen then).
    static bool IsAndroid();
};

}  // namespace QOR::Common
