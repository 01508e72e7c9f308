#include "foundation/native/java_runtime.h"

#include "engine/core/process_state.h"

#include <mutex>

namespace sol {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const JavaClassDef>> classes;
    bool loaded = false;
};

Registry& Reg() {
    static Registry r;
    static const engine::ProcessState::Kept kept("sol::JavaRuntime", [] { JavaRuntime::ResetForTests(); });
    return r;
}

void EnsureLoaded(Registry& r) {
    if (r.loaded) return;
    RegisterDesktopJavaClasses(r.classes);
    r.loaded = true;
}

const char* TypeName(const JavaValue& v) {
    switch (v.index()) {
        case 0:
            return "null";
        case 1:
            return "java.lang.Boolean";
        case 2:
            return "java.lang.Integer";
        case 3:
            return "java.lang.Long";
        case 4:
            return "java.lang.Float";
        case 5:
            return "java.lang.Double";
        case 6:
            return "java.lang.String";
        default:
            return "java.lang.Object";
    }
}

[[noreturn]] void CastFail(const JavaValue& v, const char* to) {
    throw JavaError("java.lang.ClassCastException", std::string(TypeName(v)) + " cannot be cast to " + to);
}

}  // namespace

JavaValue JavaObject::Call(const std::string& method, const JavaArgs& args) {
    auto it = methods_.find(method);
    if (it == methods_.end()) throw JavaError("java.lang.NoSuchMethodError", className_ + "." + method);
    return it->second(args);
}

JavaValue JavaObject::GetField(const std::string& field) const {
    auto it = fields_.find(field);
    if (it == fields_.end()) throw JavaError("java.lang.NoSuchFieldError", className_ + "." + field);
    return it->second;
}

JavaValue JavaClass::CallStatic(const std::string& method, const JavaArgs& args) const {
    auto it = def_->staticMethods.find(method);
    if (it == def_->staticMethods.end()) throw JavaError("java.lang.NoSuchMethodError", name_ + "." + method);
    return it->second(args);
}

JavaValue JavaClass::GetStatic(const std::string& field) const {
    auto it = def_->staticFields.find(field);
    if (it == def_->staticFields.end()) throw JavaError("java.lang.NoSuchFieldError", name_ + "." + field);
    return it->second();
}

JavaClassRef JavaRuntime::FindClass(const std::string& name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    EnsureLoaded(r);
    auto it = r.classes.find(name);
    if (it == r.classes.end()) throw JavaError("java.lang.ClassNotFoundException", name);
    return std::make_shared<JavaClass>(name, it->second);
}

void JavaRuntime::RegisterClass(const std::string& name, JavaClassDef def) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    EnsureLoaded(r);
    r.classes[name] = std::make_shared<const JavaClassDef>(std::move(def));
}

void JavaRuntime::UnregisterClass(const std::string& name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    EnsureLoaded(r);
    r.classes.erase(name);
}

void JavaRuntime::ResetForTests() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    r.classes.clear();
    r.loaded = false;
}

template <>
void JavaCast<void>(const JavaValue&) {}

template <>
JavaValue JavaCast<JavaValue>(const JavaValue& v) {
    return v;
}

template <>
bool JavaCast<bool>(const JavaValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    CastFail(v, "java.lang.Boolean");
}

template <>
int32_t JavaCast<int32_t>(const JavaValue& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return *i;
    CastFail(v, "java.lang.Integer");
}

template <>
int64_t JavaCast<int64_t>(const JavaValue& v) {
    if (auto* l = std::get_if<int64_t>(&v)) return *l;
    if (auto* i = std::get_if<int32_t>(&v)) return *i;
    CastFail(v, "java.lang.Long");
}

template <>
float JavaCast<float>(const JavaValue& v) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    CastFail(v, "java.lang.Float");
}

template <>
double JavaCast<double>(const JavaValue& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* f = std::get_if<float>(&v)) return *f;
    CastFail(v, "java.lang.Double");
}

// A null String reads as the empty text; callers that must tell them apart ask for an optional.
template <>
std::string JavaCast<std::string>(const JavaValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (std::holds_alternative<std::monostate>(v)) return {};
    CastFail(v, "java.lang.String");
}

template <>
std::optional<std::string> JavaCast<std::optional<std::string>>(const JavaValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
    CastFail(v, "java.lang.String");
}

template <>
JavaObjectRef JavaCast<JavaObjectRef>(const JavaValue& v) {
    if (auto* o = std::get_if<JavaObjectRef>(&v)) return *o;
    if (std::holds_alternative<std::monostate>(v)) return nullptr;
    CastFail(v, "java.lang.Object");
}

}  // namespace sol
