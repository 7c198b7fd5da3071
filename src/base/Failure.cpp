/*
 * Holds the calling thread's warning sink and throws the failures. The sink is not owned, so it
 * must be replaced before it is destroyed.
 */
#include "base/Failure.h"

#include "base/Diagnostics.h"

namespace {

thread_local Diagnostics* diagnostics = nullptr;

}  // namespace

void setDiagnostics(Diagnostics* sink) { diagnostics = sink; }

Diagnostics* currentDiagnostics() { return diagnostics; }

void fail(const std::string& message) { throw Failure(message); }

void failOnStdout(const std::string& text) { throw Failure(text, Failure::Channel::StandardOutput); }

void warn(const std::string& message)
{
    if (diagnostics) diagnostics->warning(message);
}
