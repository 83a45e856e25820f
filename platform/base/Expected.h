#pragma once
// The one result type of the core: a value, or the Russian message of why there is none. Failures that
// come from outside the program (a refused document, a code that denotes nothing, a report that cannot
// be prepared) are results of this type; exceptions are kept for programmer errors.
//
// It follows the shape of C++23's std::expected<T, E> (has_value, value, error, *, ->), so that the
// standard type can take its place once the project moves to C++23. The error type is TError unless an
// operation has more to report than one message (the report engine lists every error it met).

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rk38 {

// Why an operation has no value: one Russian message, ready for the user, and where a program that
// reads the refusal finds what it is about: the row ("1.2") or the document's key ("quantity") that
// was refused, and what the row (or the model) offers in its place.
struct TError {
    std::string Message;
    std::string Row = {};
    std::string Field = {};
    std::optional<std::vector<std::string>> Offered = {};

    friend bool operator==(const TError&, const TError&) = default;
};

namespace detail {
// The text of the logic_error thrown when the value of an error is asked for; names the message if any.
template <class E> std::string ValueOfErrorText(const E& AError) {
    std::string text = "TExpected::value() called on an error";
    if constexpr (requires { AError.Message; })
        text += ": " + AError.Message;
    return text;
}
} // namespace detail

template <class T, class E = TError> class TExpected {
public:
    TExpected(T AValue) : FState(std::in_place_index<0>, std::move(AValue)) {}
    TExpected(E AError) : FState(std::in_place_index<1>, std::move(AError)) {}

    bool has_value() const noexcept { return FState.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    // The value; asking for it when there is none is a programmer error.
    T& value() & { return std::get<0>(Checked()); }
    const T& value() const& { return std::get<0>(Checked()); }
    T&& value() && { return std::get<0>(std::move(Checked())); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The error; asking for it when there is a value is a programmer error.
    const E& error() const {
        if (has_value())
            throw std::logic_error("TExpected::error() called on a value");
        return std::get<1>(FState);
    }

private:
    std::variant<T, E>& Checked() {
        if (!has_value())
            throw std::logic_error(detail::ValueOfErrorText(std::get<1>(FState)));
        return FState;
    }
    const std::variant<T, E>& Checked() const {
        if (!has_value())
            throw std::logic_error(detail::ValueOfErrorText(std::get<1>(FState)));
        return FState;
    }

    std::variant<T, E> FState;
};

// A status: success, or why the operation failed (the shape of std::expected<void, E>).
// `return {};` reports success, `return TError{...};` a failure.
template <class E> class TExpected<void, E> {
public:
    TExpected() noexcept = default;
    TExpected(E AError) : FError(std::move(AError)) {}

    bool has_value() const noexcept { return !FError.has_value(); }
    explicit operator bool() const noexcept { return has_value(); }

    // Checks that the operation succeeded; calling it on a failure is a programmer error.
    void value() const {
        if (FError)
            throw std::logic_error(detail::ValueOfErrorText(*FError));
    }
    void operator*() const noexcept {}

    // The error; asking for it after a success is a programmer error.
    const E& error() const {
        if (!FError)
            throw std::logic_error("TExpected::error() called on a value");
        return *FError;
    }

private:
    std::optional<E> FError;
};

} // namespace rk38
