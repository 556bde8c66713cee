/*
 * Reads a run file for compare and refuses anything that is not a regular file holding the JSON
 * shape compare relies on. readRegularFile gets the bytes and the parser builds the tree.
 * checkEach then walks the results, plugins and optional references arrays, handing each element
 * to a checker through Fields. Fields names each field by its path and throws CompareInputError on
 * the first bad one. Once every check passes, the tree is returned unchanged.
 */
#include "host/output/compare_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <optional>

#include "host/output/compare.h"
#include "host/results/results.h"

namespace fftbench {
namespace {

using nlohmann::json;

const char *fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a special file";
}

// The bytes of a regular file. Anything else is refused before it is read,
// so that a FIFO without a writer cannot hang compare; the type is checked
// again on the descriptor opened.
std::string readRegularFile(const std::string &path) {
    auto fail = [&](const std::string &why) { return CompareInputError(fmt::format("{}: {}", path, why)); };
    struct stat st;
    if (stat(path.c_str(), &st) != 0) throw fail(fmt::format("cannot read it ({})", std::strerror(errno)));
    if (!S_ISREG(st.st_mode)) throw fail(fmt::format("{}; compare reads only a regular file", fileKind(st.st_mode)));
    // O_NONBLOCK keeps open from waiting on a FIFO swapped in after the stat; the fstat below then
    // refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw fail(fmt::format("cannot read it ({})", std::strerror(errno)));
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        throw fail("not a regular file any more; compare reads only a regular file");
    }
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried. On any other error the descriptor is closed
        // first, with errno saved beforehand because close may change it.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            close(fd);
            throw fail(fmt::format("cannot read it ({})", std::strerror(error)));
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return bytes;
}

// Checks the fields of one object of the file, naming each as
// "results[3].slot".
class Fields {
public:
    Fields(const std::string &path, const json &object, std::string name)
        : path_(path), object_(object), name_(std::move(name)) {
        if (!object.is_object()) throw bad(name_, "is not an object");
    }

    void text(const char *key) const {
        if (!required(key).is_string()) throw bad(field(key), "is not text");
    }
    void integer(const char *key, std::int64_t low, std::int64_t high, const char *what) const {
        const auto value = integerOf(required(key));
        // A non-integer, including a float such as 3.0, fails here just as an out-of-range integer
        // does.
        if (!value || *value < low || *value > high) throw bad(field(key), what, required(key));
    }
    void size(const char *key) const {
        const auto value = integerOf(required(key));
        // The bit test keeps only powers of two: 48 & 47 = 32, which is nonzero, so 48 is refused,
        // while 64 & 63 = 0.
        if (!value || *value < kSmallestSize || *value > kLargestSize || (*value & (*value - 1)) != 0)
            throw bad(field(key), "is not a size (a power of two from 16 to 2^24)", required(key));
    }
    void status(const char *key) const {
        const json &v = required(key);
        const auto names = statusNames();
        if (!v.is_string() || std::find(names.begin(), names.end(), v.get<std::string>()) == names.end())
            throw bad(field(key), fmt::format("is not a status ({})", fmt::join(names, ", ")), v);
    }
    // Absent, null, or a positive finite number.
    void positiveOrNull(const char *key) const {
        if (!object_.contains(key) || object_[key].is_null()) return;
        if (!isPositive(object_[key]))
            throw bad(field(key), "is not a positive finite number or null", object_[key]);
    }
    // Absent, or an array of positive finite numbers.
    void positiveArray(const char *key) const {
        if (!object_.contains(key)) return;
        const json &v = object_[key];
        if (!v.is_array()) throw bad(field(key), "is not an array", v);
        for (std::size_t i = 0; i < v.size(); ++i)
            if (!isPositive(v[i]))
                throw bad(fmt::format("{}[{}]", field(key), i), "is not a positive finite number", v[i]);
    }
    void booleanIfThere(const char *key) const {
        if (object_.contains(key) && !object_[key].is_boolean())
            throw bad(field(key), "is not true or false", object_[key]);
    }
    void textOrNullIfThere(const char *key) const {
        if (object_.contains(key) && !object_[key].is_string() && !object_[key].is_null())
            throw bad(field(key), "is not text or null", object_[key]);
    }
    // Absent, null, or an object whose fields `check` checks.
    template <typename Check>
    void objectOrNull(const char *key, Check check) const {
        if (!object_.contains(key) || object_[key].is_null()) return;
        // The nested object's fields are named under this field, as in
        // "results[2].plan.time_limited".
        check(Fields(path_, object_[key], field(key)));
    }

private:
    // An unsigned JSON integer above INT64_MAX yields no value instead of wrapping negative, and
    // floating-point numbers yield none either.
    static std::optional<std::int64_t> integerOf(const json &v) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
            return static_cast<std::int64_t>(u);
        }
        if (v.is_number_integer()) return v.get<std::int64_t>();
        return std::nullopt;
    }
    static bool isPositive(const json &v) {
        // Zero, negatives, infinities and non-numbers all fail.
        return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0;
    }
    std::string field(const char *key) const { return name_ + "." + key; }
    const json &required(const char *key) const {
        if (!object_.contains(key)) throw bad(field(key), "is missing");
        return object_[key];
    }
    CompareInputError bad(const std::string &field, const std::string &why) const {
        return CompareInputError(fmt::format("{}: {} {}", path_, field, why));
    }
    CompareInputError bad(const std::string &field, const std::string &why, const json &value) const {
        // The value is dumped with invalid UTF-8 replaced rather than throwing. It is cut to 37
        // characters plus "..." when longer than 40, so the message stays one short line.
        std::string shown = value.dump(-1, ' ', false, json::error_handler_t::replace);
        if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
        return CompareInputError(fmt::format("{}: {} = {} {}", path_, field, shown, why));
    }

    // path_ and object_ are references, so a Fields must not outlive the path string and JSON node
    // it was built from. This holds for the temporaries that checkEach and objectOrNull create.
    const std::string &path_;
    const json &object_;
    std::string name_;
};

