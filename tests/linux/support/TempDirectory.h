#pragma once
// An empty folder of its own in the temporary folder, removed when it goes.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

class TempDirectory {
public:
    explicit TempDirectory(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~TempDirectory()
    {
        if (!m_path.empty())
            ::rmdir(m_path.c_str());
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // Empty when the folder could not be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
