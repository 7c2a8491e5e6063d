#pragma once

// A constant of the engine. Built with FP_TUNE, each one can be set from the environment
// variable of its name, so that a tuning run tries values without rebuilding.
#ifdef FP_TUNE
#include <cstdlib>
#define TUNABLE(type, name, value) \
    static const type name = [] { const char* e = std::getenv(#name); return e ? type(std::atof(e)) : type(value); }();
#else
#define TUNABLE(type, name, value) constexpr type name = value;
#endif
