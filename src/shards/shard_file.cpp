/*
 * Builds the paths of a shard's results and undoes the backslash escapes of its text fields.
 * splitAt knows nothing of those escapes and cuts at every separator.
 */
#include "shards/shard_file.h"

std::string shardFileName(const std::string& folder) { return folder + "/shard.txt"; }
std::string partialShardFileName(const std::string& folder) { return folder + "/shard.txt.partial"; }

bool unescapeField(const std::string& field, std::string& text)
{
    text.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        // Steps onto the character after the backslash; a field that ends in a lone backslash is
        // refused, with text holding what came before.
        if (++i == field.size()) return false;
        switch (field[i]) {
        case '\\': text += '\\'; break;
        case 't': text += '\t'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        default: return false;
        }
    }
    return true;
}

std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    // What follows the last separator is a part even when empty: "a,,b," gives "a", "", "b" and
    // "".
    parts.push_back(text.substr(start));
    return parts;
}
