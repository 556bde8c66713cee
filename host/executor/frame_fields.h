// How a value travels in a frame: each type that travels declares its fields
// once, as a FieldList (its member pointers in the order they are sent), and
// one writer and one reader walk that list, so that no field can be written
// and then forgotten when read, or read in another order.
//
// Integers are little-endian of their own width; a bool is a 4-byte 0 or 1;
// floats and doubles are their IEEE bit patterns; a string or a vector is a
// 4-byte count and then its elements; a std::array is its count (checked
// when read) and its elements; a type with a FieldList is its fields.
//
// Nothing here allocates when what is written has no string or vector, so
// that a fault handler may write such a frame into a fixed buffer.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace fftbench::frames {

// The stream is not fftbench's frames, of another version, or damaged.
struct ProtocolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Specialised for each type that travels:
//   template <> struct FieldList<Crash> {
//       static constexpr auto kFields = std::make_tuple(&Crash::code, &Crash::what);
//   };
template <class T>
struct FieldList;

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

template <class T>
struct IsArray : std::false_type {};
template <class E, std::size_t N>
struct IsArray<std::array<E, N>> : std::true_type {};

template <class M>
struct MemberOf;
template <class T, class C>
struct MemberOf<T C::*> {
    using Type = T;
};

template <class T>
constexpr bool kScalar = std::is_arithmetic_v<T> || std::is_enum_v<T>;

}  // namespace detail

// The fewest bytes a value of type T takes: what a count of them must leave
// room for before anything is allocated.
template <class T>
constexpr std::size_t minBytes() {
    if constexpr (std::is_same_v<T, bool>) {
        return 4;
    } else if constexpr (detail::kScalar<T>) {
        return sizeof(T);
    } else if constexpr (std::is_same_v<T, std::string> || detail::IsVector<T>::value) {
        return 4;
    } else if constexpr (detail::IsArray<T>::value) {
        return 4 + std::tuple_size_v<T> * minBytes<typename T::value_type>();
    } else {
        return std::apply(
            [](auto... member) {
                return (std::size_t{0} + ... + minBytes<typename detail::MemberOf<decltype(member)>::Type>());
            },
            FieldList<T>::kFields);
    }
}

// Writes values into `sink`, anything with put(const unsigned char *, size_t).
template <class Sink>
class FieldWriter {
public:
    explicit FieldWriter(Sink &sink) : sink_(sink) {}

    template <class T>
    void write(const T &value) {
        if constexpr (std::is_same_v<T, bool>) {
            integer(value ? 1u : 0u, 4);
        } else if constexpr (std::is_same_v<T, float>) {
            integer(std::bit_cast<std::uint32_t>(value), 4);
        } else if constexpr (std::is_same_v<T, double>) {
            integer(std::bit_cast<std::uint64_t>(value), 8);
        } else if constexpr (std::is_enum_v<T>) {
            write(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_integral_v<T>) {
            integer(static_cast<std::uint64_t>(value), sizeof(T));
        } else if constexpr (std::is_same_v<T, std::string>) {
            count(value.size());
            sink_.put(reinterpret_cast<const unsigned char *>(value.data()), value.size());
        } else if constexpr (detail::IsVector<T>::value || detail::IsArray<T>::value) {
            count(value.size());
            for (const auto &element : value) write(element);
        } else {
            std::apply([&](auto... member) { (write(value.*member), ...); }, FieldList<T>::kFields);
        }
    }

private:
    void integer(std::uint64_t value, std::size_t bytes) {
        unsigned char out[8] = {};
        for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
        sink_.put(out, bytes);
    }
    void count(std::size_t n) { integer(static_cast<std::uint32_t>(n), 4); }
    Sink &sink_;
};

// Reads values from `size` bytes; every shortfall, count or value out of
// place throws ProtocolError naming `what` (e.g. "a Checked frame").
class FieldReader {
public:
    FieldReader(const unsigned char *bytes, std::size_t size, std::string what)
        : bytes_(bytes), size_(size), what_(std::move(what)) {}

    template <class T>
    void read(T &value) {
        if constexpr (std::is_same_v<T, bool>) {
            const std::uint64_t v = integer(4);
            if (v > 1) fail(": " + std::to_string(v) + " where a truth value (0 or 1) belongs");
            value = v == 1;
        } else if constexpr (std::is_same_v<T, float>) {
            value = std::bit_cast<float>(static_cast<std::uint32_t>(integer(4)));
        } else if constexpr (std::is_same_v<T, double>) {
            value = std::bit_cast<double>(integer(8));
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> raw;
            read(raw);
            value = static_cast<T>(raw);
        } else if constexpr (std::is_integral_v<T>) {
            value = static_cast<T>(integer(sizeof(T)));
        } else if constexpr (std::is_same_v<T, std::string>) {
            const std::size_t n = count(1);
            value.assign(reinterpret_cast<const char *>(bytes_ + at_), n);
            at_ += n;
        } else if constexpr (detail::IsVector<T>::value) {
            value.resize(count(minBytes<typename T::value_type>()));
            for (auto &element : value) read(element);
        } else if constexpr (detail::IsArray<T>::value) {
            const std::uint64_t n = integer(4);
            if (n != value.size())
                fail(": a list of " + std::to_string(n) + " where " + std::to_string(value.size()) + " belong");
            for (auto &element : value) read(element);
        } else {
            std::apply([&](auto... member) { (read(value.*member), ...); }, FieldList<T>::kFields);
        }
    }

    // Throws when bytes are left over.
    void end() const {
        if (at_ != size_)
            fail(" is longer than its fields (" + std::to_string(size_) + " bytes, " + std::to_string(at_) +
                 " read)");
    }

private:
    [[noreturn]] void fail(const std::string &why) const { throw ProtocolError(what_ + why); }
    void need(std::uint64_t n) const {
        if (n > size_ - at_)
            fail(" is shorter than its fields (" + std::to_string(size_) + " bytes, " +
                 std::to_string(at_ + n) + " needed)");
    }
    std::uint64_t integer(std::size_t bytes) {
        need(bytes);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < bytes; ++i) v |= std::uint64_t{bytes_[at_ + i]} << (8 * i);
        at_ += bytes;
        return v;
    }
    // A count, checked against what is left before anything is allocated.
    std::size_t count(std::size_t bytesEach) {
        const std::uint64_t n = integer(4);
        need(n * bytesEach);
        return static_cast<std::size_t>(n);
    }
    const unsigned char *bytes_;
    std::size_t size_, at_ = 0;
    std::string what_;
};

}  // namespace fftbench::frames
