// libcorvana.so loaded as a JVM would: JNI_OnLoad's answer and the natives it registers, with a
// stand-in VM that offers (or lacks) the host class.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <string>
#include <vector>

#include "corvana/settings.h"

namespace {

// Fakes just enough of a Java VM to call the real library's JNI_OnLoad and see what it asks for.
// The constructor fills two function tables with lambdas, which log class lookups and registered
// natives in static members that the tests compare afterwards. Table entries left unfilled are
// null, so an entry point that uses another JNI function needs it added here.
struct StandInVm {
    JNIInvokeInterface_ invoke{};
    JavaVM vm{};
    JNINativeInterface_ functions{};
    JNIEnv env{};

    // The members used by the lambdas are static because only lambdas without captures convert to
    // the plain function pointers in the tables.
    static inline StandInVm* current = nullptr;
    static inline bool hasHostClass = false;
    static inline std::vector<std::string> classesAsked;
    static inline std::vector<std::pair<std::string, std::string>> registered;

    StandInVm() {
        // Each construction resets the shared state, so a test must set hasHostClass after
        // creating its StandInVm.
        hasHostClass = false;
        classesAsked.clear();
        registered.clear();
        current = this;
        invoke.GetEnv = [](JavaVM*, void** penv, jint) -> jint {
            *penv = &current->env;
            return JNI_OK;
        };
        vm.functions = &invoke;
        functions.FindClass = [](JNIEnv*, const char* name) -> jclass {
            classesAsked.emplace_back(name);
            // Only the address matters, as a non-null class handle.
            static int hostClass;
            return hasHostClass ? reinterpret_cast<jclass>(&hostClass) : nullptr;
        };
        functions.ExceptionCheck = [](JNIEnv*) -> jboolean { return JNI_FALSE; };
        functions.ExceptionClear = [](JNIEnv*) {};
        functions.NewGlobalRef = [](JNIEnv*, jobject object) { return object; };
        functions.DeleteLocalRef = [](JNIEnv*, jobject) {};
        functions.RegisterNatives = [](JNIEnv*, jclass, const JNINativeMethod* methods,
                                       jint count) -> jint {
            for (jint i = 0; i < count; ++i) {
                // EXPECT is used because ASSERT needs a function returning void. The pointers are
                // checked but not called.
                EXPECT_NE(methods[i].fnPtr, nullptr);
                registered.emplace_back(methods[i].name, methods[i].signature);
            }
            return JNI_OK;
        };
        env.functions = &functions;
    }
};

using OnLoad = jint (*)(JavaVM*, void*);

OnLoad loadEntry() {
    // RTLD_NOW resolves every function symbol at load, so a missing one fails here instead of at a
    // later call.
    void* library = dlopen(CORVANA_JNI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(library, nullptr) << dlerror();
    if (!library) return nullptr;
    return reinterpret_cast<OnLoad>(dlsym(library, "JNI_OnLoad"));
}

TEST(JniEntryTest, OnLoadAnswersVersionOneFourAndRegistersTheNatives) {
    OnLoad onLoad = loadEntry();
    ASSERT_NE(onLoad, nullptr);
    StandInVm vm;
    StandInVm::hasHostClass = true;
    // The version packs major 1 in the high 16 bits and minor 4 in the low ones.
    EXPECT_EQ(onLoad(&vm.vm, nullptr), 0x00010004);
    EXPECT_EQ(StandInVm::classesAsked,
              (std::vector<std::string>{corvana::settings::kJavaHostClass}));
    const std::vector<std::pair<std::string, std::string>> natives = {
        {"nativeSurfaceCreated", "(II)V"}, {"nativeFrame", "(F)Z"}, {"nativeTouch", "(IIFF)V"},
        {"nativeBackKey", "()V"},          {"nativePause", "()V"},  {"nativeResume", "()V"},
    };
    // Vector equality also fixes the order of registration and rules out extra natives.
    EXPECT_EQ(StandInVm::registered, natives);
}

TEST(JniEntryTest, OnLoadWithoutTheHostClassRegistersNothingAndStillAnswers) {
    OnLoad onLoad = loadEntry();
    ASSERT_NE(onLoad, nullptr);
    StandInVm vm;
    // hasHostClass is still false from the constructor, so the lookup returns null, yet the
    // version must be returned as usual.
    EXPECT_EQ(onLoad(&vm.vm, nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(StandInVm::classesAsked.size(), 1u);
    EXPECT_TRUE(StandInVm::registered.empty());
}

}  // namespace
