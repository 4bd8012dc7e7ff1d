// The embedded interpreter of the binding-layer tests.
#pragma once

#include <string>

namespace korvane::module::testing {

// Starts the interpreter once (with `_bindprobe` importable) and keeps it for the process.
void ensure_python();

// Evaluates a Python expression in a namespace where `p` is the probe module and returns
// repr() of its value, or "<ExceptionClass>: <message>" followed by " | <note>" for each
// note of the exception it raised.
std::string eval(const std::string& expression);

// Runs Python statements in the same namespace; returns "" or the exception as eval().
std::string exec(const std::string& statements);

}  // namespace korvane::module::testing
