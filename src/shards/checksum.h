// The checksum of a shard file's records and of the whole file: FNV-1a of
// 64 bits over the bytes, written as 16 hexadecimal digits. Enough that a
// record changed by accident (an edit, a bad disk, a cut copy) is found; not
// a defence against a forged file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Checksum {
public:
    void add(std::string_view bytes)
    {
        for (const char c : bytes) value = (value ^ static_cast<unsigned char>(c)) * prime;
    }
    std::string hex() const
    {
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (int shift = 60; shift >= 0; shift -= 4) out += digits[(value >> shift) & 15];
        return out;
    }

    static constexpr uint64_t prime = 1099511628211ull;
    static constexpr uint64_t offsetBasis = 14695981039346656037ull;

private:
    uint64_t value = offsetBasis;
};
