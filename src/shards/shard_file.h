// The file a shard leaves in its folder, described in docs/shard-format.md:
// its name, its first line, and the escaping of the texts it holds.
#pragma once

#include <string>

// The shard's results; written under partialName and given this name once
// the shard is done, so that a folder holds it only when complete.
std::string shardFileName(const std::string& folder);
std::string partialShardFileName(const std::string& folder);

inline const std::string kShardFormatLine = "dtlrec shard format 1";

// A text as one tab-separated field: backslash, tab, line feed and carriage
// return as \\, \t, \n and \r.
std::string escapeField(const std::string& text);
// The text of an escaped field; false when an escape is not one of these.
bool unescapeField(const std::string& field, std::string& text);
