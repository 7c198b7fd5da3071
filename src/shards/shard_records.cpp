/*
 * Turns single fields into text and back for appendRecord and parseRecord, where the field's type
 * picks the overload. Numbers go through to_chars and from_chars, so no locale alters them and a
 * finite double reads back as the same value.
 */
#include "shards/shard_records.h"

#include <charconv>

#include "output/output_text.h"
#include "shards/shard_file.h"

namespace {

template <class T>
void appendDecimal(std::string& line, T value)
{
    // Enough for every type used here: a 64-bit integer takes at most 20 characters, a double in
    // its shortest exact form 24.
    char digits[32];
    line.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The whole text as one number in the form to_chars writes.
template <class T>
bool parseDecimal(std::string_view text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // "12x" stores 12 in value but is refused, as stop stays at the x; a number out of range sets
    // error.
    return error == std::errc() && stop == end && !text.empty();
}

}  // namespace

void appendField(std::string& line, long long value) { appendDecimal(line, value); }
void appendField(std::string& line, int value) { appendDecimal(line, value); }
void appendField(std::string& line, uint64_t value) { appendDecimal(line, value); }
void appendField(std::string& line, double value) { appendDecimal(line, value); }
// Written raw: a tab in value would read back as two fields.
void appendField(std::string& line, const std::string& value) { line += value; }
void appendField(std::string& line, const EscapedText& value) { appendTableText(line, value.text); }

bool parseField(std::string_view text, long long& value) { return parseDecimal(text, value); }
bool parseField(std::string_view text, uint64_t& value) { return parseDecimal(text, value); }
bool parseField(std::string_view text, int& value) { return parseDecimal(text, value); }
bool parseField(std::string_view text, double& value) { return parseDecimal(text, value); }

bool parseField(std::string_view text, std::string& value)
{
    value.assign(text);
    return true;
}

bool parseField(std::string_view text, EscapedText& value) { return unescapeField(std::string(text), value.text); }
