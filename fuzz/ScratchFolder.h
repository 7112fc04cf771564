// SPDX-License-Identifier: MIT
#pragma once
// A folder of the fuzzing process's own for the files a target writes,
// removed at exit. On a memory file system when there is one: every file we
// write is flushed to disk, and a disk's flush would cost more than the rest
// of an input's work.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace vellaro::fuzz {

inline const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::error_code ignored;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path parent = std::filesystem::is_directory(memory, ignored)
                                                 ? memory
                                                 : std::filesystem::temp_directory_path();
        std::string name = (parent / "vellaro-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            std::abort();
        std::atexit([] {
            std::error_code failed;
            std::filesystem::remove_all(scratchFolder(), failed);
        });
        return std::filesystem::path(name);
    }();
    return folder;
}

} // namespace vellaro::fuzz
