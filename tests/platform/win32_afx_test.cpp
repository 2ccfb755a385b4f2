/*
 * Checks how extension module records and the libraries linked to them come and go together. Each
 * test initialises records under made-up module handles, hangs CDynLinkLibrary objects on some of
 * them, then terminates the records and reads registrations and library counts back through
 * win32_testing. Those counts and the failure switches outlive a single record, so tests use
 * different handles and end their records.
 */
#include "win32/afx.h"

#include <brvutils/brv_new.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each small positive n its own non-null handle, e.g. 3 gives 0x30000. No module is loaded
// there; the tests use it just as a key.
HMODULE fake_module(int n) {
    return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x10000 * n));
}

struct AfxTest : ::testing::Test {
    // Runs even when an ASSERT ends a test early, so a failure switch left on cannot reach the
    // next test.
    void TearDown() override {
        win32_testing::fail_extension_registration(false);
        brv_testing::reset_allocation_failures();
    }
};

TEST_F(AfxTest, RegisterLinkAndUnregister) {
    AFX_EXTENSION_MODULE record;
    const HMODULE module = fake_module(1);
    ASSERT_TRUE(AfxInitExtensionModule(record, module));
    EXPECT_TRUE(record.bInitialized);
    EXPECT_EQ(record.hModule, module);
    EXPECT_TRUE(win32_testing::extension_registered(module));
    EXPECT_TRUE(AfxInitExtensionModule(record, module)) << "a second init changes nothing";

    // The pointers are not kept: terminating the record below must bring the count from 2 to 0.
    new CDynLinkLibrary(record, FALSE);
    new (std::nothrow) CDynLinkLibrary(record, FALSE);
    EXPECT_EQ(win32_testing::dyn_link_libraries(module), 2u);

    AfxTermExtensionModule(record);
    EXPECT_FALSE(record.bInitialized);
    EXPECT_FALSE(win32_testing::extension_registered(module));
    EXPECT_EQ(win32_testing::dyn_link_libraries(module), 0u);
    AfxTermExtensionModule(record); // not initialised: nothing happens
}

TEST_F(AfxTest, TermLeavesOtherModulesUnlessAll) {
    AFX_EXTENSION_MODULE a, b;
    ASSERT_TRUE(AfxInitExtensionModule(a, fake_module(2)));
    ASSERT_TRUE(AfxInitExtensionModule(b, fake_module(3)));
    new CDynLinkLibrary(a);
    new CDynLinkLibrary(b);
    AfxTermExtensionModule(a, FALSE);
    EXPECT_EQ(win32_testing::dyn_link_libraries(fake_module(2)), 0u);
    EXPECT_EQ(win32_testing::dyn_link_libraries(fake_module(3)), 1u);
    EXPECT_TRUE(win32_testing::extension_registered(fake_module(3)));

    AFX_EXTENSION_MODULE c;
    ASSERT_TRUE(AfxInitExtensionModule(c, fake_module(4)));
    // c has no libraries of its own, so the drop from 1 to 0 for module 3 comes from TRUE alone.
    AfxTermExtensionModule(c, TRUE);
    EXPECT_EQ(win32_testing::dyn_link_libraries(fake_module(3)), 0u);
    AfxTermExtensionModule(b, FALSE);
}

TEST_F(AfxTest, FailedRegistration) {
    AFX_EXTENSION_MODULE record;
    win32_testing::fail_extension_registration(true);
    EXPECT_FALSE(AfxInitExtensionModule(record, fake_module(5)));
    EXPECT_FALSE(record.bInitialized);
    EXPECT_FALSE(win32_testing::extension_registered(fake_module(5)));
    win32_testing::fail_extension_registration(false);
    // The switch is off again, so this failure is down to the null handle; the same record then
    // still initialises with a real one.
    EXPECT_FALSE(AfxInitExtensionModule(record, nullptr));
    EXPECT_TRUE(AfxInitExtensionModule(record, fake_module(5)));
    AfxTermExtensionModule(record);
}

TEST_F(AfxTest, LibraryAllocationCanFail) {
    AFX_EXTENSION_MODULE record;
    ASSERT_TRUE(AfxInitExtensionModule(record, fake_module(6)));
    brv_testing::fail_nth_allocation(1);
    EXPECT_EQ(new (std::nothrow) CDynLinkLibrary(record), nullptr);
    // Armed again so that the throwing form meets a failure too. With no memory the constructor
    // never runs, hence the count of 0.
    brv_testing::fail_nth_allocation(1);
    EXPECT_THROW(new CDynLinkLibrary(record), std::bad_alloc);
    EXPECT_EQ(win32_testing::dyn_link_libraries(fake_module(6)), 0u);
    AfxTermExtensionModule(record);
}

} // namespace
