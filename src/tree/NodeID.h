// Node names, interned in one process-wide registry: equal names share one
// entry, so the address of the entry's key identifies the name.
#pragma once

#include <string>
#include <unordered_map>

class NodeID {
public:
    explicit NodeID(const std::string& name);
    NodeID(const NodeID&) = delete;
    NodeID& operator=(const NodeID&) = delete;
    virtual ~NodeID();

    const std::string& name() const { return nameEntry->first; }

    // Name -> number of live NodeID objects carrying it. Hashed: a genome's
    // gene trees carry hundreds of thousands of names.
    static std::unordered_map<std::string, int> namelist;

    // Entries stay where they are while the registry grows.
    std::unordered_map<std::string, int>::value_type* nameEntry;
};
