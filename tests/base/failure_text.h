// What a call that may fail shows the user: the lines it writes to the error
// stream, and then the line the driver writes for the failure it throws.
#pragma once

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/Failure.h"

template <class Call>
std::string errorTextOf(Call&& call)
{
    testing::internal::CaptureStderr();
    std::string failure;
    try {
        call();
    } catch (const Failure& thrown) {
        failure = "ERROR: " + thrown.message + "\n";
    }
    return testing::internal::GetCapturedStderr() + failure;
}
