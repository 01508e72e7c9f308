#include "foundation/native/kp_native_bridge.h"

#include "foundation/app_info/kpf_app_info.h"

namespace sol {
namespace {

// The engine's name as the refusal text spells it.
constexpr const char* kEngineName = "engine";

}  // namespace

std::string KPNativeBridge::ThreadErrorText(const std::string& operation, const std::string& name) {
    return "[线程错误] " + operation + " Need call in " + kEngineName + " main thread! Name = " + name;
}

void KPNativeBridge::CheckThread(const std::string& operation, const std::string& name) {
    if (!KPFAppInfo::BoolIsMainThread()) throw KPNativeThreadError(ThreadErrorText(operation, name));
}

JavaValue KPNativeBridge::CallOnField(const std::string& className, const std::string& activityName,
                                      const std::string& funcName, const JavaArgs& args) {
    JavaObjectRef target =
        JavaCast<JavaObjectRef>(JavaRuntime::FindClass(className)->GetStatic(activityName));
    if (!target)
        throw JavaError("java.lang.NullPointerException", className + "." + activityName + " is null");
    return target->Call(funcName, args);
}

JavaClassRef KPNativeBridge::BuildAndroidJavaClass(const std::string& name) {
    CheckThread("BuildAndroidJavaClass", name);
    return JavaRuntime::FindClass(name);
}

JavaObjectRef KPNativeBridge::BuildAndroidJavaObject(const std::string& className,
                                                     const std::string& activityName) {
    CheckThread("BuildAndroidJavaObject", className + "::" + activityName);
    return JavaCast<JavaObjectRef>(JavaRuntime::FindClass(className)->GetStatic(activityName));
}

void KPNativeBridge::CallAndroidJavaStaticFunc(const std::string& className, const std::string& funcName,
                                               const JavaArgs& args) {
    CheckThread("CallAndroidJavaStaticFunc", className + "::" + funcName);
    JavaRuntime::FindClass(className)->CallStatic(funcName, args);
}

void KPNativeBridge::CallAndroidJavaFunc(const std::string& className, const std::string& activityName,
                                         const std::string& funcName, const JavaArgs& args) {
    CheckThread("CallAndroidJavaFunc", className + "::" + activityName + "::" + funcName);
    CallOnField(className, activityName, funcName, args);
}

bool KPNativeCalls::Checked() { return KPFAppInfo::HasMainThread(); }

JavaClassRef KPNativeCalls::Class(const std::string& name) {
    return Checked() ? KPNativeBridge::BuildAndroidJavaClass(name) : JavaRuntime::FindClass(name);
}

JavaObjectRef KPNativeCalls::CurrentActivity() {
    if (Checked()) {
        return KPNativeBridge::BuildAndroidJavaObject(KPNativeBridge::PLAYER_CLASS,
                                                      KPNativeBridge::CURRENT_ACTIVITY);
    }
    return JavaCast<JavaObjectRef>(
        JavaRuntime::FindClass(KPNativeBridge::PLAYER_CLASS)->GetStatic(KPNativeBridge::CURRENT_ACTIVITY));
}

}  // namespace sol
