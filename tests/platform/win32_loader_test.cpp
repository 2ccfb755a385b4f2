#include "win32/loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The loader's behaviour with a module that has no entry; modules with an
// entry (and one that refuses the load) are tested with the plug-in's module.
namespace {

using cos_fn = double (*)(double);

TEST(Win32Loader, LoadFindAndFree) {
    const HMODULE m = LoadLibraryA("libm.so.6");
    ASSERT_NE(m, nullptr) << win32::last_load_error();
    EXPECT_TRUE(win32::last_load_error().empty());
    EXPECT_EQ(win32::module_path(m), "libm.so.6");

    auto cosine = reinterpret_cast<cos_fn>(GetProcAddress(m, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(m, "no_such_export"), nullptr);
    EXPECT_NE(win32::last_load_error().find("no_such_export"), std::string::npos);
    // An export of a library the module depends on is not the module's own.
    EXPECT_EQ(GetProcAddress(m, "malloc"), nullptr);
    EXPECT_EQ(GetProcAddress(m, nullptr), nullptr);

    // A second load is one more reference to the same module.
    EXPECT_EQ(LoadLibraryA("libm.so.6"), m);
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_NE(GetProcAddress(m, "cos"), nullptr);
    EXPECT_TRUE(FreeLibrary(m));
    EXPECT_FALSE(FreeLibrary(m));
    EXPECT_EQ(GetProcAddress(m, "cos"), nullptr);
    EXPECT_EQ(win32::module_path(m), "");
}

TEST(Win32Loader, Failures) {
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(LoadLibraryA("/nonexistent/module.so"), nullptr);
    EXPECT_NE(win32::last_load_error().find("/nonexistent/module.so"), std::string::npos)
        << win32::last_load_error();
    // A file that is no module.
    EXPECT_EQ(LoadLibraryA(TWELVED_SOURCE_DIR "/README.md"), nullptr);
    EXPECT_FALSE(win32::last_load_error().empty());
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_EQ(GetProcAddress(nullptr, "cos"), nullptr);
}

} // namespace
