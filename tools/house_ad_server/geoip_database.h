#pragma once
// The caller's place from a GeoIP database in the MaxMind DB format (a ".mmdb" file, read with
// libmaxminddb): country, first subdivision (the region), city, postcode, coordinates and time
// zone, for IPv4 and IPv6 addresses. City databases hold all of it, country databases only the
// country.
// Thread safety: Open on one thread; Find from any thread once open (the file is mapped
// read-only and lookups share no state).

#include <memory>
#include <string>

namespace Tools {

/// What a database says of one address; empty texts for what it does not hold.
struct GeoPlace {
    std::string country;      // English name of the country
    std::string countryCode;  // ISO 3166-1 code ("VN")
    std::string region;       // ISO 3166-2 code of the first subdivision, without the country
    std::string regionName;   // its English name
    std::string city;
    std::string zip;
    std::string timezone;
    double lat = 0;
    double lon = 0;
};

/// The outcome of one lookup.
struct GeoLookup {
    enum class Outcome { Found, NotFound, Failed };
    Outcome outcome = Outcome::NotFound;
    GeoPlace place;     // when Found
    std::string error;  // when Failed: why (not an address, damaged data)
};

class GeoIpDatabase {
public:
    /// The opened database, or null with `error` saying why (missing, not a MaxMind DB file,
    /// damaged, no country data).
    static std::unique_ptr<GeoIpDatabase> Open(const std::string& path, std::string& error);
    ~GeoIpDatabase();
    GeoIpDatabase(const GeoIpDatabase&) = delete;
    GeoIpDatabase& operator=(const GeoIpDatabase&) = delete;

    /// "TYPE built YYYY-MM-DD" from the file's own description of itself.
    std::string Description() const;
    /// The place of an IPv4 or IPv6 address in text form.
    GeoLookup Find(const std::string& address) const;

private:
    struct Impl;
    explicit GeoIpDatabase(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tools
