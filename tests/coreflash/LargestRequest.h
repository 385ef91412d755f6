#pragma once

#include <cstddef>

// The largest single request for memory that the process has made through operator new since the
// last ResetLargestRequest. Linking LargestRequest.cpp replaces the global operator new.
void ResetLargestRequest();
std::size_t LargestRequest();
