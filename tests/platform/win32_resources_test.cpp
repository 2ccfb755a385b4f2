/*
 * Checks a resource table filled at run time and read through the Win32 calls: a test registers
 * bytes under module, type and name, then finds, loads, locks and measures them. The entries are
 * shared by the whole process and outlast a test, so they have to be unregistered again. The last
 * test is separate and checks that an address is mapped to the binary that holds it.
 */
#include "win32/resources.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Only the addresses matter: two distinct objects give two distinct non-null handles without
// loading any module. The handles serve as keys and point to no real module image.
char g_module_a;
char g_module_b;
HMODULE module_a() {
    return reinterpret_cast<HMODULE>(&g_module_a);
}
HMODULE module_b() {
    return reinterpret_cast<HMODULE>(&g_module_b);
}

// Needs static storage, because the table keeps the pointer and not a copy. The tests cut words
// out of it by offset: "one" at 0, "two" at 4 and "three" at 8.
const char k_text[] = "one two three";
const DWORD k_text_size = sizeof k_text - 1;

// Walks the whole path from find to lock and returns the bytes. The two marker texts keep a
// missing entry, an entry without bytes and an empty entry apart. Note the order: name before type
// here and in FindResourceW, but type before name in register_resource.
std::string bytes_of(HMODULE module, LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return "<none>";
    HGLOBAL loaded = LoadResource(module, found);
    const void* locked = LockResource(loaded);
    if (!locked)
        return "<unloadable>";
    return std::string(static_cast<const char*>(locked), SizeofResource(module, found));
}

// Removes the keys the tests share, from both modules. Results are ignored since a test seldom
// registers all of them. A test that uses another key must remove it itself, as the concurrent one
// does.
struct Win32Resources : ::testing::Test {
    void TearDown() override {
        for (HMODULE m : {module_a(), module_b()}) {
            win32::unregister_resource(m, u"TEXTS", MAKEINTRESOURCEW(7));
            win32::unregister_resource(m, u"TEXTS", u"Intro");
            win32::unregister_resource(m, MAKEINTRESOURCEW(10), MAKEINTRESOURCEW(7));
        }
    }
};

TEST_F(Win32Resources, FindsRegisteredBytesByModuleTypeAndId) {
    win32::register_resource(module_a(), u"TEXTS", MAKEINTRESOURCEW(7), k_text, k_text_size);
    EXPECT_EQ(bytes_of(module_a(), MAKEINTRESOURCEW(7), u"TEXTS"), "one two three");
    // The bytes are not copied.
    HRSRC found = FindResourceW(module_a(), MAKEINTRESOURCEW(7), u"TEXTS");
    // Comparing pointers rather than contents shows that the caller's own memory comes back, so it
    // must live as long as the entry.
    EXPECT_EQ(LockResource(LoadResource(module_a(), found)), static_cast<const void*>(k_text));

    // Each part of the key counts.
    EXPECT_EQ(FindResourceW(module_b(), MAKEINTRESOURCEW(7), u"TEXTS"), nullptr);
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(7), u"TEXTS"), nullptr);
    EXPECT_EQ(FindResourceW(module_a(), MAKEINTRESOURCEW(8), u"TEXTS"), nullptr);
    EXPECT_EQ(FindResourceW(module_a(), MAKEINTRESOURCEW(7), u"TEXT"), nullptr);
    EXPECT_EQ(FindResourceW(module_a(), MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(10)), nullptr);
    // An integer id is not the text of its digits.
    EXPECT_EQ(FindResourceW(module_a(), u"7", u"TEXTS"), nullptr);
    EXPECT_EQ(FindResourceW(module_a(), nullptr, u"TEXTS"), nullptr);
    EXPECT_EQ(FindResourceW(module_a(), MAKEINTRESOURCEW(7), nullptr), nullptr);
}

TEST_F(Win32Resources, TextNamesAndTypesIgnoreTheCaseOfLetters) {
    // A size of 3 cuts the text to "one"; the size given decides, not a terminator.
    win32::register_resource(module_a(), u"TEXTS", u"Intro", k_text, 3);
    EXPECT_EQ(bytes_of(module_a(), u"INTRO", u"texts"), "one");
    EXPECT_EQ(bytes_of(module_a(), u"intro", u"TeXtS"), "one");
    // Only case is ignored. The trailing space makes this a different name.
    EXPECT_EQ(bytes_of(module_a(), u"intro ", u"TEXTS"), "<none>");
    win32::register_resource(module_a(), MAKEINTRESOURCEW(10), MAKEINTRESOURCEW(7), k_text + 4, 3);
    EXPECT_EQ(bytes_of(module_a(), MAKEINTRESOURCEW(7), MAKEINTRESOURCEW(10)), "two");
}

