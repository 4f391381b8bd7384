/*
 * Makes backup file names from a time and reads them back. A name is a local time stamp, an
 * optional copy suffix such as " (2)" and the extension. The parsing functions peel these off from
 * the end: file_stem, then strip_copy_suffix and copy_number, then read_stamp. Ordering works on
 * the text of the name alone, while backup_date also asks the local time zone for the moment.
 */
#include "library/backup_names.hpp"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <numeric>

#include "library/civil_days.hpp"

namespace brindmoor::library {
namespace {

constexpr std::string_view json_extension = ".json";

bool ascii_digits(std::string_view text) {
    // all_of is true for an empty text, so emptiness is ruled out separately.
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The position of the dot that starts the extension, or npos.
std::size_t extension_dot(std::string_view name) {
    if (name == "..") return std::string_view::npos;
    const std::size_t dot = name.rfind('.');
    // A dot in first place starts no extension: ".json" is all stem, and so does not count as a
    // backup.
    if (dot == std::string_view::npos || dot == 0) return std::string_view::npos;
    return dot;
}

// Where the copy suffix begins, or npos.
std::size_t copy_suffix_start(std::string_view stem) {
    const std::size_t open = stem.rfind(" (");
    if (open == std::string_view::npos || stem.back() != ')') return std::string_view::npos;
    // Leaves out the two characters of " (" and the closing bracket. For "X (2)", open is 1 and
    // the size 5, so one character is taken from position 3: "2". The check for ')' above also
    // ensures that the length cannot drop below zero.
    const std::string_view digits = stem.substr(open + 2, stem.size() - open - 3);
    return ascii_digits(digits) ? open : std::string_view::npos;
}

// Reads "<digits>-DD-DD DD.DD.DD": a year of four or more digits, then two digits for
// each other field.
std::optional<std::tm> read_stamp(std::string_view text) {
    const std::size_t year_end = text.find('-');
    if (year_end == std::string_view::npos || year_end < 4) return std::nullopt;
    constexpr std::string_view layout = "-00-00 00.00.00";
    const std::string_view rest = text.substr(year_end);
    if (rest.size() != layout.size()) return std::nullopt;
    // A '0' in the layout stands for any digit, and the other characters must match exactly. The
    // value ranges of the fields are not looked at here.
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const bool digit_expected = layout[i] == '0';
        const bool digit = rest[i] >= '0' && rest[i] <= '9';
        if (digit_expected != digit || (!digit && rest[i] != layout[i])) return std::nullopt;
    }
    const std::string_view year_digits = text.substr(0, year_end);
    if (!ascii_digits(year_digits)) return std::nullopt;
    int year = 0;
    const auto [end, error] = std::from_chars(year_digits.data(), year_digits.data() + year_digits.size(), year);
    // A year too large for an int ends here.
    if (error != std::errc()) return std::nullopt;
    // Positions count from the dash after the year. In "-05-17 08.30.00" the month is at 1, the
    // day at 4, the hour at 7, the minute at 10 and the second at 13.
    const auto two = [&](std::size_t at) { return (rest[at] - '0') * 10 + (rest[at + 1] - '0'); };
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = two(1) - 1;
    fields.tm_mday = two(4);
    fields.tm_hour = two(7);
    fields.tm_min = two(10);
    fields.tm_sec = two(13);
    return fields;
}

bool same_wall_time(const std::tm& a, const std::tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday && a.tm_hour == b.tm_hour &&
           a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// The moment at which the local clock shows `wall` with daylight-saving time `dst`
// (0 or 1), when the local clock really shows it then.
std::optional<std::time_t> local_moment(const std::tm& wall, int dst) {
    // mktime rewrites its argument, so it works on a copy and `wall` stays as it was for the
    // comparison.
    std::tm guess = wall;
    guess.tm_isdst = dst;
    const std::time_t moment = std::mktime(&guess);
    std::tm shown{};
    // mktime shifts fields that are out of range or fall in a skipped hour: month 13 becomes
    // January of the next year. Converting back and comparing turns such times away. It also
    // covers the -1 that mktime answers on failure, which is a real moment as well.
    if (localtime_r(&moment, &shown) == nullptr || !same_wall_time(shown, wall)) return std::nullopt;
    return moment;
}

std::string format_stamp(const std::tm& local) {
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H.%M.%S", &local);
    return std::string(text, length);
}

}  // namespace

std::string_view file_stem(std::string_view name) {
    const std::size_t dot = extension_dot(name);
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

bool has_backup_extension(std::string_view name) {
    const std::size_t dot = extension_dot(name);
    return dot != std::string_view::npos && name.substr(dot) == json_extension;
}

std::string_view strip_copy_suffix(std::string_view stem) {
    const std::size_t start = copy_suffix_start(stem);
    return start == std::string_view::npos ? stem : stem.substr(0, start);
}

// A name without a suffix counts as copy 1, and so does one whose number does not fit 64 bits.
std::uint64_t copy_number(std::string_view stem) {
    const std::size_t start = copy_suffix_start(stem);
    if (start == std::string_view::npos) return 1;
    const std::string_view digits = stem.substr(start + 2, stem.size() - start - 3);
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() ? number : 1;
}

std::vector<std::size_t> newest_first(const std::vector<std::string>& names) {
    struct Key {
        std::string_view base;
        std::uint64_t copy;
    };
    std::vector<Key> keys;
    keys.reserve(names.size());
    for (const std::string& name : names) {
        const std::string_view stem = file_stem(name);
        keys.push_back(Key{strip_copy_suffix(stem), copy_number(stem)});
    }
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stamps with four-digit years sort by time when compared as text, since their fields have
    // fixed widths and run from year to second. Copies are compared as numbers, so " (10)" comes
    // before " (2)", which text order would reverse. Names with equal keys keep their input order.
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
        if (keys[a].base != keys[b].base) return keys[a].base > keys[b].base;
        return keys[a].copy > keys[b].copy;
    });
    return order;
}

std::string backup_stamp(double name_time) {
    const std::int64_t whole = saturating_whole_seconds(name_time);
    const auto moment = static_cast<std::time_t>(whole);
    std::tm local{};
    // A time that the local calendar cannot express is replaced by the current time, so a stamp
    // can still be made.
    if (localtime_r(&moment, &local) == nullptr) {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &local);
    }
    return format_stamp(local);
}

