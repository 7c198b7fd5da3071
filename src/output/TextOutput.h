// Text on its way to a file: writers append to it and mark the end of each
// row, and it goes out in blocks, so that no output holds more than a block
// however large a tree is. Without a stream the text stays (for tests).
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

class TextOutput {
public:
    static constexpr size_t blockBytes = size_t(1) << 20;

    explicit TextOutput(std::ostream* stream = nullptr) : stream(stream) {}

    // After a row: writes the text out once it fills a block.
    void endOfRow()
    {
        if (text.size() >= blockBytes) flush();
    }
    void flush()
    {
        if (!stream) return;
        stream->write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    }

    std::string text;

private:
    std::ostream* stream;
};
