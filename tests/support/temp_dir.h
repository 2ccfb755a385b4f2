// A fresh directory per test for the file services: names in it as UTF-8
// for the test's own reading and writing, and as wide text for the services
// under test. The directory and all in it go when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace twelved_test {

class temp_dir_test : public ::testing::Test {
protected:
    // `prefix` names the directory, so a leftover one shows whose it is.
    explicit temp_dir_test(const char* prefix) : m_prefix(prefix) {}

    void SetUp() override {
        std::string pattern = ::testing::TempDir() + m_prefix + "_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

public:
    std::string dir;

    std::string narrow(const std::string& name) const { return dir + "/" + name; }
    std::wstring wide(const std::wstring& name) const {
        return std::wstring(dir.begin(), dir.end()) + L"/" + name;
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(narrow(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }
    std::string bytes_of(const std::string& name) const {
        std::ifstream in(narrow(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_prefix;
};

} // namespace twelved_test