std::string backup_file_name(std::string_view stamp, std::uint64_t copy) {
    std::string name(stamp);
    // Copies 0 and 1 get the plain name. Copy 3 of "2024-05-17 08.30.00" becomes "2024-05-17
    // 08.30.00 (3).json".
    if (copy > 1) name += " (" + std::to_string(copy) + ")";
    name += json_extension;
    return name;
}

bool is_backup_stamp(std::string_view text) {
    return read_stamp(text).has_value();
}

std::optional<double> backup_date(std::string_view file_name) {
    // The extension is optional here, so a bare stem is read as well.
    if (file_name.size() >= json_extension.size() && file_name.ends_with(json_extension)) {
        file_name.remove_suffix(json_extension.size());
    }
    const auto wall = read_stamp(strip_copy_suffix(file_name));
    if (!wall) return std::nullopt;
    std::optional<std::time_t> earliest;
    // When clocks are set back, one wall time occurs twice, once with daylight-saving time and
    // once without. Both readings are tried and the earlier moment wins. If neither exists, as in
    // an hour skipped in spring, there is no date.
    for (int dst : {0, 1}) {
        const auto moment = local_moment(*wall, dst);
        if (moment && (!earliest || *moment < *earliest)) earliest = moment;
    }
    if (!earliest) return std::nullopt;
    return static_cast<double>(*earliest);
}

}  // namespace brindmoor::library
