/*
 * Appends attributes and numbers to the SVG text, with decimals built from a rounded count of
 * tenths.
 */
#include "output/svg/svg_text.h"

#include <cmath>

#include "output/output_text.h"

void appendFixed(std::string& out, double value)
{
    long long tenths = std::llround(value * 10);
    // The sign is written apart because -0.5 is -5 tenths and -5 / 10 is 0. A value of -0.04
    // rounds to 0 and gets no sign.
    if (tenths < 0) {
        out += '-';
        tenths = -tenths;
    }
    appendNumber(out, tenths / 10);
    out += '.';
    out += static_cast<char>('0' + tenths % 10);
}

void appendAttribute(std::string& out, const char* name, const std::string& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

void appendAttribute(std::string& out, const char* name, double value)
{
    out += ' ';
    out += name;
    out += "=\"";
    appendFixed(out, value);
    out += '"';
}

void appendCount(std::string& out, const char* name, long long value)
{
    // Through appendAttribute a count of 12 would become a double and read 12.0.
    out += ' ';
    out += name;
    out += "=\"";
    appendNumber(out, value);
    out += '"';
}
