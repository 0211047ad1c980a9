#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace mirel {

// A failure is one user-facing text, exactly as the owning feature words it, and, where the page
// must tell this failure apart from others, a machine-readable kind (empty otherwise): the page
// decides by the kind, never by the wording.
struct Error {
  std::string message;
  std::string kind;
};

inline Error fail(std::string message) { return Error{std::move(message), {}}; }
inline Error fail_as(std::string kind, std::string message) { return Error{std::move(message), std::move(kind)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return failure().message; }
  // The whole failure, kind included, to pass on unchanged.
  const Error& failure() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_->message; }
  const Error& failure() const { return *error_; }

 private:
  std::optional<Error> error_;
};

}  // namespace mirel
