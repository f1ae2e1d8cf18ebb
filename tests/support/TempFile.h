#pragma once
// A file of given bytes in the temporary folder, removed when the test ends.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

class TempFile {
public:
    explicit TempFile(const std::vector<std::uint8_t>& bytes)
        : m_path(std::filesystem::temp_directory_path() /
                 ("korvan-test-" + std::to_string(::getpid()) + "-" + std::to_string(NextNumber()) + ".dat"))
    {
        std::ofstream out(m_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    static int NextNumber()
    {
        static std::atomic<int> counter{0};
        return ++counter;
    }

    std::filesystem::path m_path;
};

// A name in the temporary folder that nothing has yet, for a file the code
// under test makes; removed at the end.
class FreeName {
public:
    FreeName() { std::filesystem::remove(m_file.Path()); }

    const std::filesystem::path& Path() const { return m_file.Path(); }

private:
    TempFile m_file{{}};
};
