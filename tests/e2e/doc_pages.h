// The README and the pages of docs/, read from the source tree, and the
// pieces of them that tests compare with what runs do.
#pragma once

#include <string>
#include <vector>

// The text of a page named from the top of the source tree ("README.md",
// "docs/input.md"); "" when it cannot be read.
std::string docPage(const std::string& page);

// README.md and every docs/*.md, by name, in name order.
std::vector<std::string> documentationPages();

// The body of the first fenced block (of any language) that starts after the
// anchor; "" when there is none.
std::string blockAfter(const std::string& text, const std::string& anchor);

// The text with every line break made a blank, so that a phrase is found
// however the paragraph is wrapped.
std::string flowed(const std::string& text);
