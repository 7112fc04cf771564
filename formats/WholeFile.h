// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Writing a small file so that it is complete or untouched.

#include "FileError.h"

#include <string>
#include <string_view>

namespace vellaro {

enum class WholeFileWrite {
    Written,
    /// The file at the path is as it was.
    NotWritten,
    /// The new file replaced the old one, but its folder could not be flushed
    /// to disk: it may not outlast a power cut.
    NotFlushed,
};

/// Replaces @p path with @p bytes in one step; when it is not written, @p why
/// (when given) says what the system answered.
WholeFileWrite replaceWholeFile(const std::string& path, std::string_view bytes,
                                FileError* why = nullptr);

/// replaceWholeFile() that only tells whether the file is written for good.
bool writeWholeFile(const std::string& path, std::string_view bytes);

} // namespace vellaro
