// libcorvana.so: the library a Java host loads with System.loadLibrary("corvana").
//
// JNI_OnLoad answers JNI_VERSION_1_4, installs a host backend that calls static void methods
// of the host class (corvana::settings::kJavaHostClass, e.g. "jsa", "jha", "jou") through real
// JNI, and registers these static natives on that same class when it can be found:
//
//   static native void nativeSurfaceCreated(int widthPixels, int heightPixels);  // (II)V
//   static native boolean nativeFrame(float seconds);  // (F)Z, one frame of dt; true when it
//       drew, so a host swaps buffers only then (an unchanged picture draws nothing)
//   static native void nativeTouch(int phase, int id, float x, float y);  // (IIFF)V
//       phase 0 began, 1 moved, 2 ended, 3 cancelled; x, y in surface pixels, origin top left
//   static native void nativeBackKey();                            // ()V
//   static native void nativePause();                              // ()V, app to background
//   static native void nativeResume();                             // ()V, back to foreground
//
// Everything runs on the thread that calls the natives (the host's render thread). A missing
// class or method is one log line, never a crash.
#include <jni.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "SurfaceEntry.h"
#include "corvana/settings.h"
#include "engine/base/log.h"
#include "engine/director/director.h"
#include "engine/platform/application.h"
#include "engine/platform/event_log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/host_bridge.h"

namespace {

JNIEnv* envFor(JavaVM* vm) {
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_4) == JNI_OK) return static_cast<JNIEnv*>(env);
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        return nullptr;
    }
    return attached;
}

bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// The parameter codes between the parentheses of a signature: "I", "F", "Ljava/lang/String;".
std::vector<std::string> parameterCodes(const std::string& signature) {
    std::vector<std::string> codes;
    const std::size_t close = signature.find(')');
    if (signature.empty() || signature[0] != '(' || close == std::string::npos) return codes;
    for (std::size_t i = 1; i < close;) {
        if (signature[i] == 'L') {
            const std::size_t end = signature.find(';', i);
            if (end == std::string::npos || end > close) return {};
            codes.push_back(signature.substr(i, end - i + 1));
            i = end + 1;
        } else {
            codes.push_back(signature.substr(i, 1));
            ++i;
        }
    }
    return codes;
}

class JniHostBackend : public engine::HostBackend {
  public:
    JniHostBackend(JavaVM* vm, jclass hostClass) : m_vm(vm), m_hostClass(hostClass) {}

    void callStaticVoidMethod(const std::string& method, const std::string& signature,
                              const std::vector<engine::HostArgument>& arguments) override {
        JNIEnv* env = envFor(m_vm);
        if (!env || !m_hostClass) return;
        jmethodID id = env->GetStaticMethodID(m_hostClass, method.c_str(), signature.c_str());
        if (clearPendingException(env) || !id) return;  // not offered: nothing happens

        const std::vector<std::string> codes = parameterCodes(signature);
        if (codes.size() != arguments.size()) {
            engine::log("jni: %s%s called with %zu arguments", method.c_str(), signature.c_str(),
                        arguments.size());
            return;
        }
        std::vector<jvalue> values(codes.size());
        std::vector<jstring> strings;
        bool ok = true;
        for (std::size_t i = 0; i < codes.size() && ok; ++i) {
            const engine::HostArgument& argument = arguments[i];
            if (codes[i] == "I" && std::holds_alternative<int>(argument)) {
                values[i].i = std::get<int>(argument);
            } else if (codes[i] == "F" && std::holds_alternative<float>(argument)) {
                values[i].f = std::get<float>(argument);
            } else if (codes[i] == "Ljava/lang/String;" &&
                       std::holds_alternative<std::string>(argument)) {
                jstring text = env->NewStringUTF(std::get<std::string>(argument).c_str());
                strings.push_back(text);
                values[i].l = text;
                ok = text != nullptr;
            } else {
                ok = false;
            }
        }
        if (ok) {
            env->CallStaticVoidMethodA(m_hostClass, id, values.data());
            if (clearPendingException(env)) engine::log("jni: %s threw", method.c_str());
        } else {
            engine::log("jni: arguments of %s do not match %s", method.c_str(), signature.c_str());
            clearPendingException(env);
        }
        for (jstring text : strings) {
            if (text) env->DeleteLocalRef(text);
        }
    }

