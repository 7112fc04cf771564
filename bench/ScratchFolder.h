// SPDX-License-Identifier: MIT
#pragma once
// A folder of a benchmark run's own, removed at exit.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace vellaro::bench {

class ScratchFolder {
public:
    /// Under $VELLARO_BENCH_DIR (e.g. /dev/shm, to leave the disk out), else the temporary folder.
    explicit ScratchFolder(const std::string& prefix)
    {
        const char* base = std::getenv("VELLARO_BENCH_DIR");
        m_path = (base ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
                 (prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace vellaro::bench
