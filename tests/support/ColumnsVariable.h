#pragma once
// The COLUMNS environment variable, which tells the width of output that is
// not a terminal, set for a test.

#include <cstdlib>
#include <optional>
#include <string>

// COLUMNS set (or unset) while it lives, then put back.
class ColumnsVariable {
public:
    explicit ColumnsVariable(const char* value)
    {
        if (const char* saved = std::getenv("COLUMNS"))
            m_saved = saved;
        Set(value);
    }
    ~ColumnsVariable() { Set(m_saved ? m_saved->c_str() : nullptr); }
    ColumnsVariable(const ColumnsVariable&) = delete;
    ColumnsVariable& operator=(const ColumnsVariable&) = delete;

private:
    static void Set(const char* value)
    {
#ifdef _WIN32
        ::_putenv_s("COLUMNS", value ? value : "");
#else
        if (value)
            ::setenv("COLUMNS", value, 1);
        else
            ::unsetenv("COLUMNS");
#endif
    }

    std::optional<std::string> m_saved;
};
