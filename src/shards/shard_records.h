// The records of a shard's file, each with its fields in order. The writer
// and the reader both go through these lists, so that a record gains or
// loses a field in one place; docs/shards.md describes them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

// A text field that may hold tabs and line ends, escaped as the tables
// escape theirs.
struct EscapedText {
    std::string text;
};

// Every record is a line: its tag (none for the rows inside a record), then
// its fields, separated by tabs.
struct FingerprintRecord {
    static constexpr const char* tag = "fingerprint";
    std::string fingerprint;
    template <class Self> static auto fields(Self& r) { return std::tie(r.fingerprint); }
};

struct ShardRecord {
    static constexpr const char* tag = "shard";
    int index = 0, count = 0;
    template <class Self> static auto fields(Self& r) { return std::tie(r.index, r.count); }
};

// The shard's gene trees by their numbers from 1; first is last + 1 for none.
struct TreesRecord {
    static constexpr const char* tag = "trees";
    uint64_t first = 0, last = 0;
    template <class Self> static auto fields(Self& r) { return std::tie(r.first, r.last); }
};

// The draws of the run's sequence before the shard's first tree.
struct StartRecord {
    static constexpr const char* tag = "start";
    uint64_t firstDraw = 0;
    template <class Self> static auto fields(Self& r) { return std::tie(r.firstDraw); }
};

struct TreeRecord {
    static constexpr const char* tag = "tree";
    long long number = 0, cost = 0, duplications = 0, transfers = 0, losses = 0, reportedLosses = 0,
              optimalRoots = 0, rootedAbove = -1, nodes = 0;
    template <class Self>
    static auto fields(Self& r)
    {
        return std::tie(r.number, r.cost, r.duplications, r.transfers, r.losses, r.reportedLosses, r.optimalRoots,
                        r.rootedAbove, r.nodes);
    }
};

// One gene node of a reconciliation, in post-order.
struct NodeRow {
    static constexpr const char* tag = nullptr;
    int gene = 0, species = 0, event = 0, left = 0, right = 0, recipient = 0, transferred = 0, losses = 0;
    template <class Self>
    static auto fields(Self& r)
    {
        return std::tie(r.gene, r.species, r.event, r.left, r.right, r.recipient, r.transferred, r.losses);
    }
};

// The optimal reconciliations of the tree record before it: their count and
// how many support rows, samples and median rows follow.
struct SpaceRecord {
    static constexpr const char* tag = "space";
    std::string count;
    uint64_t supports = 0, samples = 0, median = 0;
    template <class Self> static auto fields(Self& r) { return std::tie(r.count, r.supports, r.samples, r.median); }
};

struct SupportRow {
    static constexpr const char* tag = nullptr;
    int gene = 0, kind = 0, species = 0, recipient = 0;
    std::string count;
    double support = 0;
    template <class Self>
    static auto fields(Self& r)
    {
        return std::tie(r.gene, r.kind, r.species, r.recipient, r.count, r.support);
    }
};

struct FailedRecord {
    static constexpr const char* tag = "failed";
    long long number = 0;
    std::string channel;  // "error" or "output"
    EscapedText message;
    template <class Self> static auto fields(Self& r) { return std::tie(r.number, r.channel, r.message); }
};

// Closes every record, the header included: the checksum of its lines.
struct SumRecord {
    static constexpr const char* tag = "sum";
    std::string checksum;
    template <class Self> static auto fields(Self& r) { return std::tie(r.checksum); }
};

// The last line: the records of trees written, and the checksum of every
// line before it.
struct EndRecord {
    static constexpr const char* tag = "end";
    uint64_t records = 0;
    std::string checksum;
    template <class Self> static auto fields(Self& r) { return std::tie(r.records, r.checksum); }
};

// The field writers and readers of each type of field.
void appendField(std::string& line, long long value);
void appendField(std::string& line, int value);
void appendField(std::string& line, uint64_t value);
void appendField(std::string& line, double value);
void appendField(std::string& line, const std::string& value);
void appendField(std::string& line, const EscapedText& value);
bool parseField(std::string_view text, long long& value);
bool parseField(std::string_view text, uint64_t& value);
bool parseField(std::string_view text, int& value);
bool parseField(std::string_view text, double& value);
bool parseField(std::string_view text, std::string& value);
bool parseField(std::string_view text, EscapedText& value);

// Appends the record as one line.
template <class Record>
void appendRecord(std::string& text, const Record& record)
{
    bool first = true;
    if constexpr (Record::tag != nullptr) {
        text += Record::tag;
        first = false;
    }
    std::apply(
        [&](const auto&... field) {
            ((first ? void(first = false) : void(text += '\t'), appendField(text, field)), ...);
        },
        Record::fields(record));
    text += '\n';
}

// Reads a line (without its end) as the record; false unless it is one,
// its tag first and every field in its form.
template <class Record>
bool parseRecord(std::string_view line, Record& record)
{
    size_t at = 0;
    bool ok = true, first = true;
    auto next = [&](std::string_view& field) {
        if (!first && (at >= line.size() || line[at++] != '\t')) return false;
        first = false;
        const size_t end = std::min(line.find('\t', at), line.size());
        field = line.substr(at, end - at);
        at = end;
        return true;
    };
    std::string_view field;
    if constexpr (Record::tag != nullptr)
        if (!next(field) || field != Record::tag) return false;
    std::apply([&](auto&... value) { ((ok = ok && next(field) && parseField(field, value)), ...); },
               Record::fields(record));
    return ok && at == line.size();
}
