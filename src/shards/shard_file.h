// The file a shard leaves in its folder, which docs/shards.md describes
// under "The shard file": its name, its first line, and the escaping of the
// texts it holds.
#pragma once

#include <string>
#include <vector>

// The shard's results; written under partialName and given this name once
// the shard is done, so that a folder holds it only when complete.
std::string shardFileName(const std::string& folder);
std::string partialShardFileName(const std::string& folder);

inline const std::string kShardFormatLine = "dtlrec shard format 2";
// What the first line of every format begins with.
inline const std::string kShardFormatPrefix = "dtlrec shard format ";

// The text of a field escaped as the tables escape theirs (appendTableText);
// false when an escape is not one of theirs.
bool unescapeField(const std::string& field, std::string& text);

// The parts of text between the separators.
std::vector<std::string> splitAt(const std::string& text, char separator);
