#pragma once

#include "ofx/OfxCore.h"

#include <stdexcept>
#include <string>

namespace OFX {
namespace Exception {

// A suite call answered with a failure status; the action boundary hands the
// status on to the host.
class Suite : public std::exception {
public:
    explicit Suite(OfxStatus status) : status_(status) {}
    OfxStatus status() const { return status_; }
    const char *what() const noexcept override { return "OpenFX suite call failed"; }

private:
    OfxStatus status_;
};

// The host does not know a property the plug-in asked for.
class PropertyUnknownToHost : public std::runtime_error {
public:
    explicit PropertyUnknownToHost(const std::string &property) : std::runtime_error(property) {}
};

// The host lacks a suite or feature the plug-in cannot do without.
class HostInadequate : public std::runtime_error {
public:
    explicit HostInadequate(const std::string &what) : std::runtime_error(what) {}
};

} // namespace Exception

// Raises a failure status as a suite exception; an exhausted allocation
// becomes std::bad_alloc. Success and replies return normally.
void throwSuiteStatusException(OfxStatus status);

} // namespace OFX
