/*
 * Turns counts of seconds or minutes into short duration texts, wraps text in colour tags and
 * tests the platform. The texts made from seconds take their parts from Split, while ConvertMinute
 * does its own division; both lean on Format for the number patterns. Nothing is kept between
 * calls.
 */
#include "qor/common/master.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/application.h"

namespace QOR::Common {
namespace {

constexpr int kMinute = 60;
constexpr int kHour = 60 * kMinute;
constexpr int kDay = 24 * kHour;

// The duration's parts as a duration formatter shows them: no sign, hours 0..23.
struct Parts {
    long long days, hours, minutes, seconds;
};

Parts Split(long long totalSeconds) {
    // The int is widened before its sign is dropped, so even the smallest int has a positive
    // counterpart.
    long long s = std::llabs(totalSeconds);
    // Each remainder strips the larger units first: 90061 seconds give 1 day, 1 hour, 1 minute and
    // 1 second.
    return {s / kDay, (s % kDay) / kHour, (s % kHour) / kMinute, s % kMinute};
}

// snprintf ignores arguments the pattern does not use, so one signature serves one to four parts;
// a text over 63 characters would be cut.
std::string Format(const char* pattern, long long a, long long b = 0, long long c = 0,
                   long long d = 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c, d);
    return buffer;
}

}  // namespace

std::string Master::ConvertSecond(int second) {
    Parts p = Split(second);
    if (second < kMinute) return Format("%02lld", p.seconds);
    if (second < kHour) return Format("%02lld:%02lld", p.minutes, p.seconds);
    if (second < kDay) return Format("%02lld:%02lld:%02lld", p.hours, p.minutes, p.seconds);
    return Format("%lldd %02lld:%02lld:%02lld", p.days, p.hours, p.minutes, p.seconds);
}

std::string Master::ConvertSecond2(int second) {
    Parts p = Split(second);
    return Format("%02lld:%02lld", p.minutes, p.seconds);
}

std::string Master::ConvertSecondWithPara(int second) {
    Parts p = Split(second);
    if (second < kMinute) return std::to_string(second) + "s";
    if (second < kHour) return Format("%02lldm %02llds", p.minutes, p.seconds);
    if (second < kDay) return Format("%02lldh %02lldm %02llds", p.hours, p.minutes, p.seconds);
    return "> 2 days";
}

std::string Master::ConvertMinute(int minute) {
    if (minute < 60) return std::to_string(minute) + "m";
    long long days = minute / (24 * 60);
    long long hours = (minute % (24 * 60)) / 60;
    long long minutes = minute % 60;
    // Built with snprintf: GCC 12 warns falsely about chained std::string additions at -O3.
    std::string text = minute < 24 * 60 ? Format("%lldh", hours) : Format("%lldd", days);
    // Below a day the hours already open the text, so they are appended only from 1440 minutes on:
    // 1501 gives "1d 1h 1m", 1445 gives "1d 5m" and 125 gives "2h 5m".
    if (minute >= 24 * 60 && hours != 0) text += Format(" %lldh", hours);
    if (minutes != 0) text += Format(" %lldm", minutes);
    return text;
}

std::string Master::ColorRichText(std::string_view st, std::string_view hexaColor) {
    std::string text = "<color=#";
    text.append(hexaColor);
    text += ">";
    text.append(st);
    text += "</color>";
    return text;
}

bool Master::IsAndroid() {
    return Engine::Application::platform() == Engine::RuntimePlatform::Android;
}

}  // namespace QOR::Common
