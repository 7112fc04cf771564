// SPDX-License-Identifier: MIT
#include "UserGuide.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The guide as the packages lay it out: a program that finds it in its own
// build folder finds it where it is installed too.
fs::path installedGuide(const fs::path& programFolder)
{
#ifdef _WIN32
    return programFolder / "guide" / "guide.html";
#else
    return programFolder.parent_path() / "share" / "doc" / "vellaro" / "guide" / "guide.html";
#endif
}

TEST(UserGuide, IsFoundWhereThePackagesInstallIt)
{
    TempDir root;
    const fs::path programs = root / "bin";
    fs::create_directories(programs);
    EXPECT_EQ(userGuideBeside(programs), installedGuide(programs));

    const UserGuide missing = findUserGuide(programs);
    EXPECT_EQ(missing.path, installedGuide(programs));
    EXPECT_NE(missing.error.find("Le guide de l'utilisateur est introuvable"), std::string::npos)
        << missing.error;
    EXPECT_NE(missing.error.find("guide.html"), std::string::npos) << missing.error;

    // A folder at its name is no guide either.
    fs::create_directories(installedGuide(programs));
    EXPECT_FALSE(findUserGuide(programs).error.empty());
    fs::remove(installedGuide(programs));

    test::writeBytes(installedGuide(programs), "<!DOCTYPE html>");
    const UserGuide found = findUserGuide(programs);
    EXPECT_EQ(found.path, installedGuide(programs));
    EXPECT_EQ(found.error, "");
}

TEST(UserGuide, AGuideTheSystemWillNotOpenIsNamed)
{
    const std::string text = userGuideNotOpenedText(fs::path("guide") / "guide.html");
    EXPECT_EQ(text.rfind("Impossible d'ouvrir le guide de l'utilisateur ", 0), 0u) << text;
    EXPECT_NE(text.find("navigateur"), std::string::npos) << text;
}

} // namespace
} // namespace vellaro
