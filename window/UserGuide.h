// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The user guide that "Aide › Guide de l'utilisateur" opens, in the pattern
/// editor and the Chronogramme of both front ends: its menu texts, where it
/// is, and what is said when it cannot be opened.

#include <filesystem>
#include <string>

namespace vellaro {

namespace userguidetexts {
inline constexpr const char* kHelpMenu = "&Aide";
inline constexpr const char* kUserGuide = "&Guide de l'utilisateur";
inline constexpr const char* kBoxCaption = "Guide de l'utilisateur";
} // namespace userguidetexts

/// Where the guide is for a program in @p programFolder, as the packages
/// install it and the build folder stages it: on Windows guide\guide.html
/// beside the program, elsewhere ../share/doc/vellaro/guide/guide.html.
std::filesystem::path userGuideBeside(const std::filesystem::path& programFolder);

/// The guide to open for a program in @p programFolder: its path, or, when it
/// is not there (a package installed without its documentation), why not.
struct UserGuide {
    std::filesystem::path path;
    std::string error; ///< empty when the guide is there
};
UserGuide findUserGuide(const std::filesystem::path& programFolder);

/// What is said when the system would not open the guide at @p path.
std::string userGuideNotOpenedText(const std::filesystem::path& path);

} // namespace vellaro
