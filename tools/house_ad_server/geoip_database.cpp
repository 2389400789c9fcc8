/*
 * Wraps a memory-mapped MaxMind DB file and turns one address into a place. Open checks the file's
 * type and search tree before handing out an object, so Find works on a database that passed both.
 * Find looks the address up, then reads the fields of the record through one EntryReader, which
 * gathers errors along the way. An address without an entry, or with a record that names no
 * country, is reported as not found rather than failed.
 */
#include "tools/house_ad_server/geoip_database.h"

#include <maxminddb.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace Tools {
namespace {

// Reads values of one record by path ("country", "iso_code"). A path the record does not
// hold reads as empty; damaged data is kept as the first error.
struct EntryReader {
    MMDB_entry_s entry;
    std::string error;

    // The path is passed on as separate C strings, and the closing nullptr tells the library where
    // it ends. After any failure has_data is cleared, so Text and Number need only test that flag.
    template <class... Path>
    MMDB_entry_data_s At(Path... path) {
        MMDB_entry_data_s data{};
        const int status = MMDB_get_value(&entry, &data, path..., nullptr);
        const bool absent = status == MMDB_LOOKUP_PATH_DOES_NOT_MATCH_DATA_ERROR ||
                            status == MMDB_INVALID_LOOKUP_PATH_ERROR;
        if (status != MMDB_SUCCESS && !absent && error.empty()) error = MMDB_strerror(status);
        if (status != MMDB_SUCCESS) data.has_data = false;
        return data;
    }
    // The library's text points into the database and has no terminating zero, so the length must
    // be passed along.
    template <class... Path>
    std::string Text(Path... path) {
        const MMDB_entry_data_s data = At(path...);
        if (!data.has_data || data.type != MMDB_DATA_TYPE_UTF8_STRING) return "";
        return std::string(data.utf8_string, data.data_size);
    }
    // A missing or non-floating value reads as 0, which cannot be told apart from a real
    // coordinate of 0.
    template <class... Path>
    double Number(Path... path) {
        const MMDB_entry_data_s data = At(path...);
        if (!data.has_data) return 0;
        if (data.type == MMDB_DATA_TYPE_DOUBLE) return data.double_value;
        if (data.type == MMDB_DATA_TYPE_FLOAT) return data.float_value;
        return 0;
    }
};

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

struct GeoIpDatabase::Impl {
    MMDB_s mmdb{};
    // Runs on each path that drops the Impl, including the early returns of Open, so the mapping
    // needs no separate clean-up.
    ~Impl() { MMDB_close(&mmdb); }

    // Every record of every node of the search tree points at a node, the data or nothing: a
    // file damaged in its tree is refused at start rather than answering nonsense later.
    std::string CheckTree() {
        for (uint32_t node = 0; node < mmdb.metadata.node_count; ++node) {
            MMDB_search_node_s read{};
            if (MMDB_read_node(&mmdb, node, &read) != MMDB_SUCCESS ||
                read.left_record_type == MMDB_RECORD_TYPE_INVALID ||
                read.right_record_type == MMDB_RECORD_TYPE_INVALID) {
                return "its search tree is damaged at node " + std::to_string(node);
            }
        }
        return "";
    }
};

GeoIpDatabase::GeoIpDatabase(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
GeoIpDatabase::~GeoIpDatabase() = default;

std::unique_ptr<GeoIpDatabase> GeoIpDatabase::Open(const std::string& path, std::string& error) {
    auto impl = std::make_unique<Impl>();
    const int status = MMDB_open(path.c_str(), MMDB_MODE_MMAP, &impl->mmdb);
    if (status != MMDB_SUCCESS) {
        // MMDB_close must not see a database that never opened.
        impl->mmdb = MMDB_s{};
        const bool unreadable = status == MMDB_FILE_OPEN_ERROR || status == MMDB_IO_ERROR;
        // errno belongs to the failed open and must be read before another library call can change
        // it. It is used only for the two file errors; other statuses have their own text from the
        // library.
        error = unreadable ? "cannot be read (" + std::string(std::strerror(errno)) + ")"
                           : MMDB_strerror(status);
        return nullptr;
    }
    const std::string type =
        impl->mmdb.metadata.database_type ? impl->mmdb.metadata.database_type : std::string();
    // Compared in lower case, so a type ending in "-City" matches "city".
    if (Lowered(type).find("country") == std::string::npos &&
        Lowered(type).find("city") == std::string::npos) {
        error = "is a \"" + type + "\" database, not a country or city one";
        return nullptr;
    }
    error = impl->CheckTree();
    if (!error.empty()) return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<GeoIpDatabase>(new GeoIpDatabase(std::move(impl)));
}

std::string GeoIpDatabase::Description() const {
    const MMDB_metadata_s& meta = m_impl->mmdb.metadata;
    const std::time_t built = static_cast<std::time_t>(meta.build_epoch);
    std::tm tm{};
    // The reentrant call fills a local struct, so threads do not share a buffer, and the day is in
    // UTC. A build time of 86400 gives 1970-01-02.
    gmtime_r(&built, &tm);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
    return std::string(meta.database_type) + " built " + day;
}

// The result starts as NotFound, and the early returns without an error rely on that. Callers must
// test the outcome before using the place: it may be partly filled when a record is damaged or has
// no country.
GeoLookup GeoIpDatabase::Find(const std::string& address) const {
    GeoLookup out;
    int addressError = 0;
    int dbError = MMDB_SUCCESS;
    const MMDB_lookup_result_s result =
        MMDB_lookup_string(&m_impl->mmdb, address.c_str(), &addressError, &dbError);
    if (addressError != 0) {
        out.outcome = GeoLookup::Outcome::Failed;
        out.error = "not an IP address";
        return out;
    }
    // An IPv6 address in a database of IPv4 addresses only is one it does not hold.
    if (dbError == MMDB_IPV6_LOOKUP_IN_IPV4_DATABASE_ERROR || !result.found_entry) return out;
    if (dbError != MMDB_SUCCESS) {
        out.outcome = GeoLookup::Outcome::Failed;
        out.error = MMDB_strerror(dbError);
        return out;
    }
    // One reader serves all the fields and keeps the first error, so a single check after the last
    // read covers them all.
    EntryReader read{result.entry, ""};
    GeoPlace& p = out.place;
    p.countryCode = read.Text("country", "iso_code");
    p.country = read.Text("country", "names", "en");
    // "0" picks the first element of the subdivisions array; array positions are given as text in
    // a path. A record without subdivisions leaves both region fields empty.
    p.region = read.Text("subdivisions", "0", "iso_code");
    p.regionName = read.Text("subdivisions", "0", "names", "en");
    p.city = read.Text("city", "names", "en");
    p.zip = read.Text("postal", "code");
    p.timezone = read.Text("location", "time_zone");
    p.lat = read.Number("location", "latitude");
    p.lon = read.Number("location", "longitude");
    if (!read.error.empty()) {
        out.outcome = GeoLookup::Outcome::Failed;
        out.error = "damaged record: " + read.error;
        return out;
    }
    // A continent or an anonymous range: a record without a country is no answer.
    if (p.countryCode.empty()) return out;
    out.outcome = GeoLookup::Outcome::Found;
    return out;
}

}  // namespace Tools
