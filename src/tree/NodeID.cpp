/*
 * Shares one counted entry among equal names, erasing it with the last NodeID object.
 */
#include "tree/NodeID.h"

std::unordered_map<std::string, int> NodeID::namelist;

NodeID::NodeID(const std::string& name)
{
    nameEntry = &*namelist.try_emplace(name, 0).first;
    ++nameEntry->second;
}

NodeID::~NodeID()
{
    if (--nameEntry->second == 0) namelist.erase(namelist.find(nameEntry->first));
}
