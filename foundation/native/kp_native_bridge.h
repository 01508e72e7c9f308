#pragma once
// The framework's gate to the phone's Java side: class and object handles and calls of their
// static and instance methods, refused on every thread but the main thread (the one that
// KPFAppInfo::Init recorded). On the desktop the calls reach the stand-in classes of
// java_runtime.h, which answer with this machine's values.
#include <stdexcept>
#include <string>

#include "foundation/native/java_runtime.h"

namespace sol {

// Raised by a bridge operation called off the main thread; nothing was called.
class KPNativeThreadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KPNativeBridge {
public:
    // The engine's player class and its static field that holds the current activity.
    static constexpr const char* PLAYER_CLASS = "com.kp.engine.PlayerActivity";
    static constexpr const char* CURRENT_ACTIVITY = "currentActivity";
    static constexpr const char* SYSTEM_INFO_CLASS = "com.kpframework.nativebridge.SystemInfo";
    static constexpr const char* BASE_APPLICATION_CLASS = "com.kplib.base.BaseApplication";

    static JavaClassRef BuildAndroidJavaClass(const std::string& name);
    // The static object field `activityName` of class `className`.
    static JavaObjectRef BuildAndroidJavaObject(const std::string& className,
                                                const std::string& activityName);

    static void CallAndroidJavaStaticFunc(const std::string& className, const std::string& funcName,
                                          const JavaArgs& args = {});
    template <class T>
    static T CallAndroidJavaStaticFunc(const std::string& className, const std::string& funcName,
                                       const JavaArgs& args = {}) {
        CheckThread("CallAndroidJavaStaticFunc", className + "::" + funcName);
        return JavaCast<T>(JavaRuntime::FindClass(className)->CallStatic(funcName, args));
    }

    // Instance method `funcName` of the object in static field `activityName` of `className`.
    static void CallAndroidJavaFunc(const std::string& className, const std::string& activityName,
                                    const std::string& funcName, const JavaArgs& args = {});
    template <class T>
    static T CallAndroidJavaFunc(const std::string& className, const std::string& activityName,
                                 const std::string& funcName, const JavaArgs& args = {}) {
        CheckThread("CallAndroidJavaFunc<T>", className + "::" + activityName + "::" + funcName);
        return JavaCast<T>(CallOnField(className, activityName, funcName, args));
    }

    // The refusal text: "[线程错误] <operation> Need call in engine main thread! Name = <name>".
    static std::string ThreadErrorText(const std::string& operation, const std::string& name);

private:
    static void CheckThread(const std::string& operation, const std::string& name);
    static JavaValue CallOnField(const std::string& className, const std::string& activityName,
                                 const std::string& funcName, const JavaArgs& args);
};

// How the framework's own code reaches the platform: through the bridge and its thread check once
// KPFAppInfo::Init has named the main thread; before that there is no thread to check against
// (tools, and tests that never start the launcher), and the classes are asked directly.
class KPNativeCalls {
public:
    static JavaClassRef Class(const std::string& name);
    // The current activity: the player class's static field.
    static JavaObjectRef CurrentActivity();
    template <class T = void>
    static T CallStatic(const std::string& className, const std::string& funcName,
                        const JavaArgs& args = {}) {
        if (Checked()) return KPNativeBridge::CallAndroidJavaStaticFunc<T>(className, funcName, args);
        return JavaCast<T>(JavaRuntime::FindClass(className)->CallStatic(funcName, args));
    }

private:
    static bool Checked();
};

}  // namespace sol
