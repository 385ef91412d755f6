#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vx9kr {

// Why an operation of the kit's own failed, in words the operator can be shown as they are.
struct Failure {
    std::string reason;
};

// What an operation of the kit's own gives back when it can fail with a reason: its value, or the
// Failure that says why there is none. True when it holds the value.
template <typename T>
class Result {
  public:
    template <typename U>
    requires std::constructible_from<T, U&&> &&
        (!std::same_as<std::remove_cvref_t<U>, Failure>)Result(U&& value)
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    explicit operator bool() const { return state_.index() == 0; }

    // Only while it holds the value.
    T& operator*() & { return std::get<0>(state_); }
    const T& operator*() const& { return std::get<0>(state_); }
    T&& operator*() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }

    // Why it failed; empty while it holds the value, so that it can always go into a message.
    const std::string& Error() const {
        static const std::string kNone;
        const Failure* failure = std::get_if<1>(&state_);
        return failure ? failure->reason : kNone;
    }

  private:
    std::variant<T, Failure> state_;
};

// An operation that gives nothing back but can fail with a reason.
template <>
class Result<void> {
  public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    explicit operator bool() const { return !failure_; }

    // Why it failed; empty when it did not.
    const std::string& Error() const {
        static const std::string kNone;
        return failure_ ? failure_->reason : kNone;
    }

  private:
    std::optional<Failure> failure_;
};

}  // namespace vx9kr
