// Binds a C++ member function to a registry entry: Method("Name", &Class::Name, {params}) reads
// each argument as the C++ parameter's type, calls the member and turns its result into a Variant.
// Parameter types understood: text (std::string, std::string_view, const std::string&), bool,
// 16- and 32-bit integers, float, double, the enumerations (by value or by enumerator name),
// Variant (by value or reference), Recordset&, std::vector<Variant>& (an array), bool& and
// Variant& (written back after the call), and std::shared_ptr<Connection>.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "server/enum_names.hpp"
#include "server/registry.hpp"

namespace vamrules::server::binding {

// The argument as a scalar Variant; CallError when it is an array, a record set or a connection.
const Variant& scalar(const Value& value, const ParamSpec& param);
// Being noreturn lets comBoolean and real end after their catch blocks with no return statement.
[[noreturn]] void wrongType(const ParamSpec& param, std::string_view expected, std::string_view detail = {});
bool comBoolean(const Variant& value, const ParamSpec& param);
std::string text(const Variant& value, const ParamSpec& param);
std::int64_t integer(const Variant& value, const ParamSpec& param, std::int64_t least, std::int64_t greatest);
double real(const Variant& value, const ParamSpec& param);

template <class Enum>
Enum enumeration(const Variant& value, const ParamSpec& param) {
    // Text is first matched exactly, case included, against the enumerator names; text that
    // matches none falls through to integer, which converts it or fails.
    if (value.isText()) {
        for (const auto& [name, enumerator] : EnumNames<Enum>::kNames)
            if (value.toText() == name) return enumerator;
    }
    const auto number = integer(value, param, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    // Any number in the 32-bit range is cast, whether or not it names an enumerator.
    return static_cast<Enum>(number);
}

// Holder<P>: holds the value passed as a parameter of type P for the length of the call.
template <class P>
struct Holder {
    using T = std::remove_cvref_t<P>;
    // A non-const reference parameter compiles only through the specializations below; a const
    // reference is held by value and passed as a reference to `held`.
    static_assert(!std::is_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                  "this by-reference parameter type has no binding");
    Holder(Value& value, const ParamSpec& param) : held(convert(scalar(value, param), param)) {}
    static T convert(const Variant& value, const ParamSpec& param) {
        // Order matters: bool and enumerations are tested before the integral case, since bool is
        // itself integral and must go through comBoolean.
        if constexpr (std::is_same_v<T, Variant>) return value;
        else if constexpr (std::is_same_v<T, bool>) return comBoolean(value, param);
        else if constexpr (std::is_same_v<T, std::string>) return text(value, param);
        else if constexpr (std::is_enum_v<T>) return enumeration<T>(value, param);
        else if constexpr (std::is_integral_v<T>)
            return static_cast<T>(integer(value, param, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
        else if constexpr (std::is_floating_point_v<T>) return static_cast<T>(real(value, param));
        else static_assert(sizeof(T) == 0, "this parameter type has no binding");
    }
    P get() { return held; }
    void writeBack() {}
    T held;
};

template <>
struct Holder<std::string_view> : Holder<std::string> {
    using Holder<std::string>::Holder;
    // The view refers to `held`, which lives in the holder tuple of call until the member returns.
    std::string_view get() { return held; }
};

template <>
struct Holder<Recordset&> {
    // The pointer refers to the Recordset inside the caller's Value; nothing is copied.
    Holder(Value& value, const ParamSpec& param) : recordset(std::get_if<Recordset>(&value)) {
        if (!recordset) wrongType(param, "a record set");
    }
    Recordset& get() { return *recordset; }
    void writeBack() {}
    Recordset* recordset;
};

template <>
struct Holder<VariantArray&> {
    Holder(Value& value, const ParamSpec& param) {
        // An Empty argument is replaced in the caller's Value by an empty array, so the member can
        // fill it and the caller sees the result.
        if (const Variant* scalarValue = std::get_if<Variant>(&value); scalarValue && scalarValue->isEmpty())
            value = VariantArray{};
        array = std::get_if<VariantArray>(&value);
        if (!array) wrongType(param, "an array");
    }
    VariantArray& get() { return *array; }
    void writeBack() {}
    VariantArray* array;
};

template <>
struct Holder<Variant&> {
    // The pointer refers to the Variant inside the caller's Value, so the member writes to it
    // directly and writeBack has nothing to do.
    Holder(Value& value, const ParamSpec& param) : variant(const_cast<Variant*>(&scalar(value, param))) {}
    Variant& get() { return *variant; }
    void writeBack() {}
    Variant* variant;
};

template <>
struct Holder<bool&> {
    // The member changes a local bool; writeBack then stores it in the caller's Value as a
    // Variant.
    Holder(Value& value, const ParamSpec& param) : target(&value), held(comBoolean(scalar(value, param), param)) {}
    bool& get() { return held; }
    void writeBack() { *target = Variant(held); }
    Value* target;
    bool held;
};

template <>
struct Holder<std::shared_ptr<Connection>> {
    Holder(Value& value, const ParamSpec& param) {
        // An Empty Variant is taken as no connection and leaves `held` null; anything else that is
        // not a connection is refused.
        if (auto* connection = std::get_if<std::shared_ptr<Connection>>(&value)) held = *connection;
        else if (const auto* none = std::get_if<Variant>(&value); !none || !none->isEmpty()) wrongType(param, "a connection");
    }
    std::shared_ptr<Connection> get() { return held; }
    void writeBack() {}
    std::shared_ptr<Connection> held;
};

template <class R>
Variant resultOf(R&& result) {
    using T = std::remove_cvref_t<R>;
    if constexpr (std::is_enum_v<T>) return Variant(static_cast<std::int32_t>(result));
    else return Variant(std::forward<R>(result));
}

template <class C, class R, class... P, class Fn, std::size_t... I>
Variant call(Fn fn, void* object, std::vector<Value*>& values, const std::vector<ParamSpec>& params,
             std::index_sequence<I...>) {
    // Braced initialization converts the arguments left to right, and all of them before the
    // member is entered, so a bad argument leaves the member uncalled.
    std::tuple<Holder<P>...> holders{Holder<P>(*values[I], params[I])...};
    auto& target = *static_cast<C*>(object);
    Variant result;
    // Each holder writes back only after the member returns normally; if it throws, a bool& value
    // is not copied back.
    if constexpr (std::is_void_v<R>) (target.*fn)(std::get<I>(holders).get()...);
    else result = resultOf((target.*fn)(std::get<I>(holders).get()...));
    (std::get<I>(holders).writeBack(), ...);
    return result;
}

template <class C, class R, class... P, class Fn>
MemberInfo bind(std::string name, MemberKind kind, Fn fn, std::vector<ParamSpec> params) {
    // A count mismatch is refused when the entry is built, not at call time.
    if (params.size() != sizeof...(P)) {
        throw Error(errc::kInvalidArgument, "Registry entry " + name + " lists " + std::to_string(params.size()) +
                                                " parameters for a member that takes " + std::to_string(sizeof...(P)));
    }
    // The leading false keeps the array from being zero-sized for a member without parameters, so
    // entry i+1 belongs to parameter i; only non-const lvalue references are marked by reference.
    constexpr bool kByReference[] = {false, (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)...};
    for (std::size_t i = 0; i < params.size(); ++i) params[i].byReference = kByReference[i + 1];
    // The Invoker copies the member pointer; the object pointer it is given must point to a C.
    Invoker invoke = [fn](void* object, std::vector<Value*>& values, const std::vector<ParamSpec>& specs) {
        return call<C, R, P...>(fn, object, values, specs, std::index_sequence_for<P...>{});
    };
    return {std::move(name), kind, std::move(params), std::move(invoke)};
}

}  // namespace vamrules::server::binding

namespace vamrules::server {

template <class C, class R, class... P>
MemberInfo Method(std::string name, R (C::*fn)(P...), std::vector<ParamSpec> params = {}) {
    return binding::bind<C, R, P...>(std::move(name), MemberKind::Method, fn, std::move(params));
}
template <class C, class R, class... P>
MemberInfo Method(std::string name, R (C::*fn)(P...) const, std::vector<ParamSpec> params = {}) {
    return binding::bind<C, R, P...>(std::move(name), MemberKind::Method, fn, std::move(params));
}
// Get<Class, Type>("Name", &Class::Name) picks the reading overload of a property.
template <class C, class T>
MemberInfo Get(std::string name, T (C::*fn)() const) {
    // A property read takes no parameters, so the spec list is empty.
    return binding::bind<C, T>(std::move(name), MemberKind::PropertyGet, fn, {});
}
// Put<Class, Type>("Name", &Class::Name) picks the writing overload; the value is the parameter.
template <class C, class T>
MemberInfo Put(std::string name, void (C::*fn)(T)) {
    // The name is copied before it is moved so the single value parameter is named after the
    // property.
    std::string parameter = name;
    return binding::bind<C, void, T>(std::move(name), MemberKind::PropertyPut, fn, {Required(std::move(parameter))});
}

}  // namespace vamrules::server