void checkResult(const Fields &r) {
    r.text("plugin");
    // These are the fields cellsOf reads with at() and get. The optional figures may be absent or
    // null, and numberOr turns both into NaN.
    r.integer("slot", 0, 15, "is not a slot (an integer from 0 to 15)");
    r.text("entry");
    r.size("n");
    r.status("status");
    r.booleanIfThere("emulated");
    r.positiveOrNull("ns_min");
    r.positiveOrNull("ns_median");
    r.positiveArray("ns_rounds");
    r.positiveOrNull("ratio");
    r.booleanIfThere("ratio_vs_time_limited");
    r.objectOrNull("plan", [](const Fields &plan) { plan.booleanIfThere("time_limited"); });
}

// Each element of the array `key` of `root`, checked by `check`.
template <typename Check>
void checkEach(const std::string &path, const json &root, const char *key, bool required, Check check) {
    // An optional array may be absent, but if present it must be an array, just like a required
    // one. Elements are checked in order, and the first failure throws.
    if (!root.contains(key) && !required) return;
    if (!root.contains(key) || !root[key].is_array())
        throw CompareInputError(fmt::format("{}: not a `fftbench run --json` file (no {} array)", path, key));
    for (std::size_t i = 0; i < root[key].size(); ++i)
        check(Fields(path, root[key][i], fmt::format("{}[{}]", key, i)));
}

}  // namespace

json readRunJson(const std::string &path) {
    const std::string bytes = readRegularFile(path);
    json root;
    try {
        root = json::parse(bytes);
    } catch (const json::exception &) {
        throw CompareInputError(fmt::format("{}: not JSON", path));
    }
    // A parsed document that is not an object, such as a bare array, is refused before any member
    // is looked up.
    if (!root.is_object()) throw CompareInputError(fmt::format("{}: not a `fftbench run --json` file", path));
    checkEach(path, root, "results", true, checkResult);
    // Each plug-in needs a text label, because differences matches FFTW builds by label; the build
    // itself may be missing or null.
    checkEach(path, root, "plugins", true, [](const Fields &p) {
        p.text("label");
        p.textOrNullIfThere("build");
    });
    // When references are present, each needs the size, plug-in and entry that referencesOf
    // matches on.
    checkEach(path, root, "references", false, [](const Fields &r) {
        r.size("n");
        r.text("plugin");
        r.text("entry");
    });
    return root;
}

}  // namespace fftbench
