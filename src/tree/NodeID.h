// Node names, interned in one process-wide registry: equal names share one
// entry, so the address of the entry's key identifies the name.
#pragma once

#include <map>
#include <string>

class NodeID {
public:
    explicit NodeID(const std::string& name);
    NodeID(const NodeID&) = delete;
    NodeID& operator=(const NodeID&) = delete;
    virtual ~NodeID();

    const std::string& name() const { return nameEntry->first; }

    // Name -> number of live NodeID objects carrying it.
    static std::map<std::string, int> namelist;

    std::map<std::string, int>::iterator nameEntry;
};
