// SPDX-License-Identifier: MIT
#include "UserGuide.h"

#include <system_error>

namespace vellaro {

namespace {

// Works out where the guide should be from the program's folder, checks that a file is there and
// words the French messages for a missing or unopened guide, with paths written as UTF-8.
std::string shown(const std::filesystem::path& path)
{
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

std::filesystem::path userGuideBeside(const std::filesystem::path& programFolder)
{
#ifdef _WIN32
    return programFolder / "guide" / "guide.html";
#else
    // Folds the ".." by text alone, without reading the disk: /usr/bin gives
    // /usr/share/doc/vellaro/guide/guide.html.
    return (programFolder / ".." / "share" / "doc" / "vellaro" / "guide" / "guide.html")
        .lexically_normal();
#endif
}

UserGuide findUserGuide(const std::filesystem::path& programFolder)
{
    UserGuide guide{userGuideBeside(programFolder), {}};
    std::error_code error;
    // The error_code overload does not throw on a file system error; that counts as a missing
    // guide.
    if (!std::filesystem::is_regular_file(guide.path, error))
        guide.error = "Le guide de l'utilisateur est introuvable : " + shown(guide.path) +
                      " n'existe pas. Il est installé avec Vellaro ; réinstallez-le avec sa "
                      "documentation.";
    return guide;
}

std::string userGuideNotOpenedText(const std::filesystem::path& path)
{
    return "Impossible d'ouvrir le guide de l'utilisateur " + shown(path) +
           " : ouvrez ce fichier dans un navigateur.";
}

} // namespace vellaro