TEST_F(Win32Resources, ReplacingAndUnregistering) {
    win32::register_resource(module_a(), u"TEXTS", MAKEINTRESOURCEW(7), k_text, 3);
    win32::register_resource(module_b(), u"TEXTS", MAKEINTRESOURCEW(7), k_text + 8, 5);
    // The type differs from the first registration only in case, so it is the same key and
    // replaces "one" with "two". The entry of the other module must stay "three".
    win32::register_resource(module_a(), u"texts", MAKEINTRESOURCEW(7), k_text + 4, 3);
    EXPECT_EQ(bytes_of(module_a(), MAKEINTRESOURCEW(7), u"TEXTS"), "two");
    EXPECT_EQ(bytes_of(module_b(), MAKEINTRESOURCEW(7), u"TEXTS"), "three");

    EXPECT_TRUE(win32::unregister_resource(module_a(), u"TEXTS", MAKEINTRESOURCEW(7)));
    // One removal was enough, so replacing had not left the older entry beneath the new one.
    EXPECT_FALSE(win32::unregister_resource(module_a(), u"TEXTS", MAKEINTRESOURCEW(7)));
    EXPECT_EQ(bytes_of(module_a(), MAKEINTRESOURCEW(7), u"TEXTS"), "<none>");
    EXPECT_EQ(bytes_of(module_b(), MAKEINTRESOURCEW(7), u"TEXTS"), "three");
}

TEST_F(Win32Resources, UnloadableAndEmptyResources) {
    // Null bytes with a size still make an entry that can be found, but loading gives null and the
    // size reads as 0, not 100.
    win32::register_resource(module_a(), u"TEXTS", MAKEINTRESOURCEW(7), nullptr, 100);
    HRSRC found = FindResourceW(module_a(), MAKEINTRESOURCEW(7), u"TEXTS");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(LoadResource(module_a(), found), nullptr);
    EXPECT_EQ(SizeofResource(module_a(), found), 0u);

    win32::register_resource(module_b(), u"TEXTS", MAKEINTRESOURCEW(7), k_text, 0);
    // An empty result rather than "<unloadable>" means that a resource of size 0 still locks to a
    // non-null pointer.
    EXPECT_EQ(bytes_of(module_b(), MAKEINTRESOURCEW(7), u"TEXTS"), "");

    EXPECT_EQ(LoadResource(module_a(), nullptr), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(module_a(), nullptr), 0u);
}

TEST_F(Win32Resources, ConcurrentRegistrationsAndLookups) {
    // Each thread works on its own ids; none may lose another's entry.
    std::vector<std::thread> threads;
    // Thread t owns ids 1000 + 200t up to 1199 + 200t, so the 8 ranges do not overlap. The highest
    // id is 2599, well within the 16 bits an integer id may have.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                LPCWSTR id = MAKEINTRESOURCEW(1000 + t * 200 + i);
                win32::register_resource(module_b(), u"MANY", id, k_text, 3);
                // Looks up while other threads are still inserting, so reading has to be guarded
                // as well as writing.
                EXPECT_NE(FindResourceW(module_b(), id, u"MANY"), nullptr);
            }
        });
    for (auto& th : threads)
        th.join();
    // Runs after the joins. It clears the entries and is also the check: 8 * 200 = 1600 removals
    // must succeed, and an entry lost in a race would make one return false.
    for (int i = 0; i < 1600; ++i)
        EXPECT_TRUE(win32::unregister_resource(module_b(), u"MANY", MAKEINTRESOURCEW(1000 + i)));
}

int function_in_this_binary() {
    return 1;
}
// Not const, so it lies in writable data, while the function is code and k_text is read-only data.
// All three must give the same handle, though they lie in different parts of the binary.
int g_data_in_this_binary = 2;

TEST(Win32ModuleHandle, IsTheLoadAddressOfTheBinaryHoldingTheAddress) {
    HMODULE self = win32::module_handle_of(reinterpret_cast<const void*>(&function_in_this_binary));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(win32::module_handle_of(&g_data_in_this_binary), self);
    EXPECT_EQ(win32::module_handle_of(k_text), self);

    // The definitions in the library itself, not this binary's call stubs.
    HMODULE library = win32::module_handle_of(dlsym(RTLD_DEFAULT, "FindResourceW"));
    ASSERT_NE(library, nullptr);
    // Holds only when the library is linked as a shared object, with its own load address.
    EXPECT_NE(library, self);
    EXPECT_EQ(win32::module_handle_of(dlsym(RTLD_DEFAULT, "LockResource")), library);

    EXPECT_EQ(win32::module_handle_of(nullptr), nullptr);
}

} // namespace
