#pragma once
// The desktop stand-in for the phone's Java side: classes by fully qualified name with static
// methods and fields, objects with methods and fields, and the values passed between them.
// Missing classes, methods or fields raise JavaError as the phone's runtime would.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace sol {

class JavaObject;
using JavaObjectRef = std::shared_ptr<JavaObject>;

// null, boolean, int, long, float, double, String, object
using JavaValue =
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaObjectRef>;
using JavaArgs = std::vector<JavaValue>;

// An exception of the Java side: `javaClass` is its class name, e.g.
// "java.lang.NoSuchMethodError".
class JavaError : public std::runtime_error {
public:
    JavaError(const std::string& javaClass, const std::string& detail)
        : std::runtime_error(javaClass + ": " + detail), javaClass_(javaClass) {}
    const std::string& JavaClassName() const { return javaClass_; }

private:
    std::string javaClass_;
};

using JavaMethod = std::function<JavaValue(const JavaArgs&)>;

class JavaObject {
public:
    explicit JavaObject(std::string className) : className_(std::move(className)) {}
    virtual ~JavaObject() = default;

    const std::string& ClassName() const { return className_; }
    JavaValue Call(const std::string& method, const JavaArgs& args);
    JavaValue GetField(const std::string& field) const;

    void DefineMethod(const std::string& name, JavaMethod method) { methods_[name] = std::move(method); }
    void DefineField(const std::string& name, JavaValue value) { fields_[name] = std::move(value); }

private:
    std::string className_;
    std::map<std::string, JavaMethod> methods_;
    std::map<std::string, JavaValue> fields_;
};

struct JavaClassDef {
    std::map<std::string, JavaMethod> staticMethods;
    // Read on every access, so a field such as the current activity can change.
    std::map<std::string, std::function<JavaValue()>> staticFields;
};

// A handle to a class; the caller owns it.
class JavaClass {
public:
    JavaClass(std::string name, std::shared_ptr<const JavaClassDef> def)
        : name_(std::move(name)), def_(std::move(def)) {}
    const std::string& Name() const { return name_; }
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) const;
    JavaValue GetStatic(const std::string& field) const;

private:
    std::string name_;
    std::shared_ptr<const JavaClassDef> def_;
};
using JavaClassRef = std::shared_ptr<JavaClass>;

// The class registry. It starts with the desktop classes (desktop_java_classes.cpp); tests may
// register more or replace one.
class JavaRuntime {
public:
    static JavaClassRef FindClass(const std::string& name);  // throws ClassNotFoundException
    static void RegisterClass(const std::string& name, JavaClassDef def);
    static void UnregisterClass(const std::string& name);
    static void ResetForTests();  // back to the desktop classes only
};

// Installs the desktop classes into `out` (defined in desktop_java_classes.cpp).
void RegisterDesktopJavaClasses(std::map<std::string, std::shared_ptr<const JavaClassDef>>& out);

// Conversions of results, raising ClassCastException on a type that does not fit.
template <class T>
T JavaCast(const JavaValue& value);
template <>
void JavaCast<void>(const JavaValue&);
template <>
JavaValue JavaCast<JavaValue>(const JavaValue&);
template <>
bool JavaCast<bool>(const JavaValue&);
template <>
int32_t JavaCast<int32_t>(const JavaValue&);
template <>
int64_t JavaCast<int64_t>(const JavaValue&);
template <>
float JavaCast<float>(const JavaValue&);
template <>
double JavaCast<double>(const JavaValue&);
template <>
std::string JavaCast<std::string>(const JavaValue&);
template <>
std::optional<std::string> JavaCast<std::optional<std::string>>(const JavaValue&);
template <>
JavaObjectRef JavaCast<JavaObjectRef>(const JavaValue&);

}  // namespace sol
