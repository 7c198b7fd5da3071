// Number formats of the picture: coordinates with one decimal place, written
// without the locale or the stream state, so a picture is the same byte for
// byte wherever it is made.
#pragma once

#include <string>

void appendFixed(std::string& out, double value);

// name="value" with a blank before it; value is written as given (already escaped).
void appendAttribute(std::string& out, const char* name, const std::string& value);
void appendAttribute(std::string& out, const char* name, double value);
void appendCount(std::string& out, const char* name, long long value);
