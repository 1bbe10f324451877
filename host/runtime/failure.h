// Failures of the work and the run stop.
//
// `Failure` is any failure of the work: a zero divisor, a bad conversion, a
// failing host call, an index out of range. The entry that started the run
// catches it and answers the host with its kind's failure result.
// `RunStopped` is thrown by `endRun()`; the outermost entry catches it and
// resets the module state after unwinding.
//
// Both carry default visibility: the stand-in host throws `Failure` from its
// object-model implementation into the library, so the type must be one type
// on both sides of the shared-library boundary.
#pragma once

#include <stdexcept>
#include <string>

#define VEL_VISIBLE __attribute__((visibility("default")))

namespace vel {

// Error numbers of the host macro language, kept so the debug output and the
// tests can tell the kinds of failure apart.
enum class ErrorNumber : int {
  InvalidCall = 5,       // square root of a negative number, bad argument
  Overflow = 6,          // integer conversion out of range
  SubscriptRange = 9,    // index outside an array or a buffer
  DivisionByZero = 11,
  TypeMismatch = 13,     // a text or error value where a number is needed
  ObjectRequired = 91,
  WrongArgumentCount = 450,  // an entry called with more or fewer arguments than it declares
  HostCall = 1004,       // a host object-model call failed
};

class VEL_VISIBLE Failure : public std::runtime_error {
 public:
  Failure(ErrorNumber number, const std::string& what)
      : std::runtime_error(what), number_(number) {}
  ErrorNumber number() const { return number_; }

 private:
  ErrorNumber number_;
};

class VEL_VISIBLE RunStopped {
 public:
  RunStopped() = default;
};

[[noreturn]] inline void fail(ErrorNumber number, const std::string& what) {
  throw Failure(number, what);
}

}  // namespace vel