  private:
    JavaVM* m_vm;
    jclass m_hostClass;  // a global reference, kept for the life of the process
};

void JNICALL nativeSurfaceCreated(JNIEnv*, jclass, jint width, jint height) {
    corvana::surfaceCreated(width, height);
}

jboolean JNICALL nativeFrame(JNIEnv*, jclass, jfloat seconds) {
    return engine::Director::instance().mainLoop(seconds) ? JNI_TRUE : JNI_FALSE;
}

void JNICALL nativeTouch(JNIEnv*, jclass, jint phase, jint id, jfloat x, jfloat y) {
    if (phase < 0 || phase > 3) return;
    engine::Director::instance().queueTouchAtSurface(static_cast<engine::TouchPhase>(phase), id,
                                                     engine::Vec2(x, y));
}

void JNICALL nativeBackKey(JNIEnv*, jclass) {
    engine::Director::instance().queueBackKey();
}

void JNICALL nativePause(JNIEnv*, jclass) {
    if (engine::Application* application = engine::Application::instance()) {
        application->didEnterBackground();
    }
}

void JNICALL nativeResume(JNIEnv*, jclass) {
    if (engine::Application* application = engine::Application::instance()) {
        application->willEnterForeground();
    }
}

// A JVM host has no command line: it names the pack, the writable folder and the events log
// in the environment.
void applyEnvironment() {
    if (const char* assets = std::getenv("CORVANA_ASSETS")) {
        engine::FileUtils::instance().setPackageDir(assets);
    }
    if (const char* data = std::getenv("CORVANA_DATA")) {
        engine::FileUtils::instance().setWritableDir(data);
    }
    if (const char* events = std::getenv("CORVANA_EVENTS")) {
        if (!engine::EventLog::instance().open(events))
            engine::log("jni: no events log [%s]", events);
    }
}

const JNINativeMethod kNatives[] = {
    {const_cast<char*>("nativeSurfaceCreated"), const_cast<char*>("(II)V"),
     reinterpret_cast<void*>(nativeSurfaceCreated)},
    {const_cast<char*>("nativeFrame"), const_cast<char*>("(F)Z"),
     reinterpret_cast<void*>(nativeFrame)},
    {const_cast<char*>("nativeTouch"), const_cast<char*>("(IIFF)V"),
     reinterpret_cast<void*>(nativeTouch)},
    {const_cast<char*>("nativeBackKey"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(nativeBackKey)},
    {const_cast<char*>("nativePause"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(nativePause)},
    {const_cast<char*>("nativeResume"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(nativeResume)},
};

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    engine::FileUtils::instance().setApplicationName(GameApplication::kApplicationName);
    applyEnvironment();
    JNIEnv* env = vm ? envFor(vm) : nullptr;
    jclass hostClass = nullptr;
    if (env) {
        // Looked up now: later calls may come from threads whose class loader cannot see it.
        jclass local = env->FindClass(corvana::settings::kJavaHostClass);
        if (clearPendingException(env) || !local) {
            engine::log("jni: host class %s not found", corvana::settings::kJavaHostClass);
        } else {
            hostClass = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
            const jint count = static_cast<jint>(sizeof(kNatives) / sizeof(kNatives[0]));
            if (env->RegisterNatives(hostClass, kNatives, count) != JNI_OK) {
                clearPendingException(env);
                engine::log("jni: natives of %s not registered", corvana::settings::kJavaHostClass);
            }
        }
    }
    if (vm) engine::setHostBackend(std::make_unique<JniHostBackend>(vm, hostClass));
    return JNI_VERSION_1_4;
}
